/*
 * Makes one spawn-menu entry arm a tool and light up while that tool is armed. Choose() pushes the
 * entry's ids into the spawner, and isArmed() compares the same ids with the spawner's state, so
 * the two must follow the same rules. A negative id means the entry has no say in that setting: it
 * is neither applied nor compared. An entry with a sceneTool goes through tool_joint instead, and
 * a map without an itemSpawner_v2 falls back to the first-generation itemSpawner.
 */
#include "ui/ui_itemButton.h"

#include "interaction/itemSpawner.h"
#include "interaction/itemSpawner_v2.h"
#include "interaction/tool_joint.h"
#include "platform/core/log.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace sb {

namespace {
constexpr int kBombAction = 1;
constexpr int kBombBesideCamera = 6;
}  // namespace

void ui_itemButton::reflect(TypeBuilder<ui_itemButton>& t) {
    using T = ui_itemButton;
    t.field("spawner", &T::spawner)
        .field("actionID", &T::actionID)
        .field("actionID2", &T::actionID2)
        .field("objectID", &T::objectID)
        .field("ragdollMatID", &T::ragdollMatID)
        .field("sceneTool", &T::sceneTool)
        .field("title", &T::title)
        .field("picture", &T::picture)
        .field("normalColor", &T::normalColor)
        .field("selectedColor", &T::selectedColor)
        .operation("Choose", &T::Choose);
}

// Several tool states count as an armed bomb: action 1 with second action 0 or 1, and action 6
// whatever the second action is.
bool armsBomb(const itemSpawner_v2& tool) {
    return (tool.ActionID == kBombAction && (tool.ActionID_2 == 0 || tool.ActionID_2 == 1)) ||
           tool.ActionID == kBombBesideCamera;
}

// True for an entry that names no tool and no action, or that picks a bomb action without an
// object. Action 1 with object 3 gives false; action 1 with object -1 gives true.
bool ui_itemButton::refinesOnly() const {
    if (!sceneTool.empty()) return false;
    bool bombDelivery = objectID < 0 && (actionID == kBombAction || actionID == kBombBesideCamera);
    return actionID < 0 || bombDelivery;
}

// Takes the first spawner not yet destroyed, since the world's list can still hold destroyed ones.
itemSpawner_v2* findSpawner(World& world) {
    for (Component* c : world.componentsOfType(typeInfoOf<itemSpawner_v2>()))
        if (!c->isDestroyed()) return static_cast<itemSpawner_v2*>(c);
    return nullptr;
}

// Entries on pages never shown yet have not run their creation step: the tool is looked
// up whenever it is needed and not set.
itemSpawner_v2* ui_itemButton::tool() const {
    return spawner ? spawner.get() : findSpawner(world());
}

void ui_itemButton::start() {
    // Stores the found spawner so that later calls of tool() need no search; a reference set in
    // the scene takes precedence.
    if (!spawner) spawner = findSpawner(world());
    if (Entity* label = entity().findChild("Label"))
        if (auto* text = label->getComponent<Text>(); text && !title.empty()) text->setText(title);
    Entity* pic = entity().findChild("Picture");
    if (pic && picture) {
        if (auto* image = pic->getComponent<Image>()) image->sprite = picture;
    } else if (pic) {
        // Without a picture the title takes the whole button.
        pic->setActive(false);
        if (Entity* label = entity().findChild("Label")) {
            if (auto* rt = label->getComponent<RectTransform>()) {
                rt->anchorMin = {0.0f, 0.0f};
                rt->anchorMax = {1.0f, 1.0f};
                rt->pivot = {0.5f, 0.5f};
                rt->sizeDelta = {-20.0f, 0.0f};
                rt->anchoredPosition = {};
            }
            if (auto* text = label->getComponent<Text>())
                text->alignment = TextAnchor::MiddleCenter;
        }
    }
}

itemSpawner* firstGenerationTool(World& world) {
    for (Component* c : world.componentsOfType(typeInfoOf<itemSpawner>()))
        if (!c->isDestroyed()) return static_cast<itemSpawner*>(c);
    return nullptr;
}

void ui_itemButton::Choose() {
    // Any entry of the menu hands the taps back to the interaction tool, or to its own.
    if (!tool_joint::armIn(world(), sceneTool))
        Log::warning("ui_itemButton \"" + entity().name() + "\": no tool \"" + sceneTool +
                     "\" (\"rope\" or \"weld\")");
    // An entry with its own tool ends here, found or not, and leaves the spawner's settings alone.
    if (!sceneTool.empty()) return;
    itemSpawner_v2* s = tool();
    if (!s) {
        // A map with the first-generation tool: an action button, or an item of its catalogue.
        if (itemSpawner* old = firstGenerationTool(world())) {
            if (actionID >= 0) old->applyActionID(actionID);
            if (objectID >= 0) old->Apply_itemToSpawnID(objectID);
        }
        return;
    }
    // A bomb keeps the way of delivery chosen in the options table; coming from another
    // action it starts as a placed bomb.
    bool keepDelivery = actionID == kBombAction && armsBomb(*s);
    // keepDelivery is worked out before this call because the call changes the state it reads.
    // With the tool at action 6, choosing action 1 with object 3 skips this line, so the action
    // stays 6 and only the object changes.
    if (actionID >= 0 && !keepDelivery) s->Apply_ActionID(actionID);
    if (actionID2 >= 0) s->Apply_ActionID2(actionID2);
    // The placed-bomb default applies only when the entry brings no second action of its own;
    // otherwise it would overwrite the one just set.
    if (actionID == kBombAction && !keepDelivery && actionID2 < 0) s->Apply_ActionID2(0);
    if (objectID >= 0) s->Apply_ObjectID(objectID);
    if (ragdollMatID >= 0) s->Apply_RagdollMatID(ragdollMatID);
}

bool ui_itemButton::isArmed() const {
    std::string armedTool = tool_joint::armedName(world());
    // Once either name is set, the names alone decide: while "rope" is armed, only entries with
    // "rope" light up and the spawner entries, whose name is empty, go dark.
    if (!sceneTool.empty() || !armedTool.empty()) return sceneTool == armedTool;
    const itemSpawner_v2* s = tool();
    if (!s) {
        const itemSpawner* old = firstGenerationTool(world());
        // On the first-generation tool an entry without an action never lights up, even if it has
        // an object.
        if (!old || !old->isActiveAndEnabled() || actionID < 0) return false;
        return old->actionID == actionID && (objectID < 0 || old->itemToSpawnID == objectID);
    }
    if (!s->isActiveAndEnabled()) return false;
    if (ragdollMatID >= 0 && s->RagdollMatID != ragdollMatID) return false;
    // Bomb entries are settled before the strict comparison below. With the tool at action 6 and
    // object 3, the entry for action 1 and object 3 stays lit, while the next line would reject it
    // because 6 is not 1.
    if (actionID == kBombAction && objectID >= 0) return armsBomb(*s) && s->ObjectID == objectID;
    if (actionID >= 0 && s->ActionID != actionID) return false;
    if (actionID2 >= 0 && s->ActionID_2 != actionID2) return false;
    if (objectID >= 0 && s->ObjectID != objectID) return false;
    return true;
}

// The colour is worked out anew on each call, so the entry also follows changes made by other
// entries.
void ui_itemButton::lateUpdate() {
    if (auto* image = getComponent<Image>()) image->color = isArmed() ? selectedColor : normalColor;
}

}  // namespace sb
