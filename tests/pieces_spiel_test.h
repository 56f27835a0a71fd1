#pragma once

// A real game as the global `spiel`, with pieces put on their fields by scripted rolls.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>

#include "app/shell.h"
#include "logic/logic.h"
#include "scene/board.h"

namespace piecestest {

class Partie {
public:
    // The first colour begins. A game of one colour keeps the turn with it.
    explicit Partie(std::initializer_list<logic::Farbe> farben) {
        delete spiel;
        spiel = new logic::Spiel();
        for (logic::Farbe f : farben) spiel->addSpieler(f);
        spiel->start(*farben.begin());
        Board::make = NONE;
    }
    ~Partie() {
        delete spiel;
        spiel = nullptr;
        Board::make = NONE;
    }
    Partie(const Partie&) = delete;
    Partie& operator=(const Partie&) = delete;

    logic::Figur* figur(logic::Farbe farbe, int index) const {
        for (int p = 0; p < spiel->getPlayerCount(); ++p) {
            logic::Figur* f = spiel->getFigurFromPlayer(p, index);
            if (f->getFarbe() == farbe) return f;
        }
        ADD_FAILURE() << "keine Farbe " << farbe;
        return nullptr;
    }

    // One roll of the active player; when the game asks, the answer is `wahl`.
    std::unique_ptr<logic::ZugErgebnis> ziehe(int wurf, logic::Figur* wahl) {
        std::unique_ptr<logic::ZugErgebnis> frage(spiel->ziehe(wurf, nullptr));
        const auto fall = frage->getErgebnis();
        if (fall != logic::ZUGFRAGE && fall != logic::SCHMEISSFRAGE) return frage;
        const auto& liste = *frage->auswahlMoeglichkeiten;
        EXPECT_NE(std::find(liste.begin(), liste.end(), wahl), liste.end())
            << "Figur nicht unter den Kandidaten";
        return std::unique_ptr<logic::ZugErgebnis>(spiel->ziehe(wurf, wahl));
    }

    // Lets the others pass with rolls of 2 until `farbe` moves; their pieces must not be able
    // to move by 2 (all at home, or a goal piece on 46 or 47).
    void bisAmZug(logic::Farbe farbe) {
        for (int i = 0; i < 12 && spiel->getAktiveFarbe() != farbe; ++i) {
            std::unique_ptr<logic::ZugErgebnis>(spiel->ziehe(2, nullptr));
        }
        ASSERT_EQ(spiel->getAktiveFarbe(), farbe);
        Board::make = NONE;
    }

    // Brings `f` out if it is at home and walks it to `ziel` with rolls of at most 5.
    void setze(logic::Figur* f, int ziel) {
        if (f->getRelativePosition() <= 3) {
            bisAmZug(f->getFarbe());
            ziehe(6, f);
        }
        while (f->getRelativePosition() < ziel) {
            bisAmZug(f->getFarbe());
            ziehe(std::min(5, ziel - f->getRelativePosition()), f);
        }
        ASSERT_EQ(f->getRelativePosition(), ziel);
        Board::make = NONE;
    }
};

}  // namespace piecestest
