/*
 * Checks that a saved game survives the way through the file unchanged, and that a text which is
 * no possible game is refused with a fixed message, moved aside and reported in one line. Sample
 * games from beispiel and mitZugbuch go through speichere and lade on disk, or through alsJson and
 * ausJson in memory. The broken texts are made by changing one part of a valid document, and one
 * table of them serves both the parser test and the file test. The state shared by the tests is
 * the process environment, which SetUp points at a fresh folder, and a lock file that decides
 * which copy may touch the save.
 */
#include "app/spielstand.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "gtest/gtest.h"
#include "logic/exceptions.h"
#include "logic/logic.h"
#include "tests/support/temp_folder.h"

using namespace logic;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The smallest game with something to lose in every optional part: a person with hints, a computer
// with a level, pieces both at home and under way, and an order of pieces that is not 0 to 3. Many
// expected values below are read off these numbers, so a change here has to be carried through to
// them.
spielstand::Stand beispiel() {
    spielstand::Stand stand;
    stand.spiel.spieler = {SpielerStand{GRUEN, {0, 2, 17, 45}, {0, 1, 2, 3}},
                           SpielerStand{ORANGE, {24, 1, 2, 3}, {1, 2, 3, 0}}};
    // An index into spieler, not a colour: 1 is the second player, ORANGE. The arrays below are
    // indexed by colour instead, where ORANGE is 2, so the third entry of computerFarben marks the
    // same player.
    stand.spiel.aktiverSpieler = 1;
    stand.computerFarben = {false, false, true, false};
    stand.computerStufen[ORANGE] = computer::Stufe::mittel;
    stand.tippFarben[GRUEN] = true;
    return stand;
}

// Green and orange of a new game after four rolls: green brings a piece out (six, piece 0),
// clears the start field with the next six, moves it two on, and orange uses a try.
spielstand::Stand mitZugbuch() {
    Spiel spiel;
    spiel.addSpieler(GRUEN);
    spiel.addSpieler(ORANGE);
    spiel.start(GRUEN);
    // Each pair is the roll and the chosen piece; keineWahl stands where the roll leaves nothing
    // to choose. Orange's 3 moves nothing because all its pieces are still at home.
    for (const Zug& zug : {Zug{6, 0}, Zug{6, 0}, Zug{2, 0}, Zug{3, keineWahl}}) spiel.spiele(zug);
    spielstand::Stand stand;
    // Position and log come from the same Spiel, so replaying the log from its start ends exactly
    // at the saved position. The reader insists on that, and a position set by hand beside this
    // log would be refused.
    stand.spiel = spiel.getSpielStand();
    stand.zugbuch = spiel.getZugbuch();
    return stand;
}

// Reads in binary so that comparisons see the exact bytes. An empty file and one that cannot be
// opened both give "", so callers that care about existence check it separately.
std::string liesText(const fs::path& datei) {
    std::ifstream in(datei, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void schreibeText(const fs::path& datei, const std::string& text) {
    // The stream is a temporary and closes at the end of this statement, so the bytes are in the
    // file before the next call reads it. Existing content is replaced.
    std::ofstream(datei, std::ios::binary) << text;
}

// Every test saves into a folder of its own, never into the real home.
class SpielstandDatei : public ::testing::Test {
protected:
    // Both variables are set because the path falls back to HOME when XDG_STATE_HOME is of no use.
    // They belong to the whole process and some tests change them, so they are set again before
    // each test.
    void SetUp() override {
        setenv("XDG_STATE_HOME", (wurzel / "state").c_str(), 1);
        setenv("HOME", (wurzel / "home").c_str(), 1);
    }

    fs::path ordner() const { return wurzel / "state" / "brettspiel"; }
    fs::path datei() const { return ordner() / "spielstand.json"; }
    fs::path defekt() const { return ordner() / "spielstand.defekt.json"; }

    testsupport::TempFolder temp{"spielstand-test"};
    // Bound to temp, so it has to stay declared after it: members are initialised in the order of
    // their declaration.
    const fs::path& wurzel = temp.path();
};

TEST_F(SpielstandDatei, ASavedGameComesBackAsItWas) {
    EXPECT_FALSE(spielstand::lade().has_value());
    ASSERT_TRUE(spielstand::speichere(beispiel()));
    EXPECT_EQ(spielstand::pfad(), datei().string());
    const auto gelesen = spielstand::lade();
    ASSERT_TRUE(gelesen.has_value());
    EXPECT_EQ(*gelesen, beispiel());
    // The folder holds the save alone: the temporary file has been renamed.
    EXPECT_EQ(std::distance(fs::directory_iterator(ordner()), fs::directory_iterator()), 1);
    // The mask drops the set-id and sticky bits. What remains must be exactly 0600: the owner
    // reads and writes, nobody else does either.
    EXPECT_EQ(fs::status(datei()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    spielstand::entferne();
    EXPECT_FALSE(fs::exists(datei()));
    EXPECT_FALSE(spielstand::lade().has_value());
}

// The log comes back with the game it leads to, written as the format describes it.
TEST_F(SpielstandDatei, TheMoveLogComesBackWithItsGame) {
    ASSERT_TRUE(spielstand::speichere(mitZugbuch()));
    const auto gelesen = spielstand::lade();
    ASSERT_TRUE(gelesen.has_value());
    EXPECT_EQ(*gelesen, mitZugbuch());
    ASSERT_TRUE(gelesen->zugbuch.has_value());
    EXPECT_EQ(gelesen->zugbuch->zuege.size(), 4u);
    const json dok = json::parse(liesText(datei()));
    // One word per roll: the first digit is the roll, the second the piece chosen. "60" is a six
    // with piece 0, "20" a two with piece 0, and the lone "3" a roll that asked for no choice.
    EXPECT_EQ(dok["zugbuch"]["zuege"], "60 60 20 3");
    EXPECT_EQ(dok["zugbuch"]["anfang"]["amZug"], "GRUEN");
    // The start is stored with the log, here both players with all four pieces at home. Without it
    // the four rolls would have nothing to be replayed from.
    EXPECT_EQ(dok["zugbuch"]["anfang"]["felder"], json({{0, 1, 2, 3}, {0, 1, 2, 3}}));
}

// Pins the names and types in the written text. A round trip alone would still pass if writer and
// reader changed a field together, while saves already on disk would stop loading.
TEST_F(SpielstandDatei, TheFileReadsAsDescribed) {
    const json dok = json::parse(spielstand::alsJson(beispiel()));
    EXPECT_EQ(dok["version"], 3);
    EXPECT_EQ(dok["amZug"], "ORANGE");
    EXPECT_EQ(dok["spieler"][1]["farbe"], "ORANGE");
    EXPECT_EQ(dok["spieler"][1]["computer"], true);
    EXPECT_EQ(dok["spieler"][1]["stufe"], "mittel");
    EXPECT_FALSE(dok["spieler"][0].contains("stufe"));  // a person has no level
    EXPECT_EQ(dok["spieler"][0]["tipps"], true);
    EXPECT_FALSE(dok["spieler"][1].contains("tipps"));  // no hint asked for
    EXPECT_EQ(dok["spieler"][0]["felder"], json({0, 2, 17, 45}));
    EXPECT_EQ(dok["spieler"][1]["reihenfolge"], json({1, 2, 3, 0}));
    EXPECT_EQ(dok["rangliste"], json::array());
}

// Each level of each computer comes back; a person's colour keeps no level.
TEST_F(SpielstandDatei, EveryComputersLevelComesBack) {
    using computer::Stufe;
    spielstand::Stand stand = beispiel();
    stand.computerFarben = {true, false, true, false};
    for (Stufe gruen : {Stufe::leicht, Stufe::mittel, Stufe::stark})
        for (Stufe orange : {Stufe::leicht, Stufe::stark}) {
            stand.computerStufen[GRUEN] = gruen;
            stand.computerStufen[ORANGE] = orange;
            ASSERT_TRUE(spielstand::speichere(stand));
            const auto gelesen = spielstand::lade();
            ASSERT_TRUE(gelesen.has_value());
            EXPECT_EQ(gelesen->computerStufen[GRUEN], gruen);
            EXPECT_EQ(gelesen->computerStufen[ORANGE], orange);
            EXPECT_EQ(*gelesen, stand);
        }
    // Shows that the comparison looks at levels at all; otherwise the EXPECT_EQ on the whole stand
    // above would prove nothing about them. The last round left ORANGE at stark, so mittel is a
    // real difference.
    spielstand::Stand anders = stand;
    anders.computerStufen[ORANGE] = Stufe::mittel;
    EXPECT_FALSE(anders == stand);
}

spielstand::Netz hostNetz() {
    spielstand::Netz n;
    n.port = 47800;
    n.code = "K7QM2-XHR9P";
    // One token for each joining machine. Their position counts: machine 1 owns the first token,
    // machine 2 the second.
    n.plaetze = {"3KQ9XHR2M7PZ4TWA", "Q8ZZ0M1N2P3R4S5T"};
    // Indexed by colour: 0 is the host itself, a positive number a joining machine, and -1 a
    // colour that does not play. GRUEN sits at the host and ORANGE at machine 2. With two tokens 2
    // is the highest number allowed, which is why the table below refuses 3.
    n.maschine = {0, -1, 2, -1};
    return n;
}

// The joining side knows the host's address and its own single token, and has no list of seats or
// machines. Its code is written without the dash the host's has, so both spellings must come back
// unaltered.
spielstand::Netz gastNetz() {
    spielstand::Netz n;
    n.gastgeber = false;
    n.host = "192.168.1.5";
    n.port = 47800;
    n.code = "K7QM2XHR9P";
    n.platz = "3KQ9XHR2M7PZ4TWA";
    return n;
}

// Both sides of a network game come back with what they need to find each other again, the
// host with the roll it had sent out; a game at one desk has no network part.
TEST_F(SpielstandDatei, ANetworkGameComesBackWithItsPortCodeAndSeats) {
    spielstand::Netz mitWurf = hostNetz();
    mitWurf.augen = 5;
    for (const spielstand::Netz& netz : {hostNetz(), mitWurf, gastNetz()}) {
        SCOPED_TRACE(netz.gastgeber ? "host" : "joining machine");
        spielstand::Stand stand = beispiel();
        stand.netz = netz;
        ASSERT_TRUE(spielstand::speichere(stand));
        const auto gelesen = spielstand::lade();
        ASSERT_TRUE(gelesen.has_value());
        ASSERT_TRUE(gelesen->netz.has_value());
        EXPECT_EQ(*gelesen, stand);
        const json dok = json::parse(liesText(datei()));
        EXPECT_EQ(dok["version"], 3);
        EXPECT_EQ(dok["netz"]["port"], 47800);
        EXPECT_EQ(dok["netz"]["rolle"], netz.gastgeber ? "gastgeber" : "gast");
    }
    const json host = json::parse(spielstand::alsJson([] {
        spielstand::Stand s = beispiel();
        s.netz = hostNetz();
        return s;
    }()))["netz"];
    // The JSON library turns a list of pairs that each begin with a string into an object, so this
    // compares with {"GRUEN": 0, "ORANGE": 2}. Colours held as -1 are left out instead of being
    // written.
    EXPECT_EQ(host["maschinen"], json({{"GRUEN", 0}, {"ORANGE", 2}}));
    EXPECT_EQ(host["plaetze"][1], "Q8ZZ0M1N2P3R4S5T");
    EXPECT_FALSE(host.contains("host"));
    EXPECT_FALSE(host.contains("augen"));  // none open: the field is left out
    // Saves over the network game of the last round. The whole document is replaced, so no network
    // part of the earlier game may linger in the file.
    ASSERT_TRUE(spielstand::speichere(beispiel()));
    EXPECT_FALSE(spielstand::lade()->netz.has_value());
    EXPECT_FALSE(json::parse(liesText(datei())).contains("netz"));
    // The comparison must notice a different token, a different open roll and a missing network
    // part. If it ignored any of these, the round trips above would pass with that value lost.
    spielstand::Stand anders = beispiel();
    anders.netz = hostNetz();
    spielstand::Stand zweiter = anders;
    zweiter.netz->plaetze[0] = "ANDERESZEICHEN00";
    EXPECT_FALSE(anders == zweiter);
    zweiter = anders;
    zweiter.netz->augen = 3;
    EXPECT_FALSE(anders == zweiter);
    EXPECT_FALSE(anders == beispiel());
}

// A save from before the levels: its computers play at the strongest, a "stufe" in it is
// not read, and the next save is written as the current version.
TEST_F(SpielstandDatei, AVersion1SaveLoadsWithItsComputersStrong) {
    // Written out as text because alsJson produces only the current version. ORANGE carries a
    // "stufe" of "leicht" on purpose: if the reader took it over, the checks for stark below would
    // fail.
    const std::string alt = R"({"version": 1, "spieler": [
  {"farbe": "GRUEN", "computer": true, "felder": [0, 2, 17, 45], "reihenfolge": [0, 1, 2, 3]},
  {"farbe": "ORANGE", "computer": true, "stufe": "leicht", "felder": [24, 1, 2, 3],
   "reihenfolge": [1, 2, 3, 0]},
  {"farbe": "SCHWARZ", "computer": false, "felder": [0, 1, 30, 46], "reihenfolge": [1, 0, 2, 3]}],
 "amZug": "ORANGE", "wuerfelVersuch": 0, "rangliste": []})";
    fs::create_directories(ordner());
    schreibeText(datei(), alt);
    const auto gelesen = spielstand::lade();
    ASSERT_TRUE(gelesen.has_value());
    EXPECT_EQ(gelesen->computerFarben, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(gelesen->computerStufen[GRUEN], computer::Stufe::stark);
    EXPECT_EQ(gelesen->computerStufen[ORANGE], computer::Stufe::stark);
    EXPECT_EQ(gelesen->tippFarben, (std::array<bool, 4>{false, false, false, false}));
    EXPECT_EQ(gelesen->spiel.spieler.size(), 3u);
    EXPECT_EQ(gelesen->spiel.spieler[2].positionen, (std::array<int, 4>{0, 1, 30, 46}));
    // Its log starts where it is.
    EXPECT_FALSE(gelesen->zugbuch.has_value());
    // With no stored log, zugbuchVon supplies an empty one whose start is the loaded position, so
    // later rolls can be appended and still lead from that start to the game.
    EXPECT_EQ(spielstand::zugbuchVon(*gelesen), (Zugbuch{gelesen->spiel, {}}));
    ASSERT_TRUE(spielstand::speichere(*gelesen));
    const json neu = json::parse(liesText(datei()));
    EXPECT_EQ(neu["version"], 3);
    EXPECT_EQ(neu["spieler"][1]["stufe"], "stark");
}

TEST_F(SpielstandDatei, AnUnsetEmptyOrRelativeStateHomeMeansTheOneInHome) {
    const std::string imHome = (wurzel / "home/.local/state/brettspiel/spielstand.json").string();
    // A relative value would make the place of the save depend on the directory the program was
    // started from, so it counts as unset, just like an empty one.
    for (const char* wert : {"", "relativ/state"}) {
        setenv("XDG_STATE_HOME", wert, 1);
        EXPECT_EQ(spielstand::pfad(), imHome) << '"' << wert << '"';
    }
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(spielstand::pfad(), imHome);
    // The test has made none of the folders under home, so speichere has to create the whole chain
    // down to brettspiel itself.
    ASSERT_TRUE(spielstand::speichere(beispiel()));
    EXPECT_TRUE(fs::is_regular_file(imHome));
}

// A valid save as a document, for the cases below to spoil.
json gueltig() {
    return json::parse(spielstand::alsJson(beispiel()));
}

// Starts from a fresh valid document each time, so one case cannot leak into another and the
// change made by aendere is the only reason for refusal.
std::string verdorben(const std::function<void(json&)>& aendere) {
    json dok = gueltig();
    aendere(dok);
    return dok.dump();
}

// One row of the table: fall names the case in a failure trace, text is the content of the file,
// and meldung is the exact reason expected from ausJson.
struct Kaputt {
    const char* fall;
    std::string text;
    const char* meldung;
};

// Covers a field that is absent and one of the wrong JSON type alike. A value of the right type
// but outside its range gets a message of its own.
const char* const fehlendesFeld = "Im Spielstand fehlt ein Feld oder hat die falsche Art.";

// The valid save with a host's or a joining machine's network part, then spoiled.
std::string imNetz(bool gastgeber, const std::function<void(json&)>& aendere) {
    spielstand::Stand stand = beispiel();
    stand.netz = gastgeber ? hostNetz() : gastNetz();
    json dok = json::parse(spielstand::alsJson(stand));
    aendere(dok["netz"]);
    return dok.dump();
}

// For network values of the right type that cannot be true: port 65536 ends here, whereas the port
// as the text "47800" ends at fehlendesFeld.
const char* const unmoeglichesNetz = "Das Netzspiel des Spielstands ist nicht moeglich.";

// The save with a log, its log then spoiled.
std::string imZugbuch(const std::function<void(json&)>& aendere) {
    json dok = json::parse(spielstand::alsJson(mitZugbuch()));
    aendere(dok["zugbuch"]);
    return dok.dump();
}

// Replaces the whole list of rolls and leaves start and final position alone. The valid text is
// "60 60 20 3", so each case can be read as a difference from it.
std::string zuege(const std::string& woerter) {
    return imZugbuch([woerter](json& z) { z["zuege"] = woerter; });
}

// So many rolls of one, which never ask.
std::string einsen(std::size_t anzahl) {
    // Gives "1 1 1" for 3, which is 2 * anzahl - 1 characters. One roll beyond zugbuchGrenze must
    // still leave the document within 64 KiB, or the size message would come before the one about
    // the log.
    std::string woerter = "1";
    for (std::size_t i = 1; i < anzahl; ++i) woerter += " 1";
    return woerter;
}

// For text that breaks the form: words of one or two digits, a roll from 1 to 6, a piece from 0 to
// 3, and a single space between words. So "70", "0", "64" and "600" are all refused before any
// rule of the game is asked.
const char* const unlesbaresZugbuch = "Das Zugbuch des Spielstands ist nicht lesbar.";
// For well-formed words that the game contradicts during replay. In "6 60 20 3" the first six asks
// for a piece and none is named; in "60 61 20 3" the second six must clear the start field with
// piece 0, so piece 1 is no candidate; in "60 60 20 30" orange has nothing to move, yet a piece is
// named.
const char* const unpassenderZug = "Ein Zug des Zugbuchs passt nicht zum Spiel.";

std::vector<Kaputt> kaputteTexte() {
    // Half of this text ends in the middle of the document and counts as incomplete, while the
    // whole text with one more brace counts as no JSON. The two messages tell a file cut short
    // from a file of something else.
    const std::string ganz = gueltig().dump();
    // Some rows also fix the order of the checks: the oversized text is all blanks, yet the size
    // is what gets reported. Others guard against silent conversion: 4294967300 is 2^32 + 4 and
    // would become the valid field 4 if cut to 32 bits, and 17.5 would become the valid 17.
    return {
        {"empty", "", "Der Spielstand ist leer."},
        {"blank", " \n\t", "Der Spielstand ist leer."},
        {"cut off", ganz.substr(0, ganz.size() / 2), "Der Spielstand ist unvollstaendig."},
        {"not JSON", "Spielstand: Gruen am Zug", "Der Spielstand ist kein JSON."},
        {"trailing garbage", ganz + "}", "Der Spielstand ist kein JSON."},
        {"a number beyond any range", "{\"version\": 1E400}", "Der Spielstand ist kein JSON."},
        {"an array", "[1, 2, 3]", "Der Spielstand ist kein JSON-Objekt."},
        {"too large", std::string(64 * 1024 + 1, ' '), "Der Spielstand ist groesser als 64 KiB."},
        {"a later version", verdorben([](json& d) { d["version"] = 4; }),
         "Der Spielstand hat eine andere Version."},
        {"version 0", verdorben([](json& d) { d["version"] = 0; }),
         "Der Spielstand hat eine andere Version."},
        {"version as text", verdorben([](json& d) { d["version"] = "1"; }), fehlendesFeld},
        {"no players", verdorben([](json& d) { d.erase("spieler"); }), fehlendesFeld},
        {"a player not an object", verdorben([](json& d) { d["spieler"][0] = 7; }), fehlendesFeld},
        {"a field as a fraction", verdorben([](json& d) { d["spieler"][0]["felder"][2] = 17.5; }),
         fehlendesFeld},
        {"a huge field", verdorben([](json& d) { d["spieler"][0]["felder"][2] = 1e300; }),
         fehlendesFeld},
        {"a field beyond int",
         verdorben([](json& d) { d["spieler"][0]["felder"][2] = 4294967300u; }), fehlendesFeld},
        {"computer as a number", verdorben([](json& d) { d["spieler"][0]["computer"] = 1; }),
         fehlendesFeld},
        {"a computer without its level", verdorben([](json& d) { d["spieler"][1].erase("stufe"); }),
         fehlendesFeld},
        {"level as a number", verdorben([](json& d) { d["spieler"][1]["stufe"] = 2; }),
         fehlendesFeld},
        {"hints as text", verdorben([](json& d) { d["spieler"][0]["tipps"] = "ja"; }),
         fehlendesFeld},
        {"unknown level", verdorben([](json& d) { d["spieler"][1]["stufe"] = "schwer"; }),
         "Der Spielstand nennt eine unbekannte Stufe."},
        {"unknown colour", verdorben([](json& d) { d["spieler"][0]["farbe"] = "ROT"; }),
         "Der Spielstand nennt eine unbekannte Farbe."},
        {"three pieces", verdorben([](json& d) {
             d["spieler"][0]["felder"] = {0, 1, 2};
         }),
         "Ein Spieler des Spielstands hat nicht vier Figuren."},
        {"five players", verdorben([](json& d) {
             // Two players and three copies make five. The copies also repeat a colour, but the
             // number of players is what must be reported.
             for (int i = 0; i < 3; ++i) d["spieler"].push_back(d["spieler"][0]);
         }),
         "Ein Spielstand braucht zwei bis vier Spieler."},
        {"colour to move not playing", verdorben([](json& d) { d["amZug"] = "BLAU"; }),
         "Die Farbe am Zug spielt im Spielstand nicht mit."},
        {"two pieces on one field", verdorben([](json& d) {
             // Orange's 37 is the same field of the track as green's 17. Positions are counted
             // from each player's own side, so equal numbers need not collide (both have a piece
             // on 2) and different ones can.
             d["spieler"][1]["felder"] = {13 + 24, 1, 2, 3};
         }),
         "Zwei Figuren stehen auf demselben Feld der Bahn."},
        {"a winner who has not finished", verdorben([](json& d) { d["rangliste"] = {"GRUEN"}; }),
         "Die Rangliste des Spielstands ist nicht moeglich."},
        {"network part not an object", verdorben([](json& d) { d["netz"] = "gastgeber"; }),
         fehlendesFeld},
        {"unknown role", imNetz(true, [](json& n) { n["rolle"] = "zuschauer"; }), unmoeglichesNetz},
        {"port 0", imNetz(true, [](json& n) { n["port"] = 0; }), unmoeglichesNetz},
        {"port beyond 65535", imNetz(false, [](json& n) { n["port"] = 65536; }), unmoeglichesNetz},
        {"port as text", imNetz(true, [](json& n) { n["port"] = "47800"; }), fehlendesFeld},
        {"a seat token too long",
         imNetz(true, [](json& n) { n["plaetze"][0] = std::string(65, 'A'); }), unmoeglichesNetz},
        {"a seat token as a number", imNetz(true, [](json& n) { n["plaetze"][0] = 7; }),
         fehlendesFeld},
        {"an empty seat token", imNetz(false, [](json& n) { n["platz"] = ""; }), unmoeglichesNetz},
        {"a joining machine without its token", imNetz(false, [](json& n) { n.erase("platz"); }),
         fehlendesFeld},
        {"an open roll of 0", imNetz(true, [](json& n) { n["augen"] = 0; }), unmoeglichesNetz},
        {"an open roll of 7", imNetz(true, [](json& n) { n["augen"] = 7; }), unmoeglichesNetz},
        {"an open roll as text", imNetz(true, [](json& n) { n["augen"] = "5"; }), fehlendesFeld},
        {"a code with a path in it", imNetz(true, [](json& n) { n["code"] = "../../etc/passwd"; }),
         unmoeglichesNetz},
        {"a host name with a command in it",
         imNetz(false, [](json& n) { n["host"] = "localhost; rm -rf ~"; }), unmoeglichesNetz},
        {"seventeen joining machines",
         imNetz(true, [](json& n) { n["plaetze"] = std::vector<std::string>(17, "A"); }),
         unmoeglichesNetz},
        {"a colour without its machine",
         imNetz(true, [](json& n) { n["maschinen"].erase("GRUEN"); }), unmoeglichesNetz},
        {"a machine for a colour not in the game",
         imNetz(true, [](json& n) { n["maschinen"]["BLAU"] = 1; }), unmoeglichesNetz},
        {"a machine without a token", imNetz(true, [](json& n) { n["maschinen"]["GRUEN"] = 3; }),
         unmoeglichesNetz},
        {"a machine below the host", imNetz(true, [](json& n) { n["maschinen"]["GRUEN"] = -1; }),
         unmoeglichesNetz},
        {"a roll of seven", zuege("60 70 20 3"), unlesbaresZugbuch},
        {"a roll of nought", zuege("60 0 20 3"), unlesbaresZugbuch},
        {"a piece beyond the fourth", zuege("64 60 20 3"), unlesbaresZugbuch},
        {"a word of three signs", zuege("600 60 20 3"), unlesbaresZugbuch},
        {"two spaces", zuege("60  60 20 3"), unlesbaresZugbuch},
        {"the rolls as a list", imZugbuch([](json& z) { z["zuege"] = {6, 0}; }), fehlendesFeld},
        {"no start", imZugbuch([](json& z) { z.erase("anfang"); }), fehlendesFeld},
        {"a start of three players",
         imZugbuch([](json& z) { z["anfang"]["felder"].push_back({0, 1, 2, 3}); }),
         unlesbaresZugbuch},
        {"a start with a colour not in the game",
         imZugbuch([](json& z) { z["anfang"]["amZug"] = "BLAU"; }), unlesbaresZugbuch},
        {"a start the rules cannot reach",
         imZugbuch([](json& z) { z["anfang"]["felder"][0] = {0, 0, 2, 3}; }),
         "Zwei Figuren eines Spielers stehen auf demselben Feld."},
        {"a choice where the roll asks none", zuege("60 60 20 30"), unpassenderZug},
        {"no choice where the roll asks", zuege("6 60 20 3"), unpassenderZug},
        {"a choice that is no candidate", zuege("60 61 20 3"), unpassenderZug},
        {"a log one roll short", zuege("60 60 20"),
         "Das Zugbuch des Spielstands fuehrt nicht zu seinem Spiel."},
        {"a log that leads elsewhere", zuege("60 60 30 3"),
         "Das Zugbuch des Spielstands fuehrt nicht zu seinem Spiel."},
        {"a log beyond its limit", zuege(einsen(logic::zugbuchGrenze + 1)),
         "Das Zugbuch ist laenger als erlaubt."},
        {"machines as a list",
         imNetz(true,
                [](json& n) {
                    // Neither element is a pair led by a string, so this becomes the array [0, 2]
                    // and not an object keyed by colour.
                    n["maschinen"] = {0, 2};
                }),
         fehlendesFeld},
    };
}

// Asks the parser alone, without a file, and compares the whole message. Reaching the line after
// ausJson means the text was taken, which is a failure too.
TEST_F(SpielstandDatei, EveryBrokenTextIsRefusedWithItsReason) {
    for (const Kaputt& k : kaputteTexte()) {
        SCOPED_TRACE(k.fall);
        try {
            spielstand::ausJson(k.text);
            ADD_FAILURE() << "accepted";
        } catch (const gameException& e) {
            EXPECT_STREQ(e.getMessage(), k.meldung);
        }
    }
}

// What the player sees: no save offered, one line naming file and reason, the file kept
// aside, and a new game saved and offered again.
void erwarteBeiseitegelegt(const fs::path& datei, const fs::path& defekt, const char* meldung) {
    ::testing::internal::CaptureStderr();
    // Only this call runs while stderr is captured, so the single line counted below comes from
    // loading and not from the save that follows.
    EXPECT_FALSE(spielstand::lade().has_value());
    const std::string ausgabe = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(ausgabe.find(datei.string()), std::string::npos) << ausgabe;
    EXPECT_NE(ausgabe.find(meldung), std::string::npos) << ausgabe;
    EXPECT_NE(ausgabe.find(defekt.string()), std::string::npos) << ausgabe;
    EXPECT_EQ(std::count(ausgabe.begin(), ausgabe.end(), '\n'), 1) << ausgabe;
    // symlink_status looks at the entry itself. A plain exists would follow a link and report on
    // its target, which says nothing about whether the link was moved.
    EXPECT_FALSE(fs::exists(fs::symlink_status(datei)));
    EXPECT_TRUE(fs::exists(fs::symlink_status(defekt)));

    // A broken save must not block the next game: the name is free again, and saving and loading
    // work as if nothing had been there.
    ASSERT_TRUE(spielstand::speichere(beispiel()));
    const auto neu = spielstand::lade();
    ASSERT_TRUE(neu.has_value());
    EXPECT_EQ(*neu, beispiel());
}

TEST_F(SpielstandDatei, ABrokenSaveIsMovedAsideAndANewGameSavesAgain) {
    for (const Kaputt& k : kaputteTexte()) {
        SCOPED_TRACE(k.fall);
        fs::create_directories(ordner());
        // Without this the file set aside in the round before would still hold the name, and the
        // next one would go to spielstand.defekt.2.json. The good save left by that round is
        // simply overwritten.
        fs::remove(defekt());
        schreibeText(datei(), k.text);
        erwarteBeiseitegelegt(datei(), defekt(), k.meldung);
        EXPECT_EQ(liesText(defekt()), k.text);
    }
}

TEST_F(SpielstandDatei, WhatIsNoRegularFileIsMovedAsideUnopened) {
    const char* const keineDatei = "Der Spielstand ist keine gewoehnliche Datei.";
    // Each function puts something other than a regular file at the path of the save. The link
    // leads to a perfectly good save and is refused all the same; the FIFO would leave a plain
    // open for reading waiting for a writer, so the kind has to be checked first.
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> faelle = {
        {"folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"link to a good save",
         [this](const fs::path& p) {
             schreibeText(wurzel / "ziel.json", spielstand::alsJson(beispiel()));
             fs::create_symlink(wurzel / "ziel.json", p);
         }},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const auto& [fall, lege] : faelle) {
        SCOPED_TRACE(fall);
        fs::create_directories(ordner());
        // remove_all, because a round may leave a folder under the second name, and the next case
        // needs both names free. For a link it removes the link and not its target.
        fs::remove_all(datei());
        fs::remove_all(defekt());
        lege(datei());
        erwarteBeiseitegelegt(datei(), defekt(), keineDatei);
    }
    EXPECT_TRUE(fs::is_regular_file(wurzel / "ziel.json"));  // a link's target is left alone
}

TEST_F(SpielstandDatei, AnEarlierBrokenSaveIsNeverReplaced) {
    fs::create_directories(ordner());
    schreibeText(defekt(), "erster");
    schreibeText(datei(), "zweiter");
    // The first name is taken, so the number 2 goes into the next one. The helper searches for the
    // message as a part of the line, which is why two words are enough here.
    erwarteBeiseitegelegt(datei(), ordner() / "spielstand.defekt.2.json", "kein JSON");
    EXPECT_EQ(liesText(defekt()), "erster");
    EXPECT_EQ(liesText(ordner() / "spielstand.defekt.2.json"), "zweiter");
}

TEST_F(SpielstandDatei, AnUnreadableSaveIsMovedAside) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    fs::create_directories(ordner());
    schreibeText(datei(), spielstand::alsJson(beispiel()));
    // Takes away the right to open the file but not to rename it, since renaming depends on the
    // folder's permissions. That is why it can still be moved aside.
    fs::permissions(datei(), fs::perms::none);
    erwarteBeiseitegelegt(datei(), defekt(), "Der Spielstand ist nicht lesbar.");
}

// A folder that cannot be made (here a file stands where it should be): one line, once,
// and every later save fails quietly.
TEST_F(SpielstandDatei, AnUnwritableFolderIsReportedOnce) {
    schreibeText(wurzel / "state", "kein Ordner");
    ::testing::internal::CaptureStderr();
    for (int zug = 0; zug < 3; ++zug) EXPECT_FALSE(spielstand::speichere(beispiel()));
    const std::string ausgabe = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(ausgabe.begin(), ausgabe.end(), '\n'), 1) << ausgabe;
    EXPECT_NE(ausgabe.find(ordner().string()), std::string::npos) << ausgabe;
    EXPECT_EQ(liesText(wurzel / "state"), "kein Ordner");
}

// ---------------------------------------------------------------- the owner of the save

// Another running copy: a lock of its own on the file beside the save.
struct AndererBesitzer {
    explicit AndererBesitzer(const fs::path& ordner) {
        fs::create_directories(ordner);
        fd = open((ordner / "spielstand.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    // Closing the only descriptor gives up the lock, so the end of the object's scope is the
    // moment the other copy quits.
    ~AndererBesitzer() { close(fd); }
    int fd = -1;
};

const char* const anderesFensterZeile =
    "Ein anderes Fenster spielt schon; dieses Spiel wird nicht gespeichert.\n";

// A copy that finds the save owned reads, writes, moves aside and removes nothing, and
// says so once; after the owner has gone, the next copy owns it and clears up what a
// killed save left.
TEST_F(SpielstandDatei, OnlyTheOwnerOfTheSaveTouchesIt) {
    fs::create_directories(ordner());
    schreibeText(datei(), "kein JSON, aber nicht meiner");
    const fs::path rest = ordner() / ".spielstand.json.Ab12Cd";
    schreibeText(rest, "halb");
    {
        // Owns the save until the closing brace of this block; the code after it relies on the
        // lock being free again.
        AndererBesitzer erster(ordner());
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(spielstand::uebernimm());
        EXPECT_TRUE(spielstand::anderesFenster());
        EXPECT_FALSE(spielstand::lade().has_value());
        EXPECT_FALSE(spielstand::speichere(beispiel()));
        spielstand::entferne();
        // Compares the complete output of all five calls, so a second notice or any other line
        // would fail, not just a wrong wording.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), anderesFensterZeile);
        EXPECT_EQ(liesText(datei()), "kein JSON, aber nicht meiner");
        EXPECT_TRUE(fs::exists(rest));
        EXPECT_FALSE(fs::exists(defekt()));
    }
    ::testing::internal::CaptureStderr();
    // Taking over succeeds now and removes the leftover at once, before anything is loaded. The
    // bad save itself stays until lade finds it unusable.
    EXPECT_TRUE(spielstand::uebernimm());
    EXPECT_FALSE(spielstand::anderesFenster());
    EXPECT_FALSE(fs::exists(rest));
    EXPECT_FALSE(spielstand::lade().has_value());  // now the owner moves the bad one aside
    const std::string ausgabe = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(ausgabe.find("ist unbrauchbar"), std::string::npos) << ausgabe;
    EXPECT_EQ(liesText(defekt()), "kein JSON, aber nicht meiner");
    ASSERT_TRUE(spielstand::speichere(beispiel()));
    EXPECT_EQ(spielstand::lade(), beispiel());
    // A third copy now finds this one the owner.
    const int dritter = open((ordner() / "spielstand.lock").c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_NE(flock(dritter, LOCK_EX | LOCK_NB), 0);
    close(dritter);
}

// What start-up says about a state folder it cannot use: one line that tells the truth,
// and no save called unusable where none is to be seen.
TEST_F(SpielstandDatei, EachProblemOfTheFolderIsNamedTruly) {
    // A single name of 300 characters is already beyond the 255 bytes that common file systems
    // allow, so the path fails whatever the root folder is called.
    const std::string zuLang = "/" + std::string(300, 'x') + "/" + std::string(300, 'y');
    const struct {
        const char* fall;
        // Prepares the obstacle below the folder it is given and returns the path for
        // XDG_STATE_HOME.
        std::function<std::string(const fs::path&)> lege;  // the XDG_STATE_HOME to use
        std::string zeile;                                 // what the line must say
        // Set where the case rests on a refused permission, which root would not meet.
        bool nurOhneRoot;
    } faelle[] = {
        {"the state folder is a file",
         [](const fs::path& w) {
             schreibeText(w / "state", "kein Ordner");
             return (w / "state").string();
         },
         " ist kein Ordner; das Spiel geht ohne Speichern weiter.", false},
        {"the game's folder is a file",
         [](const fs::path& w) {
             fs::create_directories(w / "state");
             schreibeText(w / "state" / "brettspiel", "kein Ordner");
             return (w / "state").string();
         },
         "/state/brettspiel ist kein Ordner;", false},
        {"a path too long", [&](const fs::path& w) { return w.string() + zuLang; },
         "der Pfad ist zu lang; das Spiel geht ohne Speichern weiter.", false},
        {"a folder that cannot be entered",
         [](const fs::path& w) {
             fs::create_directories(w / "state" / "brettspiel");
             // Closes the parent and not the game's folder, so even looking for the save below it
             // is refused.
             fs::permissions(w / "state", fs::perms::none);
             return (w / "state").string();
         },
         "keine Berechtigung; das Spiel geht ohne Speichern weiter.", true},
        {"another copy owns the save",
         [](const fs::path& w) { return (w / "state").string(); }, anderesFensterZeile, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        if (f.nurOhneRoot && geteuid() == 0) continue;  // root enters every folder
        // The distance from the start of the array is the index of the case, 0 to 4, so each case
        // gets a folder of its own and finds nothing left by the one before.
        const fs::path w = wurzel / std::to_string(&f - faelle);
        fs::create_directories(w);
        const std::string state = f.lege(w);
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        std::unique_ptr<AndererBesitzer> besitzer;
        // The expected line also marks the case that needs a rival. It must hold the lock before
        // uebernimm runs and keep it to the end of the round, hence the pointer declared outside
        // this block. The broken save is laid down so that a copy which is not the owner could be
        // caught calling it unusable.
        if (f.zeile == anderesFensterZeile) {
            besitzer = std::make_unique<AndererBesitzer>(state + "/brettspiel");
            schreibeText(state + "/brettspiel/spielstand.json", "kaputt");
        }
        ::testing::internal::CaptureStderr();
        // The result is not looked at, since the cases are judged by what is printed. Taking over,
        // loading and saving all meet the same problem, and together they may print one line only.
        spielstand::uebernimm();
        EXPECT_FALSE(spielstand::lade().has_value());
        EXPECT_FALSE(spielstand::speichere(beispiel()));
        const std::string ausgabe = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(ausgabe.begin(), ausgabe.end(), '\n'), 1) << ausgabe;
        EXPECT_NE(ausgabe.find(f.zeile), std::string::npos) << ausgabe;
        // "unbrauchbar" belongs to a save that was read and rejected, and "File exists" is the
        // system's own text for a name already taken. Either would mislead a player whose folder
        // is the real problem.
        EXPECT_EQ(ausgabe.find("unbrauchbar"), std::string::npos) << ausgabe;
        EXPECT_EQ(ausgabe.find("File exists"), std::string::npos) << ausgabe;
        std::error_code egal;
        // Gives back the rights taken by the case above so that the temporary folder can be
        // emptied. The error code keeps this from throwing where no "state" was made, as with the
        // path that is too long.
        fs::permissions(w / "state", fs::perms::owner_all, fs::perm_options::add, egal);
    }
}

}  // namespace
