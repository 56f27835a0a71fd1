#pragma once

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "computer/computer.h"
#include "logic/logic.h"

// The save file: the running game after its last completed move, so that a game survives
// the end of the program. No GL here.
namespace spielstand {

// A game of several machines: what each side needs to take it up again. The host opens its
// port again with the same code and keeps the seat tokens it gave, so the others come back
// to their colours; a joining machine greets the host again with its seat token.
struct Netz {
    bool gastgeber = true;
    unsigned short port = 0;  // the host's port, 1 to 65535
    std::string code;
    // The host's: the seat token of each joining machine, machine 1 first, and the machine
    // that holds each colour (0 the host, whose computer plays its computer's colours too),
    // by logic::Farbe, -1 for a colour not in the game.
    std::vector<std::string> plaetze;
    std::array<int, 4> maschine = {-1, -1, -1, -1};
    // The host's: a roll it has sent out that waits for its choice, 1 to 6; 0 for none. Kept
    // so that a host that comes back shows the same roll.
    int augen = 0;
    // A joining machine's: where the host is, and its own seat token.
    std::string host;
    std::string platz;
};
bool operator==(const Netz& a, const Netz& b);

struct Stand {
    logic::SpielStand spiel;
    // Who plays each colour, indexed by logic::Farbe; only the colours that play are kept.
    std::array<bool, 4> computerFarben = {false, false, false, false};
    // Each computer's level, by logic::Farbe; kept for the computer's colours only.
    std::array<computer::Stufe, 4> computerStufen = {computer::Stufe::stark, computer::Stufe::stark,
                                                     computer::Stufe::stark,
                                                     computer::Stufe::stark};
    // The colours whose player has asked for a hint, by logic::Farbe: the ranking says so.
    std::array<bool, 4> tippFarben = {false, false, false, false};
    std::optional<Netz> netz;  // none: a game at one desk
    // The game's move log, which leads to spiel; none: it starts at spiel (an older save).
    std::optional<logic::Zugbuch> zugbuch;
};

bool operator==(const Stand& a, const Stand& b);

// The colours as a save names them, by logic::Farbe.
extern const char* const farbNamen[4];

// The largest save that is read; anything bigger is not one of ours.
constexpr std::size_t groessteDatei = 64 * 1024;

// The text of a save (the format is described next to the code that reads it).
std::string alsJson(const Stand& stand);
// Reads a save's text and checks it against the rules; a bad one throws a gameException
// whose message names the reason.
Stand ausJson(const std::string& text);

// The move log as a save writes it, and read back with the same checks: an anfang of these
// colours in turn order, each roll well formed. Whether it replays is the reader's to check.
nlohmann::ordered_json zugbuchAlsJson(const logic::Zugbuch& buch);
logic::Zugbuch zugbuchAusJson(const nlohmann::json& wert, const std::vector<logic::Farbe>& farben);
// The log a game built from the save plays on with.
logic::Zugbuch zugbuchVon(const Stand& stand);

// $XDG_STATE_HOME/brettspiel/spielstand.json, with ~/.local/state for an unset, empty or
// relative XDG_STATE_HOME; empty when there is no home either.
std::string pfad();

// Takes the save of the state folder for this run: an advisory lock on a file beside it,
// held until the process ends (the kernel drops it when the process dies), and removes
// what saves interrupted by a kill left behind. False when another running copy holds
// it: then this run says so in one line and never reads, writes, moves aside or removes
// the save of that folder. Without a call nothing is locked (tools and tests that write
// saves of their own).
bool uebernimm();
// uebernimm found the save of the folder in use owned by another running copy.
bool anderesFenster();

// Replaces the save atomically: either the old or the new one survives a crash at any
// instant. False on failure, which is reported on standard error once per run.
bool speichere(const Stand& stand);
// The save left by an earlier run. None when there is none; a bad one is moved aside to
// spielstand.defekt.json and reported in one line on standard error.
std::optional<Stand> lade();
// Removes the save of a game that is over.
void entferne();

}  // namespace spielstand
