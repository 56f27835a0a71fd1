#include "tests/support/netz_runde.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "net/code.h"
#include "net/rahmen.h"

namespace testsupport {

using nlohmann::json;

NetzRunde::NetzRunde(std::uint32_t saat, net::Grenzen grenzen) : joinCode(net::neuerCode()) {
    std::string fehler;
    gastgeber = net::Gastgeber::oeffne(0, joinCode, saat, fehler, "127.0.0.1", grenzen);
    if (!gastgeber) throw std::runtime_error(fehler);
}

net::Grenzen NetzRunde::schnelleGrenzen() {
    net::Grenzen g;
    g.grussFrist = std::chrono::milliseconds(300);
    return g;
}

Mitspieler& NetzRunde::trittBei(const std::string& platz) {
    auto m = std::make_unique<Mitspieler>();
    m->gast = std::make_unique<net::Gast>("127.0.0.1", port(), joinCode, platz);
    gaeste.push_back(std::move(m));
    Mitspieler& neu = *gaeste.back();
    bis([&] { return neu.gast->zustand() == net::GastZustand::verbunden && alleGleich(); });
    return neu;
}

void NetzRunde::runde() {
    gastgeber->takt();
    gastgeber->eigene().clear();  // the host's own game is the Tisch's
    for (auto& m : gaeste) {
        m->gast->takt();
        auto& ankunft = m->gast->ankunft();
        while (!ankunft.empty()) {
            const json n = std::move(ankunft.front());
            ankunft.pop_front();
            if (n.value("art", "") == "abgelehnt") m->abgelehnt.push_back(n);
            if (m->spiegel.nimm(n) == net::Spiegelung::brauchtStand)
                m->gast->sende({{"art", "standBitte"}});
        }
    }
}

bool NetzRunde::bis(const std::function<bool()>& erfuellt, int runden) {
    for (int i = 0; i < runden; ++i) {
        runde();
        if (erfuellt()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool NetzRunde::alleGleich() const {
    for (const auto& m : gaeste) {
        if (m->gast->zustand() != net::GastZustand::verbunden) continue;
        if (m->spiegel.nummer() != gastgeber->tisch().ereignisNummer() ||
            m->spiegel.partie().standNummer() != hostPartie().standNummer())
            return false;
    }
    return true;
}

bool NetzRunde::fordere(int maschine, const json& anfrage) {
    if (maschine == 0) {
        gastgeber->anfrage(anfrage);
    } else {
        gaeste.at(maschine - 1)->gast->sende(anfrage);
    }
    const std::uint64_t vorher = gastgeber->tisch().ereignisNummer();
    if (maschine != 0) bis([&] { return gastgeber->tisch().ereignisNummer() != vorher; }, 300);
    return bis([&] { return alleGleich(); });
}

int NetzRunde::halter(int farbe) const {
    const net::Sitze& s = hostPartie().sitze();
    if (s.computer[farbe]) return 0;
    if (s.maschine[farbe] == net::gastgeberMaschine) return 0;
    for (std::size_t k = 0; k < gaeste.size(); ++k) {
        if (gaeste[k]->gast->maschine() == s.maschine[farbe] &&
            gaeste[k]->gast->zustand() == net::GastZustand::verbunden)
            return static_cast<int>(k) + 1;
    }
    return -1;
}

bool NetzRunde::naechsterSchritt() {
    const net::Partie& p = hostPartie();
    if (!p.gestartet() || p.fertig()) return false;
    const int farbe = p.amZug();
    const int wer = halter(farbe);
    if (wer < 0) return false;
    if (p.offeneAugen() == 0) return fordere(wer, {{"art", "wuerfeln"}, {"farbe", farbe}});
    return fordere(wer, {{"art", "waehle"}, {"farbe", farbe}, {"figur", p.kandidaten().front()}});
}

std::string gerahmt(const json& nachricht) {
    return net::rahmen(nachricht);
}

}  // namespace testsupport
