#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/gl_window.h"

namespace {

// A leak of our own in a process with the GL window open, as every windowed test has it.
void leakeEinenPuffer() {
    static int* verloren = nullptr;
    verloren = new int[64];
    verloren[0] = 1;
    verloren = nullptr;
}

TEST(LeakCheck, DISABLED_LeaksABufferWithTheWindowOpen) {
    testsupport::ensureGlWindow();
    leakeEinenPuffer();
}

#if defined(__SANITIZE_ADDRESS__)
// What the disabled test above prints and how it ends, run as a process of its own.
struct Lauf {
    std::string ausgabe;
    int status = -1;
};
Lauf laufeDasLeck() {
    const std::string programm = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string befehl =
        "'" + programm +
        "' --gtest_also_run_disabled_tests"
        " --gtest_filter=LeakCheck.DISABLED_LeaksABufferWithTheWindowOpen 2>&1";
    Lauf lauf;
    FILE* rohr = popen(befehl.c_str(), "r");
    if (!rohr) return lauf;
    char stueck[4096];
    for (std::size_t n; (n = std::fread(stueck, 1, sizeof stueck, rohr)) > 0;)
        lauf.ausgabe.append(stueck, n);
    lauf.status = pclose(rohr);
    return lauf;
}
#endif

// The sanitizer build's leak check, with the GL driver's allocations suppressed, still
// reports a leak of our code, names the function that made it, and fails the process.
TEST(LeakCheck, ALeakOfOurCodeIsReportedWithTheWindowOpen) {
#if defined(__SANITIZE_ADDRESS__)
    const Lauf lauf = laufeDasLeck();
    EXPECT_NE(lauf.status, 0);
    EXPECT_NE(lauf.ausgabe.find("ERROR: LeakSanitizer: detected memory leaks"), std::string::npos)
        << lauf.ausgabe;
    EXPECT_NE(lauf.ausgabe.find("leakeEinenPuffer"), std::string::npos) << lauf.ausgabe;
    EXPECT_NE(lauf.ausgabe.find("256 byte(s) leaked in 1 allocation(s)"), std::string::npos)
        << lauf.ausgabe;
#else
    GTEST_SKIP() << "only the sanitizer build checks for leaks";
#endif
}

}  // namespace
