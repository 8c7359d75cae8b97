/*
 * Connects the game to its host system for language, web addresses and text prompts. openURL
 * passes an address through isOpenableUrl before anything is started, then gives it to the
 * launcher, which by default is launchDetached. In an Emscripten build the browser branches return
 * first, so the desktop code below them is not reached.
 */
#include "platform/app/application.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/core/log.h"
#include "platform/scene/world.h"

#ifdef __EMSCRIPTEN__
#include "platform/app/web/browser_application.h"
#endif

namespace sb {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Longest address we hand on; anything longer is not a link a scene would carry.
constexpr size_t kMaxUrlLength = 2048;

}  // namespace

SystemLanguage languageFromLocale(std::string_view locale) {
    std::string l = lower(locale);
    // "ru_RU.UTF-8@euro" -> "ru"
    std::string code = l.substr(0, l.find_first_of("_.@-"));
    // Without a separator the whole string is compared, which is how "Russian" matches; "C"
    // matches nothing and gives Unknown.
    if (code == "ru" || code == "russian") return SystemLanguage::Russian;
    if (code == "en" || code == "english") return SystemLanguage::English;
    return SystemLanguage::Unknown;
}

bool isOpenableUrl(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength) return false;
    std::string l = lower(url);
    size_t rest;
    if (l.starts_with("http://"))
        rest = 7;
    else if (l.starts_with("https://"))
        rest = 8;
    else
        return false;
    // The host must be there; control characters and spaces have no place in a link.
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#')
        return false;
    for (char c : url) {
        // Compared as unsigned so that UTF-8 bytes above 0x7f pass; as negative chars they would
        // look like control characters.
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool launchDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    // Built before the fork, so the new process need not allocate while another thread's heap lock
    // may have been copied in a held state. The pointers refer to the strings in `argv`, and
    // execvp needs the closing null.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // The grandchild runs the program; the child exits at once so the game reaps it
        // here and the program is never left as a zombie of ours.
        setsid();
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execvp(args[0], args.data());
            // _exit skips the exit handlers and stream buffers copied from the game, which would
            // otherwise run or be flushed twice.
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait, so EINTR means trying again.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    // Reports whether the second fork succeeded; the outcome of execvp stays with the grandchild.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Application::Application(std::string languageOverride, ProgramLauncher launcher)
    : languageOverride_(std::move(languageOverride)), launcher_(std::move(launcher)) {}

bool Application::openURL(const std::string& url) {
    if (!isOpenableUrl(url)) {
        Log::warning("refused to open \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    Log::info("opening " + url);
#ifdef __EMSCRIPTEN__
    if (!openInBrowserTab(url)) {
        Log::warning("the browser did not open a tab for " + url);
        return false;
    }
    return true;
#endif
    // The address travels as a single argument, so characters such as & or ; in it have no special
    // meaning.
    if (!launcher_ || !launcher_({"xdg-open", url})) {
        Log::warning("could not start xdg-open for " + url);
        return false;
    }
    return true;
}

bool Application::canAskText() const {
#ifdef __EMSCRIPTEN__
    return true;
#endif
    return prompt_ != nullptr;
}

std::optional<std::string> Application::askText(const std::string& question,
                                                const std::string& initial) {
    // A prompt that has been set takes precedence, in the browser as well.
    if (prompt_) return prompt_(question, initial);
#ifdef __EMSCRIPTEN__
    return browserPrompt(question, initial);
#endif
    return std::nullopt;
}

SystemLanguage Application::systemLanguage() const {
    // An override that is not recognised gives Unknown and does not fall back to the environment.
    if (!languageOverride_.empty()) return languageFromLocale(languageOverride_);
#ifdef __EMSCRIPTEN__
    return languageFromLocale(browserLanguage());
#endif
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // An empty variable is treated as unset, and the first non-empty one decides: LC_ALL=C
        // with LANG=ru_RU.UTF-8 gives Unknown.
        if (v && *v) return languageFromLocale(v);
    }
    return SystemLanguage::Unknown;
}

void installApplication(World& world, const std::string& languageOverride) {
    world.addModule<Application>(languageOverride);
}

}  // namespace sb
