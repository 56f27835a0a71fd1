/*
 * Keeps a local game in step with the host's numbered messages. nimm leaves welcomes and refusals
 * to the caller, takes a whole state through ausJson, or hands an event to spiele and compares the
 * state numbers afterwards. letzteNummer and hatStand carry the position from one call to the
 * next; after a failed event only a whole state with a matching number lets events be played
 * again.
 */
#include "net/spiegel.h"

#include <string>

namespace net {

using nlohmann::json;

bool nummern(const json& nachricht, std::uint64_t& nummer, std::uint32_t& stand) {
    if (!nachricht.is_object()) return false;
    const auto n = nachricht.find("nummer");
    const auto s = nachricht.find("stand");
    // The range is checked before the narrowing, so 0x100000001 is refused and not taken for 1.
    if (n == nachricht.end() || s == nachricht.end() || !n->is_number_unsigned() ||
        !s->is_number_unsigned() || s->get<std::uint64_t>() > 0xffffffffu)
        return false;
    nummer = n->get<std::uint64_t>();
    stand = static_cast<std::uint32_t>(s->get<std::uint64_t>());
    return true;
}

namespace {

std::string art(const json& nachricht) {
    if (!nachricht.is_object()) return "";
    const auto a = nachricht.find("art");
    return a != nachricht.end() && a->is_string() ? a->get<std::string>() : "";
}

}  // namespace

Spiegelung Spiegel::nimm(const json& nachricht) {
    const std::string was = art(nachricht);
    if (was == "willkommen" || was == "abgelehnt" || was.empty()) return Spiegelung::fremd;
    std::uint64_t nummer = 0;
    std::uint32_t stand = 0;
    if (!nummern(nachricht, nummer, stand)) {
        hatStand = false;
        return Spiegelung::brauchtStand;
    }
    if (was == "stand") {
        if (!spiel.ausJson(nachricht) || spiel.standNummer() != stand) return Spiegelung::brauchtStand;
        letzteNummer = nummer;
        hatStand = true;
        return Spiegelung::uebernommen;
    }
    // Before the whole state, and for what it already holds, events are passed over.
    if (!hatStand || nummer <= letzteNummer) return Spiegelung::uebergangen;
    // With letzteNummer at 7, number 8 is played and 9 is a gap.
    const bool luecke = nummer != letzteNummer + 1;
    letzteNummer = nummer;
    // The order matters: after a gap spiele is not called, so no event is applied to a game that
    // lacks the one before it.
    if (luecke || !spiele(nachricht) || spiel.standNummer() != stand) {
        hatStand = false;  // until the whole state comes, nothing more is played
        return Spiegelung::brauchtStand;
    }
    return Spiegelung::gespielt;
}

bool Spiegel::spiele(const json& e) {
    const std::string was = art(e);
    if (was == "sitze") {
        Sitze sitze;
        return leseSitze(e, sitze) && spiel.setzeSitze(sitze);
    }
    if (was == "start") return spiel.starte();
    const int farbe = vierer(e, "farbe");
    if (farbe < 0 || !spiel.gestartet() || spiel.fertig() || spiel.amZug() != farbe) return false;
    if (was == "wurf") {
        const auto augen = e.find("augen");
        // Clamped before the narrowing to int: 4294967299 becomes 7, which is no roll, where a
        // bare cast would make it a 3.
        return augen != e.end() && augen->is_number_integer() &&
               spiel.wuerfle(static_cast<int>(std::max<std::int64_t>(
                   0, std::min<std::int64_t>(augen->get<std::int64_t>(), 7))));
    }
    if (was == "wahl") return spiel.waehle(vierer(e, "figur"));
    return false;
}

}  // namespace net
