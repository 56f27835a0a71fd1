#pragma once

#include <vector>

#include "app/netzdeckel.h"
#include "app/partien.h"

// The lid's list of finished games: "Partien" beside "Netzspiel" opens a plate over the small
// board with the kept games, newest first, three to a page, each a field that watches it
// again; "zurueck" and "weiter" turn the page. "Partien" again, Esc or "Netzspiel" closes
// it. Its entries are drawn by the overlay as the network panel's are; no GL here.
namespace partiendeckel {

bool offen();
void schliesse();

// One of the list's fields (app/shell.h), and whether the lid offers it now.
bool istFeld(int feld);
bool angeboten(int feld);

// What the lid at rest shows of the list.
std::vector<netzdeckel::Eintrag> eintraege();

// A left click on the field, or Enter on it in the frame: the game to watch where it is one
// of the list's lines, else null.
const partien::Partie* klicke(int feld);

}  // namespace partiendeckel
