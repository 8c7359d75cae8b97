#pragma once

#include <memory>
#include <vector>

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"

namespace sb {

class Entity;
struct AsyncLoad;

// The map selection: remembers the chosen map and loads it over a few frames behind a
// loading panel that shows the map's preview. A load that fails takes the panel away and
// shows `loadFailedNotice` instead, so the menu stays usable.
class Loader_map : public Component {
public:
    Ref<Entity> loadingPanel;
    // Element i is the preview of the map with scene index i + 2.
    std::vector<Ref<Entity>> mapPreviews;
    Ref<Entity> loadFailedNotice;

    static void reflect(TypeBuilder<Loader_map>& t);
    void LoadLevelAs(int sceneIndex);

    // 0 before a load, up to 1 when the map is built; what the loading bar shows.
    float progress() const;
    bool loading() const { return loading_; }

private:
    Routine loadSc();
    Entity* previewFor(int sceneIndex) const;

    std::shared_ptr<AsyncLoad> operation;
    bool loading_ = false;
};

}  // namespace sb
