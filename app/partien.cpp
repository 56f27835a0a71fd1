/*
 * Keeps finished games as JSON files in a folder under the user's state directory and reads them
 * back as a list. Saving picks an unused name, writes the text in one step and then removes the
 * oldest files beyond the limit; reading goes through the folder from the newest name down and
 * puts each file through the full check of ausJson. Both directions rely on the file names sorting
 * by age. Bad content travels as a gameException, which the list reader catches file by file,
 * while a failed save comes back as false with a message on stderr.
 */
#include "app/partien.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/datei.h"
#include "logic/exceptions.h"
#include "sprache/grund.h"
#include "sprache/sprache.h"

namespace partien {

using nlohmann::json;

namespace {

// A file, version 1: one JSON object.
//
//   {"version": 1, "datum": "2027-01-05 14:30",
//    "spieler": [{"farbe": "GRUEN", "computer": false, "tipps": true},
//                {"farbe": "ORANGE", "computer": true, "stufe": "mittel"}],
//    "zugbuch": {...}}
//
// "spieler" lists the players in turn order as the save does, "tipps" and "stufe" only where
// they hold; "zugbuch" is the save's move log (app/spielstand.cpp), which must replay to a
// complete ranking. "datum" is the local time the game ended, as the lid lists it. The
// files are named partie-YYYYMMDD-HHMMSS-NN.json, so that their names sort by age.
constexpr int version = 1;
const char* const anfangName = "partie-";
const char* const endeName = ".json";
constexpr std::size_t datumLaenge = 16;

const char* const unbrauchbar = N_("Die Partie ist nicht lesbar.");

// The result points into objekt, so the parsed document must outlive each use of it.
const json& feld(const json& objekt, const char* name) {
    if (!objekt.is_object()) throw gameException(unbrauchbar);
    const auto it = objekt.find(name);
    if (it == objekt.end()) throw gameException(unbrauchbar);
    return *it;
}

// An absent flag counts as false, which is why alsJson may leave "tipps" out; a flag of another
// type refuses the whole file.
bool wahr(const json& objekt, const char* name) {
    const auto it = objekt.find(name);
    if (it == objekt.end()) return false;
    if (!it->is_boolean()) throw gameException(unbrauchbar);
    return it->get<bool>();
}

// The index found is cast to an enum by ausJson, and alsJson picks the name by the same index, so
// the order of the name tables has to match the enums.
int nummerIn(const char* const namen[], int anzahl, const json& wert) {
    if (!wert.is_string()) throw gameException(unbrauchbar);
    for (int i = 0; i < anzahl; ++i)
        if (wert.get_ref<const std::string&>() == namen[i]) return i;
    throw gameException(unbrauchbar);
}

// "YYYY-MM-DD HH:MM" in digits; nothing else reaches the lid's letters.
std::string datumAus(const json& wert) {
    if (!wert.is_string()) throw gameException(unbrauchbar);
    const std::string& d = wert.get_ref<const std::string&>();
    // A '0' stands for any digit, each other character for itself. The length is compared first,
    // which keeps i inside the pattern: "2027-1-05 14:30" has 15 characters and fails before the
    // loop.
    const std::string muster = "0000-00-00 00:00";
    bool gut = d.size() == datumLaenge;
    for (std::size_t i = 0; gut && i < d.size(); ++i)
        gut = muster[i] == '0' ? d[i] >= '0' && d[i] <= '9' : d[i] == muster[i];
    if (!gut) throw gameException(unbrauchbar);
    return d;
}

// The strict > asks for at least one character between the two ends: "partie-.json" has exactly 7
// + 5 and is not taken.
bool istPartieDatei(const std::string& name) {
    const std::size_t a = std::string(anfangName).size(), e = std::string(endeName).size();
    return name.size() > a + e && name.compare(0, a, anfangName) == 0 &&
           name.compare(name.size() - e, e, endeName) == 0;
}

// The folder's files of kept games, oldest first.
std::vector<std::string> dateien(const std::string& dir) {
    std::vector<std::string> namen;
    DIR* d = opendir(dir.c_str());
    // A folder that cannot be opened, such as one not yet created, reads as having no games.
    if (d == nullptr) return namen;
    while (const dirent* e = readdir(d)) {
        if (istPartieDatei(e->d_name)) namen.emplace_back(e->d_name);
    }
    closedir(d);
    // readdir promises no order. The time in the names has a fixed width, so sorting by text sorts
    // by age, which both the pruning in merke and the order in lies need.
    std::sort(namen.begin(), namen.end());
    return namen;
}

std::string zeit(std::time_t t, const char* format) {
    std::tm lokal{};
    localtime_r(&t, &lokal);
    char text[32] = {};
    std::strftime(text, sizeof text, format, &lokal);
    return text;
}

// A name no file of the folder has yet: the second's, numbered.
std::string neuerName(const std::string& dir, std::time_t ende) {
    const std::string stamm = anfangName + zeit(ende, "%Y%m%d-%H%M%S") + "-";
    for (int n = 0; n < 100; ++n) {
        char nummer[8] = {};
        std::snprintf(nummer, sizeof nummer, "%02d", n);
        const std::string name = stamm + nummer + endeName;
        struct stat st {};
        // lstat does not follow links, so a dangling link also counts as a taken name. Two games
        // ending in the same second get -00 and -01.
        if (lstat((dir + "/" + name).c_str(), &st) != 0) return name;
    }
    // With all hundred numbers of the second taken, the empty name makes merke report a failure
    // rather than overwrite a game.
    return "";
}

// Only the first failure of a run is printed; later ones show only in merke's return value.
void meldeSchreibfehler(const std::string& dir, int fehler) {
    static bool gemeldet = false;
    if (gemeldet) return;
    gemeldet = true;
    std::cerr << sprache::fuelle(
                     sprache::uebersetzt("Die Partie kann nicht aufbewahrt werden in %s: %s"),
                     {dir.empty() ? sprache::uebersetzt("(kein Ordner)") : dir,
                      sprache::grund(fehler)})
              << std::endl;
}

const datei::Lesefehler lesefehler = {unbrauchbar, unbrauchbar, unbrauchbar};

}  // namespace

std::string ordner() {
    const std::string dir = datei::ordner("XDG_STATE_HOME", ".local/state");
    return dir.empty() ? "" : dir + "/partien";
}

// The ordered JSON type keeps the keys as inserted, giving the layout described at the top. The
// name in partie.datei is not written; lies sets it from the folder.
std::string alsJson(const Partie& partie) {
    using geordnet = nlohmann::ordered_json;
    const spielstand::Stand& s = partie.stand;
    geordnet spieler = geordnet::array();
    for (const logic::SpielerStand& sp : s.spiel.spieler) {
        const int f = sp.farbe;
        geordnet eintrag = {{"farbe", spielstand::farbNamen[f]}, {"computer", s.computerFarben[f]}};
        if (s.computerFarben[f])
            eintrag["stufe"] = computer::stufenNamen[static_cast<int>(s.computerStufen[f])];
        if (s.tippFarben[f]) eintrag["tipps"] = true;
        spieler.push_back(eintrag);
    }
    const geordnet dok = {{"version", version},
                          {"datum", partie.datum},
                          {"spieler", spieler},
                          {"zugbuch", spielstand::zugbuchAlsJson(spielstand::zugbuchVon(s))}};
    return dok.dump(1) + "\n";
}

// Checks run from cheap to costly: size before parsing, shape before replaying the moves. Parser
// errors are turned into gameException, the one type that lies catches.
Partie ausJson(const std::string& text) {
    if (text.size() > spielstand::groessteDatei) throw gameException(unbrauchbar);
    json dok;
    try {
        dok = json::parse(text);
    } catch (const json::exception&) {
        throw gameException(unbrauchbar);
    }
    if (!dok.is_object() || feld(dok, "version") != version) throw gameException(unbrauchbar);
    Partie p;
    p.datum = datumAus(feld(dok, "datum"));
    const json& spieler = feld(dok, "spieler");
    if (!spieler.is_array() || spieler.size() < 2 || spieler.size() > 4)
        throw gameException(unbrauchbar);
    std::vector<logic::Farbe> farben;
    for (const json& sp : spieler) {
        const auto farbe =
            static_cast<logic::Farbe>(nummerIn(spielstand::farbNamen, 4, feld(sp, "farbe")));
        // Colours must rise strictly in enum order, so a repeated colour is refused along with a
        // wrong order.
        if (!farben.empty() && farben.back() >= farbe) throw gameException(unbrauchbar);
        farben.push_back(farbe);
        p.stand.computerFarben[farbe] = wahr(sp, "computer");
        if (p.stand.computerFarben[farbe])
            p.stand.computerStufen[farbe] =
                static_cast<computer::Stufe>(nummerIn(computer::stufenNamen, 3, feld(sp, "stufe")));
        p.stand.tippFarben[farbe] = wahr(sp, "tipps");
    }
    const logic::Zugbuch buch = spielstand::zugbuchAusJson(feld(dok, "zugbuch"), farben);
    // Replaying the log gives the final position, used only for this test: with three players,
    // three must have a place in the ranking.
    const logic::Spiel ende(buch);
    if (ende.getSiegerCount() < ende.getPlayerCount())
        throw gameException(N_("Die Partie ist nicht zu Ende gespielt."));
    // The game handed back stands at its beginning, with the whole log beside it, not at the end
    // just replayed.
    p.stand.spiel = buch.anfang;
    p.stand.zugbuch = buch;
    return p;
}

bool merke(const spielstand::Stand& partie, std::time_t ende) {
    const std::string dir = ordner();
    const std::string fehler = dir.empty() ? "" : datei::legeOrdnerAn(dir);
    const std::string name = fehler.empty() && !dir.empty() ? neuerName(dir, ende) : "";
    // The lstat that finds a free name leaves errno set, which would otherwise pass for the cause
    // of a failed write. Where there is no name to write to, errno stays 0 and ENOENT is reported.
    errno = 0;
    if (name.empty() ||
        !datei::schreibeAtomar(dir, name, alsJson({name, zeit(ende, "%Y-%m-%d %H:%M"), partie}))) {
        meldeSchreibfehler(dir, errno != 0 ? errno : ENOENT);
        return false;
    }
    std::vector<std::string> alle = dateien(dir);
    // Runs after the write, so a failed save costs no older game. Adding on the left avoids an
    // unsigned wrap when there are fewer files than the limit; with a limit of 3 and five files,
    // indices 0 and 1, the oldest, go.
    for (std::size_t i = 0; i + hoechstens < alle.size(); ++i)
        unlink((dir + "/" + alle[i]).c_str());
    datei::syncOrdner(dir);
    return true;
}

std::vector<Partie> lies() {
    std::vector<Partie> gelesen;
    const std::string dir = ordner();
    if (dir.empty()) return gelesen;
    const std::vector<std::string> alle = dateien(dir);
    // The limit counts games that could be read, so an unreadable file takes no place from an
    // older good one.
    for (auto it = alle.rbegin(); it != alle.rend() && gelesen.size() < hoechstens; ++it) {
        try {
            bool fehlt = false;
            Partie p =
                ausJson(datei::lies(dir + "/" + *it, fehlt, spielstand::groessteDatei, lesefehler));
            p.datei = *it;
            gelesen.push_back(std::move(p));
        } catch (const gameException&) {
            // A broken or hostile file is left out of the list; it is not ours to remove.
        }
    }
    return gelesen;
}

}  // namespace partien
