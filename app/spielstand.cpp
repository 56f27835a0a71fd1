#include "app/spielstand.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/datei.h"
#include "app/plattform.h"
#include "logic/exceptions.h"
#include "sprache/grund.h"
#include "sprache/sprache.h"

namespace spielstand {

using nlohmann::json;

const char* const farbNamen[4] = {"GRUEN", "BLAU", "ORANGE", "SCHWARZ"};

namespace {

// The file, version 2: one JSON object.
//
//   {
//     "version": 2,
//     "spieler": [
//       {"farbe": "GRUEN", "computer": false, "felder": [0, 2, 17, 45],
//        "reihenfolge": [0, 1, 2, 3]},
//       {"farbe": "ORANGE", "computer": true, "stufe": "mittel", "felder": [1, 2, 3, 24],
//        "reihenfolge": [1, 2, 3, 0]}
//     ],
//     "amZug": "ORANGE",
//     "wuerfelVersuch": 0,
//     "rangliste": []
//   }
//
// "spieler" lists the players in turn order; "felder" holds the relative position of
// pieces 0 to 3 (home 0-3, track 4-43, goal 44-47); "reihenfolge" names the four piece
// indices in the order of the player's home, track and goal lists, which decides the order
// of the candidates a roll offers. "computer" says whether the computer plays the colour,
// "stufe" at which level ("leicht", "mittel" or "stark"); only a computer's colour has it.
// Version 1 had no levels: its computers play "stark". "tipps": true marks a player who has
// asked for a hint; a save without it (all earlier ones) has none.
// "amZug" is the colour whose turn it is, "wuerfelVersuch" the extra rolls it has had in
// this turn, "rangliste" the colours that have finished, first first. The lid shows the
// colours of the players, so it needs no field of its own. Unknown fields are ignored.
//
// A game of several machines adds "netz"; without it the game is one desk's. The host's:
//
//     "netz": {"rolle": "gastgeber", "port": 47800, "code": "K7QM2-XHR9P",
//              "plaetze": ["3KQ9XHR2M7PZ4TWA", "Q8..."],
//              "maschinen": {"GRUEN": 0, "ORANGE": 1}, "augen": 5}
//
// "plaetze" holds the seat token of each joining machine, machine 1 first; "maschinen"
// names for every colour in the game the machine that holds it, 0 the host; "augen", where
// there is one, the roll of the colour on turn that the host has sent out and that waits for
// its choice (1 to 6; without it none waits, as in the saves of earlier programs). A joining
// machine's:
//
//     "netz": {"rolle": "gast", "host": "192.168.1.5", "port": 47800,
//              "code": "K7QM2-XHR9P", "platz": "3KQ9XHR2M7PZ4TWA"}
//
// A port is 1 to 65535; codes, tokens and host names are short texts of letters, digits
// and the few signs they need. The field needs no new version: an older program that
// ignores it takes the game up at one desk.
//
// Version 3 adds the move log, from the state it starts at (the state of a new game, or the
// one an older save held when it was taken up) to the game above:
//
//     "zugbuch": {"anfang": {"felder": [[0, 1, 2, 3], [0, 1, 2, 3]],
//                            "reihenfolge": [[0, 1, 2, 3], [0, 1, 2, 3]],
//                            "amZug": "GRUEN", "wuerfelVersuch": 0, "rangliste": []},
//                 "zuege": "6 60 5 3 32"}
//
// "anfang" holds a state as above, for the players of "spieler" in the same order. "zuege"
// holds one word per roll, oldest first: its value, followed by the index of the piece it
// moved where it offered a choice. Replayed from "anfang" the log must reach the game above
// exactly; a save without it (versions 1 and 2) starts its log at its game.
constexpr int version = 3;
constexpr int ohneStufen = 1;
constexpr int ohneZugbuch = 2;

const char* const fehlendesFeld = N_("Im Spielstand fehlt ein Feld oder hat die falsche Art.");

const json& feld(const json& objekt, const char* name) {
    if (!objekt.is_object()) throw gameException(fehlendesFeld);
    const auto it = objekt.find(name);
    if (it == objekt.end()) throw gameException(fehlendesFeld);
    return *it;
}

// Whole numbers only, and small ones: the checks that follow compare them as int.
int ganzzahl(const json& wert) {
    constexpr std::int64_t grenze = 1000000;
    if (wert.is_number_unsigned() && wert.get<std::uint64_t>() <= grenze)
        return static_cast<int>(wert.get<std::uint64_t>());
    if (wert.is_number_integer() && !wert.is_number_unsigned()) {
        const std::int64_t zahl = wert.get<std::int64_t>();
        if (zahl >= -grenze && zahl <= grenze) return static_cast<int>(zahl);
    }
    throw gameException(fehlendesFeld);
}

computer::Stufe stufe(const json& wert) {
    if (!wert.is_string()) throw gameException(fehlendesFeld);
    for (int i = 0; i < 3; ++i)
        if (wert.get_ref<const std::string&>() == computer::stufenNamen[i])
            return static_cast<computer::Stufe>(i);
    throw gameException(N_("Der Spielstand nennt eine unbekannte Stufe."));
}

logic::Farbe farbe(const json& wert) {
    if (!wert.is_string()) throw gameException(fehlendesFeld);
    for (int f = 0; f < 4; ++f)
        if (wert.get_ref<const std::string&>() == farbNamen[f]) return static_cast<logic::Farbe>(f);
    throw gameException(N_("Der Spielstand nennt eine unbekannte Farbe."));
}

std::array<int, 4> vierZahlen(const json& wert) {
    if (!wert.is_array()) throw gameException(fehlendesFeld);
    if (wert.size() != 4)
        throw gameException(N_("Ein Spieler des Spielstands hat nicht vier Figuren."));
    std::array<int, 4> zahlen{};
    for (std::size_t i = 0; i < 4; ++i) zahlen[i] = ganzzahl(wert[i]);
    return zahlen;
}

const json& liste(const json& wert) {
    if (!wert.is_array()) throw gameException(fehlendesFeld);
    return wert;
}

json parse(const std::string& text) {
    if (text.size() > groessteDatei)
        throw gameException(N_("Der Spielstand ist groesser als 64 KiB."));
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        throw gameException(N_("Der Spielstand ist leer."));
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        // A text that was cut off fails one past its last character.
        if (e.byte > text.size()) throw gameException(N_("Der Spielstand ist unvollstaendig."));
        throw gameException(N_("Der Spielstand ist kein JSON."));
    } catch (const json::exception&) {
        throw gameException(N_("Der Spielstand ist kein JSON."));  // a number beyond any range
    }
}

// ---------------------------------------------------------------- the network game

const char* const unmoeglichesNetz = N_("Das Netzspiel des Spielstands ist nicht moeglich.");
constexpr std::size_t groessterText = 64;        // codes and seat tokens; ours are shorter
constexpr std::size_t groessterHostName = 253;  // the longest name DNS allows
constexpr std::size_t groessteMaschinen = 16;

// A text of at most laenge signs, each one of erlaubt or a letter or digit.
std::string kurzerText(const json& wert, std::size_t laenge, const char* erlaubt) {
    if (!wert.is_string()) throw gameException(fehlendesFeld);
    const std::string& text = wert.get_ref<const std::string&>();
    const auto gut = [erlaubt](unsigned char c) {
        return std::isalnum(c) != 0 || (c != '\0' && std::strchr(erlaubt, c) != nullptr);
    };
    if (text.empty() || text.size() > laenge || !std::all_of(text.begin(), text.end(), gut))
        throw gameException(unmoeglichesNetz);
    return text;
}

std::string platzZeichen(const json& wert) {
    return kurzerText(wert, groessterText, "");
}

// The colours of the game, each with its machine: the host's, or one of the tokens.
std::array<int, 4> maschinen(const json& wert, const Stand& stand, std::size_t plaetze) {
    if (!wert.is_object()) throw gameException(fehlendesFeld);
    std::array<int, 4> maschine = {-1, -1, -1, -1};
    for (auto it = wert.begin(); it != wert.end(); ++it) {
        const int f = farbe(json(it.key()));
        maschine[f] = ganzzahl(it.value());
        if (maschine[f] < 0 || maschine[f] > static_cast<int>(plaetze))
            throw gameException(unmoeglichesNetz);
    }
    for (int f = 0; f < 4; ++f) {
        const auto& sp = stand.spiel.spieler;
        const bool spielt = std::any_of(sp.begin(), sp.end(),
                                        [f](const logic::SpielerStand& s) { return s.farbe == f; });
        if (spielt != (maschine[f] >= 0)) throw gameException(unmoeglichesNetz);
    }
    return maschine;
}

Netz netzAus(const json& n, const Stand& stand) {
    if (!n.is_object()) throw gameException(fehlendesFeld);
    const json& rolle = feld(n, "rolle");
    if (rolle != "gastgeber" && rolle != "gast") throw gameException(unmoeglichesNetz);
    Netz netz;
    netz.gastgeber = rolle == "gastgeber";
    const int port = ganzzahl(feld(n, "port"));
    if (port < 1 || port > 65535) throw gameException(unmoeglichesNetz);
    netz.port = static_cast<unsigned short>(port);
    netz.code = kurzerText(feld(n, "code"), groessterText, "- ");
    if (!netz.gastgeber) {
        netz.host = kurzerText(feld(n, "host"), groessterHostName, ".-:[]_%");
        netz.platz = platzZeichen(feld(n, "platz"));
        return netz;
    }
    const json& plaetze = liste(feld(n, "plaetze"));
    if (plaetze.size() > groessteMaschinen) throw gameException(unmoeglichesNetz);
    for (const json& p : plaetze) netz.plaetze.push_back(platzZeichen(p));
    netz.maschine = maschinen(feld(n, "maschinen"), stand, netz.plaetze.size());
    const auto augen = n.find("augen");
    if (augen != n.end()) {
        netz.augen = ganzzahl(*augen);
        if (netz.augen < 1 || netz.augen > 6) throw gameException(unmoeglichesNetz);
    }
    return netz;
}

nlohmann::ordered_json netzText(const Netz& netz) {
    using geordnet = nlohmann::ordered_json;
    geordnet n = {{"rolle", netz.gastgeber ? "gastgeber" : "gast"}};
    if (!netz.gastgeber) n["host"] = netz.host;
    n["port"] = netz.port;
    n["code"] = netz.code;
    if (!netz.gastgeber) {
        n["platz"] = netz.platz;
        return n;
    }
    n["plaetze"] = netz.plaetze;
    geordnet maschinen = geordnet::object();
    for (int f = 0; f < 4; ++f)
        if (netz.maschine[f] >= 0) maschinen[farbNamen[f]] = netz.maschine[f];
    n["maschinen"] = maschinen;
    if (netz.augen != 0) n["augen"] = netz.augen;
    return n;
}

Stand ausDokument(const json& dok) {
    if (!dok.is_object()) throw gameException(N_("Der Spielstand ist kein JSON-Objekt."));
    const int gelesen = ganzzahl(feld(dok, "version"));
    if (gelesen != version && gelesen != ohneStufen && gelesen != ohneZugbuch)
        throw gameException(N_("Der Spielstand hat eine andere Version."));
    Stand stand;
    const json& spieler = liste(feld(dok, "spieler"));
    if (spieler.size() > 4)
        throw gameException(N_("Ein Spielstand braucht zwei bis vier Spieler."));
    for (const json& s : spieler) {
        logic::SpielerStand st;
        st.farbe = farbe(feld(s, "farbe"));
        st.positionen = vierZahlen(feld(s, "felder"));
        st.reihenfolge = vierZahlen(feld(s, "reihenfolge"));
        const json& computer = feld(s, "computer");
        if (!computer.is_boolean()) throw gameException(fehlendesFeld);
        stand.computerFarben[st.farbe] = computer.get<bool>();
        if (gelesen != ohneStufen && computer.get<bool>())
            stand.computerStufen[st.farbe] = stufe(feld(s, "stufe"));
        const auto tipps = s.find("tipps");
        if (tipps != s.end()) {
            if (!tipps->is_boolean()) throw gameException(fehlendesFeld);
            stand.tippFarben[st.farbe] = tipps->get<bool>();
        }
        stand.spiel.spieler.push_back(st);
    }
    const logic::Farbe amZug = farbe(feld(dok, "amZug"));
    stand.spiel.aktiverSpieler = -1;
    for (std::size_t i = 0; i < stand.spiel.spieler.size(); ++i)
        if (stand.spiel.spieler[i].farbe == amZug) stand.spiel.aktiverSpieler = static_cast<int>(i);
    if (stand.spiel.aktiverSpieler < 0)
        throw gameException(N_("Die Farbe am Zug spielt im Spielstand nicht mit."));
    stand.spiel.wuerfelVersuch = ganzzahl(feld(dok, "wuerfelVersuch"));
    const json& rangliste = liste(feld(dok, "rangliste"));
    if (rangliste.size() > 4)
        throw gameException(N_("Die Rangliste des Spielstands ist nicht moeglich."));
    for (const json& f : rangliste) stand.spiel.sieger.push_back(farbe(f));
    const auto netz = dok.find("netz");
    if (netz != dok.end()) stand.netz = netzAus(*netz, stand);
    const auto zugbuch = dok.find("zugbuch");
    if (zugbuch != dok.end()) {
        std::vector<logic::Farbe> farben;
        for (const logic::SpielerStand& s : stand.spiel.spieler) farben.push_back(s.farbe);
        stand.zugbuch = zugbuchAusJson(*zugbuch, farben);
    }
    return stand;
}

// ---------------------------------------------------------------- the move log

const char* const unlesbaresZugbuch = N_("Das Zugbuch des Spielstands ist nicht lesbar.");

std::string zugWort(const logic::Zug& zug) {
    std::string wort(1, static_cast<char>('0' + zug.augen));
    if (zug.figur != logic::keineWahl) wort += static_cast<char>('0' + zug.figur);
    return wort;
}

logic::Zug zugAusWort(const std::string& wort) {
    const bool augenGut = !wort.empty() && wort[0] >= '1' && wort[0] <= '6';
    const bool figurGut =
        wort.size() == 1 || (wort.size() == 2 && wort[1] >= '0' && wort[1] <= '3');
    if (!augenGut || !figurGut) throw gameException(unlesbaresZugbuch);
    return {wort[0] - '0', wort.size() == 2 ? wort[1] - '0' : logic::keineWahl};
}

std::vector<logic::Zug> zuegeAus(const json& wert) {
    if (!wert.is_string()) throw gameException(fehlendesFeld);
    const std::string& text = wert.get_ref<const std::string&>();
    std::vector<logic::Zug> zuege;
    std::size_t anfang = 0;
    while (anfang < text.size()) {
        const std::size_t ende = std::min(text.find(' ', anfang), text.size());
        zuege.push_back(zugAusWort(text.substr(anfang, ende - anfang)));
        if (zuege.size() > logic::zugbuchGrenze)
            throw gameException(N_("Das Zugbuch ist laenger als erlaubt."));
        anfang = ende + 1;
    }
    return zuege;
}

logic::SpielStand anfangAus(const json& a, const std::vector<logic::Farbe>& farben) {
    const json& felder = liste(feld(a, "felder"));
    const json& reihenfolge = liste(feld(a, "reihenfolge"));
    if (felder.size() != farben.size() || reihenfolge.size() != farben.size())
        throw gameException(unlesbaresZugbuch);
    logic::SpielStand stand;
    for (std::size_t i = 0; i < farben.size(); ++i)
        stand.spieler.push_back({farben[i], vierZahlen(felder[i]), vierZahlen(reihenfolge[i])});
    const logic::Farbe amZug = farbe(feld(a, "amZug"));
    const auto am = std::find(farben.begin(), farben.end(), amZug);
    if (am == farben.end()) throw gameException(unlesbaresZugbuch);
    stand.aktiverSpieler = static_cast<int>(am - farben.begin());
    stand.wuerfelVersuch = ganzzahl(feld(a, "wuerfelVersuch"));
    const json& rangliste = liste(feld(a, "rangliste"));
    if (rangliste.size() > 4) throw gameException(unlesbaresZugbuch);
    for (const json& f : rangliste) stand.sieger.push_back(farbe(f));
    logic::Spiel::pruefe(stand);
    return stand;
}

// ---------------------------------------------------------------- files

const char* const dateiName = "spielstand.json";
const char* const defektName = "spielstand.defekt";
const char* const sperrName = "spielstand.lock";
// The temporary file of a save being written: "." + dateiName + "." and six characters.
const std::string tempAnfang = std::string(".") + dateiName + ".";
constexpr std::size_t tempZeichen = 6;

std::string ordner() {
    return datei::ordner("XDG_STATE_HOME", ".local/state");
}

// Once per folder: every later save into it fails the same way.
void meldeSchreibfehler(const std::string& dir, const std::string& grund) {
    static std::string gemeldet = "\n";  // no folder's name
    if (gemeldet == dir) return;
    gemeldet = dir;
    using sprache::uebersetzt;
    std::cerr << sprache::fuelle(
                     uebersetzt("Spielstand kann nicht gespeichert werden in %s: %s; das Spiel "
                                "geht ohne Speichern weiter."),
                     {dir.empty() ? uebersetzt("(kein Ordner)") : dir,
                      grund.empty() ? uebersetzt("kein Ordner fuer den Spielstand") : grund})
              << std::endl;
}

const datei::Lesefehler lesefehler = {N_("Der Spielstand ist keine gewoehnliche Datei."),
                                      N_("Der Spielstand ist nicht lesbar."),
                                      N_("Der Spielstand ist groesser als 64 KiB.")};
// Who owns the save of the folder that uebernimm looked at.
struct Besitz {
    std::string ordner;
    int sperre = -1;     // the open lock file, held until the process ends
    bool fremd = false;  // another running copy holds the lock
};

Besitz& besitz() {
    static Besitz b;
    return b;
}

// Another copy owns the save of the folder in use now: this run leaves it alone.
bool gesperrt() {
    return besitz().fremd && besitz().ordner == ordner();
}

// Temporary files of saves that a killed copy never finished. Only the owner writes
// them, so the next owner may remove them.
void entferneReste(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() == tempAnfang.size() + tempZeichen && name.rfind(tempAnfang, 0) == 0)
            unlinkat(dirfd(d), e->d_name, 0);
    }
    closedir(d);
}


// Never replaces an earlier bad save: the second one gets a number.
std::string legeBeiseite(const std::string& dir, const std::string& datei) {
    for (int n = 1; n <= 99; ++n) {
        const std::string ziel =
            dir + "/" + defektName + (n == 1 ? "" : "." + std::to_string(n)) + ".json";
        if (renameat2(AT_FDCWD, datei.c_str(), AT_FDCWD, ziel.c_str(), RENAME_NOREPLACE) == 0)
            return ziel;
        if (errno == EEXIST) continue;
        // A file system without the flag: look first, then rename.
        struct stat st {};
        if ((errno == EINVAL || errno == ENOSYS) && lstat(ziel.c_str(), &st) != 0 &&
            std::rename(datei.c_str(), ziel.c_str()) == 0)
            return ziel;
        return "";
    }
    return "";
}

}  // namespace

bool operator==(const Netz& a, const Netz& b) {
    return a.gastgeber == b.gastgeber && a.port == b.port && a.code == b.code &&
           a.plaetze == b.plaetze && a.maschine == b.maschine && a.host == b.host &&
           a.platz == b.platz && a.augen == b.augen;
}

nlohmann::ordered_json zugbuchAlsJson(const logic::Zugbuch& buch) {
    using geordnet = nlohmann::ordered_json;
    const logic::SpielStand& a = buch.anfang;
    geordnet felder = geordnet::array(), reihenfolge = geordnet::array(),
             rangliste = geordnet::array();
    for (const logic::SpielerStand& s : a.spieler) {
        felder.push_back(s.positionen);
        reihenfolge.push_back(s.reihenfolge);
    }
    for (logic::Farbe f : a.sieger) rangliste.push_back(farbNamen[f]);
    std::string zuege;
    for (const logic::Zug& zug : buch.zuege) zuege += (zuege.empty() ? "" : " ") + zugWort(zug);
    const geordnet anfang = {{"felder", felder},
                             {"reihenfolge", reihenfolge},
                             {"amZug", farbNamen[a.spieler.at(a.aktiverSpieler).farbe]},
                             {"wuerfelVersuch", a.wuerfelVersuch},
                             {"rangliste", rangliste}};
    return {{"anfang", anfang}, {"zuege", zuege}};
}

logic::Zugbuch zugbuchAusJson(const json& wert, const std::vector<logic::Farbe>& farben) {
    if (!wert.is_object()) throw gameException(fehlendesFeld);
    return {anfangAus(feld(wert, "anfang"), farben), zuegeAus(feld(wert, "zuege"))};
}

logic::Zugbuch zugbuchVon(const Stand& stand) {
    return stand.zugbuch ? *stand.zugbuch : logic::Zugbuch{stand.spiel, {}};
}

bool operator==(const Stand& a, const Stand& b) {
    if (!(a.spiel == b.spiel) || a.computerFarben != b.computerFarben || !(a.netz == b.netz) ||
        a.tippFarben != b.tippFarben || !(a.zugbuch == b.zugbuch))
        return false;
    for (int f = 0; f < 4; ++f)
        if (a.computerFarben[f] && a.computerStufen[f] != b.computerStufen[f]) return false;
    return true;
}

std::string alsJson(const Stand& stand) {
    // Written in the order the format above describes.
    using geordnet = nlohmann::ordered_json;
    geordnet spieler = geordnet::array();
    for (const logic::SpielerStand& s : stand.spiel.spieler) {
        geordnet eintrag = {{"farbe", farbNamen[s.farbe]},
                            {"computer", stand.computerFarben[s.farbe]}};
        if (stand.computerFarben[s.farbe])
            eintrag["stufe"] =
                computer::stufenNamen[static_cast<int>(stand.computerStufen[s.farbe])];
        if (stand.tippFarben[s.farbe]) eintrag["tipps"] = true;
        eintrag["felder"] = s.positionen;
        eintrag["reihenfolge"] = s.reihenfolge;
        spieler.push_back(eintrag);
    }
    geordnet rangliste = geordnet::array();
    for (logic::Farbe f : stand.spiel.sieger) rangliste.push_back(farbNamen[f]);
    const logic::Farbe amZug = stand.spiel.spieler.at(stand.spiel.aktiverSpieler).farbe;
    geordnet dok = {{"version", version},
                    {"spieler", spieler},
                    {"amZug", farbNamen[amZug]},
                    {"wuerfelVersuch", stand.spiel.wuerfelVersuch},
                    {"rangliste", rangliste}};
    if (stand.netz) dok["netz"] = netzText(*stand.netz);
    if (stand.zugbuch) dok["zugbuch"] = zugbuchAlsJson(*stand.zugbuch);
    return dok.dump(2) + "\n";
}

Stand ausJson(const std::string& text) {
    Stand stand = ausDokument(parse(text));
    logic::Spiel::pruefe(stand.spiel);  // refuses a game the rules cannot reach
    // A log that does not lead to the game is a hostile or broken file, not an older one.
    if (stand.zugbuch && !(logic::Spiel(*stand.zugbuch).getSpielStand() == stand.spiel))
        throw gameException(N_("Das Zugbuch des Spielstands fuehrt nicht zu seinem Spiel."));
    for (int f = 0; f < 4; ++f) {
        const auto spielt = [f](const logic::SpielerStand& s) { return s.farbe == f; };
        const auto& sp = stand.spiel.spieler;
        if (std::none_of(sp.begin(), sp.end(), spielt)) stand.computerFarben[f] = false;
    }
    return stand;
}

std::string pfad() {
    const std::string dir = ordner();
    return dir.empty() ? "" : dir + "/" + dateiName;
}

bool uebernimm() {
    Besitz& b = besitz();
    if (b.sperre >= 0) close(b.sperre);
    b = Besitz{ordner(), -1, false};
    if (b.ordner.empty()) return true;
    const std::string fehler = datei::legeOrdnerAn(b.ordner);
    if (!fehler.empty()) {
        meldeSchreibfehler(b.ordner, fehler);
        return true;  // nothing is saved, so there is nothing to share
    }
    const std::string datei = b.ordner + "/" + sperrName;
    b.sperre = open(datei.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (b.sperre < 0) b.sperre = open(datei.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (b.sperre < 0) return true;  // a folder where no lock can be made takes no save either
    if (plattform::sperreSpielstand(b.sperre)) {
        entferneReste(b.ordner);
        return true;
    }
    close(b.sperre);
    b.sperre = -1;
    b.fremd = true;
    std::cerr << sprache::uebersetzt(
                     "Ein anderes Fenster spielt schon; dieses Spiel wird nicht gespeichert.")
              << std::endl;
    return false;
}

bool anderesFenster() {
    return gesperrt();
}

bool speichere(const Stand& stand) {
    if (gesperrt()) return false;
    const std::string dir = ordner();
    errno = 0;
    std::string fehler = dir.empty() ? "" : datei::legeOrdnerAn(dir);
    if (!dir.empty() && fehler.empty()) {
        if (datei::schreibeAtomar(dir, dateiName, alsJson(stand))) return true;
        if (errno != 0) fehler = sprache::grund(errno);
    }
    meldeSchreibfehler(dir, fehler);
    return false;
}

std::optional<Stand> lade() {
    const std::string dir = ordner();
    if (dir.empty() || gesperrt()) return std::nullopt;
    const std::string datei = dir + "/" + dateiName;
    bool fehlt = false;
    try {
        return ausJson(datei::lies(datei, fehlt, groessteDatei, lesefehler));
    } catch (const gameException& e) {
        if (fehlt) return std::nullopt;
        const std::string ziel = legeBeiseite(dir, datei);
        using sprache::uebersetzt;
        const std::string wohin =
            ziel.empty() ? uebersetzt("Er konnte nicht beiseitegelegt werden.")
                         : sprache::fuelle(uebersetzt("Er liegt jetzt unter %s."), {ziel});
        std::cerr << sprache::fuelle(uebersetzt("Spielstand %s ist unbrauchbar: %s %s"),
                                     {datei, uebersetzt(e.getMessage()), wohin})
                  << std::endl;
    }
    return std::nullopt;
}

void entferne() {
    const std::string datei = pfad();
    if (!datei.empty() && !gesperrt() && unlink(datei.c_str()) == 0) datei::syncOrdner(ordner());
}

}  // namespace spielstand
