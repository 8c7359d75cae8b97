#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "ui/lg_changeLang.h"

namespace sb {

// Lets one language button drive both text mechanisms: after the main menu's texts stepped
// their language, the per-label texts are switched to the same one.
class lg_followTranslator : public Component {
public:
    Ref<lg_changeLang> changer;

    static void reflect(TypeBuilder<lg_followTranslator>& t);
    void Follow();
};

}  // namespace sb
