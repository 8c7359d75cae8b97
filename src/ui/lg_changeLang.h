#pragma once

#include "platform/reflect/callback_list.h"
#include "platform/reflect/type_builder.h"

namespace sb {

// A language button: sets the per-label language and tells the labels to show it at once.
class lg_changeLang : public Component {
public:
    CallbackList textForceUpdate;

    static void reflect(TypeBuilder<lg_changeLang>& t);
    void ChangeLang(int i);
};

}  // namespace sb
