// A network game on the loopback address: a host and two joining machines in one process,
// polled in turn without pause. Each iteration is one move: the machine whose turn it is
// sends its request, and the time runs until every machine has played the host's event.
// Reported side by side: that time's median and 99th percentile, and the host's processor
// time per event (its polling, checking, rolling and sending), against the 40 ms frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "tests/support/netz_runde.h"

namespace {

using Uhr = std::chrono::steady_clock;

std::unique_ptr<testsupport::NetzRunde> neueRunde(std::uint32_t saat) {
    auto runde = std::make_unique<testsupport::NetzRunde>(saat);
    runde->trittBei();
    runde->trittBei();
    runde->fordere(1, {{"art", "nimm"}, {"farbe", logic::BLAU}});
    runde->fordere(2, {{"art", "nimm"}, {"farbe", logic::ORANGE}});
    runde->fordere(0, {{"art", "nimm"}, {"farbe", logic::SCHWARZ}});
    runde->fordere(0, {{"art", "start"}});
    return runde;
}

double anteil(std::vector<double> werte, double p) {
    if (werte.empty()) return 0.0;
    std::sort(werte.begin(), werte.end());
    return werte[static_cast<std::size_t>(p * static_cast<double>(werte.size() - 1))];
}

void BM_NetzAnfrageBisAlleMaschinen(benchmark::State& state) {
    std::uint32_t saat = 1;
    auto runde = neueRunde(saat);
    std::vector<double> dauern;
    double hostCpu = 0.0;
    std::uint64_t ereignisse = 0;
    for (auto _ : state) {
        int wer = 0;
        nlohmann::json anfrage;
        if (!runde->faelligeAnfrage(wer, anfrage)) {
            state.PauseTiming();
            runde = neueRunde(++saat);
            state.ResumeTiming();
            continue;
        }
        const std::uint64_t vorher = runde->host().tisch().ereignisNummer();
        const Uhr::time_point start = Uhr::now();
        runde->sende(wer, anfrage);
        while (runde->host().tisch().ereignisNummer() == vorher || !runde->alleGleich())
            runde->runde(&hostCpu);
        dauern.push_back(std::chrono::duration<double, std::micro>(Uhr::now() - start).count());
        ereignisse += runde->host().tisch().ereignisNummer() - vorher;
    }
    state.counters["median_us"] = anteil(dauern, 0.5);
    state.counters["p99_us"] = anteil(dauern, 0.99);
    state.counters["host_cpu_us_je_ereignis"] =
        ereignisse > 0 ? 1e6 * hostCpu / static_cast<double>(ereignisse) : 0.0;
    state.counters["anteil_am_takt_40ms"] = anteil(dauern, 0.99) / 40000.0;
}

BENCHMARK(BM_NetzAnfrageBisAlleMaschinen)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
