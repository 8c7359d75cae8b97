// The Bullet world the engine steps: Bullet's own dynamics world with one hook between the
// narrowphase and the islands, where sleeping bodies that are really pushed wake up before
// the solver sees them. The base world is a template parameter, so the threaded world can
// take the place of the plain one without touching the resting rules.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <functional>

namespace sb {

template <class BaseWorld>
class RestingWorld : public BaseWorld {
public:
    using BaseWorld::BaseWorld;

    // Runs once a step, after the contacts are found and before the islands are built.
    std::function<void()> beforeIslands;

protected:
    void calculateSimulationIslands() override {
        if (beforeIslands) beforeIslands();
        BaseWorld::calculateSimulationIslands();
    }
};

}  // namespace sb
