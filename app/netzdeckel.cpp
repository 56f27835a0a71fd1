#include "app/netzdeckel.h"

#include <tuple>

#include "app/netzspiel.h"
#include "app/overlay.h"
#include "app/plattform.h"
#include "app/shell.h"
#include "computer/computer.h"
#include "dice/dice.h"
#include "net/code.h"
#include "net/gast.h"
#include "net/gastgeber.h"
#include "router/router.h"
#include "sprache/sprache.h"

namespace netzdeckel {

Oeffnung oeffnung = {net::standardPort, "0.0.0.0"};

bool Eintrag::operator==(const Eintrag& o) const {
    return std::tie(art, flaeche, text, farbe) == std::tie(o.art, o.flaeche, o.text, o.farbe);
}

namespace {

using Rechteck = std::array<int, 4>;
using sprache::uebersetzt;

// The player's choice of view while no network game is on.
Ansicht gewaehlt = Ansicht::zu;
std::string adresseText, codeText;
// Why the lid's own step failed: an address or code it cannot take, a port that did not open.
std::string meldung;
// A join from the lid or the command line is under way or has failed: its reason shows, with
// the typed fields, until the panel is closed.
bool versucht = false;
// The typed fields lead to watching ("Zuschauen") rather than joining with a colour.
bool zuschauenGewaehlt = false;
// The lid's or the command line's port did not open: the choice offers a free one.
bool portZu = false;
// The network game whose panel the player has closed (netzspiel::partieNummer); the next one
// opens with its panel.
int geschlossenIn = 0;

// Enough for a host name with its port, and for a code typed with spaces between its signs.
constexpr std::size_t adresseLaenge = 64;
constexpr std::size_t codeLaenge = 24;
// A reason is broken into lines of at most so many signs, so that its letters stay readable.
constexpr std::size_t meldungsBreite = 30;

// The panel covers the small board, clear of the lid's frame; its lines in menu pixels.
constexpr Rechteck tafel = {-130, 78, 130, 278};
constexpr int links = -120, rechts = 120;
constexpr int zeilenHoehe = 16;
constexpr Rechteck zeile(int oben, int hoehe = zeilenHoehe) {
    return {links, oben, rechts, oben + hoehe};
}
// The first line of the seats, and of a reason in each view that has one.
constexpr int sitzeOben = 128;
constexpr int meldungAuswahlOben = 124;
constexpr int meldungEingabeOben = 208;
constexpr int meldungAuswahlZeilen = 3;
constexpr int meldungEingabeZeilen = 2;
// The router's answer below "Netzspiel beenden".
constexpr int routerOben = 226;
constexpr int routerHoechstens = 3;
constexpr Rechteck escAuswahl = {links, 180, rechts, 180 + zeilenHoehe};
constexpr Rechteck escUnterFreiemPort = {links, 212, rechts, 212 + zeilenHoehe};
constexpr Rechteck escEingabe = {0, 183, rechts, 183 + zeilenHoehe};
// How many watch, on the lid's top between "Netzspiel" and the rules field, where "Partien"
// stands outside a network game.
constexpr Rechteck zuschauerZeile = {-20, -278, 76, -260};

// The views in which each field of the network game is offered.
constexpr unsigned in(Ansicht a) {
    return 1u << static_cast<int>(a);
}
struct Angebot {
    int feld;
    unsigned ansichten;
};
const Angebot angebote[] = {
    {netzspielFlaeche, in(Ansicht::zu) | in(Ansicht::auswahl) | in(Ansicht::eingabe) |
                           in(Ansicht::offen) | in(Ansicht::verbunden)},
    {eroeffnenFlaeche, in(Ansicht::auswahl)},
    {beitretenFlaeche, in(Ansicht::auswahl)},
    {zuschauenFlaeche, in(Ansicht::auswahl)},
    {adresseFlaeche, in(Ansicht::eingabe)},
    {codeFlaeche, in(Ansicht::eingabe)},
    {verbindenFlaeche, in(Ansicht::eingabe)},
    {verlassenFlaeche, in(Ansicht::offen) | in(Ansicht::verbunden)},
    {freierPortFlaeche, in(Ansicht::auswahl)},
};

Rechteck flaecheVon(int feld) {
    const int* f = klickbareFlaechen[feld];
    return {f[0], f[1], f[2], f[3]};
}

Eintrag knopf(int feld, const char* text) {
    return {Art::knopf, flaecheVon(feld), uebersetzt(text), -1};
}

Eintrag text(const Rechteck& r, const std::string& t, int farbe = -1) {
    return {Art::text, r, t, farbe};
}

// A typed field shows where the next sign goes while the frame is on it.
Eintrag getipptesFeld(int feld, const std::string& getippt, int fokusFeld) {
    return {Art::eingabe, flaecheVon(feld), getippt + (feld == fokusFeld ? "_" : ""), -1};
}

// Words into lines of at most meldungsBreite signs; a longer word has a line of its own.
std::vector<std::string> umbrochen(const std::string& t) {
    std::vector<std::string> zeilen;
    std::string wort, zeile;
    auto nimmWort = [&] {
        if (wort.empty()) return;
        if (!zeile.empty() && zeile.size() + 1 + wort.size() > meldungsBreite) {
            zeilen.push_back(zeile);
            zeile.clear();
        }
        zeile += (zeile.empty() ? "" : " ") + wort;
        wort.clear();
    };
    for (const char c : t) {
        if (c == ' ') {
            nimmWort();
        } else {
            wort += c;
        }
    }
    nimmWort();
    if (!zeile.empty()) zeilen.push_back(zeile);
    return zeilen;
}

void meldungsZeilen(std::vector<Eintrag>& e, const std::string& grund, int oben, int hoechstens) {
    const std::vector<std::string> zeilen = umbrochen(grund);
    for (int i = 0; i < hoechstens && i < static_cast<int>(zeilen.size()); ++i)
        e.push_back(text(zeile(oben + i * zeilenHoehe), zeilen[i]));
}

// Who holds the colour, as this machine sees it.
std::string halter(const net::Sitze& s, int farbe) {
    if (s.computer[farbe])
        return sprache::fuelle(uebersetzt("Computer %s"),
                               {uebersetzt(computer::stufenNamen[static_cast<int>(s.stufe[farbe])])});
    const int m = s.maschine[farbe];
    if (m == net::keineMaschine) return uebersetzt("frei");
    if (m == netzspiel::maschine()) return uebersetzt("dieser Rechner");
    return netzspiel::maschinenName(m);
}

void sitzZeilen(std::vector<Eintrag>& e) {
    const net::Sitze* s = netzspiel::sitze();
    if (s == nullptr) return;
    for (int f = 0; f < 4; ++f) {
        const std::string name = farbName(static_cast<logic::Farbe>(f));
        e.push_back(text(zeile(sitzeOben + f * zeilenHoehe), name + ": " + halter(*s, f), f));
    }
}

// The host's line, broken after its comma as the corner breaks it: joined with a space it is
// the line of standard output.
void offenZeilen(std::vector<Eintrag>& e) {
    const std::string t = netzspiel::offenText();
    const std::size_t komma = t.find(", ");
    e.push_back(text(zeile(86, 18), t.substr(0, komma == std::string::npos ? t.size() : komma + 1)));
    if (komma != std::string::npos) e.push_back(text(zeile(104, 18), t.substr(komma + 2)));
}

void routerZeilen(std::vector<Eintrag>& e) {
    meldungsZeilen(e, router::zeile(), routerOben, routerHoechstens);
}

void verbundenZeilen(std::vector<Eintrag>& e) {
    const int m = netzspiel::maschine();
    std::string wer = sprache::fuelle(uebersetzt("Dieser Rechner: %s"), {netzspiel::maschinenName(m)});
    if (m == net::keineMaschine) {
        wer = uebersetzt("Verbinde mit dem Gastgeber ...");
    } else if (netzspiel::zuschauer()) {
        wer = uebersetzt("Dieser Rechner schaut zu");
    }
    e.push_back(text(zeile(86, 18), wer));
    e.push_back(text(zeile(104, 18), uebersetzt("Im Netzspiel startet der Gastgeber")));
}

// The printed lines beside the colours say to right-click for the computer and to click
// Start: both the host's here. Over them, in menu pixels, this machine's own way.
constexpr Rechteck rechtsklickZeile = {-105, -12, 105, 6};
constexpr Rechteck startZeilen = {-118, 32, 50, 64};
constexpr int gastZeilenHoehe = 15;

void gastWorte(std::vector<Eintrag>& e) {
    e.push_back({Art::decke, rechtsklickZeile, "", -1});
    e.push_back({Art::decke, startZeilen, "", -1});
    const int x0 = startZeilen[0] + 5, x1 = startZeilen[2];
    const int oben = startZeilen[1] + 1;
    e.push_back(text({x0, oben, x1, oben + gastZeilenHoehe},
                     netzspiel::zuschauer() ? uebersetzt("Zuschauen: keine Farbe;")
                                            : uebersetzt("Farbe nehmen: klicken;")));
    e.push_back(text({x0, oben + gastZeilenHoehe, x1, oben + 2 * gastZeilenHoehe},
                     uebersetzt("der Gastgeber startet")));
}

// The reason that shows: the lid's own, else that of the join it made.
std::string grund() {
    if (!meldung.empty()) return meldung;
    return versucht ? netzspiel::beitrittsFehler() : "";
}

void eingabeZeilen(std::vector<Eintrag>& e, int fokusFeld) {
    e.push_back(text(zeile(86), uebersetzt("Adresse (Rechner:Port)")));
    e.push_back(getipptesFeld(adresseFlaeche, adresseText, fokusFeld));
    e.push_back(text(zeile(132), uebersetzt("Code")));
    e.push_back(getipptesFeld(codeFlaeche, codeText, fokusFeld));
    e.push_back(knopf(verbindenFlaeche, zuschauenGewaehlt ? N_("Zuschauen") : N_("Beitreten")));
    // A tab leaves Escape to the browser (web/seite/vorlauf.js): its panel closes by
    // "Netzspiel", and only joins.
    if (plattform::kannEroeffnen()) e.push_back(text(escEingabe, uebersetzt("Esc: zurueck")));
    meldungsZeilen(e, grund(), meldungEingabeOben, meldungEingabeZeilen);
}

void schliesse() {
    gewaehlt = Ansicht::zu;
    meldung.clear();
    versucht = false;
    portZu = false;
}

bool panelGeschlossen() {
    return netzspiel::aktiv() && geschlossenIn == netzspiel::partieNummer();
}

// The panel of a network game that is on closes over it; the game goes on.
void schliessePanel() {
    if (netzspiel::aktiv()) {
        geschlossenIn = netzspiel::partieNummer();
    } else {
        schliesse();
    }
}

// A port that does not open leaves the choice open with the reason and the way to a free one.
bool eroeffne(unsigned short port, const std::string& adresse) {
    std::string zeile;
    if (!netzspiel::eroeffne(port, dice::zufall()(), zeile, adresse)) {
        gewaehlt = Ansicht::auswahl;
        meldung = zeile;
        portZu = true;
        return false;
    }
    schliesse();
    return true;
}

// HOST:PORT, or a host alone on the standard port.
bool leseAdresse(std::string& host, unsigned short& port) {
    if (adresseText.find(':') == std::string::npos) {
        host = adresseText;
        port = net::standardPort;
        return !host.empty() && host.find(' ') == std::string::npos;
    }
    return net::trenneAdresse(adresseText, host, port);
}

bool trittBei() {
    std::string host;
    unsigned short port = 0;
    if (!leseAdresse(host, port)) {
        meldung = uebersetzt("Adresse als Rechner:Port eintippen");
        return false;
    }
    if (net::normiereCode(codeText).empty()) {
        meldung = uebersetzt("Erst den Code eintippen");
        return false;
    }
    schliesse();
    versucht = zuschauenGewaehlt ? netzspiel::schaueZu(host, port, codeText)
                                 : netzspiel::trittBei(host, port, codeText);
    return true;
}

// The desktop's lid offers the choice; a tab only joins, and only the host that served its
// page, so its panel opens at the join's fields with that host's address.
void oeffneWahl(Folge& folge) {
    if (plattform::kannEroeffnen()) {
        gewaehlt = Ansicht::auswahl;
        folge.fokus = eroeffnenFlaeche;
        return;
    }
    gewaehlt = Ansicht::eingabe;
    zuschauenGewaehlt = false;
    if (adresseText.empty()) adresseText = plattform::vorgegebeneAdresse();
    folge.fokus = adresseText.empty() ? adresseFlaeche : codeFlaeche;
}

// The typed text of the field in the frame, or null when it is no typed field on offer.
std::string* getippt(int fokusFeld) {
    if (!angeboten(fokusFeld)) return nullptr;
    if (fokusFeld == adresseFlaeche) return &adresseText;
    if (fokusFeld == codeFlaeche) return &codeText;
    return nullptr;
}

}  // namespace

Ansicht ansicht() {
    if (panelGeschlossen()) return Ansicht::zu;
    if (netzspiel::gastgeber()) return Ansicht::offen;
    if (netzspiel::aktiv()) return Ansicht::verbunden;
    if (versucht && !netzspiel::beitrittsFehler().empty()) return Ansicht::eingabe;
    return gewaehlt;
}

std::vector<Eintrag> eintraege(int fokusFeld) {
    std::vector<Eintrag> e;
    if (!deckelInRuhe()) return e;
    const Ansicht a = ansicht();
    if (netzspiel::aktiv() && !netzspiel::gastgeber()) gastWorte(e);
    if (angeboten(netzspielFlaeche)) e.push_back(knopf(netzspielFlaeche, N_("Netzspiel")));
    // Between "Netzspiel" and the rules field, open panel or not.
    if (const std::string z = netzspiel::zuschauerZeile(); !z.empty()) e.push_back(text(zuschauerZeile, z));
    if (a == Ansicht::zu) return e;
    e.push_back({Art::tafel, tafel, "", -1});
    switch (a) {
        case Ansicht::auswahl:
            e.push_back(knopf(eroeffnenFlaeche, N_("Eroeffnen")));
            e.push_back(knopf(beitretenFlaeche, N_("Beitreten")));
            e.push_back(knopf(zuschauenFlaeche, N_("Zuschauen")));
            meldungsZeilen(e, meldung, meldungAuswahlOben, meldungAuswahlZeilen);
            if (angeboten(freierPortFlaeche))
                e.push_back(knopf(freierPortFlaeche, N_("Freien Port nehmen")));
            e.push_back(
                text(portZu ? escUnterFreiemPort : escAuswahl, uebersetzt("Esc: schliessen")));
            break;
        case Ansicht::eingabe:
            eingabeZeilen(e, fokusFeld);
            break;
        case Ansicht::offen:
            offenZeilen(e);
            sitzZeilen(e);
            e.push_back(knopf(verlassenFlaeche, N_("Netzspiel beenden")));
            routerZeilen(e);
            break;
        case Ansicht::verbunden:
            verbundenZeilen(e);
            sitzZeilen(e);
            e.push_back(knopf(verlassenFlaeche, N_("Netzspiel verlassen")));
            break;
        case Ansicht::zu:
            break;
    }
    return e;
}

std::vector<std::array<int, 4>> freiZuHalten() {
    std::vector<Eintrag> e;
    if (deckelInRuhe() && ansicht() == Ansicht::offen) routerZeilen(e);
    std::vector<std::array<int, 4>> flaechen;
    for (const Eintrag& z : e) flaechen.push_back(z.flaeche);
    return flaechen;
}

bool istFeld(int feld) {
    for (const Angebot& a : angebote) {
        if (a.feld == feld) return true;
    }
    return false;
}

bool angeboten(int feld) {
    if (!deckelInRuhe() || (feld == freierPortFlaeche && !portZu)) return false;
    for (const Angebot& a : angebote) {
        if (a.feld == feld) return (a.ansichten & in(ansicht())) != 0;
    }
    return false;
}

Folge klicke(int feld) {
    Folge folge;
    if (!angeboten(feld)) return folge;
    switch (feld) {
        case netzspielFlaeche: {
            const bool offen = ansicht() != Ansicht::zu;
            if (netzspiel::aktiv()) {
                geschlossenIn = offen ? netzspiel::partieNummer() : 0;
                break;
            }
            schliesse();
            folge.fokus = netzspielFlaeche;
            if (!offen) oeffneWahl(folge);
            break;
        }
        case eroeffnenFlaeche:
            folge.neuesSpiel = eroeffne(oeffnung.port, oeffnung.adresse);
            break;
        case freierPortFlaeche:
            folge.neuesSpiel = eroeffne(0, oeffnung.adresse);  // the system's choice is free
            break;
        case beitretenFlaeche:
        case zuschauenFlaeche:
            schliesse();
            gewaehlt = Ansicht::eingabe;
            zuschauenGewaehlt = feld == zuschauenFlaeche;
            folge.fokus = adresseFlaeche;
            break;
        case adresseFlaeche:
        case codeFlaeche:
            folge.fokus = feld;
            break;
        case verbindenFlaeche:
            folge.neuesSpiel = trittBei();
            break;
        case verlassenFlaeche:
            netzspiel::beende();
            schliesse();
            folge.neuesSpiel = true;
            folge.fokus = netzspielFlaeche;
            break;
        default:
            break;
    }
    return folge;
}

bool taste(int fokusFeld, unsigned char key, Folge& folge) {
    if (key == 27) {
        if (!deckelInRuhe() || ansicht() == Ansicht::zu) return false;
        schliessePanel();
        folge.fokus = netzspielFlaeche;
        return true;
    }
    std::string* getippterText = getippt(fokusFeld);
    if (getippterText == nullptr) return false;
    if (key == '\r') {
        if (fokusFeld == adresseFlaeche) {
            folge.fokus = codeFlaeche;
        } else {
            folge = klicke(verbindenFlaeche);
        }
        return true;
    }
    if (key == '\b' || key == 127) {
        if (!getippterText->empty()) getippterText->pop_back();
        return true;
    }
    if (key < ' ' || key > '~') return false;
    const std::size_t grenze = fokusFeld == adresseFlaeche ? adresseLaenge : codeLaenge;
    if (getippterText->size() < grenze) getippterText->push_back(static_cast<char>(key));
    return true;
}

void uebernimmAufruf(const NetzAufruf& aufruf) {
    if (aufruf.eroeffnen && plattform::kannEroeffnen()) eroeffne(aufruf.port, "0.0.0.0");
    if (!aufruf.beitreten && !aufruf.zuschauen) return;
    zuschauenGewaehlt = aufruf.zuschauen;
    // An IPv6 address goes back into its brackets.
    const bool v6 = aufruf.host.find(':') != std::string::npos;
    adresseText = (v6 ? "[" + aufruf.host + "]" : aufruf.host) + ":" + std::to_string(aufruf.port);
    codeText = aufruf.code;
    versucht = true;
}

const std::string& adresse() {
    return adresseText;
}

const std::string& code() {
    return codeText;
}

}  // namespace netzdeckel
