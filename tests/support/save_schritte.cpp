/*
 * Turns a step number into one of six turn states and back: step 7 gives player 0, try 1, read
 * back as 1.
 */
#include "tests/support/save_schritte.h"

namespace testsupport {

spielstand::Stand stand(int schritt) {
    spielstand::Stand s;
    s.spiel.spieler = {logic::SpielerStand{logic::GRUEN}, logic::SpielerStand{logic::BLAU}};
    s.spiel.aktiverSpieler = (schritt / 3) % 2;
    s.spiel.wuerfelVersuch = schritt % 3;
    return s;
}

int schrittVon(const spielstand::Stand& s) {
    return s.spiel.aktiverSpieler * 3 + s.spiel.wuerfelVersuch;
}

}  // namespace testsupport
