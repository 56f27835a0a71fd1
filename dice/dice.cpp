#include "dice/dice.h"

#include <array>
#include <cmath>
#include <iterator>

#include "grafik/grafik.h"
#include "sound/ton.h"
#include "texture/texture.h"

namespace dice {

const int dicePos[6][3] = {
    {0, 0, 0}, {4, 4, 5}, {1, 2, 3}, {5, 4, 4}, {4, 3, 3}, {2, 4, 4},
};

namespace {

constexpr int anzahlWerte = 5;
constexpr int letzteStufe = 4;

// One textured quad per face: its face value (which picks the texture), its corners with (s, t).
struct Ecke {
    float x, y, z, s, t;
};
struct Seite {
    int augen;
    Ecke ecken[4];
};

constexpr Seite seiten[6] = {
    {1, {{-1, 1, 1, 1, 1}, {1, 1, 1, 1, 0}, {1, 1, -1, 0, 0}, {-1, 1, -1, 0, 1}}},
    {6, {{1, -1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}, {1, -1, -1, 0, 1}}},
    {3, {{1, 1, 1, 1, 1}, {-1, 1, 1, 1, 0}, {-1, -1, 1, 0, 0}, {1, -1, 1, 0, 1}}},
    {4, {{1, -1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {-1, 1, -1, 0, 0}, {1, 1, -1, 0, 1}}},
    {5, {{-1, 1, 1, 1, 1}, {-1, 1, -1, 1, 0}, {-1, -1, -1, 0, 0}, {-1, -1, 1, 0, 1}}},
    {2, {{1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {1, -1, 1, 0, 0}, {1, -1, -1, 0, 1}}},
};

// The six faces as one mesh, two triangles each in the order of seiten.
const grafik::Netz& wuerfelNetz() {
    static const grafik::Netz netz = [] {
        grafik::Netz n;
        for (const Seite& seite : seiten) {
            std::array<grafik::Ecke, 4> ecken;
            for (int i = 0; i < 4; ++i) {
                const Ecke& e = seite.ecken[i];
                ecken[i].x = e.x, ecken[i].y = e.y, ecken[i].z = e.z, ecken[i].s = e.s,
                ecken[i].t = e.t;
            }
            grafik::fuegeViereckHinzu(n, ecken);
        }
        return n;
    }();
    return netz;
}

constexpr const char* seitenDateien[6] = {
    "Texturen/dice/1.tga", "Texturen/dice/2.tga", "Texturen/dice/3.tga",
    "Texturen/dice/4.tga", "Texturen/dice/5.tga", "Texturen/dice/6.tga",
};

}  // namespace

std::mt19937& zufall() {
    // Made on first use, so that no order of static initialisation can draw from it unseeded.
    static std::mt19937 quelle{std::random_device{}()};
    return quelle;
}

void setzeSaat(std::uint32_t saat) {
    zufall().seed(saat);
}

GLuint Dice::*const Dice::texturen[6] = {&Dice::TexID1, &Dice::TexID2, &Dice::TexID3,
                                         &Dice::TexID4, &Dice::TexID5, &Dice::TexID6};

void Dice::init() {
    // A face that cannot be loaded is named on standard error by LoadTexture, in one line.
    for (int i = 0; i < 6; ++i) this->*texturen[i] = texture::LoadTexture(seitenDateien[i]);
}

void Dice::rollTheDice() {
    advance();
    drawDice();
}

void Dice::advance() {
    // Before the first throw no values are drawn: the cube rests, showing face 1.
    if (globalesX < 1 || globalesX > letzteStufe) {
        throwState = false;
        return;
    }
    throwState = true;
    if (wurfBeginnt) {
        wurfBeginnt = false;
        ton::spiele(klang::Art::wuerfel, framesBisRuhe());
    }
    const int* ziel = dicePos[numberArray[globalesX] - 1];
    xrot_ziel = 90.0f * ziel[0];
    yrot_ziel = 90.0f * ziel[1];
    zrot_ziel = 90.0f * ziel[2];

    bool gedreht = false;
    gedreht |= dreheAchse(xrot, xrot_ziel);
    gedreht |= dreheAchse(yrot, yrot_ziel);
    gedreht |= dreheAchse(zrot, zrot_ziel);
    if (!gedreht) {
        // A stage ends with one frame at rest; the next stage's targets apply next frame.
        if (globalesX < letzteStufe) {
            ++globalesX;
        } else {
            throwState = false;
        }
    }
}

// The intermediate stages turn at a constant speed, the final one eases in; each snaps
// onto its target once the rest is within one step.
bool Dice::dreheAchse(float& winkel, float ziel) const {
    if (winkel == ziel) return false;
    const float d = ziel - winkel;
    const bool letzte = globalesX == letzteStufe;
    if (std::fabs(d) <= (letzte ? limit : linearSpeed)) {
        winkel = ziel;
    } else {
        winkel += letzte ? quadratSpeed * d : sgn(d) * linearSpeed;
    }
    return true;
}

void Dice::drawDice() {
    grafik::schalte(grafik::Schalter::textur, true);
    grafik::drehe(xrot, 1.0f, 0.0f, 0.0f);
    grafik::drehe(yrot, 0.0f, 1.0f, 0.0f);
    grafik::drehe(zrot, 0.0f, 0.0f, 1.0f);
    grafik::farbe(1.0f, 1.0f, 1.0f);
    const grafik::Netz& netz = wuerfelNetz();
    for (std::size_t i = 0; i < std::size(seiten); ++i) {
        grafik::bindeTextur(this->*texturen[seiten[i].augen - 1]);
        grafik::zeichne(netz, 2 * i, 2);
    }
    grafik::schalte(grafik::Schalter::textur, false);
}

int Dice::framesBisRuhe() const {
    Dice probe = *this;
    probe.wurfBeginnt = false;
    int frames = 0;
    do {
        probe.advance();
        ++frames;
    } while (probe.throwState);
    return frames;
}

std::array<float, 3> Dice::getRotation() const {
    return {xrot, yrot, zrot};
}

bool Dice::getThrowState() const {
    return throwState;
}
void Dice::setThrowState(bool state) {
    throwState = state;
}

int Dice::sgn(float num) const {
    return (num > 0) - (num < 0);
}

int Dice::randomNumber() {
    return std::uniform_int_distribution<int>(1, 6)(zufall());
}

int Dice::randomNumbers(int forceNumber) {
    globalesX = 1;
    wurfBeginnt = true;
    for (int i = 0; i < anzahlWerte;) {
        const int wert = randomNumber();
        if (wert == currentNumber) continue;
        numberArray[i++] = wert;
        currentNumber = wert;
    }
    // Only a face value forces the result; the roll step looks its turns up by face.
    if (forceNumber >= 1 && forceNumber <= 6) numberArray[anzahlWerte - 1] = forceNumber;
    return numberArray[anzahlWerte - 1];
}

}  // namespace dice
