#include "app/spielstand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>

#include "logic/exceptions.h"

namespace spielstand {

using nlohmann::json;

namespace {

// The file, version 1: one JSON object.
//
//   {
//     "version": 1,
//     "spieler": [
//       {"farbe": "GRUEN", "computer": false, "felder": [0, 2, 17, 45],
//        "reihenfolge": [0, 1, 2, 3]},
//       {"farbe": "ORANGE", "computer": true, "felder": [1, 2, 3, 24],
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
// of the candidates a roll offers. "computer" says whether the computer plays the colour.
// "amZug" is the colour whose turn it is, "wuerfelVersuch" the extra rolls it has had in
// this turn, "rangliste" the colours that have finished, first first. The lid shows the
// colours of the players, so it needs no field of its own. Unknown fields are ignored.
constexpr int version = 1;

const char* const farbNamen[4] = {"GRUEN", "BLAU", "ORANGE", "SCHWARZ"};

const char* const fehlendesFeld = "Im Spielstand fehlt ein Feld oder hat die falsche Art.";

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

logic::Farbe farbe(const json& wert) {
    if (!wert.is_string()) throw gameException(fehlendesFeld);
    for (int f = 0; f < 4; ++f)
        if (wert.get_ref<const std::string&>() == farbNamen[f]) return static_cast<logic::Farbe>(f);
    throw gameException("Der Spielstand nennt eine unbekannte Farbe.");
}

std::array<int, 4> vierZahlen(const json& wert) {
    if (!wert.is_array()) throw gameException(fehlendesFeld);
    if (wert.size() != 4)
        throw gameException("Ein Spieler des Spielstands hat nicht vier Figuren.");
    std::array<int, 4> zahlen{};
    for (std::size_t i = 0; i < 4; ++i) zahlen[i] = ganzzahl(wert[i]);
    return zahlen;
}

const json& liste(const json& wert) {
    if (!wert.is_array()) throw gameException(fehlendesFeld);
    return wert;
}

json parse(const std::string& text) {
    if (text.size() > groessteDatei) throw gameException("Der Spielstand ist groesser als 64 KiB.");
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        throw gameException("Der Spielstand ist leer.");
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        // A text that was cut off fails one past its last character.
        if (e.byte > text.size()) throw gameException("Der Spielstand ist unvollstaendig.");
        throw gameException("Der Spielstand ist kein JSON.");
    } catch (const json::exception&) {
        throw gameException("Der Spielstand ist kein JSON.");  // a number beyond any range
    }
}

Stand ausDokument(const json& dok) {
    if (!dok.is_object()) throw gameException("Der Spielstand ist kein JSON-Objekt.");
    if (ganzzahl(feld(dok, "version")) != version)
        throw gameException("Der Spielstand hat eine andere Version.");
    Stand stand;
    const json& spieler = liste(feld(dok, "spieler"));
    if (spieler.size() > 4) throw gameException("Ein Spielstand braucht zwei bis vier Spieler.");
    for (const json& s : spieler) {
        logic::SpielerStand st;
        st.farbe = farbe(feld(s, "farbe"));
        st.positionen = vierZahlen(feld(s, "felder"));
        st.reihenfolge = vierZahlen(feld(s, "reihenfolge"));
        const json& computer = feld(s, "computer");
        if (!computer.is_boolean()) throw gameException(fehlendesFeld);
        stand.computerFarben[st.farbe] = computer.get<bool>();
        stand.spiel.spieler.push_back(st);
    }
    const logic::Farbe amZug = farbe(feld(dok, "amZug"));
    stand.spiel.aktiverSpieler = -1;
    for (std::size_t i = 0; i < stand.spiel.spieler.size(); ++i)
        if (stand.spiel.spieler[i].farbe == amZug) stand.spiel.aktiverSpieler = static_cast<int>(i);
    if (stand.spiel.aktiverSpieler < 0)
        throw gameException("Die Farbe am Zug spielt im Spielstand nicht mit.");
    stand.spiel.wuerfelVersuch = ganzzahl(feld(dok, "wuerfelVersuch"));
    const json& rangliste = liste(feld(dok, "rangliste"));
    if (rangliste.size() > 4)
        throw gameException("Die Rangliste des Spielstands ist nicht moeglich.");
    for (const json& f : rangliste) stand.spiel.sieger.push_back(farbe(f));
    return stand;
}

// ---------------------------------------------------------------- files

const char* const ordnerName = "brettspiel";
const char* const dateiName = "spielstand.json";
const char* const defektName = "spielstand.defekt";

std::string ordner() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return std::string(state) + "/" + ordnerName;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/" + ordnerName;
    return "";
}

// Creates the folder and its missing parents, private to the user.
bool legeOrdnerAn(const std::string& pfad) {
    for (std::size_t ende = 1; ende != std::string::npos;) {
        ende = pfad.find('/', ende + 1);
        const std::string teil = pfad.substr(0, ende);
        if (mkdir(teil.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return stat(pfad.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool schreibeAlles(int fd, const std::string& text) {
    std::size_t geschrieben = 0;
    while (geschrieben < text.size()) {
        const ssize_t n = write(fd, text.data() + geschrieben, text.size() - geschrieben);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        geschrieben += static_cast<std::size_t>(n);
    }
    return true;
}

bool syncOrdner(const std::string& pfad) {
    const int fd = open(pfad.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

// Temporary file in the same folder, fsync, rename over the save, fsync of the folder.
bool schreibeAtomar(const std::string& dir, const std::string& text) {
    std::string vorlage = dir + "/." + dateiName + ".XXXXXX";
    const int fd = mkostemp(vorlage.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = schreibeAlles(fd, text) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(vorlage.c_str(), (dir + "/" + dateiName).c_str()) == 0;
    if (!ok) {
        unlink(vorlage.c_str());
        return false;
    }
    return syncOrdner(dir);
}

// The system's reasons in the console line's own language; the system's text would be
// in its locale, mostly English.
std::string schreibGrund(int fehler) {
    switch (fehler) {
        case 0: return "kein Ordner fuer den Spielstand";
        case EACCES:
        case EPERM: return "keine Schreibrechte";
        case EEXIST:
        case ENOTDIR: return "ein Teil des Pfads ist eine Datei, kein Ordner";
        case ENOSPC:
        case EDQUOT: return "kein Platz mehr auf dem Datentraeger";
        case EROFS: return "der Datentraeger ist nur lesbar";
        case ENAMETOOLONG: return "der Pfad ist zu lang";
        case ENOENT: return "ein Ordner des Pfads fehlt";
        default: return "Systemfehler " + std::to_string(fehler);
    }
}

void meldeSchreibfehler(const std::string& dir) {
    static bool gemeldet = false;
    if (gemeldet) return;
    gemeldet = true;
    const std::string grund = schreibGrund(errno);
    std::cerr << "Spielstand kann nicht gespeichert werden in "
              << (dir.empty() ? "(kein Ordner)" : dir) << ": " << grund
              << "; das Spiel geht ohne Speichern weiter." << std::endl;
}

// The text of the save, or a gameException naming why it cannot be one.
std::string liesDatei(const std::string& datei, bool& fehlt) {
    // O_NOFOLLOW refuses a link, O_NONBLOCK keeps a FIFO from blocking; what the opened
    // descriptor is, fstat tells without a second lookup of the name.
    const int fd = open(datei.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fehlt = errno == ENOENT || errno == ENOTDIR;
        if (errno == ELOOP) throw gameException("Der Spielstand ist keine gewoehnliche Datei.");
        throw gameException("Der Spielstand ist nicht lesbar.");
    }
    struct stat st {};
    std::string text;
    const char* grund = nullptr;
    if (fstat(fd, &st) != 0) {
        grund = "Der Spielstand ist nicht lesbar.";
    } else if (!S_ISREG(st.st_mode)) {
        grund = "Der Spielstand ist keine gewoehnliche Datei.";
    } else if (static_cast<std::uint64_t>(st.st_size) > groessteDatei) {
        grund = "Der Spielstand ist groesser als 64 KiB.";
    } else {
        char puffer[4096];
        for (;;) {
            const ssize_t n = read(fd, puffer, sizeof puffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) grund = "Der Spielstand ist nicht lesbar.";
            if (n <= 0) break;
            text.append(puffer, static_cast<std::size_t>(n));
            if (text.size() > groessteDatei) break;  // it grew while being read
        }
    }
    close(fd);
    if (grund != nullptr) throw gameException(grund);
    return text;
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

bool operator==(const Stand& a, const Stand& b) {
    return a.spiel == b.spiel && a.computerFarben == b.computerFarben;
}

std::string alsJson(const Stand& stand) {
    // Written in the order the format above describes.
    using geordnet = nlohmann::ordered_json;
    geordnet spieler = geordnet::array();
    for (const logic::SpielerStand& s : stand.spiel.spieler) {
        spieler.push_back({{"farbe", farbNamen[s.farbe]},
                           {"computer", stand.computerFarben[s.farbe]},
                           {"felder", s.positionen},
                           {"reihenfolge", s.reihenfolge}});
    }
    geordnet rangliste = geordnet::array();
    for (logic::Farbe f : stand.spiel.sieger) rangliste.push_back(farbNamen[f]);
    const logic::Farbe amZug = stand.spiel.spieler.at(stand.spiel.aktiverSpieler).farbe;
    const geordnet dok = {{"version", version},
                          {"spieler", spieler},
                          {"amZug", farbNamen[amZug]},
                          {"wuerfelVersuch", stand.spiel.wuerfelVersuch},
                          {"rangliste", rangliste}};
    return dok.dump(2) + "\n";
}

Stand ausJson(const std::string& text) {
    Stand stand = ausDokument(parse(text));
    logic::Spiel::pruefe(stand.spiel);  // refuses a game the rules cannot reach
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

bool speichere(const Stand& stand) {
    const std::string dir = ordner();
    errno = 0;
    if (!dir.empty() && legeOrdnerAn(dir) && schreibeAtomar(dir, alsJson(stand))) return true;
    meldeSchreibfehler(dir);
    return false;
}

std::optional<Stand> lade() {
    const std::string dir = ordner();
    if (dir.empty()) return std::nullopt;
    const std::string datei = dir + "/" + dateiName;
    bool fehlt = false;
    try {
        return ausJson(liesDatei(datei, fehlt));
    } catch (const gameException& e) {
        if (fehlt) return std::nullopt;
        const std::string ziel = legeBeiseite(dir, datei);
        std::cerr << "Spielstand " << datei << " ist unbrauchbar: " << e.getMessage() << " "
                  << (ziel.empty() ? "Er konnte nicht beiseitegelegt werden."
                                   : "Er liegt jetzt unter " + ziel + ".")
                  << std::endl;
    }
    return std::nullopt;
}

void entferne() {
    const std::string datei = pfad();
    if (!datei.empty() && unlink(datei.c_str()) == 0) syncOrdner(ordner());
}

}  // namespace spielstand
