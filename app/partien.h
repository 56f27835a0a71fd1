#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "app/spielstand.h"

// The last finished games, kept to be watched again: one file each in
// $XDG_STATE_HOME/brettspiel/partien/ (the save's XDG rules), written atomically as the save
// is; beyond the newest hoechstens the oldest are removed. No GL here.
namespace partien {

constexpr std::size_t hoechstens = 20;

struct Partie {
    std::string datei;  // the file's name in the folder
    std::string datum;  // when it ended, local time: "2027-01-05 14:30"
    // The players (computers, levels, hints by logic::Farbe) and the move log; spiel holds
    // the colours in turn order at the log's start.
    spielstand::Stand stand;
};

// The folder; empty when there is no home either.
std::string ordner();

// The file's text and back. A text that is not one of ours, or whose log does not replay to
// a complete ranking, throws a gameException that names the reason.
std::string alsJson(const Partie& partie);
Partie ausJson(const std::string& text);

// Keeps a finished game with the time it ended and removes the oldest beyond hoechstens.
// False when it cannot be written (said once per run on standard error).
bool merke(const spielstand::Stand& partie, std::time_t ende);

// The kept games, newest first; a file that cannot be read or is not a finished game of
// ours is skipped.
std::vector<Partie> lies();

}  // namespace partien
