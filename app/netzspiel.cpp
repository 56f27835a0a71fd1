#include "app/netzspiel.h"

#include <algorithm>
#include <chrono>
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
#include "router/router.h"
#include "sprache/sprache.h"

namespace netzspiel {

using nlohmann::json;
using sprache::uebersetzt;

namespace {

std::unique_ptr<net::Gastgeber> host;
std::unique_ptr<net::Gast> gast;
bool schautZu = false;                  // gast watches
std::unique_ptr<net::Spiegel> spiegel;  // the joining machine's copy of the host's game
// Events the copy (or the host's Tisch) has played and the scene has not yet shown; a whole
// state comes with the game it held then, in "partie".
std::deque<json> zuSpielen;
std::uint64_t angekommen = 0;  // what has been put into zuSpielen since the start
bool angefragt = false;
std::string aufgegeben;  // why the join ended, for the corner
int uebernommen = 0;
// Where a joining machine joined, for its save; the seat token is the welcome's.
spielstand::Netz beigetreten;
// The running number of the host's last event the scene has played, and of the last one the
// protocol below has written.
std::uint64_t gezeigt = 0;
std::uint64_t protokolliert = 0;
std::vector<std::string> protokollierteEcke;
int begonnen = 0;  // network games begun here
// The joining machines the host had at the last poll, so that the corner can say who came
// and who went.
std::vector<int> anwesend;
// The router's answer, once printed on standard output.
std::string routerGemeldet;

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

bool enthaelt(const std::vector<int>& maschinen, int m) {
    return std::find(maschinen.begin(), maschinen.end(), m) != maschinen.end();
}

// A machine that greets holding a colour comes back to the game it left.
void meldeMaschinen() {
    const std::vector<int> jetzt = host->tisch().anwesende();
    const net::Sitze& s = host->tisch().partie().sitze();
    for (const int m : anwesend) {
        if (!enthaelt(jetzt, m))
            meldeInEcke(sprache::fuelle(uebersetzt("%s ist gegangen"), {maschinenName(m)}));
    }
    for (const int m : jetzt) {
        if (enthaelt(anwesend, m)) continue;
        const bool zurueck = std::find(s.maschine.begin(), s.maschine.end(), m) != s.maschine.end();
        meldeInEcke(
            sprache::fuelle(uebersetzt(zurueck ? N_("%s ist wieder da") : N_("%s ist beigetreten")),
                            {maschinenName(m)}));
    }
    anwesend = jetzt;
}

// For the benchmark of the network's latency, and for nothing else: with
// BRETTSPIEL_NETZZEITEN naming a file, each machine adds one line of JSON to it for every
// event of the host as it comes here (on the host: as its Tisch decides it), {"maschine": m,
// "nummer": n, "art": ..., "ns": the monotonic clock, which all programs of one computer
// share, "ruht": the scene was at rest}.
void merkeAnkunft(const json& n) {
    ++angekommen;
    static const char* const datei = std::getenv("BRETTSPIEL_NETZZEITEN");
    if (datei == nullptr || !n.contains("nummer")) return;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    const json zeile = {{"maschine", maschine()},
                        {"nummer", n["nummer"]},
                        {"art", art(n)},
                        {"ns", ns.count()},
                        {"ruht", szeneRuht()}};
    std::ofstream(datei, std::ios::app) << zeile.dump() << std::endl;
}

void holeHost() {
    host->takt();
    meldeMaschinen();
    auto& eigene = host->eigene();
    while (!eigene.empty()) {
        json n = std::move(eigene.front());
        eigene.pop_front();
        if (art(n) == "abgelehnt") {
            beantworte(n);
        } else if (art(n) != "stand") {
            merkeAnkunft(n);
            zuSpielen.push_back(std::move(n));
        }
    }
}

// The ranking is complete: the game needs the host no more.
bool spielVorbei() {
    return spiel != nullptr && spiel->istGestartet() &&
           spiel->getSiegerCount() >= spiel->getPlayerCount();
}

void holeGast() {
    gast->takt();
    // Once the game is over, the host leaving it (its m) ends the network game here quietly:
    // the ranking stays until m, and nothing speaks of a lost connection.
    const bool weg = gast->zustand() == net::GastZustand::getrennt ||
                     gast->zustand() == net::GastZustand::aufgegeben;
    if (weg && spielVorbei() && zuSpielen.empty()) return beende();
    // A machine that gives up goes back to the lid at once, as m would: nothing it shows may
    // go on here alone (a choice made, a roll resolved), and so nothing rewrites its save,
    // which the lid offers again with the seat token for another try.
    if (gast->zustand() == net::GastZustand::aufgegeben) {
        aufgegeben = gast->grund();
        std::cerr << aufgegeben << std::endl;
        beende();
        if (spiel != nullptr && spiel->istGestartet()) uebernimmPartie(net::Partie());
        return;
    }
    // A request on a lost connection gets no answer; the host's whole state follows the return.
    if (gast->zustand() != net::GastZustand::verbunden) angefragt = false;
    auto& ankunft = gast->ankunft();
    while (!ankunft.empty()) {
        json n = std::move(ankunft.front());
        ankunft.pop_front();
        switch (spiegel->nimm(n)) {
            case net::Spiegelung::gespielt:
                merkeAnkunft(n);
                zuSpielen.push_back(std::move(n));
                break;
            case net::Spiegelung::uebernommen:
                zuSpielen.clear();  // the whole state holds every event before it
                zuSpielen.push_back({{"art", "stand"},
                                     {"nummer", spiegel->nummer()},
                                     {"partie", spiegel->partie().alsJson()}});
                merkeAnkunft(zuSpielen.back());
                break;
            case net::Spiegelung::brauchtStand:
                // A watcher may not ask: it greets again, and the welcome brings the state.
                if (schautZu) {
                    gast->erneuere();
                } else {
                    gast->sende({{"art", "standBitte"}});
                }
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
// choice), and whenever the corner's network lines change: {"nummer": the host's running
// number, "maschine": the seats by colour, "augen": the roll that waits for a choice,
// "ecke": the corner's network lines, "spiel": the game as a save holds it, once begun}.
void protokolliere() {
    static const char* const datei = std::getenv("BRETTSPIEL_NETZPROTOKOLL");
    if (datei == nullptr || spiel == nullptr || sitze() == nullptr ||
        (!szeneRuht() && !wahlBereit()))
        return;
    const std::vector<std::string> ecke = eckZeilen();
    if (gezeigt == protokolliert && ecke == protokollierteEcke) return;
    protokolliert = gezeigt;
    protokollierteEcke = ecke;
    json zeile = {{"nummer", gezeigt},
                  {"maschine", sitze()->maschine},
                  {"augen", offeneAugen()},
                  {"ecke", ecke}};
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

// The save is of a joining machine in the game the command line joins: the same host, port
// and code.
bool imGespeichertenSpiel(const NetzAufruf& aufruf, const spielstand::Stand* gespeichert) {
    if (gespeichert == nullptr || !gespeichert->netz) return false;
    const spielstand::Netz& n = *gespeichert->netz;
    return !n.gastgeber && n.host == aufruf.host && n.port == aufruf.port &&
           n.code == net::normiereCode(aufruf.code);
}

}  // namespace

void starte(const NetzAufruf& aufruf, const spielstand::Stand* gespeichert) {
    if (const char* saat = std::getenv("BRETTSPIEL_SAAT"))
        dice::setzeSaat(static_cast<std::uint32_t>(std::strtoul(saat, nullptr, 10)));
    if (aufruf.zuschauen) {
        schaueZu(aufruf.host, aufruf.port, aufruf.code);
        return;
    }
    if (!aufruf.beitreten) return;
    if (imGespeichertenSpiel(aufruf, gespeichert)) {
        fahreFort(*gespeichert);
    } else {
        trittBei(aufruf.host, aufruf.port, aufruf.code);
    }
}

namespace {

// The host's save follows its Tisch, not its scene, which may be some events behind: written
// before the connections send an event, so that a host killed at any instant comes back
// with everything a machine may have seen, the roll that waits for its choice among it.
void sichereTisch(const net::Tisch& tisch) {
    const net::Partie& p = tisch.partie();
    // A host closing its connections (host already let go) changes nothing in its game.
    if (!host || !p.gestartet()) return;
    if (p.fertig()) {
        spielstand::entferne();
        gespeicherterStand.reset();
        return;
    }
    spielstand::Stand stand;
    stand.spiel = p.spiel().getSpielStand();
    for (const logic::SpielerStand& s : stand.spiel.spieler) {
        stand.computerFarben[s.farbe] = p.sitze().computer[s.farbe];
        stand.computerStufen[s.farbe] = p.sitze().stufe[s.farbe];
    }
    stand.netz = spielstandNetz();
    stand.netz->augen = p.offeneAugen();
    stand.zugbuch = p.spiel().getZugbuch();
    spielstand::speichere(stand);
    gespeicherterStand = stand;  // offered after m even where the disk refuses it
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

// Every opening, from the command line, the lid or a host's save, says how it went in one
// line: where and with which code on standard output, why not on standard error. A save's
// game that does not fit the seats opens nothing.
bool oeffne(unsigned short port, const std::string& code, std::uint32_t saat, std::string& zeile,
            const std::string& adresse = "0.0.0.0", const spielstand::Stand* fortsetzung = nullptr,
            const net::Grenzen& grenzen = net::Grenzen()) {
    beende();
    // Every address is IPv6's and IPv4's together where the system has IPv6, so that a global
    // IPv6 address reaches the game without the router.
    const bool beide = adresse == "0.0.0.0";
    if (beide) host = net::Gastgeber::oeffne(port, code, saat, zeile, "::", grenzen);
    if (!host) host = net::Gastgeber::oeffne(port, code, saat, zeile, adresse, grenzen);
    const bool ipv6 = beide && host && host->ipv6();
    if (host) host->sichereVorDemSenden(sichereTisch);
    if (host && fortsetzung &&
        !host->fahreFort(fortsetzung->spiel, sitzeAus(*fortsetzung), fortsetzung->netz->plaetze,
                         fortsetzung->netz->augen)) {
        beende();
        zeile = sprache::uebersetzt("Das Netzspiel des Spielstands ist nicht moeglich.");
    }
    if (host) {
        host->bieteSeite(net::Seite::lade(net::Seite::findeOrdner()));
        zeile = host->offenText();
        ++begonnen;
        router::frage(host->port(), ipv6);
    }
    (host ? std::cout : std::cerr) << zeile << std::endl;
    if (host && !host->browserText().empty()) std::cout << host->browserText() << std::endl;
    return host != nullptr;
}

bool fahreFortAlsGastgeber(const spielstand::Stand& stand) {
    const spielstand::Netz& n = *stand.netz;
    std::string zeile;
    const bool gut = oeffne(n.port, n.code, dice::zufall()(), zeile, "0.0.0.0", &stand);
    if (!gut) meldeInEcke(zeile);
    return gut;
}

}  // namespace

bool eroeffne(unsigned short port, std::uint32_t saat, std::string& zeile,
              const std::string& adresse, const net::Grenzen& grenzen) {
    return oeffne(port, net::neuerCode(), saat, zeile, adresse, nullptr, grenzen);
}

namespace {

bool verbinde(const std::string& name, unsigned short port, const std::string& code,
              const std::string& platz, const net::Wiederholung& wiederholung, bool zuschauen) {
    beende();
    aufgegeben.clear();
    beigetreten = spielstand::Netz();
    beigetreten.gastgeber = false;
    beigetreten.host = name;
    beigetreten.port = port;
    beigetreten.code = net::normiereCode(code);
    gast = std::make_unique<net::Gast>(name, port, code, platz, wiederholung, zuschauen);
    schautZu = zuschauen;
    spiegel = std::make_unique<net::Spiegel>();
    ++begonnen;
    return true;
}

}  // namespace

bool trittBei(const std::string& name, unsigned short port, const std::string& code,
              const std::string& platz, const net::Wiederholung& wiederholung) {
    return verbinde(name, port, code, platz, wiederholung, false);
}

bool schaueZu(const std::string& name, unsigned short port, const std::string& code,
              const net::Wiederholung& wiederholung) {
    return verbinde(name, port, code, "", wiederholung, true);
}

bool zuschauer() {
    return gast != nullptr && schautZu;
}

std::string zuschauerGrund() {
    return uebersetzt("Dieser Rechner schaut nur zu");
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

int partieNummer() {
    return begonnen;
}

void beende() {
    if (host) router::gibFrei();
    routerGemeldet.clear();
    host.reset();
    gast.reset();
    schautZu = false;
    spiegel.reset();
    zuSpielen.clear();
    angefragt = false;
    gezeigt = protokolliert = 0;
    protokollierteEcke.clear();
    anwesend.clear();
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
    if (zuschauer()) {
        meldeInEcke(zuschauerGrund());
    } else if (host) {
        angefragt = true;
        host->anfrage(anfrage);
        holeHost();
    } else if (gast && gast->zustand() == net::GastZustand::verbunden) {
        angefragt = true;
        gast->sende(anfrage);
    } else if (gast) {
        meldeInEcke(uebersetzt("Nicht gesendet: Gastgeber nicht verbunden"));
    }
}

namespace {

// Names as a sentence lists them: "Blau", "Blau und Orange", "Gruen, Blau und Orange".
std::string aufgezaehlt(const std::vector<std::string>& namen) {
    if (namen.size() < 2) return namen.empty() ? "" : namen.front();
    std::string vorne = namen.front();
    for (std::size_t i = 1; i + 1 < namen.size(); ++i) vorne += ", " + namen[i];
    return sprache::fuelle(uebersetzt("%s und %s"), {vorne, namen.back()});
}

}  // namespace

void uebergibGetrennte() {
    if (gast) return meldeInEcke(uebersetzt("Den Computer setzt der Gastgeber ein"));
    if (!host) return;
    const net::Sitze s = host->tisch().partie().sitze();
    for (int f = 0; f < 4; ++f) {
        if (s.maschine[f] > net::gastgeberMaschine && !s.verbunden[f] && !s.computer[f])
            host->anfrage({{"art", "computer"}, {"farbe", f}});
    }
    holeHost();
    std::vector<std::string> uebergeben;
    const net::Sitze& jetzt = host->tisch().partie().sitze();
    for (int f = 0; f < 4; ++f) {
        if (jetzt.computer[f] && !s.computer[f])
            uebergeben.push_back(farbName(static_cast<logic::Farbe>(f)));
    }
    meldeInEcke(uebergeben.empty() ? uebersetzt("Keine Farbe wartet auf ihren Rechner")
                                   : sprache::fuelle(uebersetzt("Der Computer spielt %s"),
                                                     {aufgezaehlt(uebergeben)}));
}

namespace {

// The router's answer goes to standard output once, after the line that opened the game.
void meldeRouter() {
    if (!host || !routerGemeldet.empty()) return;
    routerGemeldet = router::zeile();
    if (!routerGemeldet.empty()) std::cout << routerGemeldet << std::endl;
}

}  // namespace

void takt() {
    meldeRouter();
    if (host) holeHost();
    if (gast) holeGast();
    while (spieleNaechstes()) {
    }
    vergleiche();
    protokolliere();
}

bool horche() {
    const std::uint64_t vorher = angekommen;
    const bool warAktiv = aktiv();
    if (host) holeHost();
    if (gast) holeGast();
    return angekommen != vorher || aktiv() != warAktiv;
}

std::string offenText() {
    return host ? host->offenText() : "";
}

int maschine() {
    if (host) return net::gastgeberMaschine;
    return gast ? gast->maschine() : net::keineMaschine;
}

std::string maschinenName(int maschine) {
    if (maschine == net::gastgeberMaschine) return uebersetzt("Gastgeber");
    const net::Sitze* s = sitze();
    const bool browser = s != nullptr && enthaelt(s->browser, maschine);
    return sprache::fuelle(browser ? uebersetzt("Rechner %s (Browser)") : uebersetzt("Rechner %s"),
                           {std::to_string(maschine + 1)});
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

std::string zuschauerZeile() {
    const net::Sitze* s = sitze();
    if (s == nullptr || s->zuschauer <= 0) return "";
    const auto anzahl = static_cast<unsigned>(s->zuschauer);
    return sprache::fuelle(uebersetzt("%s schaut zu", "%s schauen zu", anzahl),
                           {std::to_string(anzahl)});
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
        if (const std::string b = host->browserText(); !b.empty()) zeilen.push_back(b);
    }
    if (s == nullptr) {
        // Until a game of this machine's own begins, the lid says why the join failed.
        if (!aufgegeben.empty() && spiel != nullptr && !spiel->istGestartet())
            zeilen.push_back(aufgegeben);
        return zeilen;
    }
    if (const std::string z = zuschauerZeile(); !z.empty()) zeilen.push_back(z);
    if (spielVorbei()) return zeilen;  // a game that is over waits for no machine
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
