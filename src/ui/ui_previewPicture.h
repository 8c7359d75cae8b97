#pragma once

#include <string>

#include "platform/reflect/type_builder.h"

namespace sb {

// Puts a map's preview picture on the Image of its entity. The pictures are rendered from
// the maps; a map without one yet keeps the Image's plain colour (and its name label).
class ui_previewPicture : public Component {
public:
    std::string picture;

    static void reflect(TypeBuilder<ui_previewPicture>& t);
    void awake() override;
};

}  // namespace sb
