/*
 * Puts address, port and the game's code, set behind the # sign, into the translated text; without
 * a web folder nothing is built.
 */
#include "tests/support/browser_zeile.h"

#include "sprache/sprache.h"

namespace testsupport {

std::string browserZeile(const std::string& port, const std::string& code,
                         const std::string& adresse) {
    if (net::Seite::findeOrdner().empty()) return "";
    return sprache::fuelle(sprache::uebersetzt("Im Browser: %s"),
                           {"http://" + adresse + ":" + port + "/#" + code}) +
           "\n";
}

}  // namespace testsupport
