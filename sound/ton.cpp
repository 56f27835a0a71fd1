#include "sound/ton.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <map>
#include <utility>

#include "sprache/sprache.h"

namespace ton {

namespace {

ALCdevice* geraet = nullptr;
ALCcontext* kontext = nullptr;
bool leise = false;
int stufe = 8;
int frameMs = 40;
int gestartet = 0;

// Enough voices for a die, a step, a flight and a bell at once.
constexpr int anzahlQuellen = 8;
std::array<ALuint, anzahlQuellen> quellen{};
int naechsteQuelle = 0;

// The fixed sounds are made once; those that follow a motion once per length, in frames
// of the time they were asked for (so few lengths exist).
std::map<std::pair<klang::Art, int>, ALuint> puffer;

ALuint lade(const klang::Puffer& p) {
    ALuint id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, AL_FORMAT_MONO16, p.data(), static_cast<ALsizei>(p.size() * sizeof(p[0])),
                 klang::abtastrate);
    return id;
}

bool folgtBewegung(klang::Art art) {
    return art == klang::Art::wuerfel || art == klang::Art::heimflug;
}

ALuint pufferFuer(klang::Art art, int ms) {
    const auto schluessel = std::make_pair(art, folgtBewegung(art) ? ms : 0);
    const auto gefunden = puffer.find(schluessel);
    if (gefunden != puffer.end()) return gefunden->second;
    const ALuint id = lade(klang::erzeuge(art, 0x5eed0000u + static_cast<unsigned>(art), ms));
    puffer.emplace(schluessel, id);
    return id;
}

// A free voice, else the one started longest ago.
ALuint freieQuelle() {
    for (int i = 0; i < anzahlQuellen; ++i) {
        const ALuint q = quellen[(naechsteQuelle + i) % anzahlQuellen];
        ALint zustand = AL_STOPPED;
        alGetSourcei(q, AL_SOURCE_STATE, &zustand);
        if (zustand != AL_PLAYING) {
            naechsteQuelle = (naechsteQuelle + i + 1) % anzahlQuellen;
            return q;
        }
    }
    const ALuint q = quellen[naechsteQuelle];
    naechsteQuelle = (naechsteQuelle + 1) % anzahlQuellen;
    alSourceStop(q);
    return q;
}

void stoppeAlles() {
    for (ALuint q : quellen) alSourceStop(q);
}

void setzeGain() {
    alListenerf(AL_GAIN, static_cast<float>(stufe) / lautesteStufe);
}

// A device that has gone (unplugged, its server ended) takes the sound with it and
// nothing else; OpenAL keeps accepting calls on it.
bool verbunden() {
    if (!alcIsExtensionPresent(geraet, "ALC_EXT_disconnect")) return true;
    ALCint da = 1;
    alcGetIntegerv(geraet, ALC_CONNECTED, 1, &da);
    return da != 0;
}

// The sound libraries below OpenAL report every output they try and cannot open, many lines
// on a machine without sound; the player is told once in our own words instead.
ALCdevice* oeffneStill() {
    std::cerr.flush();
    const int fehler = dup(STDERR_FILENO);
    const int nichts = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (fehler >= 0 && nichts >= 0) dup2(nichts, STDERR_FILENO);
    ALCdevice* d = alcOpenDevice(nullptr);
    if (fehler >= 0) {
        dup2(fehler, STDERR_FILENO);
        close(fehler);
    }
    if (nichts >= 0) close(nichts);
    return d;
}

}  // namespace

bool oeffne() {
    if (geraet != nullptr) return true;
    static bool gemeldet = false;
    geraet = oeffneStill();
    if (geraet != nullptr) {
        kontext = alcCreateContext(geraet, nullptr);
        if (kontext == nullptr || alcMakeContextCurrent(kontext) == ALC_FALSE) {
            if (kontext != nullptr) alcDestroyContext(kontext);
            kontext = nullptr;
            alcCloseDevice(geraet);
            geraet = nullptr;
        }
    }
    if (geraet == nullptr) {
        if (!gemeldet)
            std::cerr << sprache::uebersetzt(
                             "Kein Tonausgabegeraet gefunden: das Spiel laeuft ohne Ton.")
                      << std::endl;
        gemeldet = true;
        return false;
    }
    static bool schliesstAmEnde = false;  // ESC ends the process with exit()
    if (!schliesstAmEnde) std::atexit(schliesse);
    schliesstAmEnde = true;
    alGenSources(anzahlQuellen, quellen.data());
    for (ALuint q : quellen) alSourcei(q, AL_SOURCE_RELATIVE, AL_TRUE);  // no position: plain mono
    setzeGain();
    for (klang::Art art : {klang::Art::schritt, klang::Art::ziel, klang::Art::rangliste, klang::Art::klick})
        pufferFuer(art, 0);
    gestartet = 0;
    return true;
}

void schliesse() {
    if (geraet == nullptr) return;
    stoppeAlles();
    alDeleteSources(anzahlQuellen, quellen.data());
    for (const auto& p : puffer) alDeleteBuffers(1, &p.second);
    puffer.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(kontext);
    alcCloseDevice(geraet);
    kontext = nullptr;
    geraet = nullptr;
}

bool offen() {
    return geraet != nullptr;
}

void spiele(klang::Art art, int frames) {
    if (geraet == nullptr || leise || stufe == 0 || !verbunden()) return;
    const ALuint q = freieQuelle();
    alSourcei(q, AL_BUFFER, static_cast<ALint>(pufferFuer(art, frames * frameMs)));
    alSourcePlay(q);
    ++gestartet;
}

void setzeFrameMs(int ms) {
    frameMs = std::max(ms, 1);
}

void setzeLeise(bool l) {
    leise = l;
    if (leise && geraet != nullptr) stoppeAlles();
}

bool istLeise() {
    return leise;
}

void setzeLautstaerke(int s) {
    stufe = std::clamp(s, 0, lautesteStufe);
    if (geraet != nullptr) setzeGain();
}

int lautstaerke() {
    return stufe;
}

int gespielt() {
    return gestartet;
}

long long uhrNs() {
    if (geraet == nullptr || !alcIsExtensionPresent(geraet, "ALC_SOFT_device_clock")) return -1;
    const auto abfrage = reinterpret_cast<LPALCGETINTEGER64VSOFT>(
        alcGetProcAddress(geraet, "alcGetInteger64vSOFT"));
    if (abfrage == nullptr) return -1;
    ALCint64SOFT ns = -1;
    abfrage(geraet, ALC_DEVICE_CLOCK_SOFT, 1, &ns);
    return ns;
}

}  // namespace ton
