// The frame draws the skybox behind the opaque pieces and fills only the inset's rectangle
// in the inset pass; both save pixels and must leave the picture as it was. The reference
// here is the frame's steps with nothing saved: each pass starts with the whole skybox, and
// the inset pass fills the whole window.
#include <GL/freeglut.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/overlay.h"
#include "app/shell.h"
#include "grafik/grafik.h"
#include "scene/board.h"
#include "tests/support/game_driver.h"

namespace {

using logic::BLAU;
using logic::GRUEN;
using logic::ORANGE;
using logic::SCHWARZ;

std::vector<unsigned char> bild(GLenum puffer = GL_BACK) {
    std::vector<unsigned char> pixel(static_cast<std::size_t>(width) * height * 3);
    glFinish();
    glReadBuffer(puffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

// The skybox as the scene has it: its faces drawn once more later fail the depth test.
void zeichneHimmel(const std::function<void()>& kamera) {
    grafik::sichere();
    kamera();
    b.createSkyBox();
    grafik::stelleWiederHer();
}

void hauptKamera() {
    grafik::blicke(xview, yview, zview, xat, yat, zat, 0.0f, 0.0f, -1.0f);
    grafik::drehe(xang, 1.0f, 0.0f, 0.0f);
    grafik::drehe(yang, 0.0f, 1.0f, 0.0f);
    grafik::drehe(zang, 0.0f, 0.0f, 1.0f);
}

// One frame as display() draws it, with the sky first in each pass and no scissor.
void referenzFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    grafik::farbe(1.0f, 1.0f, 1.0f);
    grafik::einheit();
    resolveRoll();
    wuerfelWuerfelt = diceObject.getThrowState();
    zeichneHimmel(insetCamera);
    grafik::sichere();
    drawShapes(1);
    grafik::stelleWiederHer();
    glClear(GL_DEPTH_BUFFER_BIT);
    drawInsetMask();
    grafik::farbe(1.0f, 1.0f, 1.0f);
    zeichneHimmel(hauptKamera);
    drawShapes(0);
    drawHinweise();
    updateInsetStage();
}

// The state the last frame reached drawn in full, as referenzFrame draws, without a step;
// the inset stands at the stage the frame drew, before its last step moved it on.
std::vector<unsigned char> vollBild(int insetStufe) {
    const int danach = pipFrameCount;
    pipFrameCount = insetStufe;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    grafik::farbe(1.0f, 1.0f, 1.0f);
    grafik::einheit();
    zeichneHimmel(insetCamera);
    grafik::sichere();
    zeichneSzene(1, scale_o);
    grafik::stelleWiederHer();
    glClear(GL_DEPTH_BUFFER_BIT);
    drawInsetMask();
    grafik::farbe(1.0f, 1.0f, 1.0f);
    zeichneHimmel(hauptKamera);
    zeichneSzene(0, scale_o);
    drawHinweise();
    pipFrameCount = danach;
    return bild();
}

int verschiedene(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

// Frames until two in a row show the same picture: the scene is at rest, and the last
// frame's picture is returned. Empty if it does not come to rest.
std::vector<unsigned char> bildInRuhe() {
    display();
    std::vector<unsigned char> vorher = bild();
    for (int i = 0; i < 200; ++i) {
        display();
        std::vector<unsigned char> jetzt = bild();
        if (verschiedene(vorher, jetzt) == 0) return jetzt;
        vorher = std::move(jetzt);
    }
    return {};
}

void erwarteGleichesBild(const std::string& szene) {
    SCOPED_TRACE(szene + " at " + std::to_string(width));
    const std::vector<unsigned char> spiel = bildInRuhe();
    ASSERT_FALSE(spiel.empty()) << "the scene did not come to rest";
    referenzFrame();
    const std::vector<unsigned char> referenz = bild();
    EXPECT_EQ(verschiedene(spiel, referenz), 0);
    int weiss = 0;  // the clear colour: what a pixel left unfilled would show
    for (std::size_t i = 0; i + 2 < spiel.size(); i += 3)
        weiss += spiel[i] == 255 && spiel[i + 1] == 255 && spiel[i + 2] == 255;
    EXPECT_LT(weiss, width * height / 100);
}

void fensterSeite(int seite) {
    glutReshapeFunc(reshape);
    glutDisplayFunc([] {});  // the test draws its frames itself
    glutReshapeWindow(seite, seite);
    for (int i = 0; i < 400 && width != seite; ++i) {
        glutMainLoopEvent();
        usleep(5000);  // the X server answers the resize request asynchronously
    }
    ASSERT_EQ(width, seite);
}

TEST(SceneBild, SavedPixelsLeaveThePictureAsItWas) {
    testsupport::startProgram();
    ASSERT_TRUE(testsupport::backToMenu());
    erwarteGleichesBild("menu");

    ASSERT_TRUE(testsupport::chooseAndStart({GRUEN, BLAU, ORANGE, SCHWARZ}));
    ASSERT_TRUE(testsupport::framesUntil([] { return Board::make == OPENBOARD; }, 400));
    testsupport::frames(40);
    ASSERT_EQ(b.getAngleBoardState(), 0);
    Board::make = NONE;  // held half open
    erwarteGleichesBild("board unfolding");
    Board::make = OPENBOARD;

    ASSERT_TRUE(testsupport::untilReadyToRoll());
    erwarteGleichesBild("board open, small inset");

    // All pieces at home: a five lets the player roll again and keeps the inset open.
    ASSERT_TRUE(testsupport::roll(5));
    ASSERT_EQ(ergebnis->getErgebnis(), logic::NEUERVERSUCH);
    ASSERT_TRUE(testsupport::untilInsetOpen());
    erwarteGleichesBild("inset open");
    fensterSeite(1000);
    erwarteGleichesBild("inset open");
    fensterSeite(600);

    testsupport::press('h');
    ASSERT_TRUE(testsupport::framesUntil([] { return Board::make == NONE; }, 400));
    erwarteGleichesBild("help, no inset");
}

// What the screen shows: the picture of the last frame shown, read back as it was swapped.
std::vector<unsigned char> aufDemSchirm;

// One frame; the screen must show the full drawing of the state it reached. Whether the
// frame showed a picture.
bool frameGezeigt() {
    const long vorher = gezeigteBilder;
    const int stufe = pipFrameCount;
    display();
    const bool gezeigt = gezeigteBilder != vorher;
    if (gezeigt) aufDemSchirm = bild();
    EXPECT_EQ(verschiedene(aufDemSchirm, vollBild(stufe)), 0)
        << "frame " << gezeigteBilder << (gezeigt ? " shown" : " not shown");
    return gezeigt;
}

// Frames, each checked, until ten in a row show nothing; how many showed a picture, or -1
// if the scene did not come to rest. A choice of piece is made as soon as the inset opens.
int gepruefteFramesBisRuhe() {
    int gezeigt = 0, ruhig = 0;
    for (int i = 0; i < 1500 && ruhig < 10; ++i) {
        if (b.getGameState() == figurChoice && pipFrameCount == pipFrameCountMax) {
            EXPECT_TRUE(testsupport::clickPiece(ergebnis->auswahlMoeglichkeiten->front()));
        }
        if (frameGezeigt()) {
            ++gezeigt;
            ruhig = 0;
        } else {
            ++ruhig;
        }
        if (testing::Test::HasFailure()) return -1;  // one picture's report is enough
    }
    return ruhig >= 10 ? gezeigt : -1;
}

TEST(SceneBild, FramesAfterARestAreTheFullDrawingOfTheirStep) {
    testsupport::startProgram();
    ASSERT_TRUE(testsupport::backToMenu());
    ASSERT_TRUE(testsupport::startGame({GRUEN, BLAU}));
    fensterZeichnen();
    aufDemSchirm = bild();
    EXPECT_GE(gepruefteFramesBisRuhe(), 0) << "waiting for the first roll";
    testsupport::frames(30);  // the rest

    // A six lets a piece out: the roll, the inset, the choice and the move.
    testsupport::press('6');
    EXPECT_GT(gepruefteFramesBisRuhe(), 30) << "roll and move";
    EXPECT_TRUE(testsupport::readyToRoll());
    bool draussen = false;
    for (int k = 0; k < 4; ++k)
        draussen |= spiel->getFigurFromPlayer(0, k)->getRelativePosition() == logic::startFeld;
    EXPECT_TRUE(draussen) << "no piece came out";

    // After a rest once more: the second player's roll, nothing to move, a new try.
    testsupport::frames(30);
    testsupport::press('2');
    EXPECT_GT(gepruefteFramesBisRuhe(), 10) << "a roll without a move";
}

}  // namespace
