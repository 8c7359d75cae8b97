#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace sb {

// Limits on one data file (scene, template, material, script). They keep a bad or hostile
// file from exhausting the game: the reader stops at the size limit instead of reading
// /dev/zero for ever, and a deeper nesting than any real file uses is refused before the
// recursive walks over the document (copy, dump, the loader) could run out of stack.
struct JsonLimits {
    std::size_t maxBytes = 16u << 20;
    int maxDepth = 200;
};

// Parses text into `out`; false with a message (no file name) for invalid JSON, a number
// that does not fit a double, or nesting deeper than the limit.
bool parseJsonText(const std::string& text, nlohmann::json& out, std::string& error,
                   const JsonLimits& limits = {});

// Reads at most limits.maxBytes of a regular file and parses it; false with
// "<display>: <what is wrong>" when it is missing, a folder, too large or not valid JSON.
bool readJsonFile(const std::filesystem::path& file, const std::string& display,
                  nlohmann::json& out, std::string& error, const JsonLimits& limits = {});

// Reads at most maxBytes of a file into `text`; false with a message otherwise.
bool readTextFile(const std::filesystem::path& file, const std::string& display,
                  std::size_t maxBytes, std::string& text, std::string& error);

}  // namespace sb
