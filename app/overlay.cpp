#include "app/overlay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/netzdeckel.h"
#include "app/netzspiel.h"
#include "app/shell.h"
#include "app/wiederholung.h"
#include "grafik/grafik.h"
#include "grafik/strichschrift.h"
#include "sprache/sprache.h"

float scale_o = 0.0f;
EckMeldung eckMeldung;

const float hinweisTinte[3] = {0.1f, 0.08f, 0.06f};
// Each colour's hint, dark enough for a contrast of at least 4.5 : 1 on the pale plate,
// and still its colour.
// The pieces' hues, dark enough to read on the light plate.
const float hinweisFarben[4][3] = {
    {0.0f, 0.38f, 0.26f}, {0.0f, 0.32f, 0.62f}, {0.62f, 0.26f, 0.0f}, {0.0f, 0.0f, 0.0f}};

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

constexpr float hinweisLinienBreite = 2.0f;  // pixels at a 600-pixel square
// The plate is nearly opaque so that the text keeps its contrast over any part of the scene.
constexpr float hinweisTafelDeckung = 0.92f;

const char* const number[4] = {"1. ", "2. ", "3. ", "4. "};
const char* const color[4] = {N_("Gruen"), N_("Blau"), N_("Orange"), N_("Schwarz")};

// The scene is always drawn into a square (see zeichenflaeche), whatever the window's shape.
float asp() {
    return 1.0f;
}

const char* rangPrefix(int platz) {
    return platz >= 0 && platz < 4 ? number[platz] : "";
}


bool insetSollOffenSein() {
    const bool neuerVersuch = ergebnis != nullptr && ergebnis->getErgebnis() == logic::NEUERVERSUCH;
    return b.getGameState() == figurChoice || diceObject.getThrowState() || neuerVersuch;
}

// The mask lies in the plane y = 1 of this frame, 0.15 in front of its eye.
void maskenKamera() {
    const float auge[3] = {0, 4, 0}, ziel[3] = {0, 0, 0}, oben[3] = {0, 0, -1};
    grafik::blicke(auge, ziel, oben);
    grafik::verschiebe(-1.5f - (1.0f - asp()) * pipMapping, pipAugenAbstand, -1.5f);
}

// The model-view a camera sets from the identity, without leaving it set.
grafik::Matrix kameraMatrix(void (*kamera)()) {
    grafik::sichere();
    grafik::einheit();
    kamera();
    const grafik::Matrix m = grafik::modelview();
    grafik::stelleWiederHer();
    return m;
}

float maskenSeite() {
    return approxPipBildGroesse[pipFrameCount] + 1.0f;
}

// Pale letters on the folded board's dark green, for a contrast well above 4.5 : 1.
constexpr float ranglistenTinte[3] = {0.98f, 0.94f, 0.84f};

void zeichneZeile(const RanglistenZeile& zeile) {
    grafik::farbe(ranglistenTinte[0], ranglistenTinte[1], ranglistenTinte[2]);
    grafik::sichere();
    grafik::verschiebe(score_x, score_y, zeile.z);
    grafik::drehe(rotate, 1.0f, 0.0f, 0.0f);
    output(0.0f, 0.0f, zeile.groesse, 0.0f, 2.0f, zeile.text.c_str());
    grafik::stelleWiederHer();
}

bool spielLaeuft() {
    const bool rangListeVoll = spiel->getSiegerCount() >= spiel->getPlayerCount();
    return spiel->istGestartet() && !rangListeVoll && b.getAngleBoardState() == 2 &&
           !Figuranimation::shrink;
}

Hinweis hinweis(const std::string& text, const float farbe[3]) {
    return {text, farbe[0], farbe[1], farbe[2]};
}

// A pale plate behind the lines keeps them readable on any part of the scene.
grafik::Ecke flachePunkt(float x, float y, float z = 0.0f) {
    grafik::Ecke e;
    e.x = x, e.y = y, e.z = z;
    return e;
}

void zeichneHinweisTafel(const eckzeilen::Rechteck& t) {
    grafik::schalte(grafik::Schalter::mischen, true);
    grafik::farbe(1.0f, 1.0f, 1.0f, hinweisTafelDeckung);
    grafik::zeichneViereck({flachePunkt(t.links, t.unten), flachePunkt(t.rechts, t.unten),
                            flachePunkt(t.rechts, t.oben), flachePunkt(t.links, t.oben)});
    grafik::schalte(grafik::Schalter::mischen, false);
}

}  // namespace

const char* farbName(logic::Farbe farbe) {
    const int f = static_cast<int>(farbe);
    return f >= 0 && f < 4 ? sprache::uebersetzt(color[f]) : "";
}

std::string amZugText(logic::Farbe farbe) {
    return sprache::fuelle(sprache::uebersetzt("%s ist am Zug"), {farbName(farbe)});
}

void meldeInEcke(const std::string& text, int zugVon) {
    eckMeldung = {text, eckMeldungFrames, zugVon};
}

namespace {

bool zugVorbei(int zugVon) {
    return zugVon >= 0 && (spiel == nullptr || !spiel->istGestartet() ||
                           static_cast<int>(spiel->getAktiveFarbe()) != zugVon);
}

}  // namespace

void zaehleEckMeldungHerunter() {
    if (zugVorbei(eckMeldung.zugVon)) eckMeldung = {};
    if (eckMeldung.restFrames > 0 && --eckMeldung.restFrames == 0) eckMeldung.text.clear();
}

std::vector<Hinweis> hinweisZeilen() {
    using sprache::uebersetzt;
    std::vector<Hinweis> zeilen;
    if (spiel == nullptr) return zeilen;
    if (eckMeldung.restFrames > 0 && !zugVorbei(eckMeldung.zugVon))
        zeilen.push_back(hinweis(eckMeldung.text, hinweisTinte));
    for (const std::string& z : netzspiel::eckZeilen()) zeilen.push_back(hinweis(z, hinweisTinte));
    for (const std::string& z : wiederholungsZeilen()) zeilen.push_back(hinweis(z, hinweisTinte));
    if (regelblattOffen()) {
        zeilen.push_back(hinweis(uebersetzt(regelblattZeile), hinweisTinte));
        return zeilen;
    }
    if (startWartetAufZweitenKlick()) {
        zeilen.push_back(
            hinweis(uebersetzt("Start ersetzt das gespeicherte Spiel:"), hinweisTinte));
        zeilen.push_back(hinweis(uebersetzt("nochmal klicken"), hinweisTinte));
    }
    if (spielLaeuft()) {
        const logic::Farbe farbe = spiel->getAktiveFarbe();
        const int f = static_cast<int>(farbe);
        const float* tinte = f >= 0 && f < 4 ? hinweisFarben[f] : hinweisTinte;
        // The computer's turn is watched, not played: it chooses for itself.
        const bool computer = f >= 0 && f < 4 && computerFarben[f];
        const std::string wer =
            computer ? sprache::fuelle(
                           uebersetzt(" (Computer %s)"),
                           {uebersetzt(computer::stufenNamen[static_cast<int>(computerStufen[f])])})
                     : "";
        if (leertasteWuerfelt()) {
            zeilen.push_back(hinweis(
                sprache::fuelle(uebersetzt("%s: Leertaste zum Wuerfeln"), {farbName(farbe)}),
                tinte));
        } else {
            zeilen.push_back(hinweis(amZugText(farbe) + wer, tinte));
        }
        // A replay chooses from its log: nobody is asked.
        if (b.getGameState() == figurChoice && !computer && netzspiel::spieltHier(farbe) &&
            !wiederholung::laeuft()) {
            zeilen.push_back(hinweis(uebersetzt("Figur im Ausschnitt waehlen"), hinweisTinte));
            zeilen.push_back(hinweis(uebersetzt("Tab: Figur wechseln, Eingabe: ziehen"), hinweisTinte));
        }
    }
    return zeilen;
}

std::string schnellZeichen() {
    return schnellSpiel ? sprache::uebersetzt(">> schnell (f)") : "";
}

namespace {

using eckzeilen::Rechteck;

// A menu rectangle (app/shell.h) in pixels of the drawn square, from its lower left corner.
Rechteck menuRechteck(const int f[4], float seite) {
    const float k = seite / 600.0f;
    return {(f[0] + 300.0f) * k, seite - (f[3] + 300.0f) * k, (f[2] + 300.0f) * k,
            seite - (f[1] + 300.0f) * k};
}

// The camera rests above the rules sheet: after the intro, or in the help view.
bool regelblattInRuhe() {
    return Board::make == NONE && xat < 0.0f && std::fabs(xview - xat) < 0.01f &&
           std::fabs(zview - zat) < 0.01f;
}

// The sheet as the main camera shows it, in bands of a line's height, so that lines beside
// it may come as close as its turned edge.
std::vector<Rechteck> regelblattStreifen(float seite) {
    const grafik::Matrix kamera = kameraMatrix(mainCamera);
    const grafik::Sichtfeld& feld = grafik::sichtfeld();
    std::array<std::array<float, 2>, 4> ecken{};
    const auto welt = regelblattEcken();
    for (std::size_t i = 0; i < welt.size(); ++i) {
        const auto p = grafik::projiziere({welt[i][0], welt[i][1], welt[i][2]}, kamera);
        ecken[i] = {static_cast<float>(p[0] - feld.x), static_cast<float>(p[1] - feld.y)};
    }
    return eckzeilen::streifen(ecken, seite / 25.0f);
}

}  // namespace

std::vector<Rechteck> klickbareRechtecke() {
    const Zeichenflaeche q = zeichenflaeche();
    const float seite = static_cast<float>(q.seite);
    std::vector<Rechteck> frei;
    if (deckelInRuhe()) {
        for (int i = 0; i < menueFlaechenAnzahl; ++i)
            if (flaecheAngeboten(i)) frei.push_back(menuRechteck(klickbareFlaechen[i], seite));
    }
    if (nochmalAngeboten()) frei.push_back(menuRechteck(nochmalFlaeche, seite));
    if (b.getGameState() == figurChoice) {
        const InsetRechteck r = insetRechteck();
        const float x = static_cast<float>(r.x - q.x);
        const float y = static_cast<float>(r.y - (height - q.y - q.seite));
        frei.push_back({x, y, x + static_cast<float>(r.breite), y + static_cast<float>(r.hoehe)});
    }
    return frei;
}

std::vector<Rechteck> freizuhaltendeFlaechen() {
    std::vector<Rechteck> frei = klickbareRechtecke();
    for (const auto& zeile : netzdeckel::freiZuHalten())
        frei.push_back(menuRechteck(zeile.data(), static_cast<float>(zeichenflaeche().seite)));
    if (regelblattInRuhe()) {
        const std::vector<Rechteck> blatt = regelblattStreifen(static_cast<float>(zeichenflaeche().seite));
        frei.insert(frei.end(), blatt.begin(), blatt.end());
    }
    return frei;
}

std::vector<eckzeilen::Block> eckBloecke() {
    const std::vector<Hinweis> zeilen = hinweisZeilen();
    const std::string schnell = schnellZeichen();
    std::vector<eckzeilen::Block> bloecke;
    if (zeilen.empty() && schnell.empty()) return bloecke;
    const int seite = zeichenflaeche().seite;
    if (!zeilen.empty())
        bloecke.push_back(eckzeilen::lege(zeilen, seite, eckzeilen::Ecke::unten, freizuhaltendeFlaechen()));
    // The mark keeps off what can be clicked and off the hints, which may have moved up beside
    // the rules sheet; it may lie on the sheet, whose words it covers only while it shows.
    std::vector<Rechteck> frei = klickbareRechtecke();
    for (const eckzeilen::Block& block : bloecke) frei.push_back(block.tafel);
    if (!schnell.empty())
        bloecke.push_back(eckzeilen::lege({hinweis(schnell, hinweisTinte)}, seite,
                                          eckzeilen::Ecke::oben, frei));
    return bloecke;
}

void drawHinweise() {
    const std::vector<eckzeilen::Block> bloecke = eckBloecke();
    if (bloecke.empty()) return;
    const float seite = static_cast<float>(zeichenflaeche().seite);
    const grafik::Zustand vorher = grafik::zustand();
    const grafik::Matrix projektion = grafik::projektion();
    grafik::schalte(grafik::Schalter::licht, false);
    grafik::schalte(grafik::Schalter::textur, false);
    grafik::schalte(grafik::Schalter::tiefe, false);
    grafik::setzeProjektion(grafik::ortho(0.0f, seite, 0.0f, seite, -1.0f, 1.0f));
    grafik::sichere();
    grafik::einheit();

    // Lines as wide on screen as at 600 pixels, whatever the window's size.
    const float linie = std::max(hinweisLinienBreite * seite / 600.0f, 1.0f);
    for (const eckzeilen::Block& block : bloecke) {
        zeichneHinweisTafel(block.tafel);
        for (const eckzeilen::Zeile& z : block.zeilen) {
            grafik::farbe(z.hinweis.r, z.hinweis.g, z.hinweis.b);
            output(z.x, z.y, z.groesse, 0.0f, linie, z.hinweis.text.c_str());
        }
    }

    grafik::stelleWiederHer();
    grafik::setzeProjektion(projektion);
    grafik::stelleHer(vorher);
}

void insetCamera() {
    const float t = static_cast<float>(pipFrameCount) / static_cast<float>(pipFrameCountMax);
    const float angepassterView = (1.0f - asp()) * pipViewMapping + normalView;
    const float approxOffsetX = offsetX + (offsetXZiel - offsetX) * t;
    const float approxPipGroesse = PipGroesse + (PipGroesseZiel - PipGroesse) * t;
    const float auge[3] = {angepassterView + approxOffsetX, approxPipGroesse + 10.0f,
                           normalView + approxOffsetX};
    const float ziel[3] = {angepassterView + approxOffsetX, 0.0f, normalView + approxOffsetX};
    const float oben[3] = {0.0f, 0.0f, -1.0f};
    grafik::blicke(auge, ziel, oben);
}

// The frame has cleared the depth buffer (keeping the inset pass's colours) before this.
void drawInsetMask() {
    const grafik::Zustand vorher = grafik::zustand();
    grafik::schalte(grafik::Schalter::licht, false);
    grafik::schalte(grafik::Schalter::mischen, true);
    grafik::farbe(1.0f, 1.0f, 1.0f, 0.0f);  // invisible: the quad only claims the depth buffer
    grafik::sichere();
    maskenKamera();
    if (b.getAngleBoardState() == 2 && !helpMenu) {
        const float size = maskenSeite();
        grafik::zeichneViereck({flachePunkt(0.0f, 1.0f, 0.0f), flachePunkt(size, 1.0f, 0.0f),
                                flachePunkt(size, 1.0f, size), flachePunkt(0.0f, 1.0f, size)});
    }
    grafik::stelleWiederHer();
    grafik::stelleHer(vorher);
}

InsetRechteck insetRechteck() {
    const grafik::Matrix kamera = kameraMatrix(maskenKamera);
    const grafik::Sichtfeld& feld = grafik::sichtfeld();
    const GLint viewport[4] = {feld.x, feld.y, feld.breite, feld.hoehe};
    const GLdouble size = maskenSeite();
    const GLdouble ecken[4][2] = {{0, 0}, {size, 0}, {size, size}, {0, size}};
    GLdouble xmin = viewport[0] + viewport[2], ymin = viewport[1] + viewport[3];
    GLdouble xmax = viewport[0], ymax = viewport[1];
    for (const auto& e : ecken) {
        const auto p = grafik::projiziere({e[0], 1.0, e[1]}, kamera);
        const GLdouble x = p[0], y = p[1];
        xmin = std::min(xmin, x), xmax = std::max(xmax, x);
        ymin = std::min(ymin, y), ymax = std::max(ymax, y);
    }
    // A pixel more on every side: the rasteriser's coverage of the edges stays inside.
    const GLint x0 = std::max<GLint>(viewport[0], static_cast<GLint>(std::floor(xmin)) - 1);
    const GLint y0 = std::max<GLint>(viewport[1], static_cast<GLint>(std::floor(ymin)) - 1);
    const GLint x1 =
        std::min<GLint>(viewport[0] + viewport[2], static_cast<GLint>(std::ceil(xmax)) + 1);
    const GLint y1 =
        std::min<GLint>(viewport[1] + viewport[3], static_cast<GLint>(std::ceil(ymax)) + 1);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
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
    const std::string titel = sprache::uebersetzt("Rangliste");
    zeilen.push_back({titel, -header, groesse});
    // As long as the title, whatever its language: one dash more would stand out beside its
    // last letter like an underscore.
    zeilen.push_back({std::string(titel.size(), '-'), -header_udl, groesse});
    for (int i = 0; i < sieger_count; ++i) {
        // A translated name may be of any length, so no fixed buffer.
        const logic::Farbe farbe = spiel.getSiegerByID(i);
        std::string out_string = std::string(rangPrefix(i)) + farbName(farbe);
        if (tippFarben[farbe]) out_string += sprache::fuelle(" (%s)", {sprache::uebersetzt("mit Tipps")});
        zeilen.push_back({out_string, -player + 0.2f * static_cast<float>(i), groesse});
    }
    // Computers alone go back to the menu by themselves; only a person is asked to.
    if (!nurComputerSpielen(spiel))
        zeilen.push_back({sprache::uebersetzt("M: Menue"), menu, scale_m});
    return zeilen;
}

void drawHighscores() {
    growHighscores();
    drawHighscoreLines(scale_o);
}

void growHighscores() {
    if (scale_o < scale_o_max) scale_o += scale_o_schritt;
}

void drawHighscoreLines(float groesse) {
    for (const RanglistenZeile& zeile : ranglistenZeilen(*spiel, groesse)) zeichneZeile(zeile);
}

namespace {

// The menu view looks straight down from 3.5 on the lid at height 0.44, centred on x = 4,
// with the window's 67.6 degrees: so many pixels of a 600-pixel-high window per unit.
constexpr float deckelMitteX = 4.0f;
constexpr float deckelHoehe = 0.44f;
const float deckelPixelProEinheit =
    300.0f / ((3.5f - deckelHoehe) * std::tan(67.6f / 2.0f * 3.14159265f / 180.0f));
constexpr float strichSchriftHoehe = grafik::strichschrift::schriftHoehe;
constexpr float strichZeichenBreite = grafik::strichschrift::zeichenBreite;

grafik::Ecke deckelPunkt(int menuX, int menuY, float ueberDeckel) {
    return flachePunkt(deckelMitteX + static_cast<float>(menuX) / deckelPixelProEinheit,
                       deckelHoehe + ueberDeckel,
                       static_cast<float>(menuY) / deckelPixelProEinheit);
}

void deckelRechteck(const int f[4], float ueberDeckel) {
    grafik::zeichneViereck(
        {deckelPunkt(f[0], f[3], ueberDeckel), deckelPunkt(f[2], f[3], ueberDeckel),
         deckelPunkt(f[2], f[1], ueberDeckel), deckelPunkt(f[0], f[1], ueberDeckel)});
}

// The letter size at which a line of so many signs fills a box of breite x hoehe (menu
// pixels) as a field's words do: its height, unless that makes the line too wide.
float schriftGroesse(float breite, float hoehe, std::size_t zeichen) {
    const float b = breite / deckelPixelProEinheit, h = hoehe / deckelPixelProEinheit;
    return std::min(0.85f * b / (strichZeichenBreite * static_cast<float>(std::max<std::size_t>(zeichen, 1))),
                    0.6f * h / strichSchriftHoehe);
}

// One line of letters lying on the lid in the row from oben, hoehe high (menu pixels): from
// links, or centred between links and rechts. Its baseline lies a little below the row's
// middle; the letters' up is the lid's far side (-z). The caller sets the ink.
void deckelSchrift(const std::string& zeile, float links, float rechts, float oben, float hoehe,
                   float skala, bool mittig) {
    const float breite = strichZeichenBreite * static_cast<float>(zeile.size()) * skala;
    const float x0 = deckelMitteX + links / deckelPixelProEinheit;
    const float x1 = deckelMitteX + rechts / deckelPixelProEinheit;
    const float h = hoehe / deckelPixelProEinheit;
    grafik::sichere();
    grafik::verschiebe(mittig ? (x0 + x1) / 2.0f - breite / 2.0f : x0, deckelHoehe + 0.006f,
                       oben / deckelPixelProEinheit + h * 0.5f + 0.3f * h * 0.6f);
    grafik::drehe(-90.0f, 1.0f, 0.0f, 0.0f);
    output(0.0f, 0.0f, skala, 0.0f, 0.0f, zeile.c_str());
    grafik::stelleWiederHer();
}

}  // namespace

// Gold with a cream rim and dark letters, like the fields printed on the lid.
void drawLidField(const int flaeche[4], const char* text) {
    const int rand[4] = {flaeche[0] - 2, flaeche[1] - 2, flaeche[2] + 2, flaeche[3] + 2};
    const grafik::Zustand vorher = grafik::zustand();
    grafik::schalte(grafik::Schalter::textur, false);
    grafik::schalte(grafik::Schalter::licht,
                    false);  // seen from straight above, the light's shine would wash it white
    grafik::farbe(0.98f, 0.94f, 0.84f);
    deckelRechteck(rand, 0.002f);
    grafik::farbe(0.93f, 0.76f, 0.33f);
    deckelRechteck(flaeche, 0.004f);

    // One line per '\n', stacked, all at the size that lets the longest fit.
    std::vector<std::string> zeilen(1);
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n') {
            zeilen.emplace_back();
        } else {
            zeilen.back() += *c;
        }
    }
    std::size_t laengste = 1;
    for (const std::string& z : zeilen) laengste = std::max(laengste, z.size());
    const float hoehe = static_cast<float>(flaeche[3] - flaeche[1]) / static_cast<float>(zeilen.size());
    const float skala = schriftGroesse(static_cast<float>(flaeche[2] - flaeche[0]), hoehe, laengste);
    grafik::farbe(0.12f, 0.03f, 0.03f);
    grafik::schalte(grafik::Schalter::tiefe,
                    false);  // the letters lie on the field; let no depth rounding cut them
    grafik::linienBreite(2.0f);
    for (std::size_t i = 0; i < zeilen.size(); ++i)
        deckelSchrift(zeilen[i], flaeche[0], flaeche[2], flaeche[1] + hoehe * static_cast<float>(i),
                      hoehe, skala, true);
    grafik::stelleHer(vorher);
}

namespace {

// The network panel in the lid's own colours: its red ground, a gold rim, cream letters.
constexpr float deckelRot[3] = {0.46f, 0.07f, 0.12f};
constexpr float deckelGold[3] = {0.93f, 0.76f, 0.33f};
constexpr float deckelCreme[3] = {0.98f, 0.94f, 0.84f};
constexpr float deckelTinte[3] = {0.12f, 0.03f, 0.03f};
constexpr int eintragRand = 4;  // menu pixels between a box's edge and its letters

void farbe(const float f[3]) {
    grafik::farbe(f[0], f[1], f[2]);
}

// The plate covers the small board printed on the lid; it is drawn over the lid whatever
// the depth, so that the fields on it lie above both.
void zeichneTafel(const int f[4]) {
    grafik::schalte(grafik::Schalter::tiefe, false);
    const int rand[4] = {f[0] - 3, f[1] - 3, f[2] + 3, f[3] + 3};
    farbe(deckelGold);
    deckelRechteck(rand, 0.001f);
    farbe(deckelRot);
    deckelRechteck(f, 0.001f);
    grafik::schalte(grafik::Schalter::tiefe, true);
}

// The lid's ground, without the plate's rim: words printed there are gone. A shade darker
// than the plate, as the printed ground is there on the average of its grain.
constexpr float deckeTon = 0.965f;
void zeichneDecke(const int f[4]) {
    grafik::schalte(grafik::Schalter::tiefe, false);
    grafik::farbe(deckelRot[0] * deckeTon, deckelRot[1] * deckeTon, deckelRot[2] * deckeTon);
    deckelRechteck(f, 0.001f);
    grafik::schalte(grafik::Schalter::tiefe, true);
}

// A line on the plate; a seat's line leads with a square of its colour, rimmed in cream so
// that black shows on the red.
void zeichneTafelZeile(const netzdeckel::Eintrag& e) {
    const int* f = e.flaeche.data();
    float links = static_cast<float>(f[0]);
    const float hoehe = static_cast<float>(f[3] - f[1]);
    if (e.farbe >= 0 && e.farbe < 4) {
        const int seite = static_cast<int>(hoehe) - 4;
        const int quadrat[4] = {f[0], f[1] + 2, f[0] + seite, f[1] + 2 + seite};
        const int rand[4] = {quadrat[0] - 1, quadrat[1] - 1, quadrat[2] + 1, quadrat[3] + 1};
        farbe(deckelCreme);
        deckelRechteck(rand, 0.003f);
        farbe(hinweisFarben[e.farbe]);
        deckelRechteck(quadrat, 0.004f);
        links += static_cast<float>(seite + 2 * eintragRand);
    }
    grafik::schalte(grafik::Schalter::tiefe, false);
    farbe(deckelCreme);
    deckelSchrift(e.text, links, static_cast<float>(f[2]), static_cast<float>(f[1]), hoehe,
                  schriftGroesse(static_cast<float>(f[2]) - links, hoehe, e.text.size()), false);
    grafik::schalte(grafik::Schalter::tiefe, true);
}

// A typed field: cream, its letters from the left as in a line of text.
void zeichneEingabe(const netzdeckel::Eintrag& e) {
    const int* f = e.flaeche.data();
    farbe(deckelCreme);
    deckelRechteck(f, 0.004f);
    grafik::schalte(grafik::Schalter::tiefe, false);
    farbe(deckelTinte);
    const float links = static_cast<float>(f[0] + eintragRand);
    const float hoehe = static_cast<float>(f[3] - f[1]);
    deckelSchrift(e.text, links, static_cast<float>(f[2] - eintragRand), static_cast<float>(f[1]),
                  hoehe, schriftGroesse(static_cast<float>(f[2] - f[0] - 2 * eintragRand), hoehe,
                                        std::max<std::size_t>(e.text.size(), 24)),
                  false);
    grafik::schalte(grafik::Schalter::tiefe, true);
}

}  // namespace

void drawLidEintrag(const netzdeckel::Eintrag& e) {
    const grafik::Zustand vorher = grafik::zustand();
    grafik::schalte(grafik::Schalter::textur, false);
    grafik::schalte(grafik::Schalter::licht, false);
    grafik::linienBreite(2.0f);
    switch (e.art) {
        case netzdeckel::Art::tafel:
            zeichneTafel(e.flaeche.data());
            break;
        case netzdeckel::Art::decke:
            zeichneDecke(e.flaeche.data());
            break;
        case netzdeckel::Art::knopf:
            drawLidField(e.flaeche.data(), e.text.c_str());
            break;
        case netzdeckel::Art::eingabe:
            zeichneEingabe(e);
            break;
        case netzdeckel::Art::text:
            zeichneTafelZeile(e);
            break;
    }
    grafik::stelleHer(vorher);
}

namespace {

// The keyboard's frame lies in the gap around a field: the colour fields stand 7 pixels apart.
constexpr int fokusAbstand = 2;
constexpr int fokusBreite = 3;

}  // namespace

// White, the one colour the lid's red, gold and cream do not have.
void drawLidFocus(const int flaeche[4]) {
    const int innen = fokusAbstand, aussen = fokusAbstand + fokusBreite;
    const int x0 = flaeche[0] - aussen, y0 = flaeche[1] - aussen;
    const int x1 = flaeche[2] + aussen, y1 = flaeche[3] + aussen;
    const int streifen[4][4] = {
        {x0, y0, x1, flaeche[1] - innen},  // above
        {x0, flaeche[3] + innen, x1, y1},  // below
        {x0, y0, flaeche[0] - innen, y1},  // left
        {flaeche[2] + innen, y0, x1, y1},  // right
    };
    const grafik::Zustand vorher = grafik::zustand();
    grafik::schalte(grafik::Schalter::textur, false);
    grafik::schalte(grafik::Schalter::licht, false);
    grafik::farbe(1.0f, 1.0f, 1.0f);
    for (const auto& s : streifen) deckelRechteck(s, 0.006f);
    grafik::stelleHer(vorher);
}

// The ranking's view looks down on the table as the menu view does on the lid, from the same
// height, centred on x = 1 instead (the board's end view): a lid field moved by the distance
// between the two centres shows there where its rectangle says.
void drawTischFeld(const int flaeche[4], const char* text, bool fokus) {
    constexpr float tischMitteX = 1.0f;
    const int versatz =
        static_cast<int>(std::lround((tischMitteX - deckelMitteX) * deckelPixelProEinheit));
    const int f[4] = {flaeche[0] + versatz, flaeche[1], flaeche[2] + versatz, flaeche[3]};
    drawLidField(f, text);
    if (fokus) drawLidFocus(f);
}

void output(GLfloat x, GLfloat y, GLfloat scale, GLfloat orientation, GLfloat antialias,
            const char* text) {
    grafik::sichere();
    grafik::verschiebe(x, y, 0.0f);
    grafik::drehe(orientation, 0.0f, 0.0f, 1.0f);
    grafik::skaliere(scale, scale, scale);
    if (antialias != 0.0f) {
        grafik::schalte(grafik::Schalter::mischen, true);
        grafik::schalte(grafik::Schalter::glatteLinien, true);
        grafik::linienBreite(antialias);
    }
    grafik::zeichneLinien(grafik::strichschrift::striche(text));
    if (antialias != 0.0f) {
        grafik::schalte(grafik::Schalter::mischen, false);
        grafik::schalte(grafik::Schalter::glatteLinien, false);
    }
    grafik::stelleWiederHer();
}

void concat(const char* a, const char* b, char* c) {
    while (*a != '\0') *c++ = *a++;
    while (*b != '\0') *c++ = *b++;
    *c = '\0';
}
