#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/world_module.h"

namespace sb {

class World;

enum class SystemLanguage { Unknown, English, Russian };

// The language named by a locale string ("ru_RU.UTF-8", "en", "C", "Russian").
SystemLanguage languageFromLocale(std::string_view locale);

// Whether `url` is a plain http or https address that is safe to hand to the desktop.
bool isOpenableUrl(std::string_view url);

// Starts a program with an argument vector (argv[0] is the program, looked up in PATH);
// true when it was started. Never goes through a shell.
using ProgramLauncher = std::function<bool(const std::vector<std::string>& argv)>;

// fork + execvp, detached so that no child is left to reap.
bool launchDetached(const std::vector<std::string>& argv);

// Application services for the game: quit, opening a web address and the device's language.
// Components reach it through world.module<Application>().
class Application : public WorldModule {
public:
    explicit Application(std::string languageOverride = {},
                         ProgramLauncher launcher = launchDetached);

    // Asks the frame loop to end the run.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Hands an http(s) address to the desktop's opener (in the browser: a new tab); anything
    // else is refused and logged.
    bool openURL(const std::string& url);

    // The --lang override if given, else LC_ALL, LC_MESSAGES, LANG in that order (in the
    // browser: the browser's preferred language).
    SystemLanguage systemLanguage() const;

    // Asks the player for a line of text (a save's new name) through the platform's own
    // prompt and keyboard (in the browser: the page's prompt); nothing when the player
    // cancels or where there is no prompt (the desktop window, headless runs).
    using TextPrompt = std::function<std::optional<std::string>(const std::string& question,
                                                                const std::string& initial)>;
    std::optional<std::string> askText(const std::string& question, const std::string& initial);
    bool canAskText() const;
    // Tests answer in the player's place.
    void setTextPrompt(TextPrompt prompt) { prompt_ = std::move(prompt); }

private:
    TextPrompt prompt_;
    std::string languageOverride_;
    ProgramLauncher launcher_;
    bool quitRequested_ = false;
};

void installApplication(World& world, const std::string& languageOverride);

}  // namespace sb
