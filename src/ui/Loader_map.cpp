#include "ui/Loader_map.h"

#include "platform/core/log.h"
#include "platform/data/scene_list.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "state/staticSettingsHolder.h"
#include "ui/panel_toggle.h"

namespace sb {

void Loader_map::reflect(TypeBuilder<Loader_map>& t) {
    t.field("loadingPanel", &Loader_map::loadingPanel)
        .field("mapPreviews", &Loader_map::mapPreviews)
        .field("loadFailedNotice", &Loader_map::loadFailedNotice)
        .operation("LoadLevelAs", &Loader_map::LoadLevelAs);
}

float Loader_map::progress() const {
    return operation ? operation->progress : 0.0f;
}

Entity* Loader_map::previewFor(int sceneIndex) const {
    int i = sceneIndex - 2;
    return i >= 0 && i < static_cast<int>(mapPreviews.size()) ? mapPreviews[i].get() : nullptr;
}

void Loader_map::LoadLevelAs(int sceneIndex) {
    // A second tap while a map loads would start the load over: the first one stands.
    if (loading_) return;
    if (!world().sceneList().byIndex(sceneIndex)) {
        Log::error("Loader_map: no scene with index " + std::to_string(sceneIndex) +
                   " in the scene list; the menu stays");
        setPanelShown(loadFailedNotice.get(), true);
        return;
    }
    staticSettingsHolder::map_selected = sceneIndex;
    startRoutine(loadSc());
}

Routine Loader_map::loadSc() {
    loading_ = true;
    setPanelShown(loadFailedNotice.get(), false);
    setPanelShown(loadingPanel.get(), true);
    // Scenes without a preview (the intro, the menu, maps added later) load behind the bare
    // panel.
    Entity* preview = previewFor(staticSettingsHolder::map_selected);
    setPanelShown(preview, true);
    operation = world().loadSceneAsync(staticSettingsHolder::map_selected);
    // Whole frames, so the panel keeps polling even while game time is stopped.
    while (!operation->isDone)
        co_await WaitFrame{};
    if (operation->failed) {
        Log::error("Loader_map: scene " + std::to_string(staticSettingsHolder::map_selected) +
                   " could not be loaded; back to the map selection");
        setPanelShown(preview, false);
        setPanelShown(loadingPanel.get(), false);
        setPanelShown(loadFailedNotice.get(), true);
    }
    loading_ = false;
}

}  // namespace sb
