#include "ui/openURL_privacy.h"

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/scene/world.h"

namespace sb {

void openURL_privacy::reflect(TypeBuilder<openURL_privacy>& t) {
    t.field("URL", &openURL_privacy::URL).operation("openURL", &openURL_privacy::openURL);
}

void openURL_privacy::openURL() {
    // The platform accepts plain http(s) addresses only and never goes through a shell.
    if (Application* app = world().module<Application>())
        app->openURL(URL);
    else
        Log::warning("openURL_privacy: this run has no application services to open " + URL);
}

}  // namespace sb
