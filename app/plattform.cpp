#include "app/plattform.h"

#include <sys/file.h>

namespace plattform {

bool kannEroeffnen() {
    return true;
}

std::string vorgegebeneAdresse() {
    return "";
}

// The kernel drops the lock when the process ends, however it ends.
bool sperreSpielstand(int fd) {
    return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

void halteFest() {}

}  // namespace plattform
