// A tab cannot ask the home's router to forward a port: it never hosts (its lid offers only
// "Beitreten", plattform::kannEroeffnen), so the router's request stands in here without the
// router's libraries and is never asked.
#include "router/router.h"

namespace router {

void erlaube(bool) {}
bool erlaubt() {
    return false;
}
void frage(unsigned short, bool) {}
void gibFrei() {}
bool beantwortet() {
    return false;
}
std::string zeile() {
    return "";
}
std::string globaleIpv6Adresse() {
    return "";
}

}  // namespace router
