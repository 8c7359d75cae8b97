/*
 * Hands a UI button's press to deleteAllAround() with this component's own centre and radius; with
 * pointOfDeletion unset the centre is null and nothing goes.
 */
#include "interaction/Button_DeleteAll.h"

#include "interaction/delete_all.h"
#include "platform/scene/entity.h"

namespace sb {

void Button_DeleteAll::reflect(TypeBuilder<Button_DeleteAll>& b) {
    b.field("pointOfDeletion", &Button_DeleteAll::pointOfDeletion)
        .field("RadiusOfSphere", &Button_DeleteAll::RadiusOfSphere)
        .operation("DeleteAll", &Button_DeleteAll::DeleteAll);
}

void Button_DeleteAll::DeleteAll() {
    deleteAllAround(world(), pointOfDeletion.get(), RadiusOfSphere);
}

}  // namespace sb
