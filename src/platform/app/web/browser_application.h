#pragma once

#include <optional>
#include <string>

namespace sb {

// The page's side of the application services (browser build only).

// Opens an address, already checked to be http(s), in a new tab that cannot reach back into
// the game's page; false when the browser refused (a blocked pop-up).
bool openInBrowserTab(const std::string& url);

// The page's prompt with its text field (the phone's keyboard comes up); nothing when the
// player cancels.
std::optional<std::string> browserPrompt(const std::string& question, const std::string& initial);

// The browser's preferred language ("ru-RU", "en"); empty when it says none.
std::string browserLanguage();

}  // namespace sb
