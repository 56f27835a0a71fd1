// What sound costs: making each sound, opening the device at start (the difference the
// sound makes to the start), and the CPU time OpenAL's mixer takes per second of play,
// idle and with the die and the steps sounding all the time.
//
//   ALSOFT_DRIVERS=null bench_ton        (the null driver mixes like a real one, unheard)

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "sound/klang.h"
#include "sound/ton.h"

namespace {

using Uhr = std::chrono::steady_clock;

double cpuSekunden() {
    rusage r {};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

double msSeit(Uhr::time_point t) {
    return std::chrono::duration<double, std::milli>(Uhr::now() - t).count();
}

// Play for the given seconds on the game's clock, calling jedesFrame every 40 ms; the CPU
// time of the whole process per second of it.
template <typename F>
double cpuProSekunde(double sekunden, F jedesFrame) {
    const double cpu0 = cpuSekunden();
    const Uhr::time_point start = Uhr::now();
    Uhr::time_point naechster = start;
    for (int frame = 0; msSeit(start) < sekunden * 1000; ++frame) {
        jedesFrame(frame);
        naechster += std::chrono::milliseconds(40);
        std::this_thread::sleep_until(naechster);
    }
    return (cpuSekunden() - cpu0) / (msSeit(start) / 1000);
}

}  // namespace

int main() {
    const struct {
        const char* name;
        klang::Art art;
        int dauerMs;
    } klaenge[] = {{"die, 2.4 s", klang::Art::wuerfel, 2400}, {"step", klang::Art::schritt, 0},
                   {"flight home", klang::Art::heimflug, 640}, {"goal", klang::Art::ziel, 0},
                   {"ranking", klang::Art::rangliste, 0},      {"lid click", klang::Art::klick, 0}};
    for (const auto& k : klaenge) {
        const Uhr::time_point t = Uhr::now();
        constexpr int n = 20;
        std::size_t samples = 0;
        for (int i = 0; i < n; ++i) samples += klang::erzeuge(k.art, i, k.dauerMs).size();
        std::printf("make %-12s %8.3f ms  (%zu samples)\n", k.name, msSeit(t) / n, samples / n);
    }

    const double ohne = cpuProSekunde(5, [](int) {});
    Uhr::time_point t = Uhr::now();
    if (!ton::oeffne()) return 1;
    std::printf("open the device and make the fixed sounds: %.1f ms\n", msSeit(t));
    const double still = cpuProSekunde(5, [](int) {});
    // The busiest play: a die of 2.4 s rolled again and again with a step every 16 frames.
    const double laut = cpuProSekunde(10, [](int frame) {
        if (frame % 60 == 0) ton::spiele(klang::Art::wuerfel, 60);
        if (frame % 16 == 0) ton::spiele(klang::Art::schritt);
    });
    t = Uhr::now();
    ton::schliesse();
    std::printf("close: %.1f ms\n", msSeit(t));
    std::printf("CPU per second of play: no device %.2f ms, device idle %.2f ms, "
                "die and steps sounding %.2f ms\n",
                ohne * 1000, still * 1000, laut * 1000);
    return 0;
}
