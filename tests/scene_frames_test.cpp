// The scene driven frame by frame through the shell, the way the timer drives it.
#include <GL/freeglut.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/overlay.h"
#include "app/shell.h"
#include "grafik/grafik.h"
#include "pieces/figurAnimation.h"
#include "pieces/gamefigur.h"
#include "scene/board.h"
#include "tests/support/gl_window.h"
#include "texture/texture.h"

namespace {

// ---------------------------------------------------------------------------
// Driving the program

struct Camera {
    // Order matters to every expected array below: eye x, y, z at 0 to 2, look-at point at 3 to 5,
    // angles at 6 to 8.
    std::array<float, 9> v;
    static Camera now() { return {{xview, yview, zview, xat, yat, zat, xang, yang, zang}}; }
    // The comparison is exact, bit patterns of signed zero aside, so even a tiny step of the view
    // counts as a movement.
    bool operator==(const Camera& o) const { return v == o.v; }
};

std::ostream& operator<<(std::ostream& os, const Camera& c) {
    os << "eye (" << c.v[0] << ", " << c.v[1] << ", " << c.v[2] << ") at (" << c.v[3] << ", "
       << c.v[4] << ", " << c.v[5] << ") angles (" << c.v[6] << ", " << c.v[7] << ", " << c.v[8]
       << ")";
    return os;
}

// The index in the message tells which value is off: 4 is yat, 7 is yang. A tolerance of 0 demands
// exact equality, which the tests use where the view has to be set onto its target and not merely
// come near it.
void expectCamera(const Camera& c, std::array<float, 9> expected, float tolerance) {
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(c.v[i], expected[i], tolerance) << "index " << i << ", " << c;
}

// main's start-up: a new empty game, the first lid choice, the window, init. GLUT would
// deliver the first reshape when the window maps.
void startUp() {
    // The scene lives in globals that outlast a test, so each one used here is put back by hand.
    // Board::make is static and therefore needs its own reset beside the assignment of b.
    b = Board();
    Board::make = NONE;
    Figuranimation::zeichnet = Figuranimation::grow = Figuranimation::shrink = false;
    spielEnde = false;
    spielEndeDelay = 0;
    pipFrameCount = 0;
    xang = yang = zang = 0.0f;
    // fA and spiel are owning raw pointers. Each is deleted before it is replaced, so a pointer
    // kept from before startUp() dangles afterwards.
    delete fA;
    fA = new Figuranimation();
    delete spiel;
    spiel = new logic::Spiel();
    b.getNewBoxTexture();
    testsupport::ensureGlWindow();
    // The window has to exist before reshape() and init(), which work on its GL context. The size
    // is fixed because Rect, Frame and the pixel positions in the tests all assume 600 x 600.
    reshape(600, 600);
    // After this call Board::make is ZOOMTOBOX, so a test starts with the intro pending.
    init();
}

// Frames until done() holds after a frame; -1 if it does not within the limit.
int framesUntil(const std::function<bool()>& done, int limit = 1000) {
    // The condition is tested after drawing, so at least one frame runs even if it already holds,
    // and the result is then 1. A caller that ignores the result does not notice the limit being
    // reached.
    for (int n = 1; n <= limit; ++n) {
        display();
        if (done()) return n;
    }
    return -1;
}

// The count includes the frame that changes the action: if the third frame switches it, the result
// is 3. If another action is current at the call, the result is normally 1, which is why several
// tests ask for more than 1.
int framesWhile(boardaction action) {
    return framesUntil([action] { return Board::make != action; });
}

// The menu rectangles of the lid, in pixels of the 600-high window from its centre.
struct Rect {
    // y grows downward, as in GLUT's mouse coordinates. For the first colour field the centre is
    // 300 + (-95 - 51) / 2 = 227 across and 300 + (-72 - 29) / 2 = 250 down, the halves being cut
    // towards zero.
    int xmin, ymin, xmax, ymax;
    int centreX() const { return 300 + (xmin + xmax) / 2; }
    int centreY() const { return 300 + (ymin + ymax) / 2; }
};
// Indexed by the value of logic::Farbe when clicking and side by side with fieldHues in the lid
// test, so the three orders have to agree.
const Rect colourFields[4] = {
    {-95, -72, -51, -29}, {-44, -72, 0, -29}, {7, -72, 51, -29}, {56, -72, 100, -29}};
const Rect startField = {54, 25, 125, 72};

void click(const Rect& r) {
    mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, r.centreX(), r.centreY());
    mouse(GLUT_LEFT_BUTTON, GLUT_UP, r.centreX(), r.centreY());
}

// Waits for NONE and not for the end of MENUE, because the flight passes through INTOBOX before it
// comes to rest.
void introAndMenuFlight() {
    startUp();
    framesWhile(ZOOMTOBOX);
    Board::make = MENUE;
    framesUntil([] { return Board::make == NONE; });
}

// The fields can be hit only in the lid view, so introAndMenuFlight() has to come first. The
// players are chosen before the click on start.
void startGameFromTheLid(std::initializer_list<logic::Farbe> farben) {
    for (logic::Farbe f : farben) click(colourFields[f]);
    click(startField);
}

// From start-up to the first player's view with the board open.
void playOpeningSequence() {
    introAndMenuFlight();
    startGameFromTheLid({logic::GRUEN, logic::ORANGE});
    // The start click has already set ROLLTOSIDE, and each phase hands straight over to the next
    // up to SWITCHPLAYER, so the first NONE after a frame marks the end of the whole chain.
    framesUntil([] { return Board::make == NONE; });
}

struct SceneState {
    boardaction make;
    gameStates gameState;
    // 1 stands for the folded board, 2 for the open one and 0 for the time in between, as the
    // folding tests show.
    int angleState;
    Camera camera;
    bool operator==(const SceneState& o) const {
        return make == o.make && gameState == o.gameState && angleState == o.angleState &&
               camera == o.camera;
    }
};
SceneState sceneState() {
    return {Board::make, b.getGameState(), b.getAngleBoardState(), Camera::now()};
}

// The argument of draw() decides whether the running action advances. Call this in the middle of
// an action: at rest the check would pass even if draw(0) did advance.
void expectDrawZeroChangesNothing() {
    const SceneState before = sceneState();
    for (int i = 0; i < 3; ++i) b.draw(0);
    EXPECT_TRUE(sceneState() == before) << "during action " << before.make;
}

// ---------------------------------------------------------------------------
// Choreography

TEST(SceneFrames, IntroEndsOnItsHundredAndFirstFrameInTheMenuState) {
    startUp();
    EXPECT_EQ(Board::make, ZOOMTOBOX);
    EXPECT_FLOAT_EQ(zview, 20.0f);
    // One frame takes the scene into the intro, so that the following check meets a moving camera.
    // It has to be added to the 100 frames counted below.
    display();
    expectDrawZeroChangesNothing();

    EXPECT_EQ(framesWhile(ZOOMTOBOX), 100);  // plus the one above
    EXPECT_EQ(Board::make, NONE);
    EXPECT_EQ(b.getGameState(), mainMenu);
    // The intro may stop slightly off its target, hence 0.1; the flight to the menu is held to an
    // exact end elsewhere.
    expectCamera(Camera::now(), {-4, 3.5f, 0, -4, 0, 0, 0, 0, 0}, 0.1f);
    EXPECT_EQ(b.getAngleBoardState(), 1);
}

TEST(SceneFrames, RestartResetsViewAndStateButLoadsNothingAndStartsNoIntro) {
    startUp();
    framesWhile(ZOOMTOBOX);
    b.setGameState(figurChoice);
    // Each value differs from the one init(true) has to restore. xang is set as well because the
    // restart leaves the angles alone: the 7 must still be there at the end.
    xview = 1, yview = 2, zview = 3, xat = 4, yat = 5, zat = 6, xang = 7;
    GLuint before = 0, after = 0;
    // The two names enclose the restart. With a driver that hands out names in sequence they are
    // neighbours only if nothing in between took one: 12 and then 13, but 12 and 20 if seven
    // textures had been created.
    glGenTextures(1, &before);
    b.init(true);
    glGenTextures(1, &after);
    EXPECT_EQ(after, before + 1) << "textures were loaded";
    EXPECT_EQ(Board::make, NONE);
    EXPECT_EQ(b.getGameState(), mainMenu);
    expectCamera(Camera::now(), {-4, 3.5f, 0, -4, 0, 0, 7, 0, 0}, 0.0f);
}

TEST(SceneFrames, MenuFlightFromTheRulesSheetSnapsOntoTheMenuView) {
    startUp();
    framesWhile(ZOOMTOBOX);
    const Camera atSheet = Camera::now();
    Board::make = MENUE;
    display();  // the folded board passes straight on
    EXPECT_EQ(Board::make, INTOBOX);
    EXPECT_TRUE(Camera::now() == atSheet);

    // More than one frame shows that the camera flies and does not jump.
    EXPECT_GT(framesWhile(INTOBOX), 1);
    EXPECT_EQ(Board::make, NONE);
    EXPECT_EQ(b.getGameState(), mainMenu);
    // The zero tolerance is the point of the test: an accumulated rounding error left by the
    // flight would fail it.
    expectCamera(Camera::now(), {4, 3.5f, 0, 4, 0, 0, 0, 0, 0}, 0.0f);
}

// Keeps the order of the lines, so comparing the result with a list checks the number of lines as
// well as their wording.
std::vector<std::string> hinweisTexte() {
    std::vector<std::string> texte;
    for (const Hinweis& h : hinweisZeilen()) texte.push_back(h.text);
    return texte;
}

// The rules sheet after the intro and the one h shows are alike: the corner says in one line
// that any key leads on, and any key does, even one that elsewhere means something else.
TEST(SceneFrames, OnTheRulesSheetTheCornerSaysThatAnyKeyLeadsOnAndAnyKeyDoes) {
    const std::vector<std::string> weiter = {"Weiter mit einer beliebigen Taste"};
    startUp();
    display();
    EXPECT_TRUE(hinweisTexte().empty()) << "during the intro";
    framesWhile(ZOOMTOBOX);
    EXPECT_EQ(hinweisTexte(), weiter);
    const testsupport::Rgb tinte{26, 20, 15};
    // Beside the sheet, where the corner's lines stand in this view.
    EXPECT_GT(testsupport::pixelsNear(tinte, 30, 480, 0, 600, 600), 40);

    keyboard('#', 0, 0);  // on the lid it would start the tour
    EXPECT_EQ(Board::make, MENUE);
    // Stops on the frame that switches to INTOBOX, so the check that follows sees the first moment
    // of the flight and not its end.
    framesWhile(MENUE);
    EXPECT_TRUE(hinweisTexte().empty()) << "on the way to the lid";
    framesWhile(INTOBOX);
    EXPECT_TRUE(hinweisTexte().empty()) << "at the lid";

    keyboard('h', 0, 0);
    framesWhile(HELP);
    EXPECT_EQ(hinweisTexte(), weiter) << "shown with h";
    keyboard('x', 0, 0);
    EXPECT_EQ(Board::make, MENUE);
    // The flag has to fall together with the change to MENUE, before another frame is drawn.
    EXPECT_FALSE(helpMenu);
}

TEST(SceneFrames, OpeningSequenceFromTheLidToTheFirstPlayer) {
    introAndMenuFlight();
    startGameFromTheLid({logic::GRUEN, logic::ORANGE});
    // Every later block starts where the one before it stopped, so a wrong first action ends the
    // test at once.
    ASSERT_EQ(Board::make, ROLLTOSIDE);

    {
        SCOPED_TRACE("ROLLTOSIDE");
        display();
        expectDrawZeroChangesNothing();
        // With the frame drawn above, the roll takes 11 frames.
        EXPECT_EQ(framesWhile(ROLLTOSIDE), 10);
        EXPECT_EQ(Board::make, OUTOFBOX);
        EXPECT_EQ(b.getGameState(), none);
        EXPECT_FLOAT_EQ(xang, -50.0f);
        EXPECT_NEAR(xview, 2.0f, 1e-4f);
        EXPECT_NEAR(xat, 3.9f, 1e-4f);
        EXPECT_FLOAT_EQ(yang, 0.0f);  // the second phase never ran
    }
    {
        SCOPED_TRACE("OUTOFBOX");
        display();
        expectDrawZeroChangesNothing();
        // Again one frame was drawn before, so the slide out of the box takes 31 in all. The
        // flight back into the box is measured against the same number.
        EXPECT_EQ(framesWhile(OUTOFBOX), 30);
        EXPECT_EQ(Board::make, OPENBOARD);
        EXPECT_EQ(b.getAngleBoardState(), 1);
        EXPECT_NEAR(xview, 1.0f, 0.06f);
        EXPECT_NEAR(xat, 1.0f, 0.06f);
    }
    {
        SCOPED_TRACE("OPENBOARD");
        for (int frame = 1; frame <= 90; ++frame) {
            display();
            // The board reaches its open state on frame 90, yet the action stays OPENBOARD. It
            // takes a 91st frame, drawn below, to hand over to ROUNDUP.
            ASSERT_EQ(b.getAngleBoardState(), frame < 90 ? 0 : 2) << "frame " << frame;
            ASSERT_EQ(Board::make, OPENBOARD);
        }
        expectDrawZeroChangesNothing();
        // The pieces must not start to grow while the board is still opening; the flag rises with
        // the change to ROUNDUP.
        EXPECT_FALSE(Figuranimation::grow);
        display();
        EXPECT_EQ(Board::make, ROUNDUP);
        EXPECT_EQ(b.getAngleBoardState(), 2);
        EXPECT_TRUE(Figuranimation::grow);
        // The turn starts from exactly -360, a full turn, and ROUNDUP then runs it up to about
        // 180.
        EXPECT_FLOAT_EQ(yang, -360.0f);
        EXPECT_NEAR(xang, 0.0f, 1.01f);
        EXPECT_NEAR(xview, 0.0f, 0.06f);
        EXPECT_NEAR(xat, 0.0f, 0.11f);
    }
    {
        SCOPED_TRACE("ROUNDUP");
        display();
        expectDrawZeroChangesNothing();
        const int frames = framesWhile(ROUNDUP);
        // The bounds leave room for rounding in the summed steps, as the end of this phase depends
        // on values reached and not on a fixed count.
        EXPECT_GT(frames, 80);
        EXPECT_LT(frames, 95);
        EXPECT_EQ(Board::make, SWITCHPLAYER);
        EXPECT_GT(yang, 175.0f);
        EXPECT_LT(yang, 185.0f);
        EXPECT_NEAR(yview, 4.0f, 0.1f);
    }
    {
        SCOPED_TRACE("SWITCHPLAYER");
        EXPECT_GT(framesWhile(SWITCHPLAYER), 1);
        EXPECT_EQ(Board::make, NONE);
        // GRUEN was chosen on the lid and begins, so the angles are those of its row in the next
        // test: 290 and 55.
        expectCamera(Camera::now(), {0, 4, 0, 0, 0, 0, 290, 55, 0}, 0.1f);
        EXPECT_EQ(yang, 55.0f);  // angles are set onto the target
        EXPECT_EQ(xang, 290.0f);
    }
}

TEST(SceneFrames, SwitchPlayerReachesEachColoursView) {
    // The views lie a quarter turn apart: 55, 145, 235, 325.
    const struct {
        logic::Farbe farbe;
        float yang;
    } views[] = {
        {logic::GRUEN, 55}, {logic::BLAU, 145}, {logic::ORANGE, 235}, {logic::SCHWARZ, 325}};
    startUp();
    // startUp() ran once, outside the loop, so each turn begins at the view the previous colour
    // left behind. This covers the way from one player to the next as well as the end position.
    for (const auto& view : views) {
        SCOPED_TRACE(view.farbe);
        delete spiel;
        spiel = new logic::Spiel();
        for (logic::Farbe f : {logic::GRUEN, logic::BLAU, logic::ORANGE, logic::SCHWARZ})
            spiel->addSpieler(f);
        // Makes the colour under test the active one, which SWITCHPLAYER looks up to choose its
        // angle.
        spiel->start(view.farbe);
        Board::make = SWITCHPLAYER;
        int frames = 0;
        // Drives the board directly through draw(1), without the shell's frame around it, and
        // therefore needs its own limit against an action that never ends.
        while (Board::make == SWITCHPLAYER && frames < 500) {
            b.draw(1);
            ++frames;
        }
        EXPECT_LT(frames, 500);
        EXPECT_EQ(Board::make, NONE);
        EXPECT_EQ(yang, view.yang);
        EXPECT_EQ(xang, 290.0f);
        EXPECT_NEAR(xview, 0.0f, 0.1f);
        EXPECT_NEAR(yview, 4.0f, 0.1f);
        EXPECT_NEAR(zview, 0.0f, 0.1f);
    }
}

TEST(SceneFrames, SwitchPlayerWhileAMoveIsShownOnlyClearsTheAction) {
    startUp();
    framesWhile(ZOOMTOBOX);
    const Camera before = Camera::now();
    // Stands for a piece whose move is still being shown. The action is then dropped in a single
    // draw, and the exact comparison proves that the view did not begin to turn.
    Figuranimation::zeichnet = true;
    Board::make = SWITCHPLAYER;
    b.draw(1);
    EXPECT_EQ(Board::make, NONE);
    EXPECT_TRUE(Camera::now() == before) << Camera::now();
}

TEST(SceneFrames, AnActionOutsideTheTableAdvancesNothingButTheSceneIsDrawn) {
    startUp();
    display();
    for (int unknown : {-1, 14, 15, 20}) {
        SCOPED_TRACE(unknown);
        Board::make = static_cast<boardaction>(unknown);
        const Camera before = Camera::now();
        // Magenta marks untouched pixels: if the centre still has this colour after the pass,
        // nothing was drawn over it.
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        grafik::einheit();
        drawShapes(1);
        // The unknown value must also survive the pass, neither replaced by NONE nor by some other
        // action.
        EXPECT_EQ(Board::make, unknown);
        EXPECT_TRUE(Camera::now() == before);
        const testsupport::Rgb centre = testsupport::readPixel(300, 300);
        EXPECT_FALSE(centre.r == 255 && centre.g == 0 && centre.b == 255) << "nothing drawn";
    }
    // The clear colour belongs to the context that later tests share, so it must not stay magenta.
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
}

TEST(SceneFrames, EndCountdownShrinksThePiecesAndFoldsTheBoard) {
    playOpeningSequence();
    spielEnde = true;
    // The countdown fires on the 76th pass of drawShapes(), and a frame makes two of them: 38
    // times 2 is 76.
    EXPECT_EQ(framesUntil([] { return Board::make == END; }), 38);
    EXPECT_TRUE(Figuranimation::shrink);
    EXPECT_FALSE(spielEnde);

    // The fold waits for the pieces to be gone.
    const int shrinking = framesUntil([] { return !Figuranimation::shrink; });
    EXPECT_GT(shrinking, 1);
    // The board must still be fully open when the last piece has gone, which shows that shrinking
    // and folding do not overlap.
    EXPECT_EQ(b.getAngleBoardState(), 2);
    EXPECT_EQ(Board::make, END);

    const int folding = framesWhile(END);
    // The same length as the opening, which took 90 frames to move and one to hand over.
    EXPECT_EQ(folding, 91);
    EXPECT_EQ(Board::make, NONE);
    EXPECT_EQ(b.getAngleBoardState(), 1);
    // The end view looks straight down on the folded board.
    EXPECT_NEAR(xview, 1.0f, 0.1f);
    EXPECT_NEAR(yview, 3.5f, 0.1f);
    EXPECT_NEAR(xat, 1.0f, 0.1f);
    EXPECT_NEAR(yat, 0.0f, 0.1f);

    // m with the folded board: back into the box, which slides in from the table.
    Board::make = MENUE;
    display();
    EXPECT_EQ(Board::make, INTOBOX);
    // At least as many frames as the slide out of the box took. Fewer would mean that the box
    // jumped into place or that the slide was skipped.
    EXPECT_GE(framesWhile(INTOBOX), 31);
    EXPECT_EQ(b.getGameState(), mainMenu);
    expectCamera(Camera::now(), {4, 3.5f, 0, 4, 0, 0, 0, 0, 0}, 0.0f);
}

TEST(SceneFrames, MenueFromTheOpenBoardFoldsAndFliesBackToTheLid) {
    playOpeningSequence();
    Board::make = MENUE;
    for (int frame = 1; frame <= 90; ++frame) {
        display();
        // With the board open, MENUE has to fold it first. On a folded board the same action
        // passes on in its first frame, so the two cases differ by exactly these 90 frames.
        ASSERT_EQ(Board::make, MENUE) << "frame " << frame;
    }
    EXPECT_EQ(b.getAngleBoardState(), 1);
    display();
    EXPECT_EQ(Board::make, INTOBOX);
    expectDrawZeroChangesNothing();
    EXPECT_GE(framesWhile(INTOBOX), 31);
    EXPECT_EQ(Board::make, NONE);
    EXPECT_EQ(b.getGameState(), mainMenu);
    expectCamera(Camera::now(), {4, 3.5f, 0, 4, 0, 0, 0, 0, 0}, 0.0f);
}

// The tour's stage lives as long as the program, so this test also finishes its tour.
TEST(SceneFrames, TourResumesAtItsInterruptedStage) {
    startUp();
    framesWhile(ZOOMTOBOX);
    Board::make = ROUNDNROUND;
    // Only the third stage climbs above 15.
    ASSERT_GT(framesUntil([] { return yview > 17.0f; }), 0);
    Board::make = NONE;
    display();

    // Separates the two outcomes: a tour that starts over would stay near 10, while a resumed
    // third stage climbs and passes 11 within ten frames.
    yview = 10.0f;  // where the first stage would aim
    Board::make = ROUNDNROUND;
    for (int i = 0; i < 10; ++i) display();
    EXPECT_GT(yview, 11.0f) << "the tour started over";

    EXPECT_GT(framesWhile(ROUNDNROUND), 0);
    EXPECT_EQ(Board::make, MENUE);  // the board is folded
    EXPECT_NEAR(yview, 15.0f, 0.1f);
    EXPECT_NEAR(yang, 2.0f, 1.0f);

    // A finished tour starts again at its first stage.
    Board::make = ROUNDNROUND;
    for (int i = 0; i < 10; ++i) display();
    // The finished tour left the camera near 15 and the first stage pulls it down towards 10, so a
    // drop below 14.6 shows which stage is running.
    EXPECT_LT(yview, 14.6f);
    // Runs the second tour to its end, so that the next test to start one finds it at the first
    // stage.
    framesWhile(ROUNDNROUND);
}

// ---------------------------------------------------------------------------
// Pictures on screen

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    int background = -1;  // the most frequent coarse colour
    // Keeps the top three bits of each channel, which gives 512 classes. (200, 100, 40) becomes 6,
    // 3, 1 and so 6 * 64 + 3 * 8 + 1 = 409.
    static int coarse(testsupport::Rgb c) { return (c.r >> 5) << 6 | (c.g >> 5) << 3 | (c.b >> 5); }
    // Texture coordinate t = 0 addresses the first row.
    testsupport::Rgb at(double s, double t) const {
        // s = 1 would address one column past the end: with a width of 256 it gives 256 and is cut
        // to 255. Negative coordinates are not caught, and the picture must not be empty.
        const int x = std::min(w - 1, static_cast<int>(s * w));
        const int y = std::min(h - 1, static_cast<int>(t * h));
        const unsigned char* p = &rgb[3 * (static_cast<std::size_t>(y) * w + x)];
        return {p[0], p[1], p[2]};
    }
};

Picture loadPicture(const std::string& file) {
    // The file goes through the program's own loader and is read back from GL, so the pixels have
    // the same row order and colours as on the drawn surfaces. This needs a current context.
    GLuint name = texture::LoadTexture(file.c_str());
    Picture p;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &p.w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &p.h);
    p.rgb.resize(3 * static_cast<std::size_t>(p.w) * p.h);
    // Rows are packed without gaps. Under the default alignment of 4, a picture 150 wide would get
    // 452 bytes per row instead of 450 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!p.rgb.empty()) glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
    glDeleteTextures(1, &name);
    std::vector<int> count(512, 0);
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        ++count[Picture::coarse({p.rgb[i], p.rgb[i + 1], p.rgb[i + 2]})];
    // On a tie the lowest class wins. An empty picture gives 0 here and is sorted out by
    // agreement().
    p.background = static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
    return p;
}

// One main pass on its own (no inset, no swap), read back with its matrices.
struct Frame {
    std::vector<unsigned char> rgb;
    std::vector<float> depth;
    GLdouble model[16], projection[16];
    GLint view[4];
    // Window pixel, origin top left.
    testsupport::Rgb at(int x, int y) const {
        // glReadPixels delivers the bottom row first, so row 0 of the window is row 599 of the
        // buffer.
        const unsigned char* p = &rgb[3 * (static_cast<std::size_t>(599 - y) * 600 + x)];
        return {p[0], p[1], p[2]};
    }
    // Both corners belong to the area, so 0 to 9 covers ten pixels. The area must hold at least
    // one pixel, as their number is the divisor.
    testsupport::Rgb mean(int x0, int y0, int x1, int y1) const {
        long sum[3] = {0, 0, 0}, n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x, ++n) {
                const testsupport::Rgb c = at(x, y);
                sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
            }
        }
        return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n),
                static_cast<int>(sum[2] / n)};
    }
    // The world point seen at window pixel (x, y).
    std::array<double, 3> worldAt(int x, int y) const {
        std::array<double, 3> w{};
        // gluUnProject counts from the bottom left, hence the same flip as in at(); the halves aim
        // at the pixel's centre. Where nothing was drawn the depth is that of the far plane, and
        // the point lies there.
        gluUnProject(x + 0.5, 599 - y + 0.5, depth[static_cast<std::size_t>(599 - y) * 600 + x],
                     model, projection, view, &w[0], &w[1], &w[2]);
        return w;
    }
};

Frame renderMainPass() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    grafik::einheit();
    // The argument 0 keeps the action where it is, so a test can take several frames of the same
    // moment.
    drawShapes(0);
    Frame f;
    // Read after the pass, so this relies on drawShapes() leaving the camera's transformation on
    // the stack. worldAt() and agreement() are wrong if it does not.
    glGetDoublev(GL_MODELVIEW_MATRIX, f.model);
    glGetDoublev(GL_PROJECTION_MATRIX, f.projection);
    glGetIntegerv(GL_VIEWPORT, f.view);
    f.rgb.resize(600 * 600 * 3);
    f.depth.resize(600 * 600);
    // The pass was not swapped to the front, so its pixels are still in the back buffer.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 600, 600, GL_RGB, GL_UNSIGNED_BYTE, f.rgb.data());
    glReadPixels(0, 0, 600, 600, GL_DEPTH_COMPONENT, GL_FLOAT, f.depth.data());
    return f;
}

bool similar(testsupport::Rgb a, testsupport::Rgb b, int tolerance = 40) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// A picture lying flat in the world: the point of (s, t) = (0, 0) and the steps to s = 1, t = 1.
struct Placement {
    // The axes are whole edges and not unit vectors: for the lid, s = 0.5 lies 1.015 to the right
    // of the origin.
    std::array<double, 3> origin, sAxis, tAxis;
};

// A mirrored or turned picture scores far below 0.75; filtering keeps a right one near 0.85.
// The share of a grid of points of the placed picture, among those in view and off its
// background colour, that show the picture's own colour there. Skipping the background
// makes a mirrored or turned picture score low.
double agreement(const Frame& f, const Picture& p, const Placement& where) {
    if (p.rgb.empty()) return 0.0;  // the picture did not load
    const int grid = 48;
    int seen = 0, same = 0;
    for (int i = 0; i < grid; ++i) {
        for (int j = 0; j < grid; ++j) {
            // Samples the middle of each grid cell, from about 0.01 to 0.99, and so keeps off the
            // picture's edges, where filtering mixes in the neighbouring surface.
            const double s = (i + 0.5) / grid, t = (j + 0.5) / grid;
            double world[3], win[3];
            for (int k = 0; k < 3; ++k)
                world[k] = where.origin[k] + s * where.sAxis[k] + t * where.tAxis[k];
            gluProject(world[0], world[1], world[2], f.model, f.projection, f.view, &win[0],
                       &win[1], &win[2]);
            // Points out of view do not count against the picture, and they must not reach at(),
            // which does not check its range.
            if (win[0] < 0 || win[0] >= 600 || win[1] < 0 || win[1] >= 600) continue;
            if (Picture::coarse(p.at(s, t)) == p.background) continue;
            ++seen;
            // gluProject counts from the bottom and at() from the top, so y is flipped here and
            // flipped back inside at().
            const int x = static_cast<int>(win[0]), y = 599 - static_cast<int>(win[1]);
            if (similar(f.at(x, y), p.at(s, t))) ++same;
        }
    }
    // Fewer than 48 * 48 / 20 = 115 points are too few for a verdict and score 0. This also keeps
    // a count of zero out of the division.
    return seen < grid * grid / 20 ? 0.0 : static_cast<double>(same) / seen;
}

// Spans x from 2.98 to 5.01 and z from -2.01 to 2.01, so its middle lies under the menu camera at
// x = 4.
const Placement lidPlacement = {{2.98, 0.44, -2.01}, {2.03, 0, 0}, {0, 0, 4.02}};
// The two halves meet at x = 0 and together cover the square from -2 to 2, the same area and
// height that onThePlayFaces() accepts.
const Placement leftPlayFace = {{-2, 0.23, -2}, {2, 0, 0}, {0, 0, 4}};
const Placement rightPlayFace = {{0, 0.23, -2}, {2, 0, 0}, {0, 0, 4}};

// The position is a sum of 1 for g, 2 for b, 4 for o and 8 for s: 5 is top_g_o, 10 is top_b_s and
// 15 is top_all.
const char* const lidFiles[16] = {
    "top",   "top_g",   "top_b",   "top_g_b",   "top_o",   "top_g_o",   "top_b_o",   "top_g_b_o",
    "top_s", "top_g_s", "top_b_s", "top_g_b_s", "top_o_s", "top_g_o_s", "top_b_o_s", "top_all"};

std::string lidPath(const std::string& name) {
    return "Texturen/box/" + name + ".tga";
}

struct Hue {
    const char* name;
    bool (*matches)(testsupport::Rgb);
};
// The tests compare channels with each other and not with fixed colours, so lighting may brighten
// or darken a field. The last one asks for a neutral tone: (130, 120, 110) passes.
const Hue fieldHues[4] = {
    // A bluish green: green leads blue by a little and red by more.
    {"green", [](testsupport::Rgb c) { return c.g > c.r + 15 && c.g > c.b + 5; }},
    {"blue", [](testsupport::Rgb c) { return c.b > c.r + 15 && c.b > c.g + 10; }},
    {"orange", [](testsupport::Rgb c) { return c.r > c.g + 10 && c.g > c.b + 10; }},
    {"black or grey",
     [](testsupport::Rgb c) { return std::abs(c.r - c.g) < 20 && std::abs(c.g - c.b) < 20; }},
};

TEST(ScenePictures, LidShowsItsFieldsAtTheMenuRectangles) {
    introAndMenuFlight();
    const Frame f = renderMainPass();
    for (int i = 0; i < 4; ++i) {
        const testsupport::Rgb c = f.at(colourFields[i].centreX(), colourFields[i].centreY());
        EXPECT_TRUE(fieldHues[i].matches(c))
            << fieldHues[i].name << " field shows " << c.r << "," << c.g << "," << c.b;
    }
    // Start and help carry text; their fields stand out from the lid around them on average.
    const Rect help = {110, -281, 134, -257};
    for (const Rect& r : {startField, help}) {
        const testsupport::Rgb inside =
            f.mean(300 + r.xmin + 3, 300 + r.ymin + 3, 300 + r.xmax - 3, 300 + r.ymax - 3);
        // A strip from 10 to 4 pixels left of the field, over its full height. The gaps on both
        // sides of the border keep blurred edge pixels out of either mean.
        const testsupport::Rgb outside =
            f.mean(300 + r.xmin - 10, 300 + r.ymin, 300 + r.xmin - 4, 300 + r.ymax);
        EXPECT_FALSE(similar(inside, outside, 60)) << "no field at " << r.centreX();
    }
}

TEST(ScenePictures, LidPictureFollowsThePlayerSetOnTheNextDraw) {
    introAndMenuFlight();
    std::vector<Picture> lids;
    for (const char* name : lidFiles) lids.push_back(loadPicture(lidPath(name)));
    ASSERT_GT(lids[0].w, 0) << "no lid pictures in Texturen/box";

    // The steps build on one another, so their order is part of the test: the third finds BLAU
    // already in the game. The expected names follow a fixed order of colours, not the order of
    // joining.
    const struct {
        const char* step;
        std::function<void()> change;
        const char* expected;
    } steps[] = {
        {"no player", [] {}, "top"},
        {"BLAU joins", [] { spiel->addSpieler(logic::BLAU); }, "top_b"},
        {"SCHWARZ joins", [] { spiel->addSpieler(logic::SCHWARZ); }, "top_b_s"},
        {"BLAU leaves", [] { spiel->removeSpieler(logic::BLAU); }, "top_s"},
        {"GRUEN joins after SCHWARZ", [] { spiel->addSpieler(logic::GRUEN); }, "top_g_s"},
        {"all four",
         [] {
             spiel->addSpieler(logic::BLAU);
             spiel->addSpieler(logic::ORANGE);
         },
         "top_all"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.change();
        const Frame f = renderMainPass();
        int best = 0;
        std::vector<double> scores;
        // Each frame is scored against all sixteen lids, so the expected one has to beat its near
        // relatives and not just reach the threshold.
        for (const Picture& lid : lids) scores.push_back(agreement(f, lid, lidPlacement));
        best = static_cast<int>(std::max_element(scores.begin(), scores.end()) - scores.begin());
        EXPECT_STREQ(lidFiles[best], step.expected);
        EXPECT_GT(scores[best], 0.75);
    }
}

bool onThePlayFaces(const std::array<double, 3>& w) {
    return std::fabs(w[1] - 0.23) < 0.01 && std::fabs(w[0]) < 2.0 && std::fabs(w[2]) < 2.0;
}

TEST(ScenePictures, OpenBoardPictureFillsTheMiddleOfTheView) {
    playOpeningSequence();
    EXPECT_TRUE(onThePlayFaces(renderMainPass().worldAt(300, 300))) << "player's view";

    Board::make = BOARD;
    framesWhile(BOARD);
    const Frame above = renderMainPass();
    EXPECT_GT(agreement(above, loadPicture("Texturen/board/top_l.tga"), leftPlayFace), 0.75);
    EXPECT_GT(agreement(above, loadPicture("Texturen/board/top_r.tga"), rightPlayFace), 0.75);
    // Eleven positions in each direction, 121 pixels in all, which have to lie on the playing
    // surface without a gap.
    for (int x = 175; x <= 425; x += 25) {
        for (int y = 175; y <= 425; y += 25) {
            EXPECT_TRUE(onThePlayFaces(above.worldAt(x, y))) << "pixel " << x << "," << y;
        }
    }
}

// ---------------------------------------------------------------------------
// End-of-game countdown and window size

TEST(SceneShell, EndCountdownFiresOnTheSeventySixthQuietPass) {
    startUp();
    spielEnde = true;
    for (int pass = 1; pass <= 75; ++pass) drawShapes(0);
    // The 75 passes were counted but did not move the intro on, as they were drawn with 0.
    EXPECT_EQ(Board::make, ZOOMTOBOX);
    Figuranimation::zeichnet = true;  // a move is shown again: the count starts over
    drawShapes(0);
    EXPECT_EQ(spielEndeDelay, 0);
    Figuranimation::zeichnet = false;
    for (int pass = 1; pass <= 75; ++pass) drawShapes(0);
    EXPECT_FALSE(Figuranimation::shrink);
    drawShapes(0);
    EXPECT_EQ(Board::make, END);
    EXPECT_TRUE(Figuranimation::shrink);
    EXPECT_FALSE(spielEnde);

    Board::make = NONE;
    // More passes than a full countdown needs, so a spielEnde left standing would fire again
    // within them.
    for (int pass = 1; pass <= 100; ++pass) drawShapes(0);
    EXPECT_EQ(Board::make, NONE) << "fired twice";
}

TEST(SceneShell, AFailingDrawingStepIsReportedWithItsMessageAndTheNextFrameRuns) {
    startUp();
    Board::make = SWITCHPLAYER;  // asks the empty game for its active colour
    testing::internal::CaptureStderr();
    // The action never completes, so the same failure recurs frame after frame. A saved matrix
    // left behind each time would add up and show in the depth checked below.
    for (int frame = 0; frame < 20; ++frame) display();
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(grafik::stapelTiefe(), 1u) << "the failed frames left saved matrices behind";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_NE(
        report.find(": Schwerer Ausnahmefehler: Dieser aktive Spieler ist nicht moeglich!!!\n"),
        std::string::npos)
        << report;
    // The failure has to arrive by its own type and message and not through the general report for
    // unknown errors.
    EXPECT_EQ(report.find("Unerwarteter Fehler"), std::string::npos) << report;

    Board::make = NONE;
    // Only one capture of stderr can be open at a time; the first was closed by fetching its text.
    testing::internal::CaptureStderr();
    display();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

void viewport(GLint v[4]) {
    glGetIntegerv(GL_VIEWPORT, v);
}

void waitForWindowSide(int side) {
    // Waits for both the window and the program's own width, since the latter changes only when
    // the reshape callback has run. It gives up after about a second without a report, and the
    // caller's checks then fail.
    for (int i = 0; i < 200 && (glutGet(GLUT_WINDOW_WIDTH) != side || width != side); ++i) {
        glutMainLoopEvent();
        usleep(5000);  // the X server answers the resize request asynchronously
    }
}

// Without a window manager the square request is granted; until it arrives the scene is
// drawn into the largest centred square, with the rest of the window black.
TEST(SceneShell, ReshapeDrawsANonSquareSizeCentredAndAsksForTheSquare) {
    startUp();
    // Registered here so that glutMainLoopEvent() can deliver the real resize to the program
    // further down.
    glutReshapeFunc(reshape);
    glutDisplayFunc(display);
    GLdouble projectionSquare[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projectionSquare);
    const struct {
        int w, h;
        GLint viewport[4];  // GL's origin is bottom left
    } cases[] = {{800, 600, {100, 0, 600, 600}},
                 {500, 700, {0, 100, 500, 500}},
                 {601, 300, {150, 0, 300, 300}},
                 {300, 301, {0, 1, 300, 300}}};
    // The side is the smaller dimension and the margins are halved. At 300 x 301 the odd row goes
    // below the square, giving y = 1; at 601 x 300 the odd column goes to the right, giving x =
    // 150.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        reshape(c.w, c.h);
        GLint v[4];
        viewport(v);
        EXPECT_TRUE(std::equal(v, v + 4, c.viewport))
            << v[0] << " " << v[1] << " " << v[2] << " " << v[3];
        GLdouble projection[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        // The projection must not depend on the window's shape; the square viewport alone keeps
        // the scene undistorted.
        EXPECT_TRUE(std::equal(projection, projection + 16, projectionSquare));
        EXPECT_EQ(width, c.w);
        EXPECT_EQ(height, c.h);
    }

    // Pixels of a 600 x 400 window, which the real 600 x 600 one holds in its lower part.
    reshape(600, 400);
    display();
    // The square is 400 wide and starts at 100, so 99 and 500 are the bar pixels next to its
    // edges, and 100 and 499 below are its own outermost ones.
    for (int x : {0, 99, 500, 599}) {
        const testsupport::Rgb bar = testsupport::readPixel(x, 200);
        EXPECT_EQ(bar.r + bar.g + bar.b, 0) << "beside the square at x " << x;
    }
    for (int x : {100, 300, 499}) {
        const testsupport::Rgb scene = testsupport::readPixel(x, 200);
        EXPECT_GT(scene.r + scene.g + scene.b, 0) << "inside the square at x " << x;
    }

    // A real non-square window, without a window manager, ends square.
    glutReshapeWindow(800, 500);
    waitForWindowSide(500);
    EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), 500);
    EXPECT_EQ(glutGet(GLUT_WINDOW_HEIGHT), 500);
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 500);
    GLint v[4];
    viewport(v);
    const GLint square[4] = {0, 0, 500, 500};
    EXPECT_TRUE(std::equal(v, v + 4, square));

    // Gives the shared window its usual size back, on which the pixel positions of the other tests
    // depend.
    glutReshapeWindow(600, 600);
    waitForWindowSide(600);
}

}  // namespace
