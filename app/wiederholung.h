#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "logic/logic.h"

// A finished game watched again: the scene plays its move log on a game of its own, through
// the steps the computer's rolls and choices take, at fast play's pace. Space pauses, the
// arrows step one roll back or on. The game shown before waits aside until the replay ends.
// No GL and no shell globals here: the shell asks what comes next.
namespace wiederholung {

// Where the replay was started, and where its end leads back to.
enum class Herkunft { rangliste, partien };

// Starts the replay of the log; the game shown until now is kept aside (null: none).
void beginne(const logic::Zugbuch& buch, Herkunft woher, std::unique_ptr<logic::Spiel> beiseite);
// Ends it: the game kept aside, handed back.
std::unique_ptr<logic::Spiel> beende();
bool laeuft();
Herkunft herkunft();
const logic::Zugbuch& zugbuch();

bool pausiert();
void schaltePause();
// One roll on while paused (the replay pauses first where it ran).
void schrittVor(std::size_t gespielt);

// The log's roll that comes after the first gespielt ones, while it may be played: none at
// the end, and none while paused unless a step on allows it.
std::optional<logic::Zug> naechsterZug(std::size_t gespielt);
// The game after the log's first zuege rolls.
logic::SpielStand standNach(std::size_t zuege);

}  // namespace wiederholung
