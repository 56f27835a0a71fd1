#pragma once

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <random>

namespace dice {

// Quarter turns about x, y and z that bring face v (row v - 1) to the top.
extern const int dicePos[6][3];

// The program's one random source: the die's throws and the pieces' grow effect draw from it.
// It starts from the system's entropy; a test reseeds it so that the same input plays the
// same game every time.
std::mt19937& zufall();
void setzeSaat(std::uint32_t saat);

// The textured die: draws a throw in advance and tumbles through it.
class Dice {
public:
    void init();
    // One frame of the roll animation, then drawDice().
    void rollTheDice();
    // One frame of the roll animation, without drawing.
    void advance();
    void drawDice();
    // The turns drawDice() draws the cube with, about x, y and z.
    std::array<float, 3> getRotation() const;
    bool getThrowState() const;
    void setThrowState(bool state);
    int sgn(float num) const;
    int randomNumber();
    // Starts a throw; -1 for a random result, 1..6 to force it. Returns the result.
    int randomNumbers(int forceNumber);

private:
    // Frames from this one until the die comes to rest.
    int framesBisRuhe() const;
    // One frame of one axis toward its target; false if it was there already.
    bool dreheAchse(float& winkel, float ziel) const;

    // The face textures TexID1 to TexID6, by face value - 1.
    static GLuint Dice::*const texturen[6];

    float xrot = 0.0f, yrot = 0.0f, zrot = 0.0f;
    float xrot_ziel = 0.0f, yrot_ziel = 0.0f, zrot_ziel = 0.0f;
    GLuint TexID1 = 0, TexID2 = 0, TexID3 = 0, TexID4 = 0, TexID5 = 0, TexID6 = 0;
    int numberArray[5] = {1, 1, 1, 1, 1};
    int globalesX = 5;
    int limit = 1;
    int currentNumber = 1;
    float quadratSpeed = 0.1f;
    float linearSpeed = 20.0f;
    bool throwState = false;
    bool wurfBeginnt = false;  // a throw has been drawn and not yet shown
};

}  // namespace dice
