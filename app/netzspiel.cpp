#include "app/netzspiel.h"

#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/overlay.h"
#include "app/shell.h"
#include "dice/dice.h"
#include "net/code.h"
#include "net/gast.h"
#include "net/gastgeber.h"
#include "net/spiegel.h"
#include "sprache/sprache.h"

namespace netzspiel {

using nlohmann::json;

namespace {

std::unique_ptr<net::Gastgeber> host;
std::unique_ptr<net::Gast> gast;
std::unique_ptr<net::Spiegel> spiegel;  // the joining machine's copy of the host's game
// Events the copy (or the host's Tisch) has played and the scene has not yet shown; a whole
// state comes with the game it held then, in "partie".
std::deque<json> zuSpielen;
bool angefragt = false;
std::string aufgegeben;  // why the join ended, for the corner
int uebernommen = 0;
// A joining machine gave up while it showed the game: the scene goes back to the lid, where
// the save offers the game again, once it is at rest.
bool zumDeckel = false;
// Where a joining machine joined, for its save; the seat token is the welcome's.
spielstand::Netz beigetreten;
// The running number of the host's last event the scene has played, and of the last one the
// protocol below has written.
std::uint64_t gezeigt = 0;
std::uint64_t protokolliert = 0;

// The game the scene must come to: the host's own, or the copy of it.
const net::Partie* referenz() {
    if (host) return &host->tisch().partie();
    if (gast) return &spiegel->partie();
    return nullptr;
}

std::string art(const json& n) {
    return n.is_object() ? n.value("art", "") : "";
}

void beantworte(const json& n) {
    const std::string was = art(n);
    if (was == "abgelehnt") {
        angefragt = false;
        meldeInEcke(sprache::uebersetzt(n.value("grund", "").c_str()));
    }
}

void holeHost() {
    host->takt();
    auto& eigene = host->eigene();
    while (!eigene.empty()) {
        json n = std::move(eigene.front());
        eigene.pop_front();
        if (art(n) == "abgelehnt") {
            beantworte(n);
        } else if (art(n) != "stand") {
            zuSpielen.push_back(std::move(n));
        }
    }
}

void holeGast() {
    gast->takt();
    if (gast->zustand() == net::GastZustand::aufgegeben) {
        aufgegeben = gast->grund();
        std::cerr << aufgegeben << std::endl;
        beende();
        zumDeckel = spiel != nullptr && spiel->istGestartet();
        return;
    }
    auto& ankunft = gast->ankunft();
    while (!ankunft.empty()) {
        json n = std::move(ankunft.front());
        ankunft.pop_front();
        switch (spiegel->nimm(n)) {
            case net::Spiegelung::gespielt:
                zuSpielen.push_back(std::move(n));
                break;
            case net::Spiegelung::uebernommen:
                zuSpielen.clear();  // the whole state holds every event before it
                zuSpielen.push_back({{"art", "stand"},
                                     {"nummer", spiegel->nummer()},
                                     {"partie", spiegel->partie().alsJson()}});
                break;
            case net::Spiegelung::brauchtStand:
                gast->sende({{"art", "standBitte"}});
                break;
            case net::Spiegelung::uebergangen:
                break;
            case net::Spiegelung::fremd:
                beantworte(n);
                break;
        }
    }
}

// The whole game in place of the front event; a roll that waits for a choice is thrown
// again, for the same result, so that the scene asks the same question.
bool uebernimm(const net::Partie& p) {
    ++uebernommen;
    uebernimmPartie(p);
    if (!zuSpielen.empty()) zuSpielen.pop_front();
    if (p.offeneAugen() > 0) zuSpielen.push_front({{"art", "wurf"}, {"augen", p.offeneAugen()}});
    angefragt = false;
    return true;
}

// For tests that watch several programs play one game, and for nothing else: with
// BRETTSPIEL_NETZPROTOKOLL naming a file, each machine adds one line of JSON to it for every
// event its scene has played, once the scene shows its outcome (at rest, or asking for the
// choice): {"nummer": the host's running number, "maschine": the seats by colour,
// "augen": the roll that waits for a choice, "spiel": the game as a save holds it, once begun}.
void protokolliere() {
    static const char* const datei = std::getenv("BRETTSPIEL_NETZPROTOKOLL");
    if (datei == nullptr || gezeigt == protokolliert || spiel == nullptr || sitze() == nullptr ||
        (!szeneRuht() && !wahlBereit()))
        return;
    protokolliert = gezeigt;
    json zeile = {{"nummer", gezeigt}, {"maschine", sitze()->maschine}, {"augen", offeneAugen()}};
    if (spiel->istGestartet()) {
        spielstand::Stand s;
        s.spiel = spiel->getSpielStand();
        zeile["spiel"] = json::parse(spielstand::alsJson(s));
    }
    std::ofstream(datei, std::ios::app) << zeile.dump() << std::endl;
}

// The next event, once the scene is ready for it; false while it waits.
bool spieleNaechstes() {
    protokolliere();  // the outcome of the event before, before the next one changes it
    if (zuSpielen.empty()) return false;
    const json& e = zuSpielen.front();
    const std::string was = art(e);
    const std::uint64_t nummer = e.value("nummer", gezeigt);
    if (was == "wurf") {
        if (!wurfBereit()) return false;
        spieleWurf(e.value("augen", 0));
    } else if (was == "wahl") {
        if (!wahlBereit()) return false;
        spieleWahl(e.value("figur", 0));
    } else if (was == "start") {
        if (!startBereit()) return false;
        spieleStart();
    } else if (was == "sitze") {
        net::Sitze s;
        if (net::leseSitze(e, s)) spieleSitze(s);
    } else if (was == "stand") {
        // A choice that waits moves nothing: the host's game may replace it, and must, since
        // the host may no longer know the roll it answers.
        if (!szeneRuht() && !wahlBereit()) return false;
        net::Partie p;
        gezeigt = nummer;
        if (p.ausJson(e["partie"])) return uebernimm(p);
    }
    gezeigt = nummer;
    zuSpielen.pop_front();
    angefragt = false;
    return true;
}

// At rest with nothing left to play, the scene must show the host's game; else it takes it.
void vergleiche() {
    const net::Partie* r = referenz();
    if (r == nullptr || !zuSpielen.empty() || !szeneRuht() || spiel == nullptr) return;
    if (gast && !spiegel->vollstaendig()) return;  // the copy waits for the host's game
    if (net::standNummer(*spiel, offeneAugen(), r->sitze()) != r->standNummer()) {
        gezeigt = host ? host->tisch().ereignisNummer() : spiegel->nummer();
        zuSpielen.push_front(json());  // the place the whole state takes
        uebernimm(*r);
    }
}

}  // namespace

bool starte(const NetzAufruf& aufruf) {
    if (const char* saat = std::getenv("BRETTSPIEL_SAAT"))
        dice::setzeSaat(static_cast<std::uint32_t>(std::strtoul(saat, nullptr, 10)));
    if (aufruf.beitreten) return trittBei(aufruf.host, aufruf.port, aufruf.code);
    if (!aufruf.eroeffnen) return true;
    std::string zeile;
    if (!eroeffne(aufruf.port, dice::zufall()(), zeile)) {
        std::cerr << zeile << std::endl;
        return false;
    }
    std::cout << zeile << std::endl;
    return true;
}

namespace {

bool oeffne(unsigned short port, const std::string& code, std::uint32_t saat, std::string& zeile,
            const std::string& adresse = "0.0.0.0") {
    beende();
    host = net::Gastgeber::oeffne(port, code, saat, zeile, adresse);
    if (!host) return false;
    zeile = host->offenText();
    return true;
}

// The seats of a host's save: every joining machine gone until it greets again.
net::Sitze sitzeAus(const spielstand::Stand& stand) {
    net::Sitze s;
    for (const logic::SpielerStand& sp : stand.spiel.spieler) {
        const int f = sp.farbe;
        s.maschine[f] = stand.netz->maschine[f];
        s.computer[f] = stand.computerFarben[f];
        s.stufe[f] = stand.computerStufen[f];
    }
    return s;
}

bool fahreFortAlsGastgeber(const spielstand::Stand& stand) {
    const spielstand::Netz& n = *stand.netz;
    std::string zeile;
    bool gut = oeffne(n.port, n.code, dice::zufall()(), zeile);
    if (gut && !host->fahreFort(stand.spiel, sitzeAus(stand), n.plaetze)) {
        beende();
        gut = false;
        zeile = sprache::uebersetzt("Das Netzspiel des Spielstands ist nicht moeglich.");
    }
    (gut ? std::cout : std::cerr) << zeile << std::endl;
    if (!gut) meldeInEcke(zeile);
    return gut;
}

}  // namespace

bool eroeffne(unsigned short port, std::uint32_t saat, std::string& zeile,
              const std::string& adresse) {
    return oeffne(port, net::neuerCode(), saat, zeile, adresse);
}

bool trittBei(const std::string& name, unsigned short port, const std::string& code,
              const std::string& platz) {
    beende();
    aufgegeben.clear();
    zumDeckel = false;
    beigetreten = spielstand::Netz();
    beigetreten.gastgeber = false;
    beigetreten.host = name;
    beigetreten.port = port;
    beigetreten.code = net::normiereCode(code);
    gast = std::make_unique<net::Gast>(name, port, code, platz);
    spiegel = std::make_unique<net::Spiegel>();
    return true;
}

bool fahreFort(const spielstand::Stand& stand) {
    if (!stand.netz) return false;
    const spielstand::Netz& n = *stand.netz;
    if (n.gastgeber) return fahreFortAlsGastgeber(stand);
    return trittBei(n.host, n.port, n.code, n.platz);
}

std::optional<spielstand::Netz> spielstandNetz() {
    spielstand::Netz n;
    if (host) {
        n.port = host->port();
        n.code = host->tisch().code();
        n.plaetze = host->tisch().plaetze();
        n.maschine = host->tisch().partie().sitze().maschine;
        return n;
    }
    if (!gast || gast->platz().empty()) return std::nullopt;
    n = beigetreten;
    n.platz = gast->platz();
    return n;
}

bool aktiv() {
    return host != nullptr || gast != nullptr;
}

bool gastgeber() {
    return host != nullptr;
}

void beende() {
    host.reset();
    gast.reset();
    spiegel.reset();
    zuSpielen.clear();
    angefragt = false;
    gezeigt = protokolliert = 0;
}

bool spieltHier(logic::Farbe farbe) {
    const net::Sitze* s = sitze();
    if (s == nullptr) return true;
    if (s->computer[farbe]) return false;
    const int hier = maschine();
    return s->maschine[farbe] == hier && hier != net::keineMaschine;
}

bool wartet() {
    return angefragt || !zuSpielen.empty();
}

void fordere(const json& anfrage) {
    if (host) {
        angefragt = true;
        host->anfrage(anfrage);
        holeHost();
    } else if (gast && gast->zustand() == net::GastZustand::verbunden) {
        angefragt = true;
        gast->sende(anfrage);
    }
}

void uebergibGetrennte() {
    if (!host) return;
    const net::Sitze s = host->tisch().partie().sitze();
    for (int f = 0; f < 4; ++f) {
        if (s.maschine[f] > net::gastgeberMaschine && !s.verbunden[f] && !s.computer[f])
            host->anfrage({{"art", "computer"}, {"farbe", f}});
    }
    holeHost();
}

void takt() {
    if (zumDeckel && szeneRuht()) {
        zumDeckel = false;
        uebernimmPartie(net::Partie());  // a game not begun: the lid
    }
    if (host) holeHost();
    if (gast) holeGast();
    while (spieleNaechstes()) {
    }
    vergleiche();
    protokolliere();
}

std::string offenText() {
    return host ? host->offenText() : "";
}

int maschine() {
    if (host) return net::gastgeberMaschine;
    return gast ? gast->maschine() : net::keineMaschine;
}

const std::string& beitrittsFehler() {
    return aufgegeben;
}

int uebernahmen() {
    return uebernommen;
}

const net::Sitze* sitze() {
    const net::Partie* r = referenz();
    return r != nullptr ? &r->sitze() : nullptr;
}

std::vector<std::string> eckZeilen() {
    std::vector<std::string> zeilen;
    const net::Sitze* s = sitze();
    // The line of standard output, in two lines that fit the corner.
    if (host && !spiel->istGestartet()) {
        const std::string text = host->offenText();
        const std::size_t komma = text.find(", ");
        zeilen.push_back(text.substr(0, komma));
        if (komma != std::string::npos) zeilen.push_back(text.substr(komma + 2));
    }
    if (s == nullptr) {
        // Until a game of this machine's own begins, the lid says why the join failed.
        if (!aufgegeben.empty() && spiel != nullptr && !spiel->istGestartet())
            zeilen.push_back(aufgegeben);
        return zeilen;
    }
    if (gast && gast->zustand() == net::GastZustand::getrennt)
        zeilen.push_back(sprache::uebersetzt("Der Gastgeber ist nicht verbunden"));
    // The host's line names its key; the colour's turn waits meanwhile.
    const std::string taste = host ? sprache::uebersetzt(" (u: Computer)") : "";
    for (int f = 0; f < 4; ++f) {
        const bool besetzt = s->maschine[f] != net::keineMaschine;
        if (besetzt && !s->verbunden[f] && !s->computer[f])
            zeilen.push_back(sprache::fuelle(sprache::uebersetzt("%s ist nicht verbunden"),
                                             {farbName(static_cast<logic::Farbe>(f))}) +
                             taste);
    }
    return zeilen;
}

}  // namespace netzspiel
