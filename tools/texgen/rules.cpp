// The rules sheet that lies on the table: the rules as the game plays them, and
// the controls.
#include <string>

#include "sprache/sprache.h"
#include "tools/texgen/noise.h"
#include "tools/texgen/pictures.h"

namespace texgen {

namespace {

using sprache::uebersetzt;

// Both sides of the sheet use these colours: the paper is darkened a little by noise, the heading
// red also draws the frame.
const Rgb kPaper = {0.97, 0.95, 0.89};
const Rgb kText = {0.10, 0.08, 0.06};
const Rgb kHeading = {0.46, 0.07, 0.12};

// N_ only marks the texts for the catalogue. This table is set up before main chooses a language,
// so the translation has to happen at drawing time, through uebersetzt in paintRulesFront. The
// order here gives the printed numbers.
const char* const kRegeln[] = {
    N_("Eine Figur verlässt das Haus nur mit einer Sechs und zieht auf das Startfeld ihrer Farbe."),
    N_("Mit einer Sechs muss man eine Figur herausbringen, solange noch eine im Haus wartet und "
       "das "
       "Startfeld frei von eigenen Figuren ist."),
    N_("Das Startfeld muss geräumt werden: Steht dort eine eigene Figur und warten noch Figuren im "
       "Haus, zieht sie zuerst weiter."),
    N_("Man zieht genau die gewürfelte Zahl und darf auf der Bahn jede Figur überspringen, aber "
       "nicht auf einer eigenen landen."),
    N_("Wer auf einer fremden Figur landet, schickt sie ins Haus zurück. Schlagen ist Pflicht."),
    N_("Nach einer Runde geht es in die vier Zielfelder. Dort wird keine eigene Figur "
       "übersprungen, und über das letzte Feld hinaus geht es nicht."),
    N_("Wer keine Figur auf der Bahn hat und im Ziel nicht ziehen kann, hat drei Würfe für eine "
       "Sechs."),
    N_("Nach einer Sechs würfelt man noch einmal."),
    N_("Wer alle vier Figuren im Ziel hat, ist fertig. Die Reihenfolge ergibt die Rangliste; ist "
       "nur "
       "noch einer übrig, endet das Spiel."),
};

struct Control {
    const char* keys;
    const char* action;
};
// Every keys entry goes through uebersetzt when drawn, including those without N_. The order here
// is the order on the sheet.
const Control kSteuerung[] = {
    {N_("Leertaste:"), N_("würfeln")},
    {N_("1 bis 6:"), N_("würfeln mit dieser Zahl")},
    {N_("Klick"), N_("auf eine blinkende Figur: sie zieht")},
    {N_("Rechtsklick"), N_("auf eine Farbe: Computer, drei Stufen")},
    {N_("Tab, Pfeiltasten:"), N_("Rahmen oder Ring weiter")},
    {N_("Eingabe:"), N_("wie ein Klick auf Rahmen oder Ring")},
    {"c:", N_("wie ein Rechtsklick auf den Rahmen")},
    {"h, b:", N_("Spielregeln ansehen, Blick auf das Brett")},
    {"#:", N_("Rundflug der Kamera")},
    {"m:", N_("zurück ins Menü, das Spiel bleibt gespeichert")},
    {"f:", N_("schnell spielen, ein und aus")},
    {"l, +, -:", N_("Ton aus und ein, lauter, leiser")},
    {"ESC, F11:", N_("Spiel beenden, Vollbild ein und aus")},
    {"w, s, a, d:", N_("Kamera kippen, drehen")},
    {"g, t, r, z:", N_("Kamera heben, senken, verschieben")},
};

// The margin counts from the left and right edges, so on the 512 wide sheet a full line has 460 to
// fill and stays clear of the frame, which reaches in to 11.5.
constexpr double kMargin = 26;
constexpr double kBodySize = 17;
constexpr double kLineHeight = 19;

// Draws wrapped text from x to the right margin; returns the next baseline.
double paragraph(Canvas& c, const std::string& text, double x, double y) {
    cairo_t* cr = c.cr();
    // wrapText measures in the current font, so the caller must select font and colour first.
    // Continuation lines start at x too: a rule's text at x = 48 gets 512 - 26 - 48 = 438 and
    // hangs beside its number.
    for (const std::string& line : wrapText(cr, text, c.width() - kMargin - x)) {
        cairo_move_to(cr, x, y);
        cairo_show_text(cr, line.c_str());
        y += kLineHeight;
    }
    // y already stands one line below the last one drawn; if wrapText yields no lines it comes
    // back unchanged.
    return y;
}

// Leaves the body font and text colour selected, which the paragraphs after it rely on. The next
// baseline is 25 further down.
double heading(Canvas& c, const std::string& text, double y) {
    cairo_t* cr = c.cr();
    selectFont(cr, 21, true);
    setColour(cr, kHeading);
    cairo_move_to(cr, kMargin, y);
    cairo_show_text(cr, text.c_str());
    selectFont(cr, kBodySize, false);
    setColour(cr, kText);
    return y + kLineHeight + 6;
}

// One line: each colour's name with the mark its pieces and fields show.
double drawMarks(Canvas& c, double y) {
    // The names must stay in the order of the colour indices, because f selects both the mark and
    // the name.
    static const char* const kNamen[kFarben] = {N_("Grün"), N_("Blau"), N_("Orange"),
                                                N_("Schwarz")};
    cairo_t* cr = c.cr();
    cairo_move_to(cr, kMargin, y);
    const char* const zeichen = uebersetzt("Zeichen:");
    cairo_show_text(cr, zeichen);
    double x = kMargin + textWidth(cr, zeichen) + 14;
    for (int f = 0; f < kFarben; ++f) {
        // The centre sits 6 above the baseline to stand level with the letters. With radius 8 the
        // mark spans x - 1 to x + 15, leaving a gap before the name at x + 19.
        drawMark(cr, f, x + 7, y - 6, 8, 1.5);
        // The mark is painted in other colours on the same context, so the text colour has to be
        // restored for the name.
        setColour(cr, kText);
        cairo_move_to(cr, x + 19, y);
        const char* const name = uebersetzt(kNamen[f]);
        cairo_show_text(cr, name);
        // The step is measured because the names' widths change with the language. The row is not
        // wrapped, so all four must fit on one line.
        x += 19 + textWidth(cr, name) + 18;
    }
    return y + kLineHeight;
}

void paintPaper(Canvas& c) {
    // fbm lies in [0, 1], so brightness varies only between 0.97 and 1. The coarsest patches are
    // 40 pixels wide, and the fixed seed gives both sides the same grain. This sets every pixel,
    // so it has to run before anything else is drawn.
    c.fillPixels(
        [](double x, double y) { return scale(kPaper, 0.97 + 0.03 * fbm(x / 40, y / 40, 4, 83)); });
}

}  // namespace

// y carries the next free baseline from block to block, so a text that wraps into one more line
// moves everything below it down by 19.
void paintRulesFront(Canvas& c) {
    paintPaper(c);
    cairo_t* cr = c.cr();
    selectFont(cr, 38, true);
    setColour(cr, kHeading);
    drawCentred(cr, uebersetzt("Spielregeln"), c.width() / 2.0, 56);
    // The sheet fills the view after the intro and when h shows it: it says how to go on, in
    // the corner's words.
    selectFont(cr, kBodySize, true);
    drawCentred(cr, uebersetzt("Weiter mit einer beliebigen Taste"), c.width() / 2.0, 80);

    // Back from bold before the paragraph is wrapped; drawMarks below also draws with this font
    // and colour.
    selectFont(cr, kBodySize, false);
    setColour(cr, kText);
    double y = paragraph(c,
                         uebersetzt("2 bis 4 Spieler, jeder mit vier Figuren seiner Farbe. Ziel: "
                                    "alle vier Figuren einmal um das Brett in die eigenen "
                                    "Zielfelder bringen."),
                         kMargin, 104);
    y = drawMarks(c, y);
    y = heading(c, uebersetzt("So wird gespielt"), y + 8);
    int number = 1;
    for (const char* regel : kRegeln) {
        const std::string label = std::to_string(number++) + ".";
        cairo_move_to(cr, kMargin, y);
        cairo_show_text(cr, label.c_str());
        // The number is drawn on the first line's baseline without advancing y. A two-line rule
        // starting at 300 puts the next one at 300 + 2 * 19 + 3 = 341.
        y = paragraph(c, uebersetzt(regel), kMargin + 22, y) + 3;
    }

    y = heading(c, uebersetzt("Steuerung"), y + 8);
    y = paragraph(c,
                  uebersetzt("Im Menü auf dem Deckel Farben anklicken, dann Start; alles geht "
                             "auch mit der Tastatur allein."),
                  kMargin, y) +
        4;
    // Key and action on one line: a column would read crooked on the turned sheet.
    for (const Control& control : kSteuerung) {
        selectFont(cr, kBodySize, true);
        const std::string keys = uebersetzt(control.keys);
        cairo_move_to(cr, kMargin, y);
        cairo_show_text(cr, keys.c_str());
        // Measured while the bold font is still selected, since the keys were drawn in it; after
        // the switch below the width would be that of the regular font.
        const double indent = kMargin + textWidth(cr, keys) + 6;
        selectFont(cr, kBodySize, false);
        y = paragraph(c, uebersetzt(control.action), indent, y);
    }

    setColour(cr, kHeading);
    cairo_set_line_width(cr, 3);
    // The stroke is centred on the path, so the 3 wide frame covers 8.5 to 11.5 from each edge.
    cairo_rectangle(cr, 10, 10, c.width() - 20, c.height() - 20);
    cairo_stroke(cr);
}

// The back carries no words, and pictureFiles lists it without the words flag, so it is not drawn
// again for English.
void paintRulesBack(Canvas& c) {
    paintPaper(c);
    cairo_t* cr = c.cr();
    setColour(cr, kHeading);
    cairo_set_line_width(cr, 3);
    cairo_rectangle(cr, 10, 10, c.width() - 20, c.height() - 20);
    cairo_stroke(cr);
}

}  // namespace texgen
