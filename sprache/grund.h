#pragma once

#include <string>
#include <system_error>

// Why a file or the network failed, in the game's language: the system's own text would
// come in the system's locale, mostly English. One table for the save, the settings and
// the network game; no GL, no network library.
namespace sprache {

// The reason for an error code of the system or of the network's name lookup; a code
// without words of its own is named by its number.
std::string grund(const std::error_code& fehler);
// The same for a value of errno.
std::string grund(int errnoWert);

}  // namespace sprache
