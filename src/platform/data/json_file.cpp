#include "platform/data/json_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace sb {

namespace {

// The deepest nesting of [ and { outside strings; stops counting once past `limit`.
int nestingDepth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// "line L, column C" of the first number outside strings that overflows a double.
std::string whereNumberOverflows(const std::string& text) {
    int line = 1;
    std::size_t lineStart = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
        }
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            char* end = nullptr;
            errno = 0;
            double v = std::strtod(text.c_str() + i, &end);
            // Underflow ("1e-999") also sets ERANGE but parses, as 0.
            if (errno == ERANGE && std::abs(v) > 1.0)
                return "line " + std::to_string(line) + ", column " +
                       std::to_string(i - lineStart + 1);
            if (end > text.c_str() + i) i = static_cast<std::size_t>(end - text.c_str()) - 1;
        }
    }
    return "a number";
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
