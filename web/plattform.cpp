#include "app/plattform.h"

#include <emscripten.h>

// The tab's side of the platform: the page's script (seite/vorlauf.js) holds the browser's
// lock and mounts the browser's storage before main runs.
namespace {

EM_JS(int, seiteHaeltSpielstand, (), { return Module.brettspiel.haeltSpielstand ? 1 : 0; });
EM_JS(void, seiteHaeltFest, (), { Module.brettspiel.halteFest(); });

}  // namespace

namespace plattform {

bool hatNetzspiel() {
    return false;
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
