#include "pieces/gamefigur.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

#include "app/shell.h"
#include "grafik/grafik.h"
#include "grafik/netz.h"
#include "logic/exceptions.h"
#include "pieces/merkmal.h"
#include "scene/board.h"
#include "sound/ton.h"

namespace gamefigur {

coord relativePositionen[4][8];
coord absolutePositionen[40];

namespace {

// World distance between two neighbouring fields.
constexpr float magicAbstand = 0.34f;

// Home slots 0 to 3, then goal slots 44 to 47 (innermost last), per colour.
constexpr coord hausUndZiel[4][8] = {
    {{-4, 4}, {-5, 4}, {-5, 5}, {-4, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1}},
    {{-4, -4}, {-4, -5}, {-5, -5}, {-5, -4}, {-4, 0}, {-3, 0}, {-2, 0}, {-1, 0}},
    {{4, -4}, {5, -4}, {5, -5}, {4, -5}, {0, -4}, {0, -3}, {0, -2}, {0, -1}},
    {{4, 4}, {4, 5}, {5, 5}, {5, 4}, {4, 0}, {3, 0}, {2, 0}, {1, 0}},
};

// The track in running order; GRUEN's start field first.
constexpr coord strecke[40] = {
    {-1, 5},  {-1, 4},  {-1, 3},  {-1, 2},  {-1, 1},  {-2, 1},  {-3, 1},  {-4, 1},
    {-5, 1},  {-5, 0},  {-5, -1}, {-4, -1}, {-3, -1}, {-2, -1}, {-1, -1}, {-1, -2},
    {-1, -3}, {-1, -4}, {-1, -5}, {0, -5},  {1, -5},  {1, -4},  {1, -3},  {1, -2},
    {1, -1},  {2, -1},  {3, -1},  {4, -1},  {5, -1},  {5, 0},   {5, 1},   {4, 1},
    {3, 1},   {2, 1},   {1, 1},   {1, 2},   {1, 3},   {1, 4},   {1, 5},   {0, 5},
};

constexpr int hausSlots = 4;
constexpr int ersteZielPosition = 44;

// Colour of a piece in 1/255 steps; the components marked hell brighten while it blinks.
// The colour's passing effect: one step toward its full state or back, and whether it is there.
// The mark on the head in the same steps.
struct FarbRegel {
    int basis[3];
    int zeichen[3];
    bool hell[3];
    void (GameFigur::*effekt)(bool);
    bool (GameFigur::*effektErreicht)() const;
};

// After the palette made for colour-blind viewers (bluish green, sky blue, orange, black),
// the four also differ in lightness: GRUEN dark, BLAU light, ORANGE lightest, SCHWARZ
// darkest. Without red or green cones GRUEN and ORANGE keep apart by lightness, without
// blue cones GRUEN and BLAU; the light multiplies these values by about one and a half.
constexpr FarbRegel farbRegeln[4] = {
    {{0, 64, 45}, {150, 148, 140}, {false, true, true}, &GameFigur::upAndDown, &GameFigur::isUp},
    {{40, 106, 156}, {20, 18, 16}, {true, true, false}, &GameFigur::scaleFigur, &GameFigur::isScale},
    {{170, 102, 13}, {20, 18, 16}, {true, true, false}, &GameFigur::whoop, &GameFigur::isWhoop},
    {{8, 8, 8}, {124, 124, 120}, {true, true, true}, &GameFigur::fadeFigur, &GameFigur::isFade},
};

const FarbRegel& regelFuer(logic::Farbe farbe, const char* fehler) {
    if (farbe < logic::GRUEN || farbe > logic::SCHWARZ) throw eInvalidParameter(fehler);
    return farbRegeln[farbe];
}

// Frames a piece takes for one field, and for its whole flight home.
constexpr int feldFrames = 16;

// The field a piece shows itself on next on its way to ziel: one field at a time forward
// and, when a move is taken back, backward; the way home in one flight, and the way back out
// of home to a field past the start field (a thrown piece returned) in one flight too.
int naechsteStation(int von, int ziel) {
    if (ziel > von) return von < hausSlots && ziel > hausSlots ? ziel : von + 1;
    if (ziel < von) return ziel < hausSlots ? ziel : von - 1;
    return von;
}

// The sound of a motion that starts now: a flight, the step into the goal, a step.
void toeneAufbruch(int von, int ziel) {
    const int station = naechsteStation(von, ziel);
    if (station != von + 1 && station != von - 1) {
        ton::spiele(klang::Art::heimflug, feldFrames);
    } else if (von < ersteZielPosition && von + 1 >= ersteZielPosition) {
        ton::spiele(klang::Art::ziel);
    } else {
        ton::spiele(klang::Art::schritt);
    }
}

bool gleich(coord a, coord b) {
    return a.x == b.x && a.y == b.y;
}

// The mark's plate: it rests on the head and stands out of it, so its top face is seen from
// above and at a slant, and its edge from the side. It covers most of the head's top, so
// that its shape still reads in the small top view, with the head's colour around it. Its
// bottom lies where its rim meets the head (the unit sphere around z = 2): inside the head,
// where no face of it can tie with the head's in depth.
constexpr float merkmalRadius = 0.8f;
constexpr float merkmalUnten = 2.6f;
constexpr float merkmalOben = 3.05f;

}  // namespace

// The cone's side is flat from base to tip, so a few rings of it light it as many do (a
// shade at most a few levels apart) at a fifth of the corners: sixteen pieces in two views
// are most of a frame's geometry.
void zeichneKoerper() {
    static const grafik::Netz kopf = grafik::kugel(1.0f, 25, 25);
    static const grafik::Netz rumpf = grafik::kegel(1.0f, 2.0f, 25, 5);
    grafik::sichere();
    grafik::verschiebe(0.0f, 0.0f, 2.0f);
    grafik::zeichne(kopf);
    grafik::stelleWiederHer();
    grafik::zeichne(rumpf);
}

void setzeMerkmalFarbe(logic::Farbe farbe, float alpha) {
    const int* z = farbRegeln[farbe].zeichen;
    grafik::farbe(z[0] / 255.0f, z[1] / 255.0f, z[2] / 255.0f, alpha);
}

namespace {

grafik::Ecke merkmalEcke(float x, float y, float z, float nx, float ny, float nz) {
    grafik::Ecke e;
    e.x = x, e.y = y, e.z = z, e.nx = nx, e.ny = ny, e.nz = nz;
    return e;
}

// The plate of a colour's mark: its top and bottom faces as fans from the middle, then
// its edge, one quad a side of the outline.
grafik::Netz merkmalNetz(logic::Farbe farbe) {
    grafik::Netz n;
    const std::vector<merkmal::Punkt>& u = merkmal::umriss(farbe);
    if (u.empty()) return n;
    const float r = merkmalRadius;
    const auto k = static_cast<unsigned short>(u.size());
    const float flaechen[2][2] = {{merkmalOben, 1.0f}, {merkmalUnten, -1.0f}};
    for (const auto& f : flaechen) {
        const auto mitte = static_cast<unsigned short>(n.ecken.size());
        n.ecken.push_back(merkmalEcke(0.0f, 0.0f, f[0], 0.0f, 0.0f, f[1]));
        for (const merkmal::Punkt& p : u)
            n.ecken.push_back(merkmalEcke(p.x * r, p.y * r, f[0], 0.0f, 0.0f, f[1]));
        for (unsigned short i = 0; i < k; ++i) {
            const auto a = static_cast<unsigned short>(mitte + 1 + i);
            const auto b = static_cast<unsigned short>(mitte + 1 + (i + 1) % k);
            // The bottom turns the other way, so that it faces down.
            if (f[1] > 0.0f) {
                n.dreiecke.insert(n.dreiecke.end(), {mitte, a, b});
            } else {
                n.dreiecke.insert(n.dreiecke.end(), {mitte, b, a});
            }
        }
    }
    for (std::size_t i = 0; i < u.size(); ++i) {
        const merkmal::Punkt& a = u[i];
        const merkmal::Punkt& b = u[(i + 1) % u.size()];
        const std::array<grafik::Ecke, 4> seite = {
            merkmalEcke(a.x * r, a.y * r, merkmalUnten, 0, 0, 0),
            merkmalEcke(b.x * r, b.y * r, merkmalUnten, 0, 0, 0),
            merkmalEcke(b.x * r, b.y * r, merkmalOben, 0, 0, 0),
            merkmalEcke(a.x * r, a.y * r, merkmalOben, 0, 0, 0)};
        grafik::fuegeViereckHinzu(n, seite);  // its normal outward of a counter-clockwise outline
    }
    return n;
}

}  // namespace

void zeichneMerkmal(logic::Farbe farbe) {
    static const grafik::Netz netze[4] = {merkmalNetz(logic::GRUEN), merkmalNetz(logic::BLAU),
                                          merkmalNetz(logic::ORANGE), merkmalNetz(logic::SCHWARZ)};
    // Without a highlight: a flat face toward the light would shine white whatever its colour.
    grafik::glanz(false);
    grafik::zeichne(netze[farbe]);
    grafik::glanz(true);
}

GameFigur::GameFigur(logic::Figur* fig)
    : logicalFigur(fig), aktuelleRelativePosition(fig->getRelativePosition()) {}

void GameFigur::init() {
    std::copy(&hausUndZiel[0][0], &hausUndZiel[0][0] + 4 * 8, &relativePositionen[0][0]);
    std::copy(std::begin(strecke), std::end(strecke), std::begin(absolutePositionen));
}

logic::Figur* GameFigur::getFigurByCoords(coord coordsToCheck, int colorOffset) {
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (!gleich(coordsToCheck, relativePositionen[j][i])) continue;
            const auto farbe = static_cast<logic::Farbe>((j + colorOffset) % 4);
            return spiel->getFigurByColorAndRelativePosition(farbe, i < hausSlots ? i : i + 40);
        }
    }
    for (int k = 0; k < 40; ++k) {
        if (gleich(coordsToCheck, absolutePositionen[k])) {
            return spiel->getFigurByAbsolutePostion(
                (logic::Figur::felderAbstandNextSpieler * colorOffset + k) % 40);
        }
    }
    return nullptr;
}

coord GameFigur::getAbsolutePosition(int position) {
    const int farbe = logicalFigur->getFarbe();
    coord feld;
    if (position < hausSlots) {
        feld = relativePositionen[farbe][position];
    } else if (position < ersteZielPosition) {
        const int abstand = logic::Figur::felderAbstandNextSpieler * farbe;
        feld = absolutePositionen[(position - hausSlots + abstand) % 40];
    } else {
        feld = relativePositionen[farbe][position - 40];
    }
    return {feld.x * magicAbstand, feld.y * magicAbstand};
}

void GameFigur::tick() {
    const int ziel = logicalFigur->getRelativePosition();
    if (ziel != aktuelleRelativePosition) {
        if (frame == 0) toeneAufbruch(aktuelleRelativePosition, ziel);
        if (++frame >= feldFrames) {
            aktuelleRelativePosition = naechsteStation(aktuelleRelativePosition, ziel);
            frame = 0;
        }
    } else {
        frame = 0;
    }
    Board::zoomAround(this);
}

namespace {

// A bright ring on the field around a piece that may be chosen, steady while it blinks,
// so that the candidates stand out in the inset and on the board alike. The piece's own
// colour blinks only a little brighter: more, and the light would wash it out to white.
// A ring lying on the field, unlit and opaque, in the frame of the field's centre.
void zeichneRingAmOrt(const float farbe[3], float dicke, float radius) {
    struct Ring {
        float dicke, radius;
        grafik::Netz netz;
    };
    static std::vector<Ring> ringe;  // each size made once
    auto ring = std::find_if(ringe.begin(), ringe.end(),
                             [&](const Ring& r) { return r.dicke == dicke && r.radius == radius; });
    if (ring == ringe.end())
        ring = ringe.insert(ringe.end(), {dicke, radius, grafik::torus(dicke, radius, 8, 32)});
    const grafik::Zustand vorher = grafik::zustand();
    grafik::sichere();
    grafik::schalte(grafik::Schalter::mischen, false);
    grafik::schalte(grafik::Schalter::licht, false);
    grafik::farbe(farbe[0], farbe[1], farbe[2]);
    grafik::skaliere(0.1f, 0.1f, 0.1f);
    grafik::drehe(-90.0f, 1.0f, 0.0f, 0.0f);
    grafik::zeichne(ring->netz);
    grafik::stelleWiederHer();
    grafik::stelleHer(vorher);
}

void zeichneKandidatenRing() {
    static const float gelb[3] = {1.0f, 0.9f, 0.2f};
    zeichneRingAmOrt(gelb, 0.18f, 1.55f);
}

}  // namespace

// A walking piece is between its field and the next, a thrown one on its way home; only
// a walking piece consults the next field, so no field past the logical one is read.
coord GameFigur::angezeigterOrt() {
    const int ziel = logicalFigur->getRelativePosition();
    const coord von = getAbsolutePosition(aktuelleRelativePosition);
    const coord nach = getAbsolutePosition(naechsteStation(aktuelleRelativePosition, ziel));
    const float f = frame / 15.0f;
    return {von.x + (nach.x - von.x) * f, von.y + (nach.y - von.y) * f};
}

void GameFigur::zeichneRing(const float farbe[3], float dicke, float radius) {
    const coord ort = angezeigterOrt();
    grafik::sichere();
    grafik::verschiebe(ort.x, 0.21f, ort.y);
    zeichneRingAmOrt(farbe, dicke, radius);
    grafik::stelleWiederHer();
}

// Around the candidate ring, thicker and in a colour that no piece and no field has, so that
// the piece Enter moves stands out from the others that blink.
void GameFigur::zeichneFokusRing() {
    static const float magenta[3] = {0.85f, 0.0f, 0.55f};
    zeichneRing(magenta, 0.3f, 1.95f);
}

// Outside the focus ring, so that both show on the same piece, in a pale turquoise that is
// neither the candidates' yellow nor the focus's magenta nor a piece's colour.
void GameFigur::zeichneTippRing() {
    static const float tuerkis[3] = {0.45f, 1.0f, 0.9f};
    zeichneRing(tuerkis, 0.25f, 2.6f);
}

void GameFigur::draw(GLenum /*mode*/) {
    grafik::skaliere(1.0f, scaleFrame, 1.0f);

    grafik::schalte(grafik::Schalter::mischen, true);
    const FarbRegel& regel = farbRegeln[logicalFigur->getFarbe()];
    const int blink = blinkFrame * 100 / 15;
    float farbe[3];
    for (int i = 0; i < 3; ++i) farbe[i] = (regel.basis[i] + (regel.hell[i] ? blink : 0)) / 255.0f;

    const int ziel = logicalFigur->getRelativePosition();
    const coord ort = angezeigterOrt();
    grafik::verschiebe(ort.x, 0.21f, ort.y);
    if (blinkt != 0) zeichneKandidatenRing();
    if (aktuelleRelativePosition <= ziel) {
        const int grad = upAndDownFrame * 90 / 15;
        grafik::verschiebe(0.0f, static_cast<float>(0.42 * std::sin(grad * M_PI / 180.0)), 0.0f);
    }

    grafik::skaliere(0.1f, 0.1f, 0.1f);
    grafik::drehe(-90.0f, 1.0f, 0.0f, 0.0f);
    // The solids are closed: while nothing shows through and the height is not mirrored
    // (which turns the winding round), their back faces are hidden anyway.
    const bool verdeckt =
        blendFrame >= 1.0f && scaleFrame > 0.0f && !grafik::an(grafik::Schalter::rueckseiten);
    if (verdeckt) grafik::schalte(grafik::Schalter::rueckseiten, true);
    // The mark first: the piece's own colour is the one left current.
    setzeMerkmalFarbe(logicalFigur->getFarbe(), blendFrame);
    zeichneMerkmal(logicalFigur->getFarbe());
    grafik::farbe(farbe[0], farbe[1], farbe[2], blendFrame);
    zeichneKoerper();
    if (verdeckt) grafik::schalte(grafik::Schalter::rueckseiten, false);

    grafik::schalte(grafik::Schalter::mischen, false);
}

int GameFigur::getRelativePosition() const {
    return aktuelleRelativePosition;
}
void GameFigur::setRelativePosition(int position) {
    aktuelleRelativePosition = position;
}
logic::Figur* GameFigur::getFigur() const {
    return logicalFigur;
}

void GameFigur::animation(bool b) {
    const FarbRegel& regel =
        regelFuer(logicalFigur->getFarbe(), "ERROR in GameFigur::animation [switch].");
    (this->*regel.effekt)(b);
}

bool GameFigur::isAnimated() const {
    const FarbRegel& regel =
        regelFuer(logicalFigur->getFarbe(), "ERROR in GameFigur::isAnimated [switch].");
    return (this->*regel.effektErreicht)();
}

void GameFigur::upAndDown(bool b) {
    if (b) {
        if (upAndDownFrame != 15)
            ++upAndDownFrame;
        else
            up = true;
    } else {
        if (upAndDownFrame != 0)
            --upAndDownFrame;
        else
            up = false;
    }
}
bool GameFigur::isUp() const {
    return up;
}

void GameFigur::scaleFigur(bool b) {
    if (b) {
        if (scaleFrame > 0) {
            scaleFrame = scaleFrame - 0.05;
        } else {
            ueberspringe();
            scale = true;
        }
    } else {
        if (scaleFrame < 1)
            scaleFrame = scaleFrame + 0.05;
        else
            scale = false;
    }
}
bool GameFigur::isScale() const {
    return scale;
}

void GameFigur::whoop(bool b) {
    if (b) {
        if (scaleFrame < 15) {
            scaleFrame += 1.0f;
            blendFrame -= 0.25f;
        } else {
            whooper = true;
        }
    } else {
        if (scaleFrame > 1) {
            scaleFrame -= 1.0f;
            blendFrame += 0.25f;
        } else {
            whooper = false;
        }
    }
}
bool GameFigur::isWhoop() const {
    return whooper;
}

void GameFigur::fadeFigur(bool b) {
    if (b) {
        if (blendFrame > 0) {
            blendFrame = blendFrame - 0.05;
        } else {
            ueberspringe();
            blend = true;
        }
    } else {
        if (blendFrame < 1)
            blendFrame = blendFrame + 0.05;
        else
            blend = false;
    }
}
bool GameFigur::isFade() const {
    return blend;
}

// Passing invisibly skips the occupied field. It never carries the displayed position past
// the logical one: the shrink at the end of a game flattens resting pieces the same way, and
// a piece resting on 46 or 47 must not be displayed beyond the goal.
void GameFigur::ueberspringe() {
    const int ziel = logicalFigur->getRelativePosition();
    if (aktuelleRelativePosition < ziel) {
        aktuelleRelativePosition = std::min(aktuelleRelativePosition + 2, ziel);
    }
}

void GameFigur::blinkeFigur() {
    if (blinkt == 1) {
        if (blinkFrame != 5)
            ++blinkFrame;
        else
            blinkt = -1;
    } else if (blinkt == -1) {
        if (blinkFrame != 0)
            --blinkFrame;
        else
            blinkt = 0;
    }
}
int GameFigur::getBlinkt() const {
    return blinkt;
}
int GameFigur::setBlinktAn() {
    return blinkt = 1;
}

float GameFigur::getGrow() const {
    return scaleFrame;
}
void GameFigur::setGrow(float f) {
    scaleFrame = f;
}

bool GameFigur::Bild::operator==(const Bild& o) const {
    return std::tie(farbe, position, ziel, frame, upAndDownFrame, blinkFrame, blinkt, scaleFrame,
                    blendFrame) == std::tie(o.farbe, o.position, o.ziel, o.frame,
                                            o.upAndDownFrame, o.blinkFrame, o.blinkt,
                                            o.scaleFrame, o.blendFrame);
}

GameFigur::Bild GameFigur::bild() const {
    return {logicalFigur->getFarbe(), aktuelleRelativePosition, logicalFigur->getRelativePosition(),
            frame,  upAndDownFrame, blinkFrame, blinkt, scaleFrame, blendFrame};
}

}  // namespace gamefigur
