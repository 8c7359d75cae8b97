/*
 * Offers quitting as a reflected operation that looks up the world's application module; where
 * there is none, it only logs a warning.
 */
#include "ui/AppQuit.h"

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/scene/world.h"

namespace sb {

void AppQuit::reflect(TypeBuilder<AppQuit>& t) {
    t.operation("QuitApp", &AppQuit::QuitApp);
}

void AppQuit::QuitApp() {
    if (Application* app = world().module<Application>())
        app->quit();
    else
        Log::warning("AppQuit: this run has no application services to quit through");
}

}  // namespace sb
