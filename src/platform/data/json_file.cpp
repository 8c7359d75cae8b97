#include "platform/data/json_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

namespace sb {

namespace {

// Calls visit(i) at each character outside JSON strings, in order; visit returns the index
// of the last character it consumed (i itself, or further for a token), or npos to stop.
template <class Visit>
void scanOutsideStrings(const std::string& text, Visit visit) {
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if ((i = visit(i)) == std::string::npos) {
            return;
        }
    }
}

// The deepest nesting of [ and {; stops counting once past `limit`.
int nestingDepth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    scanOutsideStrings(text, [&](std::size_t i) {
        char c = text[i];
        if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return std::string::npos;
        } else if (c == ']' || c == '}') {
            --depth;
        }
        return i;
    });
    return deepest;
}

// "line L, column C" of the first number that overflows a double.
std::string whereNumberOverflows(const std::string& text) {
    std::string where = "a number";
    scanOutsideStrings(text, [&](std::size_t i) {
        char c = text[i];
        if (c != '-' && (c < '0' || c > '9')) return i;
        char* end = nullptr;
        errno = 0;
        double v = std::strtod(text.c_str() + i, &end);
        // Underflow ("1e-999") also sets ERANGE but parses, as 0.
        if (errno == ERANGE && std::abs(v) > 1.0) {
            std::size_t lineStart = text.rfind('\n', i);
            lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
            where = "line " + std::to_string(1 + std::count(text.begin(), text.begin() + i, '\n')) +
                    ", column " + std::to_string(i - lineStart + 1);
            return std::string::npos;
        }
        return end > text.c_str() + i ? static_cast<std::size_t>(end - text.c_str()) - 1 : i;
    });
    return where;
}

// Watches a parse for a key given twice in one object, which the parser would keep only
// the last of: the first "entities" list of a scene would vanish without a word.
class DuplicateKeys {
public:
    bool operator()(int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using E = nlohmann::json::parse_event_t;
        switch (event) {
            case E::object_start:
            case E::array_start:
                levels_.push_back({event == E::object_start, {}, {}, 0});
                break;
            case E::key: {
                Level& top = levels_.back();
                top.key = parsed.get<std::string>();
                if (!top.keys.insert(top.key).second && first_.empty())
                    first_ = pathHere() + ": the key \"" + top.key + "\" is given twice";
                break;
            }
            case E::object_end:
            case E::array_end:
                levels_.pop_back();
                elementDone();
                break;
            case E::value:
                elementDone();
                break;
        }
        return true;
    }
    // The first duplicate found, with its JSON path; empty when there was none.
    const std::string& first() const { return first_; }

private:
    struct Level {
        bool object;
        std::set<std::string> keys;
        std::string key;
        std::size_t index;
    };
    void elementDone() {
        if (!levels_.empty() && !levels_.back().object) ++levels_.back().index;
    }
    std::string pathHere() const {
        std::string path = "$";
        for (const Level& l : levels_)
            path += l.object ? "." + l.key : "[" + std::to_string(l.index) + "]";
        return path;
    }
    std::vector<Level> levels_;
    std::string first_;
};

}  // namespace

bool parseJsonText(const std::string& text, nlohmann::json& out, std::string& error,
                   const JsonLimits& limits) {
    if (nestingDepth(text, limits.maxDepth) > limits.maxDepth) {
        error = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
        return false;
    }
    DuplicateKeys duplicates;
    try {
        out = nlohmann::json::parse(text, std::ref(duplicates));
    } catch (const nlohmann::json::out_of_range&) {
        // nlohmann reports a number beyond a double's range ("1e999") this way.
        error = "not valid JSON: a number too large for a double at " + whereNumberOverflows(text);
        return false;
    } catch (const nlohmann::json::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }
    if (!duplicates.first().empty()) {
        error = duplicates.first();
        return false;
    }
    return true;
}

bool readTextFile(const std::filesystem::path& file, const std::string& display,
                  std::size_t maxBytes, std::string& text, std::string& error) {
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (std::filesystem::is_directory(status)) {
        error = display + ": is a folder, not a file";
        return false;
    }
    // A pipe or a device would block the open or never end: only plain files are read.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = display + ": is not a regular file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = display + ": cannot open the file";
        return false;
    }
    text.clear();
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (text.size() > maxBytes) {
            error = display + ": larger than " + std::to_string(maxBytes >> 20) +
                    " MB, the limit for one data file";
            text.clear();
            return false;
        }
    }
    if (in.bad()) {
        error = display + ": cannot read the file";
        return false;
    }
    return true;
}

bool readJsonFile(const std::filesystem::path& file, const std::string& display,
                  nlohmann::json& out, std::string& error, const JsonLimits& limits) {
    std::string text;
    if (!readTextFile(file, display, limits.maxBytes, text, error)) return false;
    if (!parseJsonText(text, out, error, limits)) {
        error = display + ": " + error;
        return false;
    }
    return true;
}

}  // namespace sb
