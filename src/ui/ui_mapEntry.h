#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// One map's card in the map selection: hidden when the build's scene list has no scene at
// `sceneIndex`, so the menu lists only the maps that exist.
class ui_mapEntry : public Component {
public:
    int sceneIndex = 2;

    static void reflect(TypeBuilder<ui_mapEntry>& t);
    void awake() override;
};

}  // namespace sb
