/*
 * Tests obj_rates in two ways: its fields are filled from scene text and read back, and the two
 * lookup functions are tried on a small tree of entities. The lookups return a pointer to the
 * component, or null when there is none.
 */
#include <gtest/gtest.h>

#include "platform/scene/entity.h"
#include "state/obj_rates.h"
#include "support/test_world.h"

namespace sb::test {
namespace {

TEST(ObjRatesTest, SceneFilesSetEveryTraitByName) {
    TestWorld tw;
    std::string errors;
    // Both references use the id "seat", which appears only later in the text, among the children,
    // so they cannot be resolved in a single pass from top to bottom.
    ASSERT_TRUE(tw.loadSceneText(R"({"name": "Traits", "entities": [
        {"id": "root", "name": "Root", "components": [{"type": "obj_rates",
          "Can_be_dragged_byBlackHole": false, "BH_force_multiplier": 2.5,
          "Can_be_ponged_byBatut": false, "BT_force_multiplier": 0.5, "BT_pointToPush": "seat",
          "Can_be_toxic_devoured": false, "Can_be_duplicated": false, "obj_to_duplicate": "seat",
          "Can_be_sizeChanged": false, "changeSize_scaleMultiplier": 1.25,
          "changeSize_posChange_up": 0.5}],
         "children": [{"id": "seat", "name": "Seat"}]}]})",
                                 &errors))
        << errors;
    auto* t = tw->scene().find("Root")->getComponent<obj_rates>();
    Entity* seat = tw->scene().find("Seat");
    EXPECT_FALSE(t->Can_be_dragged_byBlackHole);
    // Exact comparison is fine, since 2.5, 0.5 and 1.25 have exact binary forms.
    EXPECT_EQ(t->BH_force_multiplier, 2.5f);
    EXPECT_FALSE(t->Can_be_ponged_byBatut);
    EXPECT_EQ(t->BT_force_multiplier, 0.5f);
    EXPECT_EQ(t->BT_pointToPush.get(), seat);
    EXPECT_FALSE(t->Can_be_toxic_devoured);
    EXPECT_FALSE(t->Can_be_duplicated);
    EXPECT_EQ(t->obj_to_duplicate.get(), seat);
    EXPECT_FALSE(t->Can_be_sizeChanged);
    EXPECT_EQ(t->changeSize_scaleMultiplier, 1.25f);
    EXPECT_EQ(t->changeSize_posChange_up, 0.5f);
}

TEST(ObjRatesTest, LookupPrefersTheMetEntityThenFallsBackToTheRoot) {
    TestWorld tw;
    Entity* root = tw.create("Root");
    Entity* body = tw.create("Body", root);
    Entity* wheel = tw.create("Wheel", body);
    Entity* loose = tw.create("Loose");
    obj_rates* rootTraits = root->addComponent<obj_rates>();
    obj_rates* bodyTraits = body->addComponent<obj_rates>();

    EXPECT_EQ(findTraits(*body), bodyTraits);
    // findTraits looks at the given entity alone; the traits on the parent Body do not count.
    EXPECT_EQ(findTraits(*wheel), nullptr);
    EXPECT_EQ(findTraitsWithRootFallback(*body), bodyTraits);
    // The fallback goes to the topmost ancestor, not the nearest one with traits.
    EXPECT_EQ(findTraitsWithRootFallback(*wheel), rootTraits);
    EXPECT_EQ(findTraitsWithRootFallback(*loose), nullptr);

    // Once detached, Wheel is its own root and has no traits, so the fallback finds nothing
    // either.
    wheel->setParent(nullptr);
    EXPECT_EQ(findTraitsWithRootFallback(*wheel), nullptr);
}

}  // namespace
}  // namespace sb::test
