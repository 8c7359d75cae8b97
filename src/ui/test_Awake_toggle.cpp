/*
 * Exposes one entity reference to reflection and flips that entity's active flag through
 * togglePanel on Reset.
 */
#include "ui/test_Awake_toggle.h"

#include "platform/scene/entity.h"
#include "ui/panel_toggle.h"

namespace sb {

void test_Awake_part2::reflect(TypeBuilder<test_Awake_part2>& t) {
    t.field("button", &test_Awake_part2::button);
}

void test_Awake_part2::Reset() {
    togglePanel(button.get());
}

}  // namespace sb
