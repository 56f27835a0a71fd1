#include "app/plattform.h"

#include <emscripten.h>

// The tab's side of the platform: the page's script (seite/vorlauf.js) holds the browser's
// lock and mounts the browser's storage before main runs.
namespace {

EM_JS(int, seiteHaeltSpielstand, (), { return Module.brettspiel.haeltSpielstand ? 1 : 0; });
EM_JS(void, seiteHaeltFest, (), { Module.brettspiel.halteFest(); });
EM_JS(void, seiteAdresse, (char* puffer, int groesse),
      { stringToUTF8(Module.brettspiel.adresse(), puffer, groesse); });

}  // namespace

namespace plattform {

bool kannEroeffnen() {
    return false;
}

std::string vorgegebeneAdresse() {
    char adresse[300];  // a host name's 253 signs and a port
    seiteAdresse(adresse, sizeof adresse);
    return adresse;
}

// The file lock means nothing to a tab's own file system; the page asked the browser for
// its lock, which goes with the tab however it closes.
bool sperreSpielstand(int /*fd*/) {
    return seiteHaeltSpielstand() != 0;
}

void halteFest() {
    seiteHaeltFest();
}

}  // namespace plattform
