#pragma once

#include <string>

#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/ui/sprite.h"

namespace sb {

class itemSpawner;
class itemSpawner_v2;
class World;

// One entry of the spawn menu: a button that arms an action of the interaction tool (an item
// of a catalogue, a tool, a way of delivering bombs, a ragdoll look) and lights up while that
// choice is the armed one. It shows its own title and picture on its "Label" and "Picture"
// children, so a scene places it from the item-button template with a line of fields.
class ui_itemButton : public Component {
public:
    // The scene's interaction tool; found in the scene when left empty.
    Ref<itemSpawner_v2> spawner;
    // The values passed to the tool's selectors; -1 leaves that selector alone.
    int actionID = -1;
    int actionID2 = -1;
    int objectID = -1;
    int ragdollMatID = -1;
    // A tool of our own beside the interaction tool ("rope", "weld") instead of its selectors.
    std::string sceneTool;
    std::string title;
    Asset<Sprite> picture;
    Color normalColor{0.2f, 0.24f, 0.32f, 1.0f};
    Color selectedColor{0.95f, 0.7f, 0.2f, 1.0f};

    static void reflect(TypeBuilder<ui_itemButton>& t);
    void start() override;
    void lateUpdate() override;

    // Bound to the button: arms this entry's choice.
    void Choose();
    // Whether the tool's current selection is this entry's choice.
    bool isArmed() const;
    // A ragdoll look or a bomb delivery only refines the armed item; it is not a choice alone.
    bool refinesOnly() const;

private:
    itemSpawner_v2* tool() const;
};

// Whether the tool is set to take its entry from the bombs catalogue (placed, thrown or
// created beside the camera): those three share the bomb buttons.
bool armsBomb(const itemSpawner_v2& tool);
// The scene's first interaction tool, or nullptr.
itemSpawner_v2* findSpawner(World& world);
// The scene's first first-generation tool, which the entries drive where a map has no newer
// one, or nullptr.
itemSpawner* firstGenerationTool(World& world);

}  // namespace sb
