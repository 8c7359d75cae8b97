#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The developer debug log. The game writes it to stderr; tests capture it and assert on lines.
namespace sb {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    // Lines go to stderr unless muted (tests mute it and read the capture instead).
    static void setEchoToStderr(bool echo);
};

// Records every line written while it lives; nests, so a test can capture inside a capture.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    // Lines that contain `text`.
    int count(std::string_view text) const;
    // Every line, one per row, for failure messages.
    std::string dump() const;
    void clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines_;
};

}  // namespace sb
