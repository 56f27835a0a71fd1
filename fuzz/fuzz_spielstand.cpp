// libFuzzer target for the save loader: parsing and checking a save's text, from a buffer.
// A text it accepts must come back unchanged through writing and reading again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/spielstand.h"
#include "logic/exceptions.h"
#include "scene/board.h"

// The rules engine signals the shell and the scene through these two; the loader replays a
// save's move log, and puts them back as they were, so nothing here reads them.
bool spielEnde = false;
boardaction Board::make = NONE;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    spielstand::Stand stand;
    try {
        stand = spielstand::ausJson(text);
    } catch (const gameException& e) {
        if (e.getMessage() == nullptr || e.getMessage()[0] == '\0') std::abort();
        return 0;
    }
    if (!(spielstand::ausJson(spielstand::alsJson(stand)) == stand)) std::abort();
    return 0;
}
