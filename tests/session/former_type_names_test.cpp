#include <string>

#include <gtest/gtest.h>

#include "game_types.h"
#include "interaction/tool_undoHistory.h"
#include "platform/reflect/type_registry.h"
#include "support/test_world.h"

namespace sb {
namespace {

// Every renamed type is still found by its former name, as itself; no former name is
// another type's name now, which would make a file mean something else.
TEST(FormerTypeNamesTest, EachFormerNameFindsItsRenamedTypeAndNoOther) {
    test::TestWorld tw;
    TypeRegistry& r = TypeRegistry::instance();
    for (const FormerTypeName& n : formerTypeNames()) {
        SCOPED_TRACE(std::string(n.former) + " -> " + n.current);
        const TypeInfo* current = r.find(n.current);
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->name, n.current);
        EXPECT_EQ(r.find(n.former), current);
    }
}

// A scene written before the renames: a component and a callback that name the undo's
// history by its former name load, and the callback finds the component on its target.
TEST(FormerTypeNamesTest, AnOldSceneOfRenamedComponentsLoads) {
    test::TestWorld tw(test::TestWorld::gameAssets());
    std::string errors;
    ASSERT_TRUE(tw.loadSceneText(R"({"name": "old", "entities": [
        {"id": "h", "name": "History", "components": [{"type": "undo_history", "maxSteps": 7}]},
        {"name": "Undo", "components": [{"type": "RectTransform"}, {"type": "Button",
            "onClick": [{"target": "h", "operation": "undo_history.Undo"}]}]}]})",
                                 &errors))
        << errors;
    Entity* history = tw->scene().find("History");
    ASSERT_NE(history, nullptr);
    ASSERT_NE(history->getComponent<tool_undoHistory>(), nullptr);
    EXPECT_EQ(history->getComponent<tool_undoHistory>()->maxSteps, 7);
}

}  // namespace
}  // namespace sb
