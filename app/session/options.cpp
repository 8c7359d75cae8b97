/*
 * Turns the words of the command line into a RunOptions and offers the strict number parsers that
 * it uses. parseOptions goes through the words once, left to right, and an option that takes a
 * value also consumes the word after it. The first bad word ends the parse with false and a
 * message. Fields set before that point stay set, so the options are meaningful only after true.
 * When an option is repeated, the last one wins.
 */
#include "session/options.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

namespace sb {

// The whole text must be one decimal integer within lo..hi, and out is left untouched on failure.
// A number too large for long long comes back from from_chars as an error and does not wrap.
bool parseWholeNumber(std::string_view text, long long lo, long long hi, long long& out) {
    // The sign is refused by sight because the range test can't do it: "-0" parses to 0, which is
    // within a range that starts at 0.
    if (text.empty() || (text.front() == '-' && lo >= 0)) return false;
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // An end short of the text means trailing characters: "12x" yields 12 with end at the x, and
    // is refused.
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// The browser build's C++ library (Emscripten 3.1.6) has no std::from_chars for float:
// strtof, held to from_chars' form (no leading space or '+', no hexadecimal).
bool parseNumber(std::string_view text, float lo, float hi, float& out) {
    // The cast matters: isspace is undefined for a negative char, which a byte of non-ASCII text
    // can be.
    if (text.empty() || text.front() == '+' ||
        std::isspace(static_cast<unsigned char>(text.front())) ||
        text.find_first_of("xX") != std::string_view::npos)
        return false;
    // strtof needs a terminating zero, which a view doesn't promise: the pieces of --safe-area are
    // cut out of a longer string.
    std::string copy(text);
    char* end = nullptr;
    // strtof sets errno on an error but does not clear it on success, so an old ERANGE would make
    // a good number fail.
    errno = 0;
    float v = std::strtof(copy.c_str(), &end);
    // The range tests are negated on purpose. strtof reads "nan", and every comparison with it is
    // false, so v < lo || v > hi would let it through, while these forms refuse it.
    if (errno == ERANGE || end != copy.c_str() + copy.size() || !(v >= lo) || !(v <= hi))
        return false;
    out = v;
    return true;
}

// The limits and defaults in this text are typed by hand, so a change to a range in parseOptions
// has to be repeated here. The string is a literal: callers may keep the pointer and must not free
// it.
const char* usageText() {
    return "usage: sandbox [options]\n"
           "  --headless            run without a window (null renderer, silent audio)\n"
           "  --scene N|PATH        start in scene N of the list, or a scene file\n"
           "  --seconds S           stop after S seconds: of real time in a window; headless\n"
           "                        runs (and screenshot runs) count frames of 1/60 s instead,\n"
           "                        game time at time scale 1 (default 10, with a script 3600)\n"
           "  --seed K              seed of the game's random generator (default 1)\n"
           "  --body-budget N       bodies past which the oldest things the player made fade\n"
           "                        out and are removed (default 1500)\n"
           "  --physics-threads N   threads the physics steps with, 1 to 8 (default 1: the main\n"
           "                        thread only)\n"
           "  --script FILE         run a scripted session (JSON list of steps)\n"
           "  --dump FILE           write the final state of every entity as JSON\n"
           "  --load FILE           put a saved creation into the start scene first\n"
           "  --save FILE           save the player's creation at the end of the run\n"
           "                        (a bare file name is a save in the saves folder)\n"
           "  --import FILE         check a saved creation against the start scene and keep\n"
           "                        it in the first free save slot\n"
           "  --screenshot FILE     write a PNG of the last frame (window mode)\n"
           "  --clip FILE           write the replay a script plays for a clip as a video\n"
           "                        (window mode; MP4, or WebM without an H.264 encoder)\n"
           "  --clip-size WxH       the clip's size, 16..4096 a side (default: the window's)\n"
           "  --clip-fps N          the clip's frames a second, 1..60 (default 30)\n"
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

namespace {
// WIDTHxHEIGHT, each side lo..hi; false with the message naming the option.
bool sizeValue(std::string_view option, const std::string& v, long long lo, long long hi,
               int& width, int& height, std::string& error) {
    // Splits at the first x: "1280x720" gives 1280 and 720. In "1x2x3" the right side is "2x3",
    // which is not a whole number, so the value is refused, as is one with an empty side.
    size_t x = v.find_first_of("xX");
    long long w = 0, h = 0;
    // The npos test has to come first. Without an x, x + 1 wraps round to 0 and both sides would
    // be the whole text, so "800" would pass as 800x800.
    if (x == std::string::npos || !parseWholeNumber(std::string_view(v).substr(0, x), lo, hi, w) ||
        !parseWholeNumber(std::string_view(v).substr(x + 1), lo, hi, h)) {
        error = std::string(option) + " needs WIDTHxHEIGHT, each " + std::to_string(lo) + ".." +
                std::to_string(hi) + ", got \"" + v + "\"";
        return false;
    }
    // Stored after both sides have passed, so a bad height doesn't leave a new width behind. The
    // limits given by the callers fit an int.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
}  // namespace

bool parseOptions(int argc, char** argv, RunOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Moves i onto the value, and the loop's own step then goes past it, so in "--seed 7" the
        // 7 is not taken for an option. The next word is used whatever it looks like: "--scene
        // --headless" names a scene "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        // Flags take no value. --help is one of them and does not end the parse, so an unknown
        // option after it still gives an error.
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
            float seconds = 0.0f;
            // Numbers are read into a local first, so a refused value leaves the field as it was.
            if (!parseNumber(v, 0.0f, 1e6f, seconds)) {
                error = "--seconds needs a number of seconds 0..1000000, got \"" + v + "\"";
                return false;
            }
            o.seconds = seconds;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            long long seed = 0;
            // The upper limit is the largest 32-bit unsigned value, so the cast below loses
            // nothing.
            if (!parseWholeNumber(v, 0, 0xffffffffll, seed)) {
                error = "--seed needs a whole number 0.." + std::to_string(0xffffffffu) +
                        ", got \"" + v + "\"";
                return false;
            }
            o.seed = static_cast<unsigned>(seed);
        } else if (a == "--body-budget") {
            if (!value(v)) return false;
            long long n = 0;
            if (!parseWholeNumber(v, 1, 1000000, n)) {
                error = "--body-budget needs a whole number from 1 to 1000000, got \"" + v + "\"";
                return false;
            }
            o.bodyBudget = static_cast<int>(n);
        } else if (a == "--physics-threads") {
            if (!value(v)) return false;
            long long n = 0;
            // The test and its message share the constant and can't drift apart.
            if (!parseWholeNumber(v, 1, kMaxPhysicsThreads, n)) {
                error = "--physics-threads needs a whole number from 1 to " +
                        std::to_string(kMaxPhysicsThreads) + ", got \"" + v + "\"";
                return false;
            }
            o.physicsThreads = static_cast<int>(n);
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--dump") {
            if (!value(o.dump)) return false;
        } else if (a == "--save" || a == "--load" || a == "--import") {
            // These three options differ just in the field they fill. The reference makes value
            // write straight into it, so the length is checked after storing and a refused name
            // remains in the field.
            std::string& file = a == "--save" ? o.save : a == "--load" ? o.load : o.importSave;
            if (!value(file)) return false;
            if (file.empty() || file.size() > kMaxSaveName) {
                error = std::string(a) + " needs a file name of 1.." +
                        std::to_string(kMaxSaveName) + " characters";
                return false;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--clip") {
            if (!value(o.clip)) return false;
            if (o.clip.empty() || o.clip.size() > kMaxSaveName) {
                error = "--clip needs a file name of 1.." + std::to_string(kMaxSaveName) +
                        " characters";
                return false;
            }
        } else if (a == "--clip-size") {
            // No message is set here, because whichever of the two calls failed has already filled
            // in error.
            if (!value(v) || !sizeValue(a, v, 16, 4096, o.clipWidth, o.clipHeight, error))
                return false;
        } else if (a == "--clip-fps") {
            if (!value(v)) return false;
            long long n = 0;
            if (!parseWholeNumber(v, 1, 60, n)) {
                error = "--clip-fps needs a whole number from 1 to 60, got \"" + v + "\"";
                return false;
            }
            o.clipFps = static_cast<int>(n);
        } else if (a == "--assets") {
            if (!value(o.assets)) return false;
        } else if (a == "--lang") {
            if (!value(o.lang)) return false;
        } else if (a == "--size") {
            if (!value(v) || !sizeValue(a, v, 64, 16384, o.width, o.height, error)) return false;
        } else if (a == "--pixel-ratio") {
            if (!value(v)) return false;
            float r = 0.0f;
            if (!parseNumber(v, 1.0f, 4.0f, r)) {
                error = "--pixel-ratio needs a number from 1 to 4, got \"" + v + "\"";
                return false;
            }
            o.pixelRatio = r;
        } else if (a == "--safe-area") {
            if (!value(v)) return false;
            // Four numbers joined by commas, each 0..500 CSS px.
            std::array<float, 4> s{};
            // rest is the part still to be read. Each of the first three turns needs a comma and
            // the last takes all that is left: "10,0,20,0" shrinks to "0,20,0", "20,0" and "0".
            // With three numbers the third turn finds no comma. With five, as in "1,2,3,4,5", the
            // last piece is "4,5", which is not a number. Both are refused.
            std::string_view rest = v;
            bool good = true;
            for (size_t i = 0; i < s.size() && good; ++i) {
                size_t comma = i + 1 < s.size() ? rest.find(',') : rest.size();
                // The comma is tested before the piece is parsed, and a false good also skips the
                // cut below, where npos + 1 would wrap to 0 and leave rest as long as before.
                good = comma != std::string_view::npos &&
                       parseNumber(rest.substr(0, comma), 0.0f, 500.0f, s[i]);
                if (good) rest = i + 1 < s.size() ? rest.substr(comma + 1) : std::string_view{};
            }
            if (!good) {
                error =
                    "--safe-area needs four insets L,T,R,B of 0 to 500 CSS px, got \"" + v + "\"";
                return false;
            }
            // Assigned as a whole once all four insets are good, so a partly read list is not
            // kept.
            o.safeArea = s;
        } else {
            // Bare words end up here too, as there are no positional arguments: "sandbox 3" is an
            // error and does not open scene 3.
            error = "unknown option \"" + std::string(a) + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace sb
