/*
 * Runs the host's side of a network game: it admits machines, checks their requests, applies them
 * to the one authoritative Partie and queues what each machine must be told. begruesse gives a
 * newcomer its number, and bearbeite finds a request in a table and calls its handler, which
 * changes spiel first and then reports through ereignis. Nothing is sent from here; messages
 * gather in ausgaenge until nimmAusgaenge takes them. The event number and the state number in
 * each event let a copy notice that it has missed something or differs.
 */
#include "net/tisch.h"

#include <algorithm>
#include <cstring>

#include "net/code.h"
#include "sprache/sprache.h"

namespace net {

using nlohmann::json;

namespace {

// The longest code or seat token a greeting may bring; ours are far shorter.
constexpr std::size_t groessterCode = 64;

const char* const falscherCode = N_("Falscher Code");

// The type must be tested first, since get_ref asks for a string. The length limit keeps overlong
// text away from the comparisons.
bool istText(const json& wert) {
    return wert.is_string() && wert.get_ref<const std::string&>().size() <= groessterCode;
}

// Only the named fields, besides "art".
bool nurFelder(const json& nachricht, const char* const* felder) {
    // felder ends with a null pointer. With wahlFelder a request may hold "farbe" and "figur",
    // both or neither; whether a needed one is absent is for the handler to notice.
    for (auto it = nachricht.begin(); it != nachricht.end(); ++it) {
        if (it.key() == "art") continue;
        bool bekannt = false;
        for (const char* const* f = felder; *f != nullptr; ++f) bekannt = bekannt || it.key() == *f;
        if (!bekannt) return false;
    }
    return true;
}

const char* const keineFelder[] = {nullptr};
const char* const farbFeld[] = {"farbe", nullptr};
const char* const wahlFelder[] = {"farbe", "figur", nullptr};
const char* const grussFelder[] = {"code", "platz", "zuschauen", nullptr};

}  // namespace

// A row of the request table: the name in "art", the fields allowed beside it, whether only the
// host may ask, and the handler. The handler returns null or the reason for a refusal.
struct Tisch::Anfrage {
    const char* art;
    const char* const* felder;
    bool nurGastgeber;
    const char* (Tisch::*bearbeite)(int maschine, const json& anfrage);
};

// The roll must stay the first row, because bearbeite recognises it by the address of anfragen[0].
const Tisch::Anfrage Tisch::anfragen[] = {
    {"wuerfeln", farbFeld, false, &Tisch::wuerfeln},
    {"waehle", wahlFelder, false, &Tisch::waehle},
    {"nimm", farbFeld, false, &Tisch::nimm},
    {"computer", farbFeld, true, &Tisch::computerFarbe},
    {"start", keineFelder, true, &Tisch::start},
    {"standBitte", keineFelder, false, &Tisch::standBitte},
};

// maschinen begins with a single entry, the host's own, connected from the start. Loops over the
// guests therefore begin at 1.
Tisch::Tisch(std::string code, std::uint32_t saat)
    : joinCode(std::move(code)), wuerfel(saat), maschinen(1) {
    maschinen[gastgeberMaschine].verbunden = true;
}

bool Tisch::fahreFort(const logic::SpielStand& stand, const Sitze& sitze,
                      const std::vector<std::string>& plaetze, int augen) {
    // A saved game may be taken up only by a fresh table: no guest entry yet and no event
    // numbered.
    if (maschinen.size() != 1 || laufendeNummer != 0) return false;
    Sitze fort = sitze;
    for (int f = 0; f < 4; ++f) {
        // The tokens become machines 1, 2 and so on below, so with two tokens a seat may name
        // machine 2 at most.
        if (fort.maschine[f] > static_cast<int>(plaetze.size())) return false;
        // Whatever was saved, only the host is there now; a guest's colours count as connected
        // again once begruesse has recognised its token.
        fort.verbunden[f] = fort.maschine[f] == gastgeberMaschine;
    }
    // The machines are added only after the game has accepted the saved state, so a refusal adds
    // no entries.
    if (!spiel.fahreFort(stand, fort, augen)) return false;
    for (const std::string& p : plaetze) {
        maschinen.emplace_back();
        maschinen.back().platz = p;
    }
    return true;
}

std::vector<std::string> Tisch::plaetze() const {
    std::vector<std::string> zeichen;
    // The order is the one fahreFort expects: the first token belongs to machine 1. Reordering
    // them would hand seats to the wrong machines.
    for (std::size_t m = 1; m < maschinen.size(); ++m) zeichen.push_back(maschinen[m].platz);
    return zeichen;
}

// Tells whether a greeting brings both the right code and a token already given out. It changes
// nothing and sends nothing; taking the seat is left to begruesse.
bool Tisch::bringtPlatz(const json& gruss) const {
    if (!gruss.is_object()) return false;
    const auto code = gruss.find("code");
    const auto platz = gruss.find("platz");
    if (code == gruss.end() || !istText(*code) || platz == gruss.end() || !istText(*platz) ||
        !gleicherCode(code->get_ref<const std::string&>(), joinCode))
        return false;
    for (std::size_t m = 1; m < maschinen.size(); ++m) {
        if (maschinen[m].platz == platz->get_ref<const std::string&>()) return true;
    }
    return false;
}

std::vector<int> Tisch::anwesende() const {
    std::vector<int> da;
    for (std::size_t m = 1; m < maschinen.size(); ++m) {
        if (maschinen[m].verbunden) da.push_back(static_cast<int>(m));
    }
    return da;
}

const Tisch::Maschine* Tisch::finde(int maschine) const {
    // Machine numbers come in two ranges: indices into maschinen, and from ersterZuschauer on the
    // places of the watchers. A number in neither gives null, so callers have to test the result.
    if (maschine >= 0 && maschine < static_cast<int>(maschinen.size())) return &maschinen[maschine];
    const int platz = maschine - ersterZuschauer;
    if (platz >= 0 && platz < zuschauerGrenze) return &zuschauende[platz];
    return nullptr;
}

Tisch::Maschine* Tisch::finde(int maschine) {
    // Casting const away is allowed here because this overload is only reached on a table that is
    // not const.
    return const_cast<Maschine*>(static_cast<const Tisch*>(this)->finde(maschine));
}

std::vector<int> Tisch::browserMaschinen() const {
    std::vector<int> browser;
    for (std::size_t m = 1; m < maschinen.size(); ++m) {
        if (maschinen[m].browser) browser.push_back(static_cast<int>(m));
    }
    return browser;
}

int Tisch::zuschauer() const {
    return static_cast<int>(std::count_if(zuschauende.begin(), zuschauende.end(),
                                          [](const Maschine& m) { return m.verbunden; }));
}

std::vector<Ausgang> Tisch::nimmAusgaenge() {
    std::vector<Ausgang> raus;
    // The swap empties the queue in the same step, so each message is handed out once.
    raus.swap(ausgaenge);
    return raus;
}

void Tisch::sende(int an, json nachricht) {
    ausgaenge.push_back({an, std::move(nachricht)});
}

void Tisch::ereignis(json nachricht) {
    // Callers change spiel before they come here, so the state number is the one after the event,
    // which a copy must reach by playing it. The running number rises by one for each event to
    // all.
    nachricht["nummer"] = ++laufendeNummer;
    nachricht["stand"] = spiel.standNummer();
    sende(alleMaschinen, std::move(nachricht));
}

void Tisch::sendeStand(int an) {
    json stand = spiel.alsJson();
    stand["art"] = "stand";
    // A whole state goes to one machine and uses up no number. It carries the number of the last
    // event it contains: a state with 12 is followed by event 13.
    stand["nummer"] = laufendeNummer;
    stand["stand"] = spiel.standNummer();
    sende(an, std::move(stand));
}

void Tisch::meldeSitze() {
    // Takes the whole state and strikes out the position, leaving what concerns the seats. It goes
    // out as a numbered event, so copies count it like a move.
    json sitze = spiel.alsJson();
    sitze.erase("spiel");
    sitze.erase("farben");
    sitze.erase("augen");
    sitze["art"] = "sitze";
    ereignis(std::move(sitze));
}

void Tisch::lehneAb(int maschine, const char* grund, Uhr::time_point wann) {
    if (Maschine* m = finde(maschine)) {
        auto& fehler = m->fehler;
        fehler.push_back(wann);
        // Old refusals fall out of the front, as do those beyond the limit, so the list holds at
        // most fehlerGrenze entries. The one just added keeps the list from running empty, given a
        // positive window and limit.
        while (fehler.front() <= wann - fehlerFenster ||
               static_cast<int>(fehler.size()) > fehlerGrenze)
            fehler.pop_front();
    }
    sende(maschine, {{"art", "abgelehnt"}, {"grund", grund}});
}

bool Tisch::sollGetrenntWerden(int maschine) const {
    const Maschine* m = finde(maschine);
    // The host is never cut off from its own game. For the others a full list means fehlerGrenze
    // refusals within one fehlerFenster, since lehneAb drops older ones whenever it adds another.
    return maschine != gastgeberMaschine && m != nullptr &&
           static_cast<int>(m->fehler.size()) >= fehlerGrenze;
}

Begruessung Tisch::begruesse(const json& gruss, bool browser) {
    if (!gruss.is_object() || gruss.value("art", json()) != "hallo" ||
        !nurFelder(gruss, grussFelder))
        return {keineMaschine, N_("Kein Gruss")};
    // The code is checked before anything else is looked at, so whoever lacks it learns nothing
    // about seats, watchers or whether the game has begun.
    const auto code = gruss.find("code");
    if (code == gruss.end() || !istText(*code) ||
        !gleicherCode(code->get_ref<const std::string&>(), joinCode))
        return {keineMaschine, falscherCode};
    int maschine = keineMaschine;
    const auto platz = gruss.find("platz");
    const auto zuschauen = gruss.find("zuschauen");
    if (zuschauen != gruss.end()) {
        // A watcher brings no seat token: it never takes a seat.
        if (*zuschauen != true || platz != gruss.end()) return {keineMaschine, N_("Kein Gruss")};
        return begruesseZuschauer();
    }
    // A token that matches no machine is no error: maschine stays keineMaschine and the greeting
    // is treated as a newcomer's.
    if (platz != gruss.end()) {
        if (!istText(*platz)) return {keineMaschine, N_("Kein Gruss")};
        for (std::size_t m = 1; m < maschinen.size(); ++m) {
            if (maschinen[m].platz == platz->get_ref<const std::string&>())
                maschine = static_cast<int>(m);
        }
    }
    if (maschine == keineMaschine) {
        // These limits hold for newcomers only. A machine known by its token skips them and can
        // return in the middle of a game.
        if (spiel.gestartet()) return {keineMaschine, N_("Das Spiel hat schon begonnen")};
        const auto da = std::count_if(maschinen.begin() + 1, maschinen.end(),
                                      [](const Maschine& m) { return m.verbunden; });
        if (da >= gaesteGrenze) return {keineMaschine, N_("Das Spiel ist voll")};
        maschine = freieMaschine();
        // The entry may have belonged to a machine that has left; with a new token the old one no
        // longer leads to this seat.
        maschinen[maschine].platz = neuesPlatzZeichen();
    }
    maschinen[maschine].verbunden = true;
    maschinen[maschine].browser = browser;
    spiel.setzeBrowser(browserMaschinen());
    maschinen[maschine].fehler.clear();
    // A value the running number does not reach in practice, so the first standBitte after a
    // greeting is answered whatever was sent before.
    maschinen[maschine].standNummer = ~std::uint64_t{0};
    sende(maschine,
          {{"art", "willkommen"}, {"maschine", maschine}, {"platz", maschinen[maschine].platz}});
    // A machine that returns takes its colours back from the computer.
    for (int f = 0; f < 4; ++f) {
        if (spiel.sitze().maschine[f] == maschine)
            spiel.setzeComputer(static_cast<logic::Farbe>(f), false, spiel.sitze().stufe[f]);
    }
    // All changes to the seats are made before meldeSitze, so one event tells them all. The whole
    // state follows it and carries that event's number, so the newcomer is level with the others
    // from there.
    spiel.setzeVerbunden(maschine, true);
    meldeSitze();
    sendeStand(maschine);
    return {maschine, ""};
}

// A watcher takes the first free place beside the game, on the lid as in the game, and gets
// the whole state; every machine learns how many watch.
Begruessung Tisch::begruesseZuschauer() {
    const auto frei = std::find_if(zuschauende.begin(), zuschauende.end(),
                                   [](const Maschine& m) { return !m.verbunden; });
    if (frei == zuschauende.end()) return {keineMaschine, N_("Schon vier Rechner schauen zu")};
    *frei = Maschine();
    // The place was reset just above, so refusals counted against an earlier watcher do not burden
    // this one.
    frei->verbunden = true;
    // The third place, index 2, gets the number ersterZuschauer + 2, which finde turns back into
    // the place.
    const int maschine = ersterZuschauer + static_cast<int>(frei - zuschauende.begin());
    sende(maschine, {{"art", "willkommen"}, {"maschine", maschine}, {"platz", ""}});
    spiel.setzeZuschauer(zuschauer());
    meldeSitze();
    sendeStand(maschine);
    return {maschine, ""};
}

// A machine that has gone from the lid and holds no colour is forgotten: its number serves
// the next one, so that coming and going does not make the list grow.
int Tisch::freieMaschine() {
    for (std::size_t m = 1; m < maschinen.size(); ++m) {
        const auto& sitz = spiel.sitze().maschine;
        // Both conditions are needed: a machine that is away but still has a colour keeps its
        // number, because sitze refers to it by that number.
        if (!maschinen[m].verbunden && std::find(sitz.begin(), sitz.end(), m) == sitz.end())
            return static_cast<int>(m);
    }
    maschinen.emplace_back();
    return static_cast<int>(maschinen.size()) - 1;
}

void Tisch::getrennt(int maschine) {
    Maschine* m = finde(maschine);
    // A second report of the same loss ends here, so no further event goes out for it.
    if (m == nullptr || maschine == gastgeberMaschine || !m->verbunden) return;
    m->verbunden = false;
    // A watcher going changes nothing but the count.
    if (maschine >= ersterZuschauer) {
        spiel.setzeZuschauer(zuschauer());
        return meldeSitze();
    }
    // On the lid a machine that leaves gives its colours back; in a game they wait for it.
    if (!spiel.gestartet()) {
        for (int f = 0; f < 4; ++f) {
            if (spiel.sitze().maschine[f] == maschine)
                spiel.gibFarbeFrei(static_cast<logic::Farbe>(f));
        }
    }
    spiel.setzeVerbunden(maschine, false);
    meldeSitze();
}

// A request's handler answers null (accepted), a reason (refused) or stillAbgelehnt: dropped,
// with no answer and no refusal counted.
namespace {
// bearbeite recognises this by its address and not by its text, so a handler must return this very
// constant.
const char* const stillAbgelehnt = "";
}

void Tisch::bearbeite(int maschine, const json& anfrage, Uhr::time_point wann) {
    const Maschine* m = finde(maschine);
    // A number without a connected machine gets no answer, and no refusal is counted.
    if (m == nullptr || !m->verbunden) return;
    // Kept for standBitte, since the handlers are not given the time.
    jetzt = wann;
    if (anfrage.is_discarded()) return lehneAb(maschine, N_("Keine JSON-Nachricht"), wann);
    if (!anfrage.is_object())
        return lehneAb(maschine, N_("Eine Anfrage ist ein JSON-Objekt"), wann);
    // A watcher asks for nothing, not even the whole state: it came with its welcome.
    if (maschine >= ersterZuschauer)
        return lehneAb(maschine, N_("Wer zuschaut, spielt nicht mit"), wann);
    const auto art = anfrage.find("art");
    const Anfrage* passend = nullptr;
    for (const Anfrage& a : anfragen) {
        if (art != anfrage.end() && art->is_string() && *art == a.art) passend = &a;
    }
    // The first reason that applies is the one sent. "augen" in a roll is tested before the
    // general field check, which would otherwise refuse it with the vaguer reason of an unknown
    // field.
    const char* grund = nullptr;
    if (passend == nullptr) {
        grund = N_("Unbekannte Anfrage");
    } else if (passend == &anfragen[0] && anfrage.contains("augen")) {
        grund = N_("Im Netzspiel wuerfelt nur der Gastgeber");
    } else if (!nurFelder(anfrage, passend->felder)) {
        grund = N_("Unbekanntes Feld in der Anfrage");
    } else if (passend->nurGastgeber && maschine != gastgeberMaschine) {
        grund = N_("Das darf nur der Gastgeber");
    } else {
        // By now the field names and the right to ask are settled, but not the values: each
        // handler reads its colour or piece itself and must refuse an unusable one.
        grund = (this->*passend->bearbeite)(maschine, anfrage);
    }
    if (grund != nullptr && grund != stillAbgelehnt) lehneAb(maschine, grund, wann);
}

// The host plays the computer's colours; a colour's machine, while the computer does not.
bool Tisch::haelt(int maschine, int farbe) const {
    const Sitze& s = spiel.sitze();
    // While the computer plays a colour, its own machine may not move it, even though the seat
    // still names that machine.
    if (s.computer[farbe]) return maschine == gastgeberMaschine;
    return s.maschine[farbe] == maschine;
}

namespace {

// Why a request for a move of colour farbe is refused before its own checks; null if not.
const char* zugGrund(const Partie& spiel, int farbe) {
    // The order matters: the game is asked whose turn it is only once it is known to have begun
    // and not to be over.
    if (farbe < 0) return N_("Keine Farbe in der Anfrage");
    if (!spiel.gestartet()) return N_("Das Spiel hat noch nicht begonnen");
    if (spiel.fertig()) return N_("Das Spiel ist aus");
    if (spiel.amZug() != farbe) return N_("Diese Farbe ist nicht am Zug");
    return nullptr;
}

}  // namespace

const char* Tisch::wuerfeln(int maschine, const json& a) {
    const int farbe = vierer(a, "farbe");
    if (const char* grund = zugGrund(spiel, farbe)) return grund;
    if (!haelt(maschine, farbe)) return N_("Diese Farbe spielt eine andere Maschine");
    if (!spiel.kannWuerfeln()) return N_("Erst eine Figur waehlen");
    // The die is thrown only after every check has passed, so a refused request does not advance
    // the random sequence.
    const int augen = std::uniform_int_distribution<int>(1, 6)(wuerfel);
    spiel.wuerfle(augen);
    // Reported before the forced move below is played, so that its state number belongs to the
    // roll alone. A roll with a forced move makes two events, for example 7 for the roll and 8 for
    // the move.
    ereignis({{"art", "wurf"}, {"farbe", farbe}, {"augen", augen}});
    // A roll with nothing to choose: the host moves the piece, as every machine shows it.
    const int figur = spiel.wahlOhneFrage();
    if (figur >= 0 && spiel.waehle(figur))
        ereignis({{"art", "wahl"}, {"farbe", farbe}, {"figur", figur}});
    return nullptr;
}

const char* Tisch::waehle(int maschine, const json& a) {
    const int farbe = vierer(a, "farbe");
    if (const char* grund = zugGrund(spiel, farbe)) return grund;
    if (!haelt(maschine, farbe)) return N_("Diese Farbe spielt eine andere Maschine");
    const int figur = vierer(a, "figur");
    // Without an open roll there is nothing to move by. Whether the chosen piece may move is
    // decided by spiel.waehle, and an event goes out only if it did.
    if (spiel.offeneAugen() == 0) return N_("Erst wuerfeln");
    if (!spiel.waehle(figur)) return N_("Diese Figur kann nicht ziehen");
    ereignis({{"art", "wahl"}, {"farbe", farbe}, {"figur", figur}});
    return nullptr;
}

const char* Tisch::nimm(int maschine, const json& a) {
    const int farbe = vierer(a, "farbe");
    if (farbe < 0) return N_("Keine Farbe in der Anfrage");
    if (spiel.gestartet()) return N_("Das Spiel hat schon begonnen");
    const Sitze& s = spiel.sitze();
    const auto f = static_cast<logic::Farbe>(farbe);
    // One request both takes and gives back: a free colour goes to the machine that asks, its own
    // is released. The host may also release a colour the computer plays; for anyone else such a
    // colour is taken.
    const bool frei = s.maschine[farbe] == keineMaschine && !s.computer[farbe];
    const bool eigene = s.maschine[farbe] == maschine && !s.computer[farbe];
    if (frei) {
        spiel.setzeFarbe(f, maschine);
    } else if (eigene || (s.computer[farbe] && maschine == gastgeberMaschine)) {
        spiel.gibFarbeFrei(f);
    } else {
        return N_("Diese Farbe hat schon eine andere Maschine");
    }
    meldeSitze();
    return nullptr;
}

// The lid's right click on the host: the computer at its strongest, a level down, and from
// the weakest back to a person at the host. In a game: the host's key for a colour whose
// machine has gone.
const char* Tisch::computerFarbe(int maschine, const json& a) {
    const int farbe = vierer(a, "farbe");
    if (farbe < 0) return N_("Keine Farbe in der Anfrage");
    const Sitze& s = spiel.sitze();
    const auto f = static_cast<logic::Farbe>(farbe);
    using computer::Stufe;
    if (spiel.gestartet()) {
        // In a game only the colour of a machine that has gone, until it comes back.
        if (s.maschine[farbe] == keineMaschine || s.maschine[farbe] == maschine ||
            s.verbunden[farbe])
            return N_("Der Computer uebernimmt nur eine nicht verbundene Farbe");
        // The seat's machine number is not passed or changed here, because begruesse finds a
        // returning machine's colours by it and then switches the computer off again.
        spiel.setzeComputer(f, true, Stufe::stark);
        meldeSitze();
        return nullptr;
    }
    // Before the start the host may set the computer only on a colour that is free or its own; a
    // free one becomes the host's first.
    if (s.maschine[farbe] != keineMaschine && s.maschine[farbe] != maschine)
        return N_("Diese Farbe hat schon eine andere Maschine");
    if (s.maschine[farbe] == keineMaschine) spiel.setzeFarbe(f, maschine);
    // Repeated requests on a colour the computer does not play go through stark, mittel and
    // leicht, and the fourth switches the computer off again.
    if (!s.computer[farbe]) {
        spiel.setzeComputer(f, true, Stufe::stark);
    } else if (s.stufe[farbe] == Stufe::leicht) {
        spiel.setzeComputer(f, false, Stufe::stark);
    } else {
        spiel.setzeComputer(f, true,
                            s.stufe[farbe] == Stufe::stark ? Stufe::mittel : Stufe::leicht);
    }
    meldeSitze();
    return nullptr;
}

const char* Tisch::start(int /*maschine*/, const json& /*a*/) {
    if (spiel.gestartet()) return N_("Das Spiel hat schon begonnen");
    // If the game refuses to start, no event goes out and the lid stays open.
    if (!spiel.starte()) return N_("Start: erst zwei Farben anklicken");
    ereignis({{"art", "start"}});
    return nullptr;
}

// A machine that keeps asking without reading would make the host hold copy after copy.
const char* Tisch::standBitte(int maschine, const json& /*a*/) {
    // The direct index is in range: bearbeite has already found this machine and turned the
    // watchers away.
    Maschine& m = maschinen[maschine];
    // Dropped only if nothing has happened since the last whole state and standAbstand has not
    // passed. Asked twice in quick succession at event 12, the second request gets nothing; with
    // event 13 in between it is answered at once.
    if (m.standNummer == laufendeNummer && jetzt - m.standZeit < standAbstand)
        return stillAbgelehnt;
    m.standNummer = laufendeNummer;
    m.standZeit = jetzt;
    sendeStand(maschine);
    return nullptr;
}

}  // namespace net
