// Loading the generated picture set: our TGA reader against stb_image on the same
// files in the same run. Run from the build directory (it reads Texturen/).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "texture/tga.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_NO_STDIO_WARNINGS
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

// Walks Texturen/ on the first call only and keeps the paths, so both benchmarks load the same
// files in the same order. Without the folder the list is empty.
const std::vector<std::string>& pictureSet() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> out;
        if (!std::filesystem::is_directory("Texturen")) return out;
        for (const auto& e : std::filesystem::recursive_directory_iterator("Texturen"))
            if (e.path().extension() == ".tga") out.push_back(e.path().string());
        return out;
    }();
    return files;
}

void setBytes(benchmark::State& state) {
    int64_t bytes = 0;
    for (const std::string& f : pictureSet()) bytes += int64_t(std::filesystem::file_size(f));
    // One iteration loads the whole set: 10 iterations over 3 MB of files count as 30 MB. These
    // are bytes on disk, not decoded pixels.
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

void BM_TGAImgLoad(benchmark::State& state) {
    // An error set before the loop makes it run no iterations at all.
    if (pictureSet().empty()) state.SkipWithError("no Texturen/ in the working directory");
    for (auto _ : state) {
        for (const std::string& f : pictureSet()) {
            // A new object for each file keeps its construction and destruction inside the timing,
            // as stbi_image_free is below.
            TGAImg img;
            if (img.Load(f.c_str()) != 1) state.SkipWithError(("cannot load " + f).c_str());
            benchmark::DoNotOptimize(img.GetImg());
        }
    }
    setBytes(state);
}
BENCHMARK(BM_TGAImgLoad)->Unit(benchmark::kMillisecond);

void BM_StbImageLoad(benchmark::State& state) {
    if (pictureSet().empty()) state.SkipWithError("no Texturen/ in the working directory");
    for (auto _ : state) {
        for (const std::string& f : pictureSet()) {
            int w = 0, h = 0, n = 0;
            // The final 0 keeps the channel count of the file, so no conversion adds to the time.
            unsigned char* pixels = stbi_load(f.c_str(), &w, &h, &n, 0);
            // The error doesn't leave the current iteration; the null pointer goes on to
            // stbi_image_free, which accepts it as free does.
            if (pixels == nullptr) state.SkipWithError(("stb cannot load " + f).c_str());
            benchmark::DoNotOptimize(pixels);
            stbi_image_free(pixels);
        }
    }
    setBytes(state);
}
BENCHMARK(BM_StbImageLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
