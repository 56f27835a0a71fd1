#pragma once

#include "sound/klang.h"

// Playback of the game's sounds through OpenAL. Without a device every call does nothing,
// so the game runs the same with and without sound.
namespace ton {

// Opens the default device and makes the fixed sounds. Without one it says so in one line
// on standard error (once per run) and the game stays silent. False then.
bool oeffne();
void schliesse();
bool offen();

// Plays a sound from now on. frames: how many game frames the motion lasts that the sound
// goes with (the die's tumbling, a flight home); the other sounds have their own length.
void spiele(klang::Art art, int frames = 0);
// The real time one game frame takes: shorter in fast play, so that the sounds that follow
// a motion are made shorter with it.
void setzeFrameMs(int ms);

// l: muting stops what sounds at once; + and -: the volume in tenths, 0 to 10.
void setzeLeise(bool leise);
bool istLeise();
constexpr int lautesteStufe = 10;
void setzeLautstaerke(int stufe);
int lautstaerke();

// How many sounds have been started since the device was opened, and how much audio the
// device has put out since then, in nanoseconds (-1 where it cannot tell): a test places
// a moment of play in what was heard.
int gespielt();
long long uhrNs();

}  // namespace ton
