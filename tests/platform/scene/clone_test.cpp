/*
 * Copies entity trees, from a live entity or from a template file, and checks where the references
 * in the copy point. A reference to something inside the copied tree must lead to its counterpart
 * in the copy, while one to an outside entity stays as it is. The tests also pin that references
 * read as absent once their target is destroyed.
 */
#include <gtest/gtest.h>

#include "platform/reflect/type_registry.h"
#include "support/test_world.h"

namespace sb {
namespace {

using test::TestWorld;

// A component that points at other entities and components, to see where clones point.
class Pointer : public Component {
public:
    Ref<Entity> target;
    Ref<Pointer> buddy;
    std::vector<Ref<Entity>> list;
    int counter = 0;
    // These names are the keys a template file uses, as in the crate below, where "target" holds
    // the id of a child.
    static void reflect(TypeBuilder<Pointer>& t) {
        t.field("target", &Pointer::target)
            .field("buddy", &Pointer::buddy)
            .field("list", &Pointer::list);
        t.field("counter", &Pointer::counter);
    }
};

class CloneTest : public ::testing::Test {
protected:
    // The type has to be registered before a template that names it is loaded.
    void SetUp() override { TypeRegistry::instance().add<Pointer>("Pointer"); }
    TestWorld tw;
};

TEST_F(CloneTest, RefsInsideTheTreeMoveToTheCopyOthersKeepTheirTarget) {
    Entity* outside = tw.create("outside");
    Entity* root = tw.create("bomb");
    Entity* part = tw.create("part", root);
    auto* p = root->addComponent<Pointer>();
    auto* partPointer = part->addComponent<Pointer>();
    p->target = part;
    p->buddy = partPointer;
    // The list mixes a child, an outsider and the root itself, so each element must be judged on
    // its own.
    p->list = {part, outside, root};
    partPointer->target = outside;
    p->counter = 7;  // current state, not the default, is copied

    Entity* copy = tw->instantiate(*root, {5, 0, 0}, Quaternion::identity());
    ASSERT_NE(copy, root);
    Entity* copyPart = copy->findChild("part");
    ASSERT_NE(copyPart, nullptr);
    auto* cp = copy->getComponent<Pointer>();
    EXPECT_EQ(cp->target.get(), copyPart);
    EXPECT_EQ(cp->buddy.get(), copyPart->getComponent<Pointer>());
    EXPECT_EQ(cp->list[0].get(), copyPart);
    EXPECT_EQ(cp->list[1].get(), outside);
    EXPECT_EQ(cp->list[2].get(), copy);
    EXPECT_EQ(copyPart->getComponent<Pointer>()->target.get(), outside);
    EXPECT_EQ(cp->counter, 7);
    // The original is untouched.
    EXPECT_EQ(p->target.get(), part);
}

TEST_F(CloneTest, RefReadsAbsentOnceTheTargetIsDestroyed) {
    Entity* a = tw.create("a");
    Entity* child = tw.create("child", a);
    auto* holder = tw.create("holder")->addComponent<Pointer>();
    holder->target = child;
    holder->buddy = child->addComponent<Pointer>();
    tw->destroy(a);
    tw.step();
    // Only the parent was destroyed; the child goes with it, and so does the child's component
    // that buddy refers to.
    EXPECT_FALSE(holder->target);
    EXPECT_FALSE(holder->buddy);
    // This tells a reference whose target is gone from one that was never set.
    EXPECT_TRUE(holder->target.wasSet());
    // A new object in the freed slot does not revive the old reference.
    for (int i = 0; i < 10; ++i)
        tw.create("filler");
    EXPECT_FALSE(holder->target);
}

TEST_F(CloneTest, TemplateInstancesAreIndependentCopiesAtTheGivenPlacement) {
    tw.writeAsset("templates/crate.json", R"({
        "name": "Crate", "tag": "prop", "transform": {"scale": [2, 2, 2]},
        "components": [{"type": "Pointer", "target": "lid", "counter": 3}],
        "children": [{"id": "lid", "name": "Lid", "transform": {"position": [0, 1, 0]}}]})");
    auto tpl = tw->assets().load<Template>("templates/crate.json");
    ASSERT_TRUE(tpl) << tw.log().dump();
    EXPECT_EQ(tw->assets().load<Template>("templates/crate.json"), tpl) << "loaded once";
    Entity* a = tw->instantiate(*tpl, {1, 0, 0}, Quaternion::euler(0, 90, 0));
    Entity* b = tw->instantiate(*tpl, {-1, 0, 0}, Quaternion::identity());
    EXPECT_EQ(a->name(), "Crate");
    EXPECT_EQ(a->tag(), "prop");
    // The lid sits 1 above a root scaled by 2, so it lands 2 above (1, 0, 0). The turn about the
    // vertical axis doesn't move it.
    EXPECT_NEAR((a->findChild("Lid")->transform().position() - Vector3(1, 2, 0)).magnitude(), 0.0f,
                1e-4f);
    EXPECT_EQ(a->getComponent<Pointer>()->target.get(), a->findChild("Lid"));
    EXPECT_EQ(b->getComponent<Pointer>()->target.get(), b->findChild("Lid"));
    // Changing one instance must reach neither its sibling nor the template's own tree, which
    // later instances are copied from.
    a->getComponent<Pointer>()->counter = 99;
    EXPECT_EQ(b->getComponent<Pointer>()->counter, 3);
    EXPECT_EQ(tpl->root()->getComponent<Pointer>()->counter, 3);
}

}  // namespace
}  // namespace sb
