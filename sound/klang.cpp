#include "sound/klang.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace klang {

namespace {

constexpr float pi = 3.14159265358979f;

int samples(float sekunden) {
    return std::max(1, static_cast<int>(sekunden * abtastrate));
}

// Uniform noise in -1..1 and small random deviations, all from the sound's own seed.
struct Zufall {
    explicit Zufall(std::uint32_t saat) : g(saat) {}
    float rauschen() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(g); }
    // A factor within 1 +- abweichung.
    float um(float abweichung) { return 1.0f + abweichung * rauschen(); }
    std::mt19937 g;
};

// A resonance of a struck body: frequency in Hz, amplitude, decay time in seconds.
struct Mode {
    float hz, amp, abklingen;
};

// Fades the last tenth of a sound of that length out, so that it ends without a click.
float auslauf(float t, float laenge) {
    return std::clamp((laenge - t) / (0.1f * laenge), 0.0f, 1.0f);
}

// Adds a struck body at start: its modes ring out exponentially, a short noise burst
// gives the attack its hardness.
void schlag(std::vector<float>& b, int start, float amp, const std::vector<Mode>& moden,
            float rauschDauer, Zufall& z) {
    float laengste = rauschDauer;
    for (const Mode& m : moden) laengste = std::max(laengste, 5.0f * m.abklingen);
    const int ende = std::min<int>(static_cast<int>(b.size()), start + samples(laengste));
    float tiefpass = 0.0f;
    for (int i = std::max(start, 0); i < ende; ++i) {
        const float t = static_cast<float>(i - start) / abtastrate;
        float s = 0.0f;
        for (const Mode& m : moden) s += m.amp * std::exp(-t / m.abklingen) * std::sin(2 * pi * m.hz * t);
        if (t < rauschDauer) {
            tiefpass += 0.5f * (z.rauschen() - tiefpass);
            s += 0.6f * tiefpass * (1.0f - t / rauschDauer);
        }
        b[i] += amp * auslauf(t, laengste) * s;
    }
}

// A tone with a few harmonics (or, for a bell, inharmonic partials) and its own envelope.
void ton(std::vector<float>& b, int start, float hz, float amp, const std::vector<Mode>& teile,
         float anschlag) {
    float laengste = 0.0f;
    for (const Mode& m : teile) laengste = std::max(laengste, 5.0f * m.abklingen);
    const int ende = std::min<int>(static_cast<int>(b.size()), start + samples(laengste));
    for (int i = std::max(start, 0); i < ende; ++i) {
        const float t = static_cast<float>(i - start) / abtastrate;
        const float ein = std::min(1.0f, t / anschlag);
        float s = 0.0f;
        for (const Mode& m : teile) s += m.amp * std::exp(-t / m.abklingen) * std::sin(2 * pi * hz * m.hz * t);
        b[i] += amp * ein * auslauf(t, laengste) * s;
    }
}

// Scales to the given peak, fades the last milliseconds out (no click at the end) and
// rounds to 16 bits; the peak stays below full scale, so nothing clips.
Puffer fertig(std::vector<float> b, float spitze) {
    const int ausblenden = std::min<int>(static_cast<int>(b.size()), samples(0.005f));
    for (int i = 0; i < ausblenden; ++i)
        b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(ausblenden);
    float groesste = 0.0f;
    for (float s : b) groesste = std::max(groesste, std::fabs(s));
    const float faktor = groesste > 0.0f ? spitze * 32767.0f / groesste : 0.0f;
    Puffer p(b.size());
    for (std::size_t i = 0; i < b.size(); ++i)
        p[i] = static_cast<std::int16_t>(std::lround(std::clamp(b[i] * faktor, -32000.0f, 32000.0f)));
    return p;
}

// A knock of the die's hard edges on the tray: bright modes over a low thump.
std::vector<Mode> wuerfelModen(Zufall& z) {
    return {{2300.0f * z.um(0.25f), 0.5f, 0.010f},
            {3700.0f * z.um(0.2f), 0.35f, 0.006f},
            {5200.0f * z.um(0.15f), 0.2f, 0.004f},
            {260.0f * z.um(0.1f), 0.45f, 0.012f}};
}

}  // namespace

Puffer wuerfel(std::uint32_t saat, int dauerMs) {
    Zufall z(saat);
    const float dauer = std::max(dauerMs, 40) / 1000.0f;
    std::vector<float> b(samples(dauer + 0.15f), 0.0f);
    // Spinning, the die knocks often; slowing down, ever more rarely and more softly.
    for (float t = 0.004f; t < dauer - 0.05f;) {
        const float anteil = t / dauer;
        schlag(b, samples(t), (1.0f - 0.55f * anteil) * z.um(0.3f), wuerfelModen(z), 0.003f, z);
        t += (0.03f + 0.13f * anteil * anteil) * z.um(0.35f);
    }
    schlag(b, samples(dauer - 0.01f), 0.9f, wuerfelModen(z), 0.004f, z);  // at rest
    return fertig(std::move(b), 0.7f);
}

Puffer schritt(std::uint32_t saat) {
    Zufall z(saat);
    std::vector<float> b(samples(0.09f), 0.0f);
    schlag(b, 0, 1.0f,
           {{190.0f * z.um(0.06f), 0.8f, 0.018f},
            {820.0f * z.um(0.06f), 0.45f, 0.010f},
            {1900.0f * z.um(0.06f), 0.2f, 0.005f}},
           0.004f, z);
    return fertig(std::move(b), 0.55f);
}

Puffer heimflug(std::uint32_t saat, int dauerMs) {
    Zufall z(saat);
    const float dauer = std::max(dauerMs, 40) / 1000.0f;
    std::vector<float> b(samples(dauer + 0.2f), 0.0f);
    // Noise through a resonant band pass whose centre falls, under a gliding tone.
    float tief = 0.0f, band = 0.0f, phase = 0.0f;
    const float hoch = 2600.0f * z.um(0.1f);
    for (int i = 0; i < samples(dauer); ++i) {
        const float anteil = static_cast<float>(i) / samples(dauer);
        const float mitte = hoch * std::pow(400.0f / hoch, anteil);
        const float f = 2.0f * std::sin(pi * mitte / abtastrate);
        const float hochpass = z.rauschen() - tief - 0.35f * band;
        band += f * hochpass;
        tief += f * band;
        phase += 2 * pi * (700.0f - 450.0f * anteil) / abtastrate;
        const float huelle = std::pow(std::sin(pi * anteil), 1.5f);
        b[i] += huelle * (0.5f * band + 0.15f * std::sin(phase));
    }
    schlag(b, samples(dauer) - samples(0.01f), 0.8f,
           {{120.0f * z.um(0.05f), 1.0f, 0.035f}, {420.0f * z.um(0.05f), 0.3f, 0.012f}}, 0.008f, z);
    return fertig(std::move(b), 0.5f);
}

Puffer ziel(std::uint32_t saat) {
    Zufall z(saat);
    std::vector<float> b(samples(1.7f), 0.0f);
    const std::vector<Mode> glocke = {
        {1.0f, 1.0f, 0.30f}, {2.0f, 0.4f, 0.18f}, {2.76f, 0.3f, 0.10f}, {4.07f, 0.15f, 0.06f}};
    const float grund = 1046.5f * z.um(0.01f);
    ton(b, 0, grund, 0.8f, glocke, 0.002f);
    ton(b, samples(0.15f), grund * 1.5f, 0.7f, glocke, 0.002f);
    return fertig(std::move(b), 0.6f);
}

Puffer rangliste(std::uint32_t saat) {
    Zufall z(saat);
    std::vector<float> b(samples(2.0f), 0.0f);
    // Odd harmonics falling off like a triangle wave: soft, like a small organ pipe.
    const auto klangfarbe = [](float abklingen) {
        return std::vector<Mode>{{1.0f, 1.0f, abklingen}, {3.0f, 0.11f, abklingen * 0.6f},
                                 {5.0f, 0.04f, abklingen * 0.4f}};
    };
    const float noten[4] = {523.25f, 659.25f, 783.99f, 1046.5f};
    const float stimmung = z.um(0.005f);
    for (int n = 0; n < 4; ++n)
        ton(b, samples(0.12f * n), noten[n] * stimmung, 0.6f, klangfarbe(0.12f), 0.004f);
    for (float hz : noten) ton(b, samples(0.5f), hz * stimmung * z.um(0.002f), 0.35f, klangfarbe(0.28f), 0.02f);
    return fertig(std::move(b), 0.6f);
}

Puffer klick(std::uint32_t saat) {
    Zufall z(saat);
    std::vector<float> b(samples(0.035f), 0.0f);
    schlag(b, 0, 1.0f, {{1400.0f * z.um(0.05f), 0.6f, 0.004f}, {420.0f * z.um(0.05f), 0.4f, 0.005f}},
           0.0015f, z);
    return fertig(std::move(b), 0.35f);
}

Puffer erzeuge(Art art, std::uint32_t saat, int dauerMs) {
    switch (art) {
        case Art::wuerfel: return wuerfel(saat, dauerMs);
        case Art::schritt: return schritt(saat);
        case Art::heimflug: return heimflug(saat, dauerMs);
        case Art::ziel: return ziel(saat);
        case Art::rangliste: return rangliste(saat);
        case Art::klick: return klick(saat);
    }
    return {};
}

}  // namespace klang
