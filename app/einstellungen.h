#pragma once

#include <string>

// The player's settings, kept between runs: sound muted or not, its volume, fast play.
// No GL here.
namespace einstellungen {

struct Werte {
    bool leise = false;
    int lautstaerke = 8;  // tenths of full volume, 0 to 10
    bool schnellSpiel = false;
};

bool operator==(const Werte& a, const Werte& b);

// The text of the file (the format is described next to the code that reads it).
std::string alsJson(const Werte& werte);
// A bad text throws a gameException whose message names the reason.
Werte ausJson(const std::string& text);

// $XDG_CONFIG_HOME/brettspiel/einstellungen.json, with ~/.config for an unset, empty or
// relative XDG_CONFIG_HOME; empty when there is no home either.
std::string pfad();

// The settings of an earlier run; the defaults when there are none. A bad file is named in
// one line on standard error and replaced by the defaults.
Werte lade();
// Replaces the file atomically, as the save is replaced. False on failure, which is
// reported on standard error once per run.
bool speichere(const Werte& werte);

}  // namespace einstellungen
