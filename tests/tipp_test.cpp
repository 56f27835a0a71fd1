#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/tipp.h"
#include "logic/logic.h"

// Why the hint names its move: each reason on a small board where it is the first that holds.
namespace {

using logic::GRUEN;
using logic::SCHWARZ;

int schwarzesFeldBei(int gruenFeld) {
    const int ort = logic::Spiel::getAbsolutePositionFromField(GRUEN, gruenFeld);
    for (int f = logic::startFeld; f <= logic::letztesBahnFeld; ++f)
        if (logic::Spiel::getAbsolutePositionFromField(SCHWARZ, f) == ort) return f;
    return -1;
}

struct Fall {
    const char* name;
    std::array<int, 4> gruen;    // Gruen to roll
    std::array<int, 4> schwarz;
    int augen;
    int gewaehlt;  // the field of Gruen's piece the hint names
    std::string grund;
};

TEST(Tipp, TheReasonIsTheFirstThatHoldsForTheMove) {
    const int vorDerZehn = schwarzesFeldBei(8);  // two fields behind Gruen's 10
    const Fall faelle[] = {
        {"throws", {10, 20, 0, 1}, {schwarzesFeldBei(13), schwarzesFeldBei(23), 0, 1}, 3, 20,
         "wirft Schwarz"},
        {"into the goal", {10, 42, 0, 1}, {0, 1, 2, 3}, 3, 42, "bringt eine Figur ins Ziel"},
        {"out of reach", {10, 30, 0, 1}, {vorDerZehn, 0, 1, 2}, 5, 10,
         "bringt eine Figur aus der Gefahr"},
        // Four fields on the hunter is still six behind: no way out of danger.
        {"still in reach", {10, 20, 0, 1}, {vorDerZehn, 0, 1, 2}, 4, 10, "ist der staerkste Zug"},
        {"the foremost", {10, 30, 0, 1}, {vorDerZehn, 0, 1, 2}, 5, 30,
         "bringt die vorderste Figur voran"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        logic::SpielStand stand;
        stand.spieler = {logic::SpielerStand{GRUEN, f.gruen, {}},
                         logic::SpielerStand{SCHWARZ, f.schwarz, {}}};
        for (logic::SpielerStand& s : stand.spieler) {  // the pool lists: home pieces first
            s.reihenfolge = {0, 1, 2, 3};
            std::stable_sort(s.reihenfolge.begin(), s.reihenfolge.end(), [&s](int a, int c) {
                return s.positionen[a] > logic::letztesHausFeld &&
                       s.positionen[c] <= logic::letztesHausFeld;
            });
        }
        logic::Spiel spiel(stand);
        const std::unique_ptr<logic::ZugErgebnis> frage(spiel.ziehe(f.augen, nullptr));
        ASSERT_NE(frage->auswahlMoeglichkeiten, nullptr);
        const std::vector<logic::Figur*>& auswahl = *frage->auswahlMoeglichkeiten;
        const logic::Figur* wahl = spiel.getFigurByColorAndRelativePosition(GRUEN, f.gewaehlt);
        ASSERT_NE(std::find(auswahl.begin(), auswahl.end(), wahl), auswahl.end());
        const logic::SpielStand vorher = spiel.getSpielStand();
        EXPECT_EQ(tipp::grund(spiel, f.augen, wahl, auswahl), f.grund);
        EXPECT_EQ(spiel.getSpielStand(), vorher);  // tried on a copy
    }
}

}  // namespace
