#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// The menu's quit button: asks the platform to end the application.
class AppQuit : public Component {
public:
    static void reflect(TypeBuilder<AppQuit>& t);
    void QuitApp();
};

}  // namespace sb
