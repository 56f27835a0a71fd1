#pragma once

#include <cstddef>
#include <string>

// Small files of our own below the user's folders (the save, the settings): found by the
// XDG rules, read with care, replaced atomically. No GL here.
namespace datei {

// $<xdgVariable>/brettspiel, with ~/<ersatz>/brettspiel for an unset, empty or relative
// variable; empty when there is no home either.
std::string ordner(const char* xdgVariable, const char* ersatz);

// Creates the folder and its missing parents, private to the user. Empty when it is
// there; otherwise what is wrong, in words for the player.
std::string legeOrdnerAn(const std::string& pfad);
bool syncOrdner(const std::string& pfad);

// Temporary file in the same folder, fsync, rename over dir/name, fsync of the folder:
// either the old or the new file survives a crash at any instant. On failure errno says why.
bool schreibeAtomar(const std::string& dir, const std::string& name, const std::string& text);

// The messages of a file that cannot be read (constant texts, as gameException keeps them).
struct Lesefehler {
    const char* keineDatei;   // a link, a folder, a device
    const char* nichtLesbar;
    const char* zuGross;
};
// The file's text; a gameException with one of the messages when it cannot be one of ours.
// fehlt tells whether it is simply not there.
std::string lies(const std::string& pfad, bool& fehlt, std::size_t groesste,
                 const Lesefehler& fehler);

}  // namespace datei
