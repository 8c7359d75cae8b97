/*
 * Draws one save slot's cell and hands its presses to the panel. The panel's refresh pushes name,
 * date, picture and selection in through show. A press goes the other way, through Choose to the
 * panel's Select, which redraws the cells.
 */
#include "ui/ui_saveSlot.h"

#include "platform/scene/entity.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "saves/save_slots.h"
#include "ui/ui_saveSlots.h"

namespace sb {

void ui_saveSlot::reflect(TypeBuilder<ui_saveSlot>& t) {
    using T = ui_saveSlot;
    t.field("slot", &T::slot, 0, SaveSlots::kCount - 1)
        .field("panel", &T::panel)
        .field("normalColor", &T::normalColor)
        .field("selectedColor", &T::selectedColor)
        .operation("Choose", &T::Choose);
}

ui_saveSlots* ui_saveSlot::owner() {
    // Looked up on first need and then kept; a panel set in the scene is used as it is.
    if (!panel) panel = entity().getComponentInParent<ui_saveSlots>();
    return panel.get();
}

void ui_saveSlot::Choose() {
    if (ui_saveSlots* p = owner()) p->Select(slot);
}

void ui_saveSlot::show(const std::string& name, const std::string& date,
                       const std::shared_ptr<const Sprite>& picture, bool selected) {
    if (auto* image = entity().getComponent<Image>())
        image->color = selected ? selectedColor : normalColor;
    if (Entity* e = entity().findChild("Name"))
        if (auto* text = e->getComponent<Text>()) text->setText(name);
    if (Entity* e = entity().findChild("Date"))
        if (auto* text = e->getComponent<Text>()) text->setText(date);
    if (Entity* e = entity().findChild("Picture")) {
        // Wraps the sprite the panel has already loaded; a null one clears the picture of an
        // earlier save.
        if (auto* image = e->getComponent<Image>())
            image->sprite = picture ? Asset<Sprite>(picture->path, picture) : Asset<Sprite>();
        e->setActive(picture != nullptr);
    }
}

}  // namespace sb
