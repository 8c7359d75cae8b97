/*
 * Passes each log line, with invalid UTF-8 escaped, to the live captures and, unless muted, to
 * stderr. A capture joins a shared list when constructed and leaves it when destroyed, and each
 * one keeps its own copy of the lines.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/text_form.h"

namespace sb {

namespace {
bool gEcho = true;
std::vector<LogCapture*>& captures() {
    // Built on first use, so it is ready even for a capture or a log line during another file's
    // static initialisation.
    static std::vector<LogCapture*> list;
    return list;
}
const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
        default:
            return "";
    }
}
}  // namespace

void Log::write(LogLevel level, std::string_view raw) {
    std::string text = escapeInvalidUtf8(raw);
    for (LogCapture* c : captures())
        c->lines_.push_back({level, text});
    if (gEcho)
        std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
}

void Log::setEchoToStderr(bool echo) {
    gEcho = echo;
}

LogCapture::LogCapture() {
    captures().push_back(this);
}
LogCapture::~LogCapture() {
    auto& list = captures();
    // write() follows each pointer in the list, so a dying capture must take itself out. Removal
    // by value lets captures end in any order.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool LogCapture::contains(std::string_view text) const {
    return count(text) > 0;
}

int LogCapture::count(std::string_view text) const {
    // Counts lines, not occurrences: a line holding the text twice counts once.
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(text) != std::string::npos;
    }));
}

std::string LogCapture::dump() const {
    std::string out;
    for (const auto& l : lines_)
        out += std::string(prefix(l.level)) + l.text + "\n";
    return out;
}

}  // namespace sb
