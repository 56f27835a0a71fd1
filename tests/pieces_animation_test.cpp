/*
 * Plays moves of a real game through the piece animator and checks, frame by frame, when pieces
 * change field, blink, grow or shrink. A test builds a Partie, then a Brett that gives the
 * animator one view per piece, then hands over a move result and lets the animator draw; spiele
 * does the drawing where changes have to be logged. The effect flags are static members of
 * Figuranimation and the scene request is Board::make, so tests share them and the fixture resets
 * them first. An ordinary step to the next field takes 16 frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "pieces/figurAnimation.h"
#include "pieces/gamefigur.h"
#include "tests/pieces_spiel_test.h"
#include "tests/support/gl_window.h"

using gamefigur::GameFigur;
using logic::BLAU;
using logic::GRUEN;
using logic::SCHWARZ;
using Wechsel = std::vector<std::pair<int, int>>;  // (frame, new value)

namespace {

class AnimationTest : public ::testing::Test {
protected:
    // The window comes first so that a GL context exists when GameFigur::init runs. The flags and
    // Board::make outlive a single test, so a value left by an earlier one could start an effect
    // or pass for a result here.
    void SetUp() override {
        testsupport::ensureGlWindow();
        GameFigur::init();
        Figuranimation::zeichnet = Figuranimation::grow = Figuranimation::shrink = false;
        Board::make = NONE;
    }
    // Clears the three flags again so that a test ending in mid-effect hands none on; Board::make
    // is left as it is.
    void TearDown() override {
        Figuranimation::zeichnet = Figuranimation::grow = Figuranimation::shrink = false;
    }
};

// The views of every piece of the current game, handed over player by player.
struct Brett {
    // Reads the pieces from the global spiel, so a Partie has to exist first. A colour missing
    // from farben gets no view at all, which lets a test play a move whose victim is not shown. A
    // hoehe of 0 starts the pieces flat for the grow effect.
    explicit Brett(float hoehe = 1.0f,
                   std::vector<logic::Farbe> farben = {GRUEN, BLAU, logic::ORANGE, SCHWARZ}) {
        for (int p = 0; p < spiel->getPlayerCount(); ++p) {
            for (int k = 0; k < 4; ++k) {
                logic::Figur* f = spiel->getFigurFromPlayer(p, k);
                if (std::find(farben.begin(), farben.end(), f->getFarbe()) == farben.end())
                    continue;
                auto* g = new GameFigur(f);
                g->setGrow(hoehe);
                sicht[f] = g;
                // The animator owns g from here on; sicht keeps a plain pointer that must not be
                // used once the animator has given the piece up.
                animator.setvectorGF(g);
            }
        }
    }
    // Throws std::out_of_range for a piece without a view, so asking for a colour that was left
    // out fails loudly.
    GameFigur* operator[](logic::Figur* f) { return sicht.at(f); }
    // The order follows the map's pointer keys, not player or slot, so callers can only treat all
    // pieces alike.
    std::vector<GameFigur*> alle() const {
        std::vector<GameFigur*> v;
        for (const auto& [f, g] : sicht) v.push_back(g);
        return v;
    }

    Figuranimation animator;
    std::map<logic::Figur*, GameFigur*> sicht;  // owned by the animator
};

// What happened, frame by frame, to the watched pieces and to the scene's request.
struct Lauf {
    // One list per watched piece, in the order of the figuren given to spiele; an empty list means
    // that nothing changed.
    std::vector<Wechsel> positionen;
    std::vector<Wechsel> effekte;
    int wechselBild = 0;  // first frame that requested SWITCHPLAYER
};

// Draws bilder frames and logs only changes against the last value seen, starting from the state
// before the first draw. A piece going from 4 to 5 in the 16th frame gives the single entry {16,
// 5}.
Lauf spiele(Figuranimation& animator, const std::vector<GameFigur*>& figuren, int bilder) {
    Lauf lauf{std::vector<Wechsel>(figuren.size()), std::vector<Wechsel>(figuren.size()), 0};
    std::vector<int> position, effekt;
    for (GameFigur* g : figuren) {
        position.push_back(g->getRelativePosition());
        effekt.push_back(g->isAnimated());
    }
    for (int bild = 1; bild <= bilder; ++bild) {
        animator.draw(1);
        for (std::size_t i = 0; i < figuren.size(); ++i) {
            if (figuren[i]->getRelativePosition() != position[i]) {
                position[i] = figuren[i]->getRelativePosition();
                lauf.positionen[i].push_back({bild, position[i]});
            }
            if (figuren[i]->isAnimated() != effekt[i]) {
                effekt[i] = figuren[i]->isAnimated();
                lauf.effekte[i].push_back({bild, effekt[i]});
            }
        }
        // Frames count from 1, so 0 can stand for no request. A SWITCHPLAYER already waiting
        // before the call would be logged as frame 1. In the frame of the request zeichnet must
        // already be down.
        if (Board::make == SWITCHPLAYER && lauf.wechselBild == 0) {
            lauf.wechselBild = bild;
            EXPECT_FALSE(Figuranimation::zeichnet);
        }
    }
    return lauf;
}

TEST_F(AnimationTest, GrowRaisesOnePieceAFrameAndHoldsEverythingElse) {
    piecestest::Partie partie({GRUEN, BLAU});
    Brett brett(0.0f);
    std::unique_ptr<logic::ZugErgebnis> frage(spiel->ziehe(6, nullptr));
    brett.animator.animateZugErgebnis(frage.get());
    Figuranimation::grow = true;

    // A step of 0 draws without advancing, so the heights stay at zero however often it is
    // repeated.
    for (int i = 0; i < 5; ++i) brett.animator.draw(0);
    for (GameFigur* g : brett.alle()) EXPECT_EQ(g->getGrow(), 0.0f);

    int bilder = 0;
    // The summed height shows that a frame adds 0.1 over all pieces together, not 0.1 to each. The
    // limit of 200 ends the loop if grow is never cleared.
    while (Figuranimation::grow && bilder < 200) {
        float vorher = 0, nachher = 0;
        for (GameFigur* g : brett.alle()) vorher += g->getGrow();
        brett.animator.draw(1);
        for (GameFigur* g : brett.alle()) {
            nachher += g->getGrow();
            EXPECT_EQ(g->getBlinkt(), 0);
        }
        ++bilder;
        if (Figuranimation::grow) {
            EXPECT_NEAR(nachher - vorher, 0.1f, 1e-4);
        }
    }
    // Two colours make 8 pieces, each needs ten steps of 0.1, and one more frame clears grow: 81.
    EXPECT_EQ(bilder, 8 * 10 + 1);
    for (GameFigur* g : brett.alle()) EXPECT_EQ(g->getGrow(), 1.0f);

    // The offer was handed over before growing began, yet its blinking starts only in the first
    // frame after it.
    brett.animator.draw(1);
    EXPECT_EQ(brett[partie.figur(GRUEN, 0)]->getBlinkt(), 1);
}

TEST_F(AnimationTest, ShrinkFlattensAllTogetherThenAsksForTheMenuUnlessAnotherActionWaits) {
    // With NONE waiting the shrink asks for MENUE, but an END that is already set must survive it.
    for (const auto& [vorher, nachher] : {std::pair{NONE, MENUE}, std::pair{END, END}}) {
        piecestest::Partie partie({GRUEN, BLAU});
        Brett brett;
        const std::vector<GameFigur*> figuren = brett.alle();
        Board::make = vorher;
        Figuranimation::shrink = true;
        // All pieces are flat in frame 21 and frame 22 ends the effect. The views are read only
        // inside this loop, because they belong to the animator and may be gone once the shrink is
        // over.
        for (int bild = 1; bild <= 21; ++bild) {
            brett.animator.draw(1);
            for (GameFigur* g : figuren) EXPECT_EQ(g->isScale(), bild == 21) << bild;
            EXPECT_TRUE(Figuranimation::shrink);
        }
        brett.animator.draw(1);
        EXPECT_FALSE(Figuranimation::shrink);
        EXPECT_EQ(Board::make, nachher);
    }
}

// With no pieces there is nothing to wait for, so one draw ends either effect, and the shrink
// still asks for the menu.
TEST_F(AnimationTest, AnEmptyAnimatorTreatsThePiecesAsGone) {
    Figuranimation leer;
    Figuranimation::grow = true;
    leer.draw(1);
    EXPECT_FALSE(Figuranimation::grow);
    Figuranimation::shrink = true;
    leer.draw(1);
    EXPECT_FALSE(Figuranimation::shrink);
    EXPECT_EQ(Board::make, MENUE);
}

TEST_F(AnimationTest, LeavingAGameDuringAMoveReleasesTheTurn) {
    piecestest::Partie partie({GRUEN});
    logic::Figur* g0 = partie.figur(GRUEN, 0);
    Brett brett;
    std::unique_ptr<logic::ZugErgebnis> frage(spiel->ziehe(6, nullptr));
    Figuranimation::zeichnet = true;
    brett.animator.animateZugErgebnis(frage.get());
    for (int i = 0; i < 4; ++i) brett.animator.draw(1);
    std::unique_ptr<logic::ZugErgebnis> zug(spiel->ziehe(6, g0));
    brett.animator.animateZugErgebnis(zug.get());
    // Stops within the first step: the next test shows that a chosen piece needs about 25 frames
    // to reach its next field when it first has to finish blinking.
    for (int i = 0; i < 20; ++i) brett.animator.draw(1);

    Figuranimation::shrink = true;
    for (int i = 0; i < 30 && Figuranimation::shrink; ++i) brett.animator.draw(1);
    EXPECT_FALSE(Figuranimation::shrink);
    EXPECT_FALSE(Figuranimation::zeichnet);
    for (int i = 0; i < 40; ++i) brett.animator.draw(1);  // nothing left to touch
    EXPECT_EQ(Board::make, MENUE);
}

// All four GRUEN pieces are offered on a six; the answer comes five frames into a cycle.
TEST_F(AnimationTest, OfferedPiecesBlinkInStepAndWindDownBeforeTheChosenOneMoves) {
    piecestest::Partie partie({GRUEN});
    logic::Figur* g0 = partie.figur(GRUEN, 0);
    Brett brett;
    const std::vector<GameFigur*> figuren = brett.alle();
    std::unique_ptr<logic::ZugErgebnis> frage(spiel->ziehe(6, nullptr));
    ASSERT_EQ(frage->getErgebnis(), logic::ZUGFRAGE);
    Figuranimation::zeichnet = true;
    brett.animator.animateZugErgebnis(frage.get());
    for (int bild = 1; bild <= 29; ++bild) {
        brett.animator.draw(1);
        // A cycle has 12 frames, six at 1 and six at -1: frame 6 gives 1, frame 7 gives -1 and
        // frame 13 gives 1 again. For frame 29, 28 % 12 is 4, so the offer is answered in the
        // first half of a cycle.
        for (GameFigur* g : figuren)
            EXPECT_EQ(g->getBlinkt(), (bild - 1) % 12 < 6 ? 1 : -1) << bild;
    }

    std::unique_ptr<logic::ZugErgebnis> zug(spiel->ziehe(6, g0));
    brett.animator.animateZugErgebnis(zug.get());
    // Five frames into their cycle: eight more end it, the ninth lets the pieces go, and
    // only then does g0 take the 16 frames to its next field.
    const Lauf lauf = spiele(brett.animator, {brett[g0]}, 30);
    EXPECT_EQ(lauf.positionen[0].front(), (std::pair{9 + 16, 1}));
    for (GameFigur* g : figuren) EXPECT_EQ(g->getBlinkt(), 0);
}

TEST_F(AnimationTest, ANewRollLetsTheOfferWindDownWithoutAMove) {
    piecestest::Partie partie({GRUEN});
    Brett brett;
    const std::vector<GameFigur*> figuren = brett.alle();
    std::unique_ptr<logic::ZugErgebnis> frage(spiel->ziehe(6, nullptr));
    brett.animator.animateZugErgebnis(frage.get());
    for (int i = 0; i < 3; ++i) brett.animator.draw(1);
    std::unique_ptr<logic::ZugErgebnis> neu(spiel->ziehe(1, nullptr));
    ASSERT_EQ(neu->getErgebnis(), logic::NEUERVERSUCH);
    brett.animator.animateZugErgebnis(neu.get());
    // Sixty frames are enough for the cycle to run out and for a wrongly started step of 16 frames
    // to show.
    const Lauf lauf = spiele(brett.animator, figuren, 60);
    for (GameFigur* g : figuren) EXPECT_EQ(g->getBlinkt(), 0);
    for (const Wechsel& w : lauf.positionen) EXPECT_TRUE(w.empty());
    EXPECT_EQ(lauf.wechselBild, 0);
}

// Piece 1 of the colour comes out onto its start field with its piece 0 on 5 just ahead,
// then walks the given number of fields; the walk is played for that many frames.
Lauf laufUeberEigeneFigur(logic::Farbe farbe, int augen, int bilder) {
    piecestest::Partie partie({farbe});
    logic::Figur* vorne = partie.figur(farbe, 0);
    logic::Figur* laeufer = partie.figur(farbe, 1);
    partie.setze(vorne, 5);
    partie.ziehe(6, laeufer);
    EXPECT_EQ(laeufer->getRelativePosition(), 4);
    // Created between the two throws, so the view starts on 4 and only the second move is
    // animated.
    Brett brett;
    std::unique_ptr<logic::ZugErgebnis> zug = partie.ziehe(augen, laeufer);
    EXPECT_EQ(zug->getErgebnis(), logic::SETZEFIGUR);
    Figuranimation::zeichnet = true;
    brett.animator.animateZugErgebnis(zug.get());
    // Lauf holds plain numbers, so it stays usable after partie and brett are destroyed on return.
    return spiele(brett.animator, {brett[laeufer]}, bilder);
}

// GRUEN on its start field walks two fields over its own piece on 5.
TEST_F(AnimationTest, GreenRisesOntoAnOccupiedFieldAndSinksOffIt) {
    const Lauf lauf = laufUeberEigeneFigur(GRUEN, 2, 40);
    // Two steps of 16 frames: the effect starts on arrival at 5 and ends on arrival at 6, where
    // the turn also passes.
    EXPECT_EQ(lauf.positionen[0], (Wechsel{{16, 5}, {32, 6}}));
    EXPECT_EQ(lauf.effekte[0], (Wechsel{{16, true}, {32, false}}));
    EXPECT_EQ(lauf.wechselBild, 32);
}

// SCHWARZ on its start field walks three fields with its own piece right ahead on 5.
TEST_F(AnimationTest, BlackFadesOnTheSpotSkipsTheOccupiedFieldAndReappearsBeforeWalkingOn) {
    const Lauf lauf = laufUeberEigeneFigur(SCHWARZ, 3, 70);
    // The view jumps from 4 to 6 in frame 21, the effect ends in frame 42, and 14 more frames lead
    // to field 7, so the turn passes in frame 56.
    EXPECT_EQ(lauf.positionen[0], (Wechsel{{21, 6}, {42 + 14, 7}}));
    EXPECT_EQ(lauf.effekte[0], (Wechsel{{21, true}, {42, false}}));
    EXPECT_EQ(lauf.wechselBild, 56);
}

// GRUEN on 13 throws the BLAU piece on GRUEN's 15 with a two, also when BLAU has no views.
TEST_F(AnimationTest, TheThrownPieceTakesOffWhenTheMoverIsOneFieldAwayAndLandsFirst) {
    for (const bool mitOpfer : {true, false}) {
        SCOPED_TRACE(mitOpfer);
        piecestest::Partie partie({GRUEN, BLAU});
        logic::Figur* g0 = partie.figur(GRUEN, 0);
        logic::Figur* b0 = partie.figur(BLAU, 0);
        partie.setze(g0, 13);
        // BLAU enters the track ten fields after GRUEN, so its 5 is the same field as GRUEN's 15.
        partie.setze(b0, 5);
        partie.bisAmZug(GRUEN);
        Brett brett(1.0f, mitOpfer ? std::vector{GRUEN, BLAU} : std::vector{GRUEN});
        std::unique_ptr<logic::ZugErgebnis> zug = partie.ziehe(2, g0);
        ASSERT_EQ(zug->getErgebnis(), logic::RAUSSCHMISS);
        ASSERT_EQ(zug->getFigurSchmiss(), b0);
        Figuranimation::zeichnet = true;
        // Cleared so that spiele logs only a request made by this animation.
        Board::make = NONE;
        brett.animator.animateZugErgebnis(zug.get());

        std::vector<GameFigur*> beobachtet = {brett[g0]};
        if (mitOpfer) beobachtet.push_back(brett[b0]);
        const Lauf lauf = spiele(brett.animator, beobachtet, 40);
        EXPECT_EQ(lauf.positionen[0], (Wechsel{{16, 14}, {32, 15}}));
        if (mitOpfer) {
            // The victim takes off when g0 reaches 14 in frame 16 and flies for 15 frames, so it
            // lands in frame 31, one before g0 arrives.
            EXPECT_EQ(lauf.positionen[1], (Wechsel{{16 + 15, 0}}));
        }
        EXPECT_EQ(lauf.wechselBild, 32);
    }
}

// BLAU stands on GRUEN's start field; GRUEN's six brings g0 out over its home slots 1 to 3.
TEST_F(AnimationTest, APieceThrownOffTheStartFieldTakesOffWhileTheMoverIsOnHomeSlotThree) {
    piecestest::Partie partie({GRUEN, BLAU});
    logic::Figur* g0 = partie.figur(GRUEN, 0);
    logic::Figur* b0 = partie.figur(BLAU, 0);
    // Both colours enter the track on their own 4. GRUEN's start lies 30 fields past BLAU's on the
    // round of 40, so BLAU counts it as 34.
    partie.setze(b0, 34);
    partie.bisAmZug(GRUEN);
    Brett brett;
    std::unique_ptr<logic::ZugErgebnis> zug = partie.ziehe(6, g0);
    ASSERT_EQ(zug->getErgebnis(), logic::RAUSSCHMISS);
    Figuranimation::zeichnet = true;
    Board::make = NONE;
    brett.animator.animateZugErgebnis(zug.get());

    const Lauf lauf = spiele(brett.animator, {brett[g0], brett[b0]}, 80);
    EXPECT_EQ(lauf.positionen[0], (Wechsel{{16, 1}, {32, 2}, {48, 3}, {64, 4}}));
    // The flight starts as g0 reaches slot 3 in frame 48 and ends in frame 63, one before g0
    // stands on 4.
    EXPECT_EQ(lauf.positionen[1], (Wechsel{{48 + 15, 0}}));
    EXPECT_EQ(lauf.wechselBild, 64);
}

}  // namespace
