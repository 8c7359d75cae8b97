#include "session/options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace sb {

const char* usageText() {
    return "usage: sandbox [options]\n"
           "  --headless            run without a window (null renderer, silent audio)\n"
           "  --scene N|PATH        start in scene N of the list, or a scene file\n"
           "  --seconds S           stop after S seconds: of real time in a window; headless\n"
           "                        runs (and screenshot runs) count frames of 1/60 s instead,\n"
           "                        game time at time scale 1 (default 10, with a script 3600)\n"
           "  --seed K              seed of the game's random generator (default 1)\n"
           "  --body-budget N       dynamic bodies past which the oldest spawned props fade\n"
           "                        out and are removed (default 1500)\n"
           "  --script FILE         run a scripted session (JSON list of steps)\n"
           "  --dump FILE           write the final state of every entity as JSON\n"
           "  --screenshot FILE     write a PNG of the last frame (window mode)\n"
           "  --size WxH            window size (default 1280x720)\n"
           "  --pixel-ratio R       pixels per CSS pixel, 1 to 4 (default: the window's own)\n"
           "  --safe-area L,T,R,B   insets of the screen's safe area in CSS pixels\n"
           "  --debug-overlay       start with the debug overlay shown (F3 toggles it)\n"
           "  --frame-times         log the median frame and physics times at the end\n"
           "  --profile             time every frame by phase (components, physics, render,\n"
           "                        audio) and print medians and percentiles at the end\n"
           "  --lang en|ru          override the system language\n"
           "  --assets DIR          folder of the game's assets\n"
           "  --check-scenes        load every scene and template and report every error\n";
}

bool parseOptions(int argc, char** argv, RunOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--check-scenes")
            o.checkScenes = true;
        else if (a == "--debug-overlay")
            o.debugOverlay = true;
        else if (a == "--frame-times")
            o.frameTimes = true;
        else if (a == "--profile")
            o.profile = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            char* end = nullptr;
            float s = std::strtof(v.c_str(), &end);
            if (end == v.c_str() || *end || !(s >= 0.0f) || s > 1e6f) {
                error = "--seconds needs a number of seconds, got \"" + v + "\"";
                return false;
            }
            o.seconds = s;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            // strtoul would take "-1" as 2^64-1 and saturate on overflow: digits only, and
            // the value must fit the generator's 32-bit seed.
            char* end = nullptr;
            errno = 0;
            unsigned long long s = std::strtoull(v.c_str(), &end, 10);
            bool digits = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
            if (!digits || errno == ERANGE || s > 0xffffffffull) {
                error = "--seed needs a whole number 0.." + std::to_string(0xffffffffu) +
                        ", got \"" + v + "\"";
                return false;
            }
            o.seed = static_cast<unsigned>(s);
        } else if (a == "--body-budget") {
            if (!value(v)) return false;
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (end == v.c_str() || *end || n < 1 || n > 1000000) {
                error = "--body-budget needs a whole number from 1 to 1000000, got \"" + v + "\"";
                return false;
            }
            o.bodyBudget = static_cast<int>(n);
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--dump") {
            if (!value(o.dump)) return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--assets") {
            if (!value(o.assets)) return false;
        } else if (a == "--lang") {
            if (!value(o.lang)) return false;
        } else if (a == "--size") {
            if (!value(v)) return false;
            int w = 0, h = 0;
            char x = 0;
            if (std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') ||
                w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "--size needs WIDTHxHEIGHT, got \"" + v + "\"";
                return false;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--pixel-ratio") {
            if (!value(v)) return false;
            char* end = nullptr;
            float r = std::strtof(v.c_str(), &end);
            if (end == v.c_str() || *end || !(r >= 1.0f && r <= 4.0f)) {
                error = "--pixel-ratio needs a number from 1 to 4, got \"" + v + "\"";
                return false;
            }
            o.pixelRatio = r;
        } else if (a == "--safe-area") {
            if (!value(v)) return false;
            std::array<float, 4> s{};
            char tail = 0;
            if (std::sscanf(v.c_str(), "%f,%f,%f,%f%c", &s[0], &s[1], &s[2], &s[3], &tail) != 4 ||
                std::any_of(s.begin(), s.end(), [](float x) { return !(x >= 0 && x <= 500); })) {
                error =
                    "--safe-area needs four insets L,T,R,B of 0 to 500 CSS px, got \"" + v + "\"";
                return false;
            }
            o.safeArea = s;
        } else {
            error = "unknown option \"" + std::string(a) + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace sb
