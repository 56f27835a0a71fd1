/*
 * Plays whole seeded games, hands them to the store of finished games and checks what it lists
 * again. Because a seed replays to the same game, the tests keep no copies: they rebuild the
 * expected state from its seed and compare. The fixture points the store at a temporary folder,
 * into which the second test also writes files by hand.
 */
#include "app/partien.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "gtest/gtest.h"
#include "logic/exceptions.h"
#include "logic/logic.h"
#include "tests/support/temp_folder.h"

using namespace logic;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A game of green against orange played to its end with seeded rolls, each choice the first
// candidate; green is the computer at "mittel" and asked for a hint.
spielstand::Stand fertigePartie(unsigned saat) {
    Spiel spiel;
    spiel.addSpieler(GRUEN);
    spiel.addSpieler(ORANGE);
    spiel.start(GRUEN);
    std::mt19937 wuerfel(saat);
    while (spiel.getSiegerCount() < spiel.getPlayerCount()) {
        const int augen = std::uniform_int_distribution<int>(1, 6)(wuerfel);
        // A first call without a choice either moves or returns a question; then the same roll is
        // played again with the first candidate. `e` owns the candidates, so it has to outlive
        // that second call.
        std::unique_ptr<ZugErgebnis> e(spiel.ziehe(augen, nullptr));
        if (e->getErgebnis() == ZUGFRAGE || e->getErgebnis() == SCHMEISSFRAGE)
            delete spiel.ziehe(augen, e->auswahlMoeglichkeiten->front());
    }
    spielstand::Stand partie;
    // The stored position is the one the move log starts from, not the final one.
    partie.spiel = spiel.getZugbuch().anfang;
    partie.zugbuch = spiel.getZugbuch();
    partie.computerFarben[GRUEN] = true;
    partie.computerStufen[GRUEN] = computer::Stufe::mittel;
    partie.tippFarben[ORANGE] = true;
    return partie;
}

class PartienOrdner : public ::testing::Test {
protected:
    // Must run before any call into the store; the final 1 replaces a value already set in the
    // environment.
    void SetUp() override { setenv("XDG_STATE_HOME", (temp.path() / "state").c_str(), 1); }
    fs::path ordner() const { return temp.path() / "state" / "brettspiel" / "partien"; }
    // Throws if the folder does not exist yet, so call it only after a game was kept.
    std::size_t dateien() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(ordner()), fs::directory_iterator()));
    }

    testsupport::TempFolder temp{"partien-test"};
};

// Each game comes back as it was kept, newest first; the folder keeps the last 20, also when
// two games end in the same second.
TEST_F(PartienOrdner, KeepsTheLastTwentyNewestFirst) {
    EXPECT_EQ(partien::ordner(), ordner().string());
    EXPECT_TRUE(partien::lies().empty());
    const std::time_t anfang = 1800000000;
    for (int i = 0; i < 23; ++i) {
        const std::time_t ende = anfang + 60 * (i / 2);  // pairs in the same second
        ASSERT_TRUE(partien::merke(fertigePartie(static_cast<unsigned>(i)), ende)) << i;
    }
    EXPECT_EQ(dateien(), partien::hoechstens);
    const std::vector<partien::Partie> liste = partien::lies();
    ASSERT_EQ(liste.size(), partien::hoechstens);
    EXPECT_EQ(liste.front().stand, fertigePartie(22));
    // Seeds 2 and 3 share the second anfang + 60, yet only 3 survives: 23 games less 20 drops 0, 1
    // and 2, so ties go by order of keeping.
    EXPECT_EQ(liste.back().stand, fertigePartie(3));
    EXPECT_EQ(liste.front().datum.size(), 16u);
    EXPECT_GT(liste.front().datei, liste.back().datei);
}

// Creates no folders, so a game must have been kept first.
void schreibe(const fs::path& datei, const std::string& text) {
    std::ofstream(datei, std::ios::binary) << text;
}

json gueltig() {
    partien::Partie p{"", "2027-01-05 14:30", fertigePartie(7)};
    return json::parse(partien::alsJson(p));
}

// A broken or hostile file in the folder is left out of the list, and the others still show.
TEST_F(PartienOrdner, SkipsEveryBrokenFile) {
    ASSERT_TRUE(partien::merke(fertigePartie(1), 1800000000));
    json unfertig = gueltig();
    std::string zuege = unfertig["zugbuch"]["zuege"];
    // Cuts off the last move, leaving a game that stops short of its end.
    unfertig["zugbuch"]["zuege"] = zuege.substr(0, zuege.rfind(' '));
    json falscheFarbe = gueltig();
    falscheFarbe["spieler"][0]["farbe"] = "ROT";
    json fremdesDatum = gueltig();
    fremdesDatum["datum"] = "morgen\x1b[2J....";
    json verdrehteFarben = gueltig();
    std::swap(verdrehteFarben["spieler"][0], verdrehteFarben["spieler"][1]);
    const std::pair<const char*, std::string> kaputt[] = {
        {"kein-json", "partie: gruen gewinnt"},  {"leer", ""},
        {"unfertig", unfertig.dump()},           {"rot", falscheFarbe.dump()},
        {"datum", fremdesDatum.dump()},          {"verdreht", verdrehteFarben.dump()},
        {"riesig", std::string(70 * 1024, '{')},
    };
    for (const auto& [name, text] : kaputt)
        schreibe(ordner() / (std::string("partie-29990101-000000-") + name + ".json"), text);
    fs::create_directory(ordner() / "partie-29990101-000000-ordner.json");
    schreibe(ordner() / "partie-29990101-000000-gut.json", gueltig().dump());

    const std::vector<partien::Partie> liste = partien::lies();
    ASSERT_EQ(liste.size(), 2u);
    // Listed first although its inner date, 2027-01-05, is earlier than the kept game's: that date
    // does not decide the order.
    EXPECT_EQ(liste[0].datei, "partie-29990101-000000-gut.json");
    EXPECT_EQ(liste[0].stand, fertigePartie(7));
    EXPECT_EQ(liste[1].stand, fertigePartie(1));
    for (const auto& [name, text] : kaputt) {
        SCOPED_TRACE(name);
        // Parser errors too must surface as gameException.
        EXPECT_THROW(partien::ausJson(text), gameException);
    }
}

}  // namespace
