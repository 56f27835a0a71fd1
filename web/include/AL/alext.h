#pragma once
// The names of OpenAL Soft's extensions that the game asks about, for Emscripten's OpenAL,
// which has only the standard headers. It offers neither extension, so the game's checks
// for them come out false and the values are never used.
#include <AL/al.h>
#include <AL/alc.h>

#define ALC_CONNECTED 0x313
#define ALC_DEVICE_CLOCK_SOFT 0x1600

typedef long long ALCint64SOFT;
typedef void (*LPALCGETINTEGER64VSOFT)(ALCdevice* device, ALCenum pname, ALsizei size,
                                       ALCint64SOFT* values);
