#pragma once

#include <string>

#include "platform/reflect/type_builder.h"

namespace sb {

// Initialises the advertising SDK once per run, with a completion callback that does nothing.
class ads_initialize_AppID : public Component {
public:
    std::string appName;

    static void reflect(TypeBuilder<ads_initialize_AppID>& t);
    void start() override;
};

}  // namespace sb
