#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/aufruf.h"

// The lid's field of the network game: "Netzspiel" in the upper left corner opens a panel over
// the small board, from which this machine opens a game or joins one by the address and the
// code typed on the lid. While a network game is on, the panel shows the host's line with the
// code, who holds each colour and the field that leaves the game; "Netzspiel" or Esc closes it
// over the game, and "Netzspiel" opens it again. A joining machine's lid tells its own way in
// place of the printed one (the right click and Start are the host's). What the lid shows is a list
// of entries, drawn by the overlay and compared by the frame's state; no GL here.
//
// The panel's views:
//   zu        only "Netzspiel" (while no network game is on)
//   auswahl   "Eroeffnen", "Beitreten" and "Zuschauen"; after a port did not open, why, and
//             "Freien Port nehmen", which opens on a port of the system's choosing
//   eingabe   the typed address (Rechner:Port) and code, "Beitreten" (or "Zuschauen", as the
//             field that led there), why the last try failed
//   offen     this machine hosts: the host's line, the seats, "Netzspiel beenden"
//   verbunden this machine has joined: which machine it is (or that it watches), the seats,
//             "Netzspiel verlassen"
// While machines watch, the lid's top says how many, between "Netzspiel" and the rules field.
// The first three are the player's choice; the last two follow the network game while its
// panel is open.
namespace netzdeckel {

enum class Ansicht { zu, auswahl, eingabe, offen, verbunden };

enum class Art {
    tafel,    // the panel's plate
    knopf,    // a field to click, as the lid's own
    eingabe,  // a typed text, with a mark where the next sign goes while the frame is on it
    text,     // a line on the plate; a seat's line leads with its colour
    decke,    // the lid's ground over words printed on it that do not hold at this machine
};

struct Eintrag {
    Art art = Art::text;
    std::array<int, 4> flaeche{};  // a menu rectangle (app/shell.h)
    std::string text;
    int farbe = -1;  // the seat's logic::Farbe, else -1
    bool operator==(const Eintrag& o) const;
};

// The view the lid shows now.
Ansicht ansicht();
// What the lid at rest shows of the network game, given the field in the keyboard's frame.
std::vector<Eintrag> eintraege(int fokusFeld);
// The panel's lines that the corner keeps off: the router's answer, low on the panel where
// the corner would lie.
std::vector<std::array<int, 4>> freiZuHalten();

// One of the fields of the network game, and whether the lid offers it now.
bool istFeld(int feld);
bool angeboten(int feld);

// What a click or a key on the panel leads to besides the panel itself.
struct Folge {
    int fokus = -1;           // the field the frame goes to; -1: it stays
    bool neuesSpiel = false;  // a network game began or ended here: the lid starts afresh
};
// A left click on the field, or Enter on it in the frame.
Folge klicke(int feld);
// A key on the lid at rest with the frame on fokusFeld: the signs typed into an address or a
// code, Backspace, Enter in a typed field, and Esc, which closes an open panel (also the one
// of a network game that is on). False for a key that is not the panel's.
bool taste(int fokusFeld, unsigned char key, Folge& folge);

// Where "Eroeffnen" opens the game: the standard port on every address. A test opens it on
// the loopback address, on a port of the system's choosing.
struct Oeffnung {
    unsigned short port;
    std::string adresse;
};
extern Oeffnung oeffnung;

// The network game asked for on the command line. --eroeffnen opens as the lid's "Eroeffnen"
// does, on its port; one that does not open leaves the choice on the panel with the reason and
// "Freien Port nehmen". A join's address and code stand in the typed fields, so that a failed
// one can be mended on the lid.
void uebernimmAufruf(const NetzAufruf& aufruf);

// The texts typed so far.
const std::string& adresse();
const std::string& code();

}  // namespace netzdeckel
