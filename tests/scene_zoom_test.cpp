/*
 * Checks the arithmetic that moves the camera, without a window or any drawing. One call of
 * Board::zoomTo brings the camera globals one step closer to three target arrays and reports
 * whether all have arrived, and Board::zoomAround turns the view along with a walking piece. The
 * camera is shared by all tests, so each one puts it at the origin before setting its own values.
 * Single steps are checked against exact numbers first, then a whole flight.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/shell.h"
#include "logic/logic.h"
#include "pieces/gamefigur.h"
#include "scene/board.h"

namespace {

// Pointers to the globals themselves, so a table row can choose a variable by kind and axis and
// the tests read what the board has written.
float* const cameraAngles[3] = {&xang, &yang, &zang};
float* const cameraEye[3] = {&xview, &yview, &zview};
float* const cameraAt[3] = {&xat, &yat, &zat};

// The values index both the table in cameraVariable and the targets array in the first test, so
// the two must keep this order.
enum Kind { ANGLE = 0, EYE = 1, AT = 2 };

float& cameraVariable(Kind kind, int axis) {
    float* const* table[3] = {cameraAngles, cameraEye, cameraAt};
    return *table[kind][axis];
}

void putCameraAtOrigin() {
    for (int i = 0; i < 3; ++i) *cameraAngles[i] = *cameraEye[i] = *cameraAt[i] = 0.0f;
}

// One variable away from its target, every other one on target (all at 0).
struct OneStep {
    const char* name;
    Kind kind;
    int axis;
    float current;
    float target;
    float speed;
    float expected;
    bool finished;
};

// Speed is a divisor, so a larger one is slower. An angle moves by 1 plus distance / speed: from
// 100 to 150 at 10 that is 1 + 5, giving 106. Eye and look-at move by 0.05 plus the fraction: from
// 4 to 2 it is 0.05 + 0.2, giving 3.75. Angles take the shorter way, so 350 to 10 is a distance of
// 20 and a step of 3.
const OneStep oneStepCases[] = {
    {"angle on target", ANGLE, 1, 55.0f, 55.0f, 30, 55.0f, true},
    {"angle eases up by minimum plus fraction", ANGLE, 0, 100.0f, 150.0f, 10, 106.0f, false},
    {"angle eases down", ANGLE, 2, 150.0f, 100.0f, 10, 144.0f, false},
    {"speed below 1 counts as 10", ANGLE, 0, 100.0f, 150.0f, 0.5f, 106.0f, false},
    {"half a degree off snaps onto target", ANGLE, 1, 234.5f, 235.0f, 30, 235.0f, true},
    {"350 to 10 goes up through 360", ANGLE, 1, 350.0f, 10.0f, 10, 353.0f, false},
    {"10 to 300 goes down through 0", ANGLE, 1, 10.0f, 300.0f, 10, 2.0f, false},
    {"180 off takes the upward way", ANGLE, 0, 180.0f, 0.0f, 10, 199.0f, false},
    {"179.5 below the target snaps onto it", ANGLE, 1, 10.0f, 189.5f, 10, 189.5f, true},
    {"target angle below 0 is normalised", ANGLE, 0, 290.0f, -70.0f, 10, 290.0f, true},
    {"eye 0.09 off stays and counts as arrived", EYE, 0, 0.09f, 0.0f, 10, 0.09f, true},
    {"eye eases toward target", EYE, 1, 4.0f, 2.0f, 10, 3.75f, false},
    {"look-at eases upward", AT, 2, -1.0f, 1.0f, 20, -0.85f, false},
    {"eye 0.3 off eases by 0.05 plus a tenth", EYE, 2, 0.3f, 0.0f, 10, 0.22f, false},
};

TEST(SceneZoomTo, OneStepPerVariableKind) {
    for (const OneStep& c : oneStepCases) {
        SCOPED_TRACE(c.name);
        putCameraAtOrigin();
        float toAng[3] = {0, 0, 0}, toView[3] = {0, 0, 0}, toAt[3] = {0, 0, 0};
        float* const targets[3] = {toAng, toView, toAt};
        cameraVariable(c.kind, c.axis) = c.current;
        targets[c.kind][c.axis] = c.target;

        EXPECT_EQ(Board::zoomTo(toAng, toView, toAt, c.speed), c.finished);
        EXPECT_NEAR(cameraVariable(c.kind, c.axis), c.expected, 1e-4f);
        // The other eight variables are already on target and must stay at exactly 0, so no step
        // may spill over to another axis or kind.
        for (int kind = 0; kind < 3; ++kind)
            for (int axis = 0; axis < 3; ++axis)
                if (kind != c.kind || axis != c.axis) {
                    EXPECT_EQ(cameraVariable(static_cast<Kind>(kind), axis), 0.0f);
                }
    }
}

TEST(SceneZoomTo, NormalisesCurrentAndTargetAnglesInPlace) {
    putCameraAtOrigin();
    xang = -70.0f;
    // 725 is two full turns plus 5, and -70 becomes 290. The first call already returns true, so
    // the angles are normalised before they are compared.
    yang = 725.0f;
    float toAng[3] = {-70.0f, 5.0f, -360.0f}, toView[3] = {0, 0, 0}, toAt[3] = {0, 0, 0};

    EXPECT_TRUE(Board::zoomTo(toAng, toView, toAt, 30));
    EXPECT_FLOAT_EQ(xang, 290.0f);
    EXPECT_FLOAT_EQ(yang, 5.0f);
    EXPECT_FLOAT_EQ(toAng[0], 290.0f);
    EXPECT_FLOAT_EQ(toAng[2], 0.0f);
}

TEST(SceneZoomTo, AFlightArrivesTheShortWayRound) {
    putCameraAtOrigin();
    yang = 350.0f;
    xview = 4.0f;
    int frames = 0;
    bool passedZero = false;
    for (; frames < 200; ++frames) {
        // Built anew for each call, because zoomTo writes normalised angles back into its
        // arguments.
        float toAng[3] = {0, 20, 0}, toView[3] = {0, 0, 0}, toAt[3] = {0, 0, 0};
        if (Board::zoomTo(toAng, toView, toAt, 10)) break;
        // Starting from 350 and climbing, an angle below 20 can only appear after passing 360.
        passedZero = passedZero || yang < 20.0f;
        EXPECT_TRUE(yang >= 340.0f || yang <= 20.0f) << "turned the long way: " << yang;
    }
    EXPECT_LT(frames, 200);
    EXPECT_TRUE(passedZero);
    EXPECT_FLOAT_EQ(yang, 20.0f);
    EXPECT_NEAR(xview, 0.0f, 0.1f);
}

// The logical piece waits at home; only the displayed field walks.
TEST(SceneZoomAround, TurnsTheCameraAlongWithAWalkingPiece) {
    const struct {
        logic::Farbe farbe;
        int field;
        float yangBefore;
        float yangAfter;
    } cases[] = {
        {logic::GRUEN, 5, 100.0f, 99.0f},     // near home: one degree back
        {logic::GRUEN, 12, 100.0f, 101.0f},   // first quarter: one degree on
        {logic::GRUEN, 20, 150.0f, 151.03f},  // toward 153, nine degrees per field from 45
        {logic::BLAU, 20, 250.0f, 248.93f},   // toward 243 from the base 135
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.farbe) + " on " + std::to_string(c.field));
        logic::Spiel game;
        game.addSpieler(c.farbe);
        gamefigur::GameFigur figur(game.getFigurFromPlayer(0, 0));
        figur.setRelativePosition(c.field);
        putCameraAtOrigin();
        // The eye height and tilt of a player's view; following a piece may change only yang, as
        // the last two checks confirm.
        yview = 4.0f;
        xang = 290.0f;
        yang = c.yangBefore;

        Board::zoomAround(&figur);
        EXPECT_NEAR(yang, c.yangAfter, 1e-3f);
        EXPECT_FLOAT_EQ(xang, 290.0f);
        EXPECT_FLOAT_EQ(yview, 4.0f);
    }
}

}  // namespace
