#pragma once

#include <string>

#include <gtest/gtest.h>

#include "interaction/itemSpawner_v2.h"
#include "support/test_world.h"

namespace sb::test {

// The Playground as it ships, its ads put away so that nothing stops the game, and the
// interaction tool that its menu drives.
struct Playground {
    TestWorld tw{TestWorld::gameAssets()};
    itemSpawner_v2* tool = nullptr;

    ::testing::AssertionResult load() {
        std::string error;
        if (!tw.loadShippedScene(2, &error)) return ::testing::AssertionFailure() << error;
        if (Entity* ads = tw->scene().find("MapAds", true)) ads->setActive(false);
        tool = tw->scene().find("itemSpawner_v2")->getComponent<itemSpawner_v2>();
        return ::testing::AssertionSuccess();
    }
};

}  // namespace sb::test
