#include "app/overlay.h"

#include <GL/glu.h>
#include <GL/glut.h>

#include <algorithm>
#include <cmath>

#include "app/shell.h"

float scale_o = 0.0f;

namespace {

constexpr float normalView = 4.3f;
// Window pixel of the board's centre in the open inset, at a 600-pixel-high window.
constexpr float pickMitte = 233.0f;
constexpr int pipOffenHalten = 3;

constexpr float score_x = 0.2f;
constexpr float score_y = 0.5f;
constexpr float rotate = -90.0f;
constexpr float menu = 0.6f;
constexpr float scale_m = 0.001f;
constexpr float scale_o_max = 0.0015f;
constexpr float scale_o_schritt = 0.00005f;

const char* const number[4] = {"1. ", "2. ", "3. ", "4. "};
const char* const color[4] = {"Gruen", "Blau", "Orange", "Schwarz"};

// The scene is always drawn into a square (see zeichenflaeche), whatever the window's shape.
float asp() {
    return 1.0f;
}

const char* rangPrefix(int platz) {
    return platz >= 0 && platz < 4 ? number[platz] : "";
}

const char* farbName(logic::Farbe farbe) {
    const int f = static_cast<int>(farbe);
    return f >= 0 && f < 4 ? color[f] : "";
}

bool insetSollOffenSein() {
    const bool neuerVersuch = ergebnis != nullptr && ergebnis->getErgebnis() == logic::NEUERVERSUCH;
    return b.getGameState() == figurChoice || diceObject.getThrowState() || neuerVersuch;
}

void zeichneZeile(const RanglistenZeile& zeile) {
    glColor3f(0.0f, 0.0f, 0.0f);
    glPushMatrix();
    glTranslatef(score_x, score_y, zeile.z);
    glRotatef(rotate, 1.0f, 0.0f, 0.0f);
    output(0.0f, 0.0f, zeile.groesse, 0.0f, 2.0f, zeile.text.c_str());
    glPopMatrix();
}

}  // namespace

void insetCamera() {
    const float t = static_cast<float>(pipFrameCount) / static_cast<float>(pipFrameCountMax);
    const float angepassterView = (1.0f - asp()) * pipViewMapping + normalView;
    const float approxOffsetX = offsetX + (offsetXZiel - offsetX) * t;
    const float approxPipGroesse = PipGroesse + (PipGroesseZiel - PipGroesse) * t;
    gluLookAt(angepassterView + approxOffsetX, approxPipGroesse + 10.0f, normalView + approxOffsetX,
              angepassterView + approxOffsetX, 0.0f, normalView + approxOffsetX, 0.0f, 0.0f, -1.0f);
}

// The frame has cleared the depth buffer (keeping the inset pass's colours) before this.
void drawInsetMask() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 0.0f);  // invisible: the quad only claims the depth buffer
    glPushMatrix();
    gluLookAt(0.0, 4.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -1.0);
    glTranslatef(-1.5f - (1.0f - asp()) * pipMapping, pipAugenAbstand, -1.5f);
    if (b.getAngleBoardState() == 2 && !helpMenu) {
        const float size = approxPipBildGroesse[pipFrameCount] + 1.0f;
        glBegin(GL_QUADS);
        glVertex3f(0.0f, 1.0f, 0.0f);
        glVertex3f(size, 1.0f, 0.0f);
        glVertex3f(size, 1.0f, size);
        glVertex3f(0.0f, 1.0f, size);
        glEnd();
    }
    glPopMatrix();
    glPopAttrib();
}

void updateInsetStage() {
    if (insetSollOffenSein()) {
        pipFrameCount = std::min(pipFrameCount + 1, pipFrameCountMax);
        pipCloseDelayCounter = 0;
    } else if (pipCloseDelayCounter < pipOffenHalten) {
        ++pipCloseDelayCounter;
    } else {
        pipFrameCount = std::max(pipFrameCount - 1, 0);
    }
}

gamefigur::coord insetGridPunkt(int x, int y) {
    const QuadratPunkt p = imQuadrat(x, y);
    const float aspectHeightRatio = p.massstab;
    const int px = static_cast<int>(p.x - pickMitte * aspectHeightRatio);
    const int py = static_cast<int>(p.y - pickMitte * aspectHeightRatio);
    gamefigur::coord clickedCoords;
    clickedCoords.x = std::round(px / aspectHeightRatio / pixelMappingKonstante);
    clickedCoords.y = std::round(py / aspectHeightRatio / pixelMappingKonstante);
    return clickedCoords;
}

std::vector<RanglistenZeile> ranglistenZeilen(const logic::Spiel& spiel, float groesse) {
    const int sieger_count = spiel.getSiegerCount();
    const float player = 0.2f * static_cast<float>(sieger_count);
    const float header = player + 0.3f;
    const float header_udl = header - 0.1f;
    std::vector<RanglistenZeile> zeilen;
    zeilen.push_back({"Rangliste", -header, groesse});
    zeilen.push_back({"----------", -header_udl, groesse});
    for (int i = 0; i < sieger_count; ++i) {
        char out_string[16];
        concat(rangPrefix(i), farbName(spiel.getSiegerByID(i)), out_string);
        zeilen.push_back({out_string, -player + 0.2f * static_cast<float>(i), groesse});
    }
    zeilen.push_back({"M: Menue", menu, scale_m});
    return zeilen;
}

void drawHighscores() {
    growHighscores();
    drawHighscoreLines();
}

void growHighscores() {
    if (scale_o < scale_o_max) scale_o += scale_o_schritt;
}

void drawHighscoreLines() {
    for (const RanglistenZeile& zeile : ranglistenZeilen(*spiel, scale_o)) zeichneZeile(zeile);
}

void output(GLfloat x, GLfloat y, GLfloat scale, GLfloat orientation, GLfloat antialias,
            const char* text) {
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glRotatef(orientation, 0.0f, 0.0f, 1.0f);
    glScalef(scale, scale, scale);
    if (antialias != 0.0f) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        glEnable(GL_LINE_SMOOTH);
        glLineWidth(antialias);
    }
    for (const char* p = text; *p != '\0'; ++p) glutStrokeCharacter(GLUT_STROKE_MONO_ROMAN, *p);
    if (antialias != 0.0f) {
        glDisable(GL_BLEND);
        glDisable(GL_LINE_SMOOTH);
    }
    glPopMatrix();
}

void concat(const char* a, const char* b, char* c) {
    while (*a != '\0') *c++ = *a++;
    while (*b != '\0') *c++ = *b++;
    *c = '\0';
}
