// libFuzzer target for the host's handling of what machines send, below the seal (whose
// frames fuzz_siegel takes apart): the bytes are cut into frames as a connection cuts what it
// has opened, the first frame is the greeting of machine 1, and
// every later one a request of machine 1, 2, the host or a watcher in turn. The first byte chooses a
// lid (even) or a running game (odd). Whatever arrives, the host's game stays one the
// rules reach: at the end its whole state is taken by a fresh copy with the same state
// number, and a joining machine that follows the events never has to ask for the state and
// ends with the host's state number. Nothing a watcher sends changes the game.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/rahmen.h"
#include "net/spiegel.h"
#include "net/tisch.h"
#include "scene/board.h"

// The rules engine signals the shell and the scene through these two; nothing here draws.
bool spielEnde = false;
boardaction Board::make = NONE;

namespace {

using nlohmann::json;

const char* const code = "K7QM2-XHR9P";

void folge(net::Tisch& tisch, net::Spiegel& spiegel) {
    for (const net::Ausgang& a : tisch.nimmAusgaenge()) {
        if (a.an != net::alleMaschinen && a.an != 2) continue;
        if (spiegel.nimm(a.nachricht) == net::Spiegelung::brauchtStand) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    net::Tisch tisch(code, data[0]);
    net::Spiegel spiegel;  // machine 2, which only follows
    tisch.begruesse({{"art", "hallo"}, {"code", code}});  // machine 1 is greeted below
    tisch.begruesse({{"art", "hallo"}, {"code", code}});
    const int zuschauer = tisch.begruesse({{"art", "hallo"}, {"code", code}, {"zuschauen", true}}).maschine;
    folge(tisch, spiegel);
    if (data[0] & 1) {
        tisch.bearbeite(0, {{"art", "nimm"}, {"farbe", 0}});
        tisch.bearbeite(1, {{"art", "nimm"}, {"farbe", 2}});
        tisch.bearbeite(0, {{"art", "start"}});
        folge(tisch, spiegel);
    }
    net::Leser leser(net::groessteNachricht);
    leser.fuettere(reinterpret_cast<const char*>(data) + 1, size - 1);
    json nachricht;
    for (int i = 0;; ++i) {
        const net::Lesestand stand = leser.naechste(nachricht);
        if (stand != net::Lesestand::nachricht && stand != net::Lesestand::keinJson) break;
        if (i == 0) {
            tisch.getrennt(1);
            tisch.begruesse(nachricht);
        } else if (i % 4 == 3) {
            const std::uint32_t vorher = tisch.partie().standNummer();
            tisch.bearbeite(zuschauer, nachricht);
            if (tisch.partie().standNummer() != vorher) std::abort();
        } else {
            tisch.bearbeite(i % 4, nachricht);
        }
        folge(tisch, spiegel);
    }
    net::Partie kopie;
    if (!kopie.ausJson(tisch.partie().alsJson())) std::abort();
    if (kopie.standNummer() != tisch.partie().standNummer()) std::abort();
    if (spiegel.partie().standNummer() != tisch.partie().standNummer()) std::abort();
    return 0;
}
