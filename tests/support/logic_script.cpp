/*
 * Sets up games for rules tests and plays scripted moves on them. The Skript methods only append
 * rolls to wuerfe and return the script, so calls chain; no game is touched until spiele runs the
 * list in order. spiele fills in rolls of 1 until the wanted colour is on turn and reports the
 * first deviation as a failed assertion. The other helpers find pieces by colour.
 */
#include "tests/support/logic_script.h"

#include <algorithm>
#include <string>

#include "logic/exceptions.h"

namespace testsupport {

using logic::Farbe;
using logic::Figur;
using logic::Spiel;

namespace {

const int startFeld = 4;
const int schrittweite = 5;
// Three tries, for each of up to three other players.
const int maxAussetzen = 9;
// The pips of a script entry that only hands the turn on.
const int nurAussetzen = 0;

bool istFrage(const logic::ZugErgebnis& e) {
    return e.getErgebnis() == logic::ZUGFRAGE || e.getErgebnis() == logic::SCHMEISSFRAGE;
}

// A player is recognised by the colour of piece 0. figurVon passes the -1 on unchecked, so ask
// only for colours that are in the game.
int spielerIndex(const Spiel& spiel, Farbe farbe) {
    for (int i = 0; i < spiel.getPlayerCount(); ++i)
        if (spiel.getFigurFromPlayer(i, 0)->getFarbe() == farbe) return i;
    return -1;
}

}  // namespace

// The list must not be empty, since its first colour is read to start the game.
std::unique_ptr<Spiel> neuesSpiel(std::initializer_list<Farbe> farben) {
    auto spiel = std::make_unique<Spiel>();
    for (Farbe f : farben) spiel->addSpieler(f);
    spiel->start(*farben.begin());
    return spiel;
}

Ergebnis ziehe(Spiel& spiel, int augen, Figur* figur) {
    return Ergebnis(spiel.ziehe(augen, figur));
}

Figur* figurVon(const Spiel& spiel, Farbe farbe, int figur) {
    return spiel.getFigurFromPlayer(spielerIndex(spiel, farbe), figur);
}

std::vector<int> positionen(const Spiel& spiel, Farbe farbe) {
    std::vector<int> result;
    for (int i = 0; i < 4; ++i) result.push_back(figurVon(spiel, farbe, i)->getRelativePosition());
    return result;
}

std::vector<Figur*> figurenVon(const Spiel& spiel, Farbe farbe, std::vector<int> indizes) {
    std::vector<Figur*> result;
    for (int i : indizes) result.push_back(figurVon(spiel, farbe, i));
    return result;
}

Skript& Skript::wurf(Farbe farbe, int augen, int figur) {
    wuerfe.push_back({farbe, augen, figur});
    return *this;
}

Skript& Skript::raus(Farbe farbe, int figur) {
    return wurf(farbe, 6, figur);
}

Skript& Skript::fahre(Farbe farbe, int figur, int von, int nach) {
    // From 4 to 16 is 12 steps: 12 % 5 gives a roll of 2, then 12 / 5 gives two fives. nach must
    // not lie below von.
    const int rest = (nach - von) % schrittweite;
    if (rest != 0) wurf(farbe, rest, figur);
    for (int i = 0; i < (nach - von) / schrittweite; ++i) wurf(farbe, schrittweite, figur);
    return *this;
}

Skript& Skript::setzeAuf(Farbe farbe, int figur, int nach) {
    raus(farbe, figur);
    return fahre(farbe, figur, startFeld, nach);
}

Skript& Skript::amZug(Farbe farbe) {
    return wurf(farbe, nurAussetzen);
}

::testing::AssertionResult Skript::spiele(Spiel& spiel) const {
    for (std::size_t schritt = 0; schritt < wuerfe.size(); ++schritt) {
        const Wurf& w = wuerfe[schritt];
        const std::string wo = "roll " + std::to_string(schritt) + " (" + std::to_string(w.augen) +
                               " of colour " + std::to_string(w.farbe) + ")";
        for (int n = 0; spiel.getAktiveFarbe() != w.farbe; ++n) {
            // The bound is tested before rolling, so at most nine rolls of 1 are made. One that
            // asks also ends the script, because the answer would be a move the script does not
            // name.
            if (n == maxAussetzen || istFrage(*ziehe(spiel, 1)))
                return ::testing::AssertionFailure()
                       << "colour " << spiel.getAktiveFarbe() << " cannot sit out before " << wo;
        }
        if (w.augen == nurAussetzen) continue;
        // Rolled without a piece first, to see whether the rules ask; the pick below repeats the
        // same pips with the piece.
        const Ergebnis frage = ziehe(spiel, w.augen);
        if (!istFrage(*frage)) {
            if (w.figur == keineFigur) continue;
            return ::testing::AssertionFailure() << wo << " answered " << frage->getErgebnis();
        }
        if (w.figur == keineFigur) return ::testing::AssertionFailure() << wo << " asked";
        Figur* gewaehlt = figurVon(spiel, w.farbe, w.figur);
        const auto& liste = *frage->auswahlMoeglichkeiten;
        if (std::find(liste.begin(), liste.end(), gewaehlt) == liste.end())
            return ::testing::AssertionFailure() << wo << " did not offer piece " << w.figur;
        ziehe(spiel, w.augen, gewaehlt);
    }
    return ::testing::AssertionSuccess();
}

void erwarteFehler(const std::function<void()>& aufruf, const char* meldung,
                   bool ungueltigerParameter) {
    try {
        aufruf();
        ADD_FAILURE() << "nothing thrown, expected \"" << meldung << "\"";
    } catch (const gameException& e) {
        EXPECT_STREQ(e.getMessage(), meldung);
        // Checked both ways: an eInvalidParameter also fails when a plain gameException is
        // expected. Other exception types are not caught here.
        EXPECT_EQ(dynamic_cast<const eInvalidParameter*>(&e) != nullptr, ungueltigerParameter)
            << meldung;
    }
}

}  // namespace testsupport
