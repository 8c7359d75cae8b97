/*
 * Stores the given index in lg_currentLang, then invokes the textForceUpdate callbacks.
 */
#include "ui/lg_changeLang.h"

#include "ui/lg_currentLang.h"

namespace sb {

void lg_changeLang::reflect(TypeBuilder<lg_changeLang>& t) {
    t.field("textForceUpdate", &lg_changeLang::textForceUpdate)
        .operation("ChangeLang", &lg_changeLang::ChangeLang);
}

void lg_changeLang::ChangeLang(int i) {
    // The index must be stored before the callbacks run, since labels read it while updating.
    lg_currentLang::langID = i;
    textForceUpdate.invoke();
}

}  // namespace sb
