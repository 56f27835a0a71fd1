/*
 * Plays a network game inside one process by polling. Each round lets the host work, then an
 * optional hook, then the joining machines, whose arrived messages are fed to their own mirror of
 * the game. bis repeats rounds until a condition holds or its count runs out, and joining,
 * requests and moves are built on it. A sent request needs further rounds before it shows on the
 * other machines.
 */
#include "tests/support/netz_runde.h"

#include <time.h>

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
    // Throwing here means no NetzRunde exists without a host, so the other methods use gastgeber
    // unchecked.
    if (!gastgeber) throw std::runtime_error(fehler);
}

net::Grenzen NetzRunde::schnelleGrenzen() {
    net::Grenzen g;
    g.grussFrist = std::chrono::milliseconds(300);
    return g;
}

Mitspieler& NetzRunde::trittBei(const std::string& platz, unsigned short ueber) {
    auto m = std::make_unique<Mitspieler>();
    m->gast =
        std::make_unique<net::Gast>("127.0.0.1", ueber != 0 ? ueber : port(), joinCode, platz);
    gaeste.push_back(std::move(m));
    Mitspieler& neu = *gaeste.back();
    // The outcome of the wait is not passed on: a machine that was not admitted is returned too,
    // after 3000 rounds, and its state has to be read from gast.
    bis([&] { return neu.gast->zustand() == net::GastZustand::verbunden && alleGleich(); });
    return neu;
}

namespace {

double prozessorZeit() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

}  // namespace

void NetzRunde::runde(double* hostCpu) {
    const double vorher = hostCpu != nullptr ? prozessorZeit() : 0.0;
    gastgeber->takt();
    gastgeber->eigene().clear();  // the host's own game is the Tisch's
    if (hostCpu != nullptr) *hostCpu += prozessorZeit() - vorher;
    if (nebenbei) nebenbei();
    for (auto& m : gaeste) {
        m->gast->takt();
        auto& ankunft = m->gast->ankunft();
        while (!ankunft.empty()) {
            const json n = std::move(ankunft.front());
            ankunft.pop_front();
            if (n.value("art", "") == "abgelehnt") m->abgelehnt.push_back(n);
            // A mirror that cannot go on from this message asks the host for the state.
            if (m->spiegel.nimm(n) == net::Spiegelung::brauchtStand)
                m->gast->sende({{"art", "standBitte"}});
        }
    }
}

// The condition is tested after a round, so at least one round runs even if it holds already. With
// 1 ms of sleep per round, 3000 rounds take three seconds or more.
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
        // Machines that are not connected are skipped; with none connected the result is true.
        if (m->gast->zustand() != net::GastZustand::verbunden) continue;
        if (m->spiegel.nummer() != gastgeber->tisch().ereignisNummer() ||
            m->spiegel.partie().standNummer() != hostPartie().standNummer())
            return false;
    }
    return true;
}

void NetzRunde::sende(int maschine, const json& anfrage) {
    if (maschine == 0) {
        gastgeber->anfrage(anfrage);
    } else {
        gaeste.at(maschine - 1)->gast->sende(anfrage);
    }
}

bool NetzRunde::fordere(int maschine, const json& anfrage) {
    sende(maschine, anfrage);
    const std::uint64_t vorher = gastgeber->tisch().ereignisNummer();
    // Before the request reaches the host all machines still agree, so alleGleich alone would end
    // the wait too early. A request that leaves the event number unchanged uses up the 300 rounds,
    // and the result tells that the machines agree, not that the request was accepted.
    if (maschine != 0) bis([&] { return gastgeber->tisch().ereignisNummer() != vorher; }, 300);
    return bis([&] { return alleGleich(); });
}

int NetzRunde::halter(int farbe) const {
    const net::Sitze& s = hostPartie().sitze();
    if (s.computer[farbe]) return 0;
    if (s.maschine[farbe] == net::gastgeberMaschine) return 0;
    for (std::size_t k = 0; k < gaeste.size(); ++k) {
        // Index k becomes machine k + 1, matching gaeste.at(maschine - 1) in sende.
        if (gaeste[k]->gast->maschine() == s.maschine[farbe] &&
            gaeste[k]->gast->zustand() == net::GastZustand::verbunden)
            return static_cast<int>(k) + 1;
    }
    return -1;
}

bool NetzRunde::faelligeAnfrage(int& maschine, json& anfrage) const {
    const net::Partie& p = hostPartie();
    if (!p.gestartet() || p.fertig()) return false;
    const int farbe = p.amZug();
    maschine = halter(farbe);
    if (maschine < 0) return false;
    anfrage = p.offeneAugen() == 0
                  ? json{{"art", "wuerfeln"}, {"farbe", farbe}}
                  : json{{"art", "waehle"}, {"farbe", farbe}, {"figur", p.kandidaten().front()}};
    return true;
}

bool NetzRunde::naechsterSchritt() {
    int wer = 0;
    json anfrage;
    return faelligeAnfrage(wer, anfrage) && fordere(wer, anfrage);
}

std::string gerahmt(const json& nachricht) {
    return net::rahmen(nachricht);
}

}  // namespace testsupport
