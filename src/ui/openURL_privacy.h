#pragma once

#include <string>

#include "platform/reflect/type_builder.h"

namespace sb {

// The privacy button: opens the privacy-policy page in the device's browser.
class openURL_privacy : public Component {
public:
    std::string URL;

    static void reflect(TypeBuilder<openURL_privacy>& t);
    void openURL();
};

}  // namespace sb
