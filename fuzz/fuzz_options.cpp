// Fuzzes the command line, which is also how the browser page hands its address's parameters
// to the game: each input is a list of arguments, one per line.
#include <cstdint>
#include <string>
#include <vector>

#include "session/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args{"sandbox"};
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        args.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    sb::RunOptions options;
    std::string error;
    sb::parseOptions(static_cast<int>(args.size()), argv.data(), options, error);
    return 0;
}
