#include "platform/app/web/browser_application.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace sb {

namespace {

// The new tab gets no handle on this page (opener cleared). A tap's frame runs right after
// the touch, while the browser still counts it as the player's gesture, so pop-up blockers
// let it through; null means the browser refused.
// clang-format off
EM_JS(int, sbOpenTab, (const char* url), {
    if (typeof window === "undefined") return 0;
    var w = window.open(UTF8ToString(url), "_blank");
    if (!w) return 0;
    w.opener = null;
    return 1;
});

// Node (the headless build) has no navigator before version 21: there the locale comes
// from the environment, as in the desktop game.
EM_JS(char*, sbBrowserLanguage, (), {
    var l = "";
    if (typeof navigator !== "undefined" && navigator)
        l = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    else if (typeof process !== "undefined" && process.env)
        l = process.env.LC_ALL || process.env.LC_MESSAGES || process.env.LANG || "";
    if (typeof l !== "string") l = "";
    var n = lengthBytesUTF8(l) + 1;
    var p = _malloc(n);
    stringToUTF8(l, p, n);
    return p;
});
EM_JS(char*, sbPrompt, (const char* question, const char* initial), {
    if (typeof window === "undefined" || typeof window.prompt !== "function") return 0;
    var answer = window.prompt(UTF8ToString(question), UTF8ToString(initial));
    if (answer === null) return 0;
    var n = lengthBytesUTF8(answer) + 1;
    var p = _malloc(n);
    stringToUTF8(answer, p, n);
    return p;
});
// clang-format on

}  // namespace

std::optional<std::string> browserPrompt(const std::string& question, const std::string& initial) {
    char* p = sbPrompt(question.c_str(), initial.c_str());
    if (!p) return std::nullopt;
    std::string answer = p;
    std::free(p);
    return answer;
}

bool openInBrowserTab(const std::string& url) {
    return sbOpenTab(url.c_str()) != 0;
}

std::string browserLanguage() {
    char* p = sbBrowserLanguage();
    std::string language = p ? p : "";
    std::free(p);
    return language;
}

}  // namespace sb
