// Scene loading: loads asked for during a frame take effect at its end; an asynchronous
// one reads its templates over a few frames first.
#include "platform/scene/world.h"

#include "platform/core/log.h"
#include "platform/scene/entity.h"

namespace sb {

bool World::loadScene(int index) {
    auto file = source_->listedFile(index);
    if (!file) {
        Log::error("no scene with index " + std::to_string(index));
        return false;
    }
    replacePendingLoad(PendingLoad{*file, index, nullptr, 0, nullptr, {}, 0});
    return true;
}

bool World::loadScene(const std::filesystem::path& file) {
    replacePendingLoad(PendingLoad{file, -1, nullptr, 0, nullptr, {}, 0});
    return true;
}

std::shared_ptr<AsyncLoad> World::loadSceneAsync(int index) {
    auto op = std::make_shared<AsyncLoad>();
    auto file = source_->listedFile(index);
    if (!file) {
        Log::error("no scene with index " + std::to_string(index));
        op->failed = true;
        op->isDone = true;
        return op;
    }
    replacePendingLoad(PendingLoad{*file, index, op, 0, nullptr, {}, 0});
    return op;
}

void World::replacePendingLoad(PendingLoad load) {
    // A load that another one replaces never arrives: whoever waits on it hears so.
    if (pendingLoad_ && pendingLoad_->async) {
        pendingLoad_->async->failed = true;
        pendingLoad_->async->isDone = true;
    }
    pendingLoad_ = std::move(load);
}

std::unique_ptr<Scene> World::buildScene(const std::filesystem::path& file, int buildIndex,
                                         std::string* errors) {
    std::string display = file.filename().string();
    std::error_code ec;
    auto rel = std::filesystem::relative(file, options_.assetRoot, ec);
    if (!ec && !rel.empty() && rel.native().rfind("..", 0) != 0) display = rel.generic_string();
    auto staged = std::make_unique<Scene>(*this, file.stem().string(), false);
    staged->setBuildIndex(buildIndex);
    std::string faults;
    if (!source_->build(file, display, *staged, faults)) {
        if (errors) *errors = faults;
        return nullptr;
    }
    return staged;
}

bool World::loadSceneNow(const std::filesystem::path& file, std::string* errors, int buildIndex) {
    if (buildIndex < 0) buildIndex = source_->listedIndex(file);
    std::string text;
    auto staged = buildScene(file, buildIndex, &text);
    if (!staged) {
        if (errors) *errors = text;
        return false;
    }
    switchToScene(std::move(staged));
    return true;
}

void World::switchToScene(std::unique_ptr<Scene> staged) {
    tearDownScene();
    scene_ = std::move(staged);
    scene_->live_ = true;
    std::vector<Ref<Entity>> roots(scene_->roots().begin(), scene_->roots().end());
    for (auto& r : roots)
        if (Entity* e = r.get()) activateTree(*e);
    markStructureChanged();
}

// An asynchronous load runs while the old scene still plays (behind a loading panel): first
// it lists the templates the new scene names, then reads the ones not loaded yet, one a
// frame, then builds the scene, and switches over at the end of the frame after that.
bool World::advanceAsyncLoad(PendingLoad& load, std::string& errors) {
    constexpr float kListed = 0.05f, kTemplatesDone = 0.8f, kBuilt = 0.9f;
    if (load.stage == 0) {
        load.templates = source_->templatesToLoad(load.file);
        load.stage = 1;
        load.async->progress = kListed;
        return true;
    }
    if (load.stage == 1 && load.templatesLoaded < load.templates.size()) {
        // A template that fails here is reported with its file and place by the build below.
        source_->loadTemplate(load.templates[load.templatesLoaded++]);
        load.async->progress = kListed + (kTemplatesDone - kListed) *
                                             static_cast<float>(load.templatesLoaded) /
                                             static_cast<float>(load.templates.size());
        return true;
    }
    if (load.stage == 1) {
        load.staged = buildScene(load.file, load.buildIndex, &errors);
        if (!load.staged) return false;
        load.stage = 2;
        load.async->progress = kBuilt;
        return true;
    }
    return false;
}

void World::processSceneLoad() {
    if (!pendingLoad_) return;
    PendingLoad& load = *pendingLoad_;
    std::string errors;
    if (load.async && advanceAsyncLoad(load, errors)) return;
    PendingLoad taken = std::move(*pendingLoad_);
    pendingLoad_.reset();
    bool ok = false;
    if (taken.staged) {
        switchToScene(std::move(taken.staged));
        ok = true;
    } else if (errors.empty()) {
        ok = loadSceneNow(taken.file, &errors, taken.buildIndex);
    }
    if (!ok) Log::error("scene load failed: " + errors);
    if (taken.async) {
        taken.async->failed = !ok;
        taken.async->progress = ok ? 1.0f : taken.async->progress;
        taken.async->isDone = true;
    }
}

}  // namespace sb
