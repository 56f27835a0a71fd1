#pragma once

#include <string>

#include "net/seite.h"

namespace testsupport {

// The host's line after "Netzspiel offen", with its line end, when the web edition's files
// are found from the working folder (the one the tests and the programs they start share);
// empty when they are not, as in a checkout that has built no web edition. adresse is the
// host's: a host open to every address names this machine's own.
std::string browserZeile(const std::string& port, const std::string& code,
                         const std::string& adresse = net::eigeneAdresse());

}  // namespace testsupport
