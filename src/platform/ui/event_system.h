#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/entity.h"
#include "platform/scene/ref.h"

namespace sb {

class World;

// The scene's UI event system: while one is active, pointer presses reach the UI, and it
// holds the control that the UI currently has selected. A press on a selectable control
// (a Button) that is interactable selects it; any other press clears the selection.
class EventSystem : public Component {
public:
    // The active event system of the world's scene, or nullptr.
    static EventSystem* current(World& world);

    Entity* currentSelectedGameObject() const { return selected_.get(); }
    void setSelectedGameObject(Entity* e) { selected_ = e; }

    void onEnable() override;
    void onDisable() override;

private:
    Ref<Entity> selected_;
};

}  // namespace sb
