#pragma once

namespace sb {

class World;

// An engine backend plugged into the frame loop (physics, input, audio, renderer, ...).
// Modules run in the order they were added.
class WorldModule {
public:
    virtual ~WorldModule() = default;
    // Frame step 1: input and UI events.
    virtual void processInput(World&) {}
    // Frame step 3, once per fixed step after every component's physics tick.
    virtual void fixedStep(World&, float dt) { (void)dt; }
    // Frame step 6, after every late frame tick.
    virtual void lateFrame(World&) {}
    // Frame step 7, after marked entities are gone (batched backend removals go here).
    virtual void endFrame(World&) {}
    // Frame step 8.
    virtual void render(World&) {}
    // Just before a scene's entities are torn down for a scene load.
    virtual void sceneUnloading(World&) {}
};

}  // namespace sb
