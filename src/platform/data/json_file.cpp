#include "platform/data/json_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>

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

}  // namespace

bool parseJsonText(const std::string& text, nlohmann::json& out, std::string& error,
                   const JsonLimits& limits) {
    if (nestingDepth(text, limits.maxDepth) > limits.maxDepth) {
        error = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::out_of_range&) {
        // nlohmann reports a number beyond a double's range ("1e999") this way.
        error = "not valid JSON: a number too large for a double at " + whereNumberOverflows(text);
        return false;
    } catch (const nlohmann::json::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }
    return true;
}

bool readTextFile(const std::filesystem::path& file, const std::string& display,
                  std::size_t maxBytes, std::string& text, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = display + ": is a folder, not a file";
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
