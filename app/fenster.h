#pragma once

// What the game's window says about itself beyond its title: the class hint by which
// desktops match it to its menu entry, its process and machine, and its icon.
constexpr const char* fensterTitel = "Brettspiel";
constexpr const char* fensterKlasse = "brettspiel";
constexpr const char* fensterSymbolDatei = "Texturen/icon.tga";

// Sets both on the current GL window. A missing icon file leaves GLUT's icon and is
// reported like every other picture; a large one is scaled down to 256 pixels a side at
// most, and further if the X server takes no request that large.
void kennzeichneFenster();

// Shift+Tab reaches keyboard() as Tab with Shift held. X names it ISO_Left_Tab, a key
// without a character, for which GLUT calls no callback at all; bound to the Tab
// character for this program alone, it comes like Tab with its modifiers.
void bindeUmschaltTab();
