// Builds every sound clip of the game from the small JSON recipes in assets/sounds/recipes:
// soundsynth <recipe folder> <output folder>. Each recipe NAME.json becomes NAME.wav, and a
// line with its length, peak and RMS level goes to stdout.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "synth.h"

namespace fs = std::filesystem;

namespace {

// Level 1.0 is full scale and gives 0 dB; 0.5 gives about -6. Zero has no logarithm, so silence is
// shown as -120.
double dbfs(double level) {
    return level > 0.0 ? 20.0 * std::log10(level) : -120.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundsynth <recipe folder> <output folder>\n");
        return 2;
    }
    fs::path recipes = argv[1], outDir = argv[2];
    std::error_code ec;
    // With an error code the call reports failure instead of throwing, and a folder that already
    // exists is no error.
    fs::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "soundsynth: cannot create %s: %s\n", outDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(recipes, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // If the folder can't be opened, the loop above sees no entries and ec holds the reason; both
    // cases end here.
    if (ec || files.empty()) {
        std::fprintf(stderr, "soundsynth: no recipes in %s\n", recipes.c_str());
        return 1;
    }
    // Directory order is unspecified, so sorting keeps the table in the same order on each run.
    std::sort(files.begin(), files.end());

    // A bad recipe or a failed write is counted and skipped, so the other clips are still built;
    // the exit code then becomes 1.
    int failures = 0;
    std::printf("%-20s %7s %9s %9s\n", "clip", "seconds", "peak dB", "RMS dB");
    for (const fs::path& file : files) {
        nlohmann::json recipe;
        std::string error;
        try {
            std::ifstream in(file);
            recipe = nlohmann::json::parse(in);
        } catch (const nlohmann::json::exception& e) {
            error = std::string("not valid JSON: ") + e.what();
        }
        soundsynth::Sound sound;
        // Rendering is skipped after a parse error, which keeps the parser's message for the
        // report below.
        if (error.empty()) soundsynth::render(recipe, sound, error);
        if (!error.empty()) {
            std::fprintf(stderr, "soundsynth: %s: %s\n", file.c_str(), error.c_str());
            ++failures;
            continue;
        }
        std::vector<uint8_t> bytes = soundsynth::encodeWav(sound);
        fs::path out = outDir / (file.stem().string() + ".wav");
        std::ofstream o(out, std::ios::binary);
        o.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
        if (!o) {
            std::fprintf(stderr, "soundsynth: cannot write %s\n", out.c_str());
            ++failures;
            continue;
        }
        double peak = 0.0, sum = 0.0;
        for (float s : sound.samples) {
            peak = std::max(peak, static_cast<double>(std::abs(s)));
            sum += static_cast<double>(s) * s;
        }
        // The division needs at least one sample; render guarantees that by rejecting an empty mix
        // as silence.
        double rms = std::sqrt(sum / static_cast<double>(sound.samples.size()));
        std::printf("%-20s %7.3f %9.1f %9.1f\n", file.stem().c_str(),
                    static_cast<double>(sound.samples.size()) / sound.sampleRate, dbfs(peak),
                    dbfs(rms));
    }
    return failures == 0 ? 0 : 1;
}
