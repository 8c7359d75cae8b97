#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/Loader_map.h"

namespace sb {

// The loading panel's bar: stretches `fill` across its track as the map loads and writes the
// percentage into `percentLabel`.
class ui_loadProgress : public Component {
public:
    Ref<Loader_map> loader;
    Ref<RectTransform> fill;
    Ref<Text> percentLabel;

    static void reflect(TypeBuilder<ui_loadProgress>& t);
    void onEnable() override { show(); }
    void update() override { show(); }

private:
    void show();
};

}  // namespace sb
