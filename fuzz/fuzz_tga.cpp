// libFuzzer target for the TGA reader: each input is written to a file, checked and loaded,
// since the reader only reads files.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "texture/tga.h"

namespace {

std::string scratch;

void removeScratch() {
    unlink(scratch.c_str());
}

// A file of this process's own, made with a unique name (in memory where it can be, for the
// rate of executions), so that fuzzers running side by side never write into each other's.
std::string scratchPath() {
    const std::string dir = access("/dev/shm", W_OK) == 0
                                ? std::string("/dev/shm")
                                : std::filesystem::temp_directory_path().string();
    std::string pattern = dir + "/fuzz_tga_XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) std::abort();
    close(fd);
    scratch = pattern;
    std::atexit(removeScratch);
    return scratch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = scratchPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    TGAImg img;
    const int check = img.Check(path.c_str());
    const int code = img.Load(path.c_str());
    if (code != 1 && code != 2 && code != 4 && code != 8 && code != 16 && code != 32 && code != 64)
        std::abort();
    // The check at start promises what the load will say, except about the pixels.
    if (check != 1 && check != code) std::abort();
    if (code == 1 && check != 1) std::abort();
    if (code != 1) return 0;
    // Touch the last byte of every buffer the reader hands out, so that a buffer
    // smaller than its stated size shows up under the address sanitizer.
    const size_t bytes = size_t(img.GetWidth()) * img.GetHeight() * (img.GetBPP() / 8);
    volatile unsigned char sink = 0;
    if (img.GetWidth() < 1 || img.GetHeight() < 1 || img.GetImg() == nullptr) std::abort();
    if (bytes > 0) sink = sink + img.GetImg()[bytes - 1];
    if (img.GetPalette() != nullptr) sink = sink + img.GetPalette()[767];
    return 0;
}
