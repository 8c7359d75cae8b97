/*
 * Passes Translator's current index to a lg_changeLang. Follow has to run after the index was
 * stepped, or the labels get the previous language.
 */
#include "ui/lg_followTranslator.h"

#include "platform/core/log.h"
#include "ui/Translator.h"

namespace sb {

void lg_followTranslator::reflect(TypeBuilder<lg_followTranslator>& t) {
    t.field("changer", &lg_followTranslator::changer)
        .operation("Follow", &lg_followTranslator::Follow);
}

void lg_followTranslator::Follow() {
    // Without a target only a warning is logged.
    if (lg_changeLang* c = changer.get())
        c->ChangeLang(Translator::Get_clid());
    else
        Log::warning("lg_followTranslator: no lg_changeLang is set");
}

}  // namespace sb
