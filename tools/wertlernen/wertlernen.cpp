// Learns the weights of computer::gewinnChance, in one of two ways, and writes them between
// the markers of the given source file.
//
// td: temporal-difference learning, TD(lambda), in four-player games of the learner against
// three random pickers: after each of its moves the learner's estimate moves towards its
// estimate after its next move, and at the first finish towards 1 (it finished first) or 0.
// The learner plays by its current estimate, one move deep. Several threads learn from the
// same weights for a round, then their weights are averaged.
//
// orakel: from the choices that bench_computer_oracle wrote, where every candidate was played
// out many times: the weights whose estimates differ between the candidates of a choice as
// their shares of won play-outs do (least squares, a little ridge).
//
//   wertlernen td [rounds] [games per thread and round] [threads] [alpha] [lambda]
//              [from: null|gelernt] [source file to write]
//   wertlernen orakel <choices file> [ridge] [source file to write]

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "computer/gewinnchance.h"
#include "computer/stellung.h"

namespace {

using computer::anzahlMerkmale;
using computer::Merkmale;
using computer::Stellung;
using Zufall = std::mt19937;
using Gewichte = std::vector<double>;

struct Einstellung {
    double alpha = 0.01;
    double lambda = 0.7;
};

Stellung anfang() {
    Stellung s;
    s.anzahl = 4;
    for (int sp = 0; sp < 4; ++sp)
        for (int i = 0; i < 4; ++i) s.position[sp][i] = i;
    return s;
}

struct Lerner {
    Gewichte w;
    Gewichte spur = Gewichte(anzahlMerkmale, 0.0);
    Einstellung e;
    double vorher = 0.0;
    bool hatVorher = false;

    void schritt(double ziel) {
        if (!hatVorher) return;
        const double delta = ziel - vorher;
        for (int i = 0; i < anzahlMerkmale; ++i) w[i] += e.alpha * delta * spur[i];
    }
    void nachZug(const Merkmale& m, double wert) {
        schritt(wert);
        for (double& x : spur) x *= e.lambda;
        for (int i = 0; i < m.anzahl; ++i) spur[m.index[i]] += m.wert[i];
        vorher = wert;
        hatVorher = true;
    }
    // The learner's move: the candidate with the best estimate after it.
    int waehle(const Stellung& s, int wuerfel, const computer::Kandidaten& k, Merkmale& besteM,
               double& besterWert) {
        int beste = -1;
        for (int figur : k.figuren) {
            Stellung t = s;
            computer::ziehe(t, wuerfel, figur);
            const Merkmale m = computer::merkmale(t, s.aktiv);
            const double wert = computer::gewinnChance(m, w.data());
            if (beste < 0 || wert > besterWert) {
                beste = figur;
                besterWert = wert;
                besteM = m;
            }
        }
        return beste;
    }
    // One game to the first finish; true if the learner finished first.
    bool partie(int ich, Zufall& zufall) {
        std::fill(spur.begin(), spur.end(), 0.0);
        hatVorher = false;
        Stellung s = anfang();
        while (s.siegerCount == 0) {
            const int wuerfel = std::uniform_int_distribution<int>(1, 6)(zufall);
            const computer::Kandidaten k = computer::kandidaten(s, wuerfel);
            if (k.figuren.empty()) {
                computer::keinZug(s, wuerfel);
                continue;
            }
            if (s.aktiv != ich) {
                const int n = static_cast<int>(k.figuren.size());
                computer::ziehe(s, wuerfel,
                                k.figuren[std::uniform_int_distribution<int>(0, n - 1)(zufall)]);
                continue;
            }
            Merkmale m;
            double wert = 0.0;
            const int figur = waehle(s, wuerfel, k, m, wert);
            computer::ziehe(s, wuerfel, figur);
            if (s.siegerCount == 0) nachZug(m, wert);
        }
        const bool gewonnen = computer::istFertig(s, ich);
        schritt(gewonnen ? 1.0 : 0.0);
        return gewonnen;
    }
};

std::string alsQuelltext(const Gewichte& w) {
    std::ostringstream out;
    out << "const double gelernteGewichte[anzahlMerkmale] = {\n";
    for (int i = 0; i < anzahlMerkmale; ++i) {
        char zahl[32];
        std::snprintf(zahl, sizeof zahl, "%.5f,", w[i]);
        out << (i % 8 == 0 ? "    " : " ") << zahl << (i % 8 == 7 ? "\n" : "");
    }
    if (anzahlMerkmale % 8 != 0) out << "\n";
    out << "};\n";
    return out.str();
}

bool schreibe(const char* datei, const Gewichte& w) {
    std::ifstream ein(datei);
    if (!ein) return false;
    std::string zeile, text;
    bool innen = false, gefunden = false;
    while (std::getline(ein, zeile)) {
        if (zeile.find("// gelernte Gewichte: Ende") != std::string::npos) {
            text += alsQuelltext(w);
            innen = false;
            gefunden = true;
        }
        if (!innen) text += zeile + "\n";
        if (zeile.find("// gelernte Gewichte: Anfang") != std::string::npos) innen = true;
    }
    ein.close();
    if (!gefunden) return false;
    std::ofstream aus(datei);
    aus << text;
    return static_cast<bool>(aus);
}

// Solves (a + ridge) x = b by Gaussian elimination with pivoting; a is n x n, row by row.
Gewichte loese(std::vector<double> a, Gewichte b, double ridge) {
    const int n = static_cast<int>(b.size());
    for (int i = 0; i < n; ++i) a[i * n + i] += ridge;
    for (int k = 0; k < n; ++k) {
        int pivot = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(a[i * n + k]) > std::fabs(a[pivot * n + k])) pivot = i;
        for (int j = 0; j < n; ++j) std::swap(a[k * n + j], a[pivot * n + j]);
        std::swap(b[k], b[pivot]);
        for (int i = k + 1; i < n; ++i) {
            const double f = a[i * n + k] / a[k * n + k];
            for (int j = k; j < n; ++j) a[i * n + j] -= f * a[k * n + j];
            b[i] -= f * b[k];
        }
    }
    Gewichte x(n, 0.0);
    for (int i = n - 1; i >= 0; --i) {
        double summe = b[i];
        for (int j = i + 1; j < n; ++j) summe -= a[i * n + j] * x[j];
        x[i] = summe / a[i * n + i];
    }
    return x;
}

bool liesStellung(std::FILE* f, Stellung& t, int& ich, int& siege) {
    int beendet = 0;
    if (std::fscanf(f, "%d %d %d %d %d %d", &t.anzahl, &t.aktiv, &t.wuerfelVersuch, &t.siegerCount,
                    &beendet, &ich) != 6)
        return false;
    t.beendet = beendet != 0;
    for (int sp = 0; sp < 4; ++sp) {
        int farbe = 0;
        if (std::fscanf(f, "%d", &farbe) != 1) return false;
        t.farbe[sp] = static_cast<logic::Farbe>(farbe);
    }
    for (int sp = 0; sp < 4; ++sp)
        for (int i = 0; i < 4; ++i)
            if (std::fscanf(f, "%d", &t.position[sp][i]) != 1) return false;
    return std::fscanf(f, "%d", &siege) == 1 && t.anzahl >= 2 && t.anzahl <= 4 && ich >= 0 &&
           ich < t.anzahl;
}

// Least squares of the candidates' differences from their choice's mean.
bool ausOrakel(const char* datei, double ridge, Gewichte& w) {
    std::FILE* f = std::fopen(datei, "r");
    if (!f) return false;
    const int n = anzahlMerkmale;
    std::vector<double> a(n * n, 0.0);
    Gewichte b(n, 0.0);
    long wahlen = 0;
    int kandidaten = 0, rollouts = 0;
    while (std::fscanf(f, " wahl %d %d", &kandidaten, &rollouts) == 2 && kandidaten > 0 &&
           kandidaten <= 4 && rollouts > 0) {
        std::vector<Gewichte> phi(kandidaten, Gewichte(n, 0.0));
        Gewichte q(kandidaten, 0.0), mittelPhi(n, 0.0);
        double mittelQ = 0.0;
        for (int k = 0; k < kandidaten; ++k) {
            Stellung t;
            int ich = 0, siege = 0;
            if (!liesStellung(f, t, ich, siege)) {
                std::fclose(f);
                return false;
            }
            const Merkmale m = computer::merkmale(t, ich);
            for (int i = 0; i < m.anzahl; ++i) phi[k][m.index[i]] += m.wert[i];
            q[k] = static_cast<double>(siege) / rollouts;
            for (int i = 0; i < n; ++i) mittelPhi[i] += phi[k][i] / kandidaten;
            mittelQ += q[k] / kandidaten;
        }
        for (int k = 0; k < kandidaten; ++k) {
            for (int i = 0; i < n; ++i) phi[k][i] -= mittelPhi[i];
            for (int i = 0; i < n; ++i) {
                if (phi[k][i] == 0.0) continue;
                b[i] += phi[k][i] * (q[k] - mittelQ);
                for (int j = 0; j < n; ++j) a[i * n + j] += phi[k][i] * phi[k][j];
            }
        }
        ++wahlen;
    }
    std::fclose(f);
    std::printf("%ld choices read\n", wahlen);
    w = loese(a, b, ridge);
    return wahlen > 0;
}

int lerneTd(int argc, char** argv, Gewichte& w) {
    const int runden = argc > 2 ? std::atoi(argv[2]) : 100;
    const int spiele = argc > 3 ? std::atoi(argv[3]) : 1000;
    const int faeden = argc > 4 ? std::atoi(argv[4]) : 4;
    Einstellung e;
    e.alpha = argc > 5 ? std::atof(argv[5]) : 0.01;
    e.lambda = argc > 6 ? std::atof(argv[6]) : 0.7;
    if (argc > 7 && std::strcmp(argv[7], "gelernt") == 0)
        w.assign(computer::gelernteGewichte, computer::gelernteGewichte + anzahlMerkmale);
    if (runden < 1 || spiele < 1 || faeden < 1) return 2;
    for (int runde = 0; runde < runden; ++runde) {
        // The step shrinks to a tenth over the rounds, so that the weights settle.
        Einstellung jetzt = e;
        jetzt.alpha = e.alpha * (1.0 - 0.9 * runde / std::max(1, runden - 1));
        std::vector<Lerner> lerner(faeden, Lerner{w, Gewichte(anzahlMerkmale, 0.0), jetzt});
        std::vector<int> siege(faeden, 0);
        std::vector<std::thread> laeufe;
        for (int f = 0; f < faeden; ++f)
            laeufe.emplace_back([&, f] {
                Zufall zufall(static_cast<unsigned>(runde * 7919 + f * 104729 + 12345));
                for (int g = 0; g < spiele; ++g) siege[f] += lerner[f].partie(g % 4, zufall);
            });
        for (std::thread& t : laeufe) t.join();
        int summe = 0;
        for (int f = 0; f < faeden; ++f) summe += siege[f];
        for (int i = 0; i < anzahlMerkmale; ++i) {
            double mittel = 0.0;
            for (const Lerner& l : lerner) mittel += l.w[i];
            w[i] = mittel / faeden;
        }
        std::printf("round %3d alpha %.4f: learner won %.4f of %d games\n", runde, jetzt.alpha,
                    static_cast<double>(summe) / (faeden * spiele), faeden * spiele);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Gewichte w(anzahlMerkmale, 0.0);
    const char* art = argc > 1 ? argv[1] : "";
    const char* datei = nullptr;
    int fehler = 2;
    if (std::strcmp(art, "td") == 0) {
        fehler = lerneTd(argc, argv, w);
        datei = argc > 8 ? argv[8] : nullptr;
    } else if (std::strcmp(art, "orakel") == 0 && argc > 2) {
        fehler = ausOrakel(argv[2], argc > 3 ? std::atof(argv[3]) : 1.0, w) ? 0 : 1;
        datei = argc > 4 ? argv[4] : nullptr;
    }
    if (fehler == 2)
        std::fprintf(stderr,
                     "usage: %s td [rounds] [games] [threads] [alpha] [lambda] [from] [file]\n"
                     "       %s orakel <choices file> [ridge] [file]\n",
                     argv[0], argv[0]);
    if (fehler != 0) return fehler;
    std::fputs(alsQuelltext(w).c_str(), stdout);
    if (datei && !schreibe(datei, w)) {
        std::fprintf(stderr, "%s: no markers or not writable\n", datei);
        return 1;
    }
    return 0;
}
