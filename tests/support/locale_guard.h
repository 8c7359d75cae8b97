#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace sb::test {

// The device language comes from the locale variables; each test sets its own and puts
// the earlier ones back.
class LocaleGuard {
public:
    explicit LocaleGuard(const char* locale) {
        for (const char* var : kVars) {
            const char* v = std::getenv(var);
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(var);
        }
        ::setenv("LC_ALL", locale, 1);
    }
    ~LocaleGuard() {
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                ::setenv(kVars[i], saved_[i]->c_str(), 1);
            else
                ::unsetenv(kVars[i]);
        }
    }

private:
    static constexpr const char* kVars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

}  // namespace sb::test
