#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "net/partie.h"

// A joining machine's copy of the host's game: it changes only by the host's events, each
// checked as the host checked the request, and compared with the host's state number
// after it. A gap in the running numbers, an event the game does not allow or another
// state number: then the machine asks for the whole state and takes it.
namespace net {

enum class Spiegelung {
    gespielt,      // an event, played
    uebernommen,   // the whole state, taken
    uebergangen,   // an event the whole state still to come (or already come) holds
    brauchtStand,  // ask the host for the whole state ({"art": "standBitte"}) once
    fremd          // no event or state: a welcome or a refusal, for the caller
};

class Spiegel {
public:
    Spiegelung nimm(const nlohmann::json& nachricht);
    const Partie& partie() const { return spiel; }
    std::uint64_t nummer() const { return letzteNummer; }
    // The copy holds the host's game: a whole state has come, and no event since has failed.
    bool vollstaendig() const { return hatStand; }

private:
    bool spiele(const nlohmann::json& ereignis);

    Partie spiel;
    std::uint64_t letzteNummer = 0;
    bool hatStand = false;  // nothing is played before the first whole state
};

// The running number and the state number of a host's message; false if it has none.
bool nummern(const nlohmann::json& nachricht, std::uint64_t& nummer, std::uint32_t& stand);

}  // namespace net
