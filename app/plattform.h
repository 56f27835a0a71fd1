#pragma once

#include <string>

// What the desktop and the browser tab do differently, behind one small interface: the
// desktop's side is app/plattform.cpp, the tab's web/plattform.cpp, and the build takes one
// of them. No GL here.
namespace plattform {

// The desktop opens, joins and watches network games. A tab has no sockets of the system's:
// its connections are the browser's WebSockets, which reach only the host that served its
// page and cannot listen, so it only joins, and its lid offers "Beitreten" alone.
bool kannEroeffnen();
// The address a join goes to unless the player types another: the page's host (HOST:PORT)
// in a tab, none on the desktop.
std::string vorgegebeneAdresse();

// Takes the save's lock for this run, whose file is open as fd: true when no other running
// copy holds it. The desktop locks the file itself; a tab holds a lock of the browser's
// that every tab of the same page shares, so that a second tab plays without saving.
bool sperreSpielstand(int fd);

// A folder of ours has been written (a save, the settings): the tab copies its files to
// the browser's storage, where the next visit finds them; the desktop's files are there
// already.
void halteFest();

}  // namespace plattform
