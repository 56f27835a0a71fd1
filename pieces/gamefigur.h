#pragma once

#include <GL/gl.h>

#include "logic/logic.h"

namespace gamefigur {

// Board grid coordinates (whole numbers -5..5) or board-plane world distances.
struct coord {
    float x = 0.0f;
    float y = 0.0f;
};

// Filled by GameFigur::init: home and goal slots per colour, and the 40 track fields.
extern coord relativePositionen[4][8];
extern coord absolutePositionen[40];

// The mark of a colour as a thin plate on a piece's head, in the piece's own frame (z up,
// unit radius, head's top at z = 3), in the current colour; its mesh is built once.
void zeichneMerkmal(logic::Farbe farbe);
// The piece's body in the same frame: a cone standing on z = 0 and the sphere of its head,
// meshes built once.
void zeichneKoerper();
// Makes the mark's colour current: dark on the light colours, light on the dark one.
void setzeMerkmalFarbe(logic::Farbe farbe, float alpha);

// The visible counterpart of one logical piece.
class GameFigur {
public:
    explicit GameFigur(logic::Figur* fig);

    static void init();
    static logic::Figur* getFigurByCoords(coord coordsToCheck, int colorOffset);

    void draw(GLenum mode);
    // The keyboard's focus ring on the piece's field, drawn on its own.
    void zeichneFokusRing();
    // The hint's ring on the piece's field, wider than the focus ring.
    void zeichneTippRing();
    void tick();
    coord getAbsolutePosition(int position);

    int getRelativePosition() const;
    void setRelativePosition(int position);
    logic::Figur* getFigur() const;

    void animation(bool b);
    bool isAnimated() const;
    void upAndDown(bool b);
    bool isUp() const;
    void scaleFigur(bool b);
    bool isScale() const;
    void whoop(bool b);
    bool isWhoop() const;
    void fadeFigur(bool b);
    bool isFade() const;

    void blinkeFigur();
    int getBlinkt() const;
    int setBlinktAn();

    float getGrow() const;
    void setGrow(float f);

    // All that draw() draws from; equal states draw the same piece.
    struct Bild {
        int farbe, position, ziel, frame, upAndDownFrame, blinkFrame;
        int blinkt;  // a candidate stands in its ring
        float scaleFrame, blendFrame;
        bool operator==(const Bild& o) const;
    };
    Bild bild() const;

private:
    void ueberspringe();
    coord angezeigterOrt();
    void zeichneRing(const float farbe[3], float dicke, float radius);

    logic::Figur* logicalFigur = nullptr;  // not owned
    int aktuelleRelativePosition = 0;
    int frame = 0;
    int blinkFrame = 0;
    int upAndDownFrame = 0;
    int blinkt = 0;
    float blendFrame = 1.0f;
    float scaleFrame = 0.0f;
    bool up = false;
    bool blend = false;
    bool scale = false;
    bool whooper = false;
};

}  // namespace gamefigur
