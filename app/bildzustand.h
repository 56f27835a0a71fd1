#pragma once

#include <array>
#include <vector>

#include "app/netzdeckel.h"
#include "app/overlay.h"
#include "computer/computer.h"
#include "pieces/gamefigur.h"

// Everything a frame's picture is drawn from, gathered in one place: two frames with equal
// states draw the same pixels, so a frame whose state equals the one on screen is not drawn.
// Whatever a frame comes to draw from must be added here, or it would not show at rest.
struct Bildzustand {
    int breite = 0, hoehe = 0;             // the window
    std::array<float, 9> kamera{};         // eye, look-at point, rotations
    float brettX = 0.0f, brettWinkel = 0.0f;
    std::vector<int> spielerFarben;        // the lid picture and its computer badges
    std::array<bool, 4> computerFarben{};
    std::array<computer::Stufe, 4> computerStufen{};  // the badges' levels
    bool weiterspielen = false;            // the lid's field of its own
    std::vector<netzdeckel::Eintrag> netzDeckel;  // the network game's field and panel
    std::vector<netzdeckel::Eintrag> partien;     // the list of finished games
    int deckelFokus = -1;                  // the keyboard's frame on the lid
    std::array<int, 2> kandidatFokus{-1, -1};  // the ring's piece: its colour and field
    std::array<int, 2> tipp{-1, -1};           // the hint's ring, alike
    std::array<float, 3> wuerfel{};
    std::vector<gamefigur::GameFigur::Bild> figuren;
    int insetStufe = 0;
    bool hilfe = false;                    // the help view hides the inset's mask
    bool rangliste = false;
    std::vector<int> sieger;
    float rangGroesseInset = 0.0f, rangGroesse = 0.0f;  // the inset pass draws before it grows
    std::vector<Hinweis> hinweise;
    bool schnell = false;                  // fast play's mark
    int nochmal = 0;  // the ranking's "Nochmal ansehen": 0 none, 1 shown, 2 in the frame

    bool operator==(const Bildzustand& o) const;
    bool operator!=(const Bildzustand& o) const { return !(*this == o); }
};

// The state the frame about to be drawn draws from; the ranking list's letters have grown
// to rangGroesseInset when the inset pass draws them.
Bildzustand bildzustand(float rangGroesseInset);
