/*
 * Checks the application services around the game: opening web addresses, starting detached
 * processes, choosing the system language and requesting quit. Address opening runs against a
 * recording launcher, so no browser starts, while a separate test launches a real process.
 * Language tests change the process environment through a guard that restores it. They rely on the
 * guards being destroyed in reverse order when the same variable is set twice.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/app/application.h"
#include "support/test_world.h"

namespace sb::test {
namespace {

struct UrlCase {
    const char* url;
    bool openable;
};

class UrlCheck : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlCheck, OnlyPlainHttpAndHttpsAddressesPass) {
    EXPECT_EQ(isOpenableUrl(GetParam().url), GetParam().openable) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, UrlCheck,
    ::testing::Values(UrlCase{"https://example.com/privacy", true},
                      UrlCase{"http://example.com", true},
                      UrlCase{"HTTPS://Example.com/a?b=c", true},
                      UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                      UrlCase{"mailto:a@b.c", false}, UrlCase{"ftp://example.com", false},
                      UrlCase{"https://", false}, UrlCase{"https:///path", false},
                      UrlCase{"example.com", false}, UrlCase{"", false}, UrlCase{"--help", false},
                      UrlCase{"https://a.com/ b", false}, UrlCase{"https://a.com/\nrm", false}));

class OpenUrl : public ::testing::Test {
protected:
    // Stands in for the real launcher: it records the argument list and reports success. It
    // reaches the list through this, and by the time a test calls openURL all members are built.
    Application app{"", [this](const std::vector<std::string>& argv) {
                        launched.push_back(argv);
                        return true;
                    }};
    std::vector<std::vector<std::string>> launched;
    LogCapture log;
};

TEST_F(OpenUrl, HandsTheAddressToXdgOpenAsOneArgument) {
    // Shell characters stay inside the one argument: no shell ever reads it.
    std::string url = "https://example.com/a;b&c=$(id)|`x`";
    EXPECT_TRUE(app.openURL(url));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", url}));
    EXPECT_TRUE(log.contains("opening " + url));
}

TEST_F(OpenUrl, RefusesAndLogsOtherSchemes) {
    EXPECT_FALSE(app.openURL("file:///etc/passwd"));
    EXPECT_FALSE(app.openURL("sh -c reboot"));
    EXPECT_TRUE(launched.empty());
    // One log line for each of the two refusals; the launcher was not called for either.
    EXPECT_EQ(log.count("refused to open"), 2);
}

TEST(LaunchDetached, PassesArgumentsLiterallyWithoutAShell) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    auto dir =
        std::filesystem::temp_directory_path() / ("sandbox-launch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Through a shell this would make a file "a" and run "b"; exec makes one file "a;b".
    auto target = dir / "a;b";
    ASSERT_TRUE(launchDetached({"touch", target.string()}));
    // launchDetached does not wait for the process to finish, so the file may appear later. Polls
    // up to 200 times 10 ms, about 2 s, and stops as soon as it exists.
    for (int i = 0; i < 200 && !std::filesystem::exists(target); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
    std::filesystem::remove_all(dir);
    // With no program name there is nothing to run, so an empty list is reported as a failure.
    EXPECT_FALSE(launchDetached({}));
}

struct LocaleCase {
    const char* locale;
    SystemLanguage language;
};

class Locale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(Locale, NamesItsLanguage) {
    EXPECT_EQ(languageFromLocale(GetParam().locale), GetParam().language) << GetParam().locale;
}

// The language is recognised with or without a region and encoding, with "_" or "-" as the
// separator, and from the full name "Russian". Languages other than these two give Unknown.
INSTANTIATE_TEST_SUITE_P(Locales, Locale,
                         ::testing::Values(LocaleCase{"ru_RU.UTF-8", SystemLanguage::Russian},
                                           LocaleCase{"ru", SystemLanguage::Russian},
                                           LocaleCase{"Russian", SystemLanguage::Russian},
                                           LocaleCase{"en_GB.UTF-8", SystemLanguage::English},
                                           LocaleCase{"en-US", SystemLanguage::English},
                                           LocaleCase{"de_DE@euro", SystemLanguage::Unknown},
                                           LocaleCase{"C", SystemLanguage::Unknown},
                                           LocaleCase{"", SystemLanguage::Unknown}));

// Restores an environment variable on scope exit.
class EnvVar {
public:
    // A null value removes the variable for the lifetime of the object instead of setting it.
    EnvVar(const char* name, const char* value) : name_(name) {
        // Copies the old text, since the pointer from getenv may no longer hold it after setenv.
        // had_ tells a variable that was unset from one that was set but empty.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Two guards on one variable must end in reverse order of creation, as nested scopes and
    // locals do; otherwise the older value would be overwritten.
    ~EnvVar() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Kept as a pointer, not copied, so the name must outlive the guard; the callers pass string
    // literals.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(SystemLanguageTest, OverrideThenLcAllThenLcMessagesThenLang) {
    // With LC_ALL removed, Russian from LC_MESSAGES must win over English from LANG. The "en"
    // passed to the constructor then beats both.
    EnvVar all("LC_ALL", nullptr), messages("LC_MESSAGES", "ru_RU.UTF-8"),
        lang("LANG", "en_US.UTF-8");
    EXPECT_EQ(Application().systemLanguage(), SystemLanguage::Russian);
    EXPECT_EQ(Application("en").systemLanguage(), SystemLanguage::English);
    {
        // LC_ALL now outranks the Russian LC_MESSAGES. The guard ends with the block, which
        // removes LC_ALL again for the last check.
        EnvVar override("LC_ALL", "en_US.UTF-8");
        EXPECT_EQ(Application().systemLanguage(), SystemLanguage::English);
    }
    // With LC_ALL and LC_MESSAGES both gone, LANG alone decides, giving English.
    EnvVar noMessages("LC_MESSAGES", nullptr);
    EXPECT_EQ(Application().systemLanguage(), SystemLanguage::English);
}

TEST(ApplicationModule, QuitRaisesTheFlagTheLoopReads) {
    TestWorld tw;
    Application* app = tw->module<Application>();
    ASSERT_NE(app, nullptr);
    EXPECT_FALSE(app->quitRequested());
    // Quitting just raises a flag, so the call returns and the test can go on to read it.
    app->quit();
    EXPECT_TRUE(app->quitRequested());
}

}  // namespace
}  // namespace sb::test
