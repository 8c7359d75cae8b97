/*
 * Builds the whole type registry in one pass: the platform's component lists first, then the
 * game's, and last the table of former names laid over them. The table is also handed out by
 * formerTypeNames(), so the registry and other readers work from the same pairs.
 */
#include "game_types.h"

#include "ads/ads_types.h"
#include "audio/sound_types.h"
#include "camera/camera_types.h"
#include "explosives/explosives_types.h"
#include "hazards/hazards_types.h"
#include "interaction/interaction_types.h"
#include "platform/ads/ad_overlay.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_types.h"
#include "platform/core/log.h"
#include "platform/physics/physics_types.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/render_types.h"
#include "platform/ui/ui_types.h"
#include "ragdoll/ragdoll_types.h"
#include "replay/replay_types.h"
#include "state/state_types.h"
#include "ui/menu_types.h"

namespace sb {

namespace {

// Renamed to follow the one naming convention (docs/architecture.md); files made before
// the renames still load.
constexpr FormerTypeName kFormerTypeNames[] = {
    {"camera_Shake", "camera_shake"},    {"ui_input_hint", "ui_inputHint"},
    {"ui_click_sound", "ui_clickSound"}, {"ui_grab_button", "ui_grabButton"},
    {"ui_hud_toggle", "ui_hudToggle"},   {"ui_item_button", "ui_itemButton"},
    {"ui_item_grid", "ui_itemGrid"},     {"ui_save_slots", "ui_saveSlots"},
    {"ui_save_slot", "ui_saveSlot"},     {"ui_selection_label", "ui_selectionLabel"},
    {"ui_tab_button", "ui_tabButton"},   {"ui_view_mode", "ui_viewMode"},
    {"time_control", "ui_timeControl"},  {"grab_tool", "tool_grab"},
    {"joint_tool", "tool_joint"},        {"undo_history", "tool_undoHistory"},
    {"vanish_ghost", "VanishGhost"},
};

}  // namespace

// The span points into a constant array that lives as long as the program, so callers may keep it.
std::span<const FormerTypeName> formerTypeNames() {
    return kFormerTypeNames;
}

// The one list of every folder's registration: a new component is added to its own folder's
// list, a new folder here.
void registerAllComponentTypes() {
    // Makes repeated calls harmless: the first one does the work, later ones return at once
    // without adding a type or a former name twice.
    static bool done = false;
    if (done) return;
    done = true;
    registerRenderTypes();
    registerPhysicsTypes();
    registerAudioTypes();
    registerUiTypes();
    registerAdsPlatformTypes();
    registerAnimationTypes();
    registerStateTypes();
    registerInteractionTypes();
    registerSoundTypes();
    registerHazardsTypes();
    registerAdsTypes();
    registerCameraTypes();
    registerRagdollTypes();
    registerExplosivesTypes();
    registerMenuTypes();
    registerReplayTypes();
    // Runs after the lists above so that the current names are already registered. For example,
    // camera_Shake is tied to camera_shake, which registerExplosivesTypes() has just added. A pair
    // that is refused is logged and the loop goes on with the rest.
    for (const FormerTypeName& n : kFormerTypeNames)
        if (!TypeRegistry::instance().addFormerName(n.former, n.current))
            Log::error(std::string("former type name ") + n.former + " is not kept for " +
                       n.current);
}

}  // namespace sb
