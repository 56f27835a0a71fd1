#pragma once

#include <memory>
#include <vector>

#include "logic/logic.h"
#include "pieces/gamefigur.h"

// Holds the visible pieces of the running game and plays move results on them.
class Figuranimation {
public:
    static bool zeichnet;  // a move result is being chosen or shown
    static bool grow;      // the pieces grow in
    static bool shrink;    // the pieces shrink away

    Figuranimation() = default;
    ~Figuranimation();
    Figuranimation(const Figuranimation&) = delete;
    Figuranimation& operator=(const Figuranimation&) = delete;

    // Takes ownership of the piece view.
    void setvectorGF(gamefigur::GameFigur* gF);
    void setAktiveFiguren(logic::Figur* f);
    void setBlinkFiguren(logic::Figur* f);
    void animateZugErgebnis(logic::ZugErgebnis* ergebnis);
    void growFiguren();
    void shrinkFiguren();
    // Mode 1 advances the animations by one step, then draws; other modes only draw.
    void draw(int mode);
    // One step of the animations, without drawing.
    void advance();
    // The keyboard's focus ring on the visible piece of f; nothing if it has none.
    void zeichneFokus(const logic::Figur* f) const;
    // Pieces are walking back after a take-back; the choice waits for them.
    bool gehtZurueck() const { return !zurueckFiguren.empty(); }
    // The hint's ring on the visible piece of f; nothing if it has none.
    void zeichneTipp(const logic::Figur* f) const;
    // A move taken back: the rules engine already holds the state before it. Whatever is
    // shown stops; the pieces walk back to their fields (a thrown one from home), then the
    // question of the roll blinks again. zeichnet stays set until the walk is done.
    void nimmZurueck(const std::vector<logic::Figur*>& bewegt,
                     const std::vector<logic::Figur*>& kandidaten);
    // What draw() draws, piece by piece.
    std::vector<gamefigur::GameFigur::Bild> bild() const;

private:
    gamefigur::GameFigur* findeFigur(const logic::Figur* f) const;
    bool istFrei(logic::Farbe farbe, int position) const;
    void blinkeWeiter();
    void blinkeAus();
    void bewegeFiguren();
    void bewegeGeworfene(gamefigur::GameFigur* mover, gamefigur::GameFigur* geworfen);
    void entferneFiguren();
    void geheZurueck();

    std::vector<std::unique_ptr<gamefigur::GameFigur>> vGF;
    // Both refer to pieces in vGF.
    std::vector<gamefigur::GameFigur*> aktiveFiguren;
    std::vector<gamefigur::GameFigur*> blinkFiguren;
    std::vector<gamefigur::GameFigur*> zurueckFiguren;  // walking back after a take-back
    std::vector<logic::Figur*> blinkenDanach;  // the candidates, once they are back
    bool blinkt = false;
};
