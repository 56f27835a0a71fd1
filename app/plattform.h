#pragma once

// What the desktop and the browser tab do differently, behind one small interface: the
// desktop's side is app/plattform.cpp, the tab's web/plattform.cpp, and the build takes one
// of them. No GL here.
namespace plattform {

// Network play needs sockets of the system's own; a tab has none, and its lid offers none.
bool hatNetzspiel();

// Takes the save's lock for this run, whose file is open as fd: true when no other running
// copy holds it. The desktop locks the file itself; a tab holds a lock of the browser's
// that every tab of the same page shares, so that a second tab plays without saving.
bool sperreSpielstand(int fd);

// A folder of ours has been written (a save, the settings): the tab copies its files to
// the browser's storage, where the next visit finds them; the desktop's files are there
// already.
void halteFest();

}  // namespace plattform
