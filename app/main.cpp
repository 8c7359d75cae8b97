/*
 * Parses the command line, then goes one of three ways: a check of the scenes and templates, a
 * windowed session or a headless one. A bad command line ends with status 2 before any world
 * exists. The check ends with 1 or 0, and the other two pass on what their run returns.
 */
#include <cstdio>

#include "game_types.h"
#include "platform/core/log.h"
#include "platform/scene/world.h"
#include "session/check_scenes.h"
#include "session/options.h"
#include "session/session.h"
#include "window/window_loop.h"

int main(int argc, char** argv) {
    using namespace sb;
    RunOptions options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "sandbox: %s\n%s", error.c_str(), usageText());
        return 2;
    }
    if (options.help) {
        std::printf("%s", usageText());
        return 0;
    }
    // parseOptions judges options one at a time, so a clash between two of them is caught here.
    if (options.headless && !options.clip.empty()) {
        std::fprintf(stderr,
                     "sandbox: --clip needs the renderer: run without --headless (under "
                     "xvfb-run where there is no screen)\n");
        return 2;
    }
    registerAllComponentTypes();

    if (options.checkScenes) {
        WorldOptions wo;
        if (!options.assets.empty()) wo.assetRoot = options.assets;
        World world(wo);
        installModules(world, options, true);
        auto errors = checkAllScenes(world);
        for (const auto& e : errors)
            std::fprintf(stderr, "%s\n", e.c_str());
        std::printf("checked scenes and templates: %zu error(s)\n", errors.size());
        auto warnings = templateWarnings(world);
        for (const auto& w : warnings)
            std::fprintf(stderr, "warning: %s\n", w.c_str());
        if (!warnings.empty()) std::printf("%zu template warning(s)\n", warnings.size());
        // Warnings do not affect the status: 0 errors and 3 warnings still end with 0.
        return errors.empty() ? 0 : 1;
    }
    registerWindowSteps();
    if (!options.headless) return runWindow(options);
    return runHeadless(options);
}
