/*
 * Checks when component hooks run, and in what order, as entities are created, switched, moved and
 * destroyed. Test components append a line per hook to one shared list, which the tests clear
 * before a phase and compare after it. Awake and enable run at once, start waits for the next
 * frame, and destruction lands at the end of the frame. The last tests cover parenting and
 * conversions between local and world space.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/reflect/type_registry.h"
#include "support/test_world.h"

namespace sb {
namespace {

using test::TestWorld;

// One list serves all tests in the process, so leftovers would leak into the next test unless
// SetUp clears it.
std::vector<std::string>& events() {
    static std::vector<std::string> list;
    return list;
}

// Writes every hook it receives, prefixed with its label, to events().
class Recorder : public Component {
public:
    // The default matters: awake and enable already run inside addComponent, before a caller can
    // set the label, so they are logged as "r".
    std::string label = "r";
    void awake() override { events().push_back(label + ":awake"); }
    void onEnable() override { events().push_back(label + ":enable"); }
    void onDisable() override { events().push_back(label + ":disable"); }
    void start() override { events().push_back(label + ":start"); }
    void update() override { events().push_back(label + ":update"); }
    void lateUpdate() override { events().push_back(label + ":late"); }
    void onDestroy() override { events().push_back(label + ":destroy"); }
    // Being reflected, the label can come from a template file and is set before awake, which then
    // logs "t:awake".
    static void reflect(TypeBuilder<Recorder>& t) { t.field("label", &Recorder::label); }
};

class Idle : public Component {};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::instance().add<Recorder>("Recorder");
        events().clear();
    }
    // Clears the list after adding, which drops the new component's awake and enable but also
    // whatever was logged before. Create all recorders first, then start to observe.
    Recorder* recorder(Entity* e, const std::string& label) {
        auto* r = e->addComponent<Recorder>();
        r->label = label;
        events().clear();
        return r;
    }
    TestWorld tw;
};

TEST_F(LifecycleTest, OneFrameRunsStartThenUpdateThenLate) {
    Entity* e = tw.create("a");
    e->addComponent<Recorder>();
    EXPECT_EQ(events(), (std::vector<std::string>{"r:awake", "r:enable"}));
    events().clear();
    tw.step();
    EXPECT_EQ(events(), (std::vector<std::string>{"r:start", "r:update", "r:late"}));
    events().clear();
    tw.step();
    EXPECT_EQ(events(), (std::vector<std::string>{"r:update", "r:late"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButStartsOnlyWhenFirstSwitchedOn) {
    Entity* e = tw.create("a");
    auto* r = e->addComponent<Recorder>();
    // Switched off before its first frame, the component has been awake but not started, and start
    // stays pending until a frame finds it enabled.
    r->setEnabled(false);
    events().clear();
    tw.step(3);
    EXPECT_TRUE(events().empty());
    r->setEnabled(true);
    tw.step();
    EXPECT_EQ(events(), (std::vector<std::string>{"r:enable", "r:start", "r:update", "r:late"}));
    events().clear();
    // Off and on again within one frame logs both hooks at once, without a second start.
    r->setEnabled(false);
    r->setEnabled(true);
    tw.step();
    // The creation step runs once only.
    EXPECT_EQ(events(), (std::vector<std::string>{"r:disable", "r:enable", "r:update", "r:late"}));
}

TEST_F(LifecycleTest, TemplateDisabledComponentGetsCreationStepOnFirstEnable) {
    tw.writeAsset("templates/t.json", R"({"name": "T", "components": [
        {"type": "Recorder", "label": "t", "enabled": false}]})");
    auto tpl = tw->assets().load<Template>("templates/t.json");
    ASSERT_TRUE(tpl);
    events().clear();
    Entity* e = tw->instantiate(*tpl, {}, Quaternion::identity());
    // Awake runs even for a component that the template disables; enable and start don't.
    EXPECT_EQ(events(), (std::vector<std::string>{"t:awake"}));
    tw.step(2);
    EXPECT_EQ(events(), (std::vector<std::string>{"t:awake"}));
    e->getComponent<Recorder>()->setEnabled(true);
    tw.step();
    EXPECT_EQ(events(),
              (std::vector<std::string>{"t:awake", "t:enable", "t:start", "t:update", "t:late"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    Entity* e = tw.create("a");
    Entity* child = tw.create("child", e);
    recorder(child, "c");
    // References are taken because the raw pointers must not be touched after the step that frees
    // the entities.
    Ref<Entity> ref = e, childRef = child;
    tw->destroy(e);
    EXPECT_TRUE(ref);  // still there until the frame ends
    // The mark is set at once while the object still exists, so code holding a pointer can ask it
    // during this frame.
    EXPECT_TRUE(e->isDestroyed());
    tw.step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);  // a child goes with its parent
    // The doomed child still gets its complete last frame, start included, and is disabled before
    // it is destroyed.
    EXPECT_EQ(events(), (std::vector<std::string>{"c:start", "c:update", "c:late", "c:disable",
                                                  "c:destroy"}));
}

TEST_F(LifecycleTest, DestroyAfterADelayOfGameTime) {
    Ref<Entity> ref = tw.create("a");
    tw->destroy(ref.get(), 0.5f);
    // 0.45 s is short of the 0.5 s delay. The two paused seconds add nothing, and another 0.1 s
    // makes 0.55 s, which is past it.
    tw.seconds(0.45f);
    EXPECT_TRUE(ref);
    Time::setTimeScale(0.0f);
    tw.seconds(2.0f);
    EXPECT_TRUE(ref) << "a delay of game time stands still at time scale 0";
    Time::setTimeScale(1.0f);
    tw.seconds(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, RemovedComponentIsGoneFromTheNextFrame) {
    Entity* e = tw.create("a");
    Recorder* r = recorder(e, "x");
    Ref<Component> ref = r;
    tw.step();
    events().clear();
    tw->destroy(r);
    EXPECT_EQ(e->getComponent<Recorder>(), nullptr)
        << "a marked component no longer answers lookups";
    tw.step();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(e->components().empty());
    // Although lookups no longer find it, the marked component still ticks through the rest of the
    // frame and is taken off the entity only at its end.
    EXPECT_EQ(events(), (std::vector<std::string>{"x:update", "x:late", "x:disable", "x:destroy"}));
    events().clear();
    tw.step();
    EXPECT_TRUE(events().empty());
}

TEST_F(LifecycleTest, SetActiveFalseStopsTheWholeSubtree) {
    Entity* root = tw.create("root");
    Entity* mid = tw.create("mid", root);
    Entity* leaf = tw.create("leaf", mid);
    recorder(mid, "m");
    recorder(leaf, "l");
    tw.step();
    events().clear();
    // The disable hooks run inside this call, parent before child. The leaf's own flag stays on;
    // only its state in the hierarchy changes.
    root->setActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(leaf->activeSelf());
    EXPECT_EQ(events(), (std::vector<std::string>{"m:disable", "l:disable"}));
    events().clear();
    tw.step(2);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(tw->scene().find("leaf"), nullptr) << "inactive entities are not found";
    EXPECT_NE(tw->scene().find("leaf", true), nullptr);
    // A child switched off by itself stays off when its parent comes back.
    leaf->setActive(false);
    // Only mid is enabled again: the leaf's own flag was cleared while the root was off, which
    // logged nothing as it was already inactive.
    root->setActive(true);
    EXPECT_EQ(events(), (std::vector<std::string>{"m:enable"}));
    EXPECT_FALSE(leaf->activeInHierarchy());
}

TEST_F(LifecycleTest, IdleComponentsJoinNoTickList) {
    Entity* e = tw.create("a");
    e->addComponent<Idle>();
    const TypeInfo& t = typeInfoOf<Idle>();
    // The flags tell which tick hooks a class overrides. Idle overrides none, so frames needn't
    // visit it.
    EXPECT_FALSE(t.hasUpdate || t.hasLateUpdate || t.hasFixedUpdate);
    EXPECT_TRUE(typeInfoOf<Recorder>().hasUpdate);
}

// Runs its frame ticks in a given order to check execution order across types.
class Early : public Component {
public:
    void update() override { events().push_back("early"); }
};
class Late : public Component {
public:
    void update() override { events().push_back("late"); }
};

TEST_F(LifecycleTest, ExecutionOrderBeatsSceneOrder) {
    TypeRegistry::instance().add<Late>("LateType");
    // Lower numbers run first. Late is created first below, so scene order alone would log it
    // before early.
    TypeRegistry::instance().add<Early>("EarlyType").executionOrder = -100;
    tw.create("first")->addComponent<Late>();
    tw.create("second")->addComponent<Early>();
    tw.step();
    EXPECT_EQ(events(), (std::vector<std::string>{"early", "late"}));
}

TEST_F(LifecycleTest, ComponentsOfATypeFollowSpawnsAndDestroys) {
    const TypeInfo& type = typeInfoOf<Recorder>();
    Entity* a = tw.create("a");
    recorder(a, "one");
    EXPECT_EQ(tw->componentsOfType(type).size(), 1u);
    Entity* b = tw.create("b");
    recorder(b, "two");
    recorder(tw.create("child", b), "three");
    ASSERT_EQ(tw->componentsOfType(type).size(), 3u);
    // Scene order goes depth first: a, then b, then the child of b, which makes "three" the last
    // entry.
    EXPECT_EQ(static_cast<Recorder*>(tw->componentsOfType(type)[2])->label, "three")
        << "scene order";
    tw->destroy(b);
    tw.step();
    ASSERT_EQ(tw->componentsOfType(type).size(), 1u);
    EXPECT_EQ(tw->componentsOfType(type)[0]->objectId(), a->getComponent<Recorder>()->objectId());
}

// The lists follow spawns and destroys without walking the scene; whatever changed, a frame
// must tick components in the order a full walk of the scene gives.
TEST_F(LifecycleTest, TickOrderAfterStructuralChangesIsTheSceneOrder) {
    TypeRegistry::instance().add<Late>("LateType");
    TypeRegistry::instance().add<Early>("EarlyType").executionOrder = -100;
    // Each tree spreads three component types over a parent and a child. Early and Late log fixed
    // words, so it is the recorder labels that show which entity ran when.
    auto tree = [&](const std::string& name, Entity* parent = nullptr) {
        Entity* e = tw.create(name, parent);
        e->addComponent<Recorder>()->label = name;
        e->addComponent<Early>();
        Entity* child = tw.create(name + ".child", e);
        child->addComponent<Late>();
        child->addComponent<Recorder>()->label = name + ".child";
        return e;
    };
    std::vector<Entity*> roots;
    for (int i = 0; i < 4; ++i)
        roots.push_back(tree("old" + std::to_string(i)));
    tw.step();
    // The cases run one after another on the same world, each building on the changes before it.
    // The destroyed roots[1] stays in the vector as a dangling pointer, so later cases must not
    // use that index.
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"spawns", [&] { roots.push_back(tree("new")); }},
        {"a destroy in the middle", [&] { tw->destroy(roots[1]); }},
        {"a spawn under an old entity", [&] { tree("nested", roots[0]); }},
        {"a component added to an old entity",
         [&] { roots[2]->addComponent<Recorder>()->label = "added"; }},
        {"a component removed", [&] { tw->destroy(roots[3]->getComponent<Early>()); }},
        {"a reparent", [&] { roots[0]->setParent(roots.back()); }},
        {"spawn and destroy in one frame",
         [&] {
             Entity* e = tree("brief");
             // This tree is gone before it has seen a full frame, while its neighbour, made in the
             // same frame, has to stay in the lists.
             tw->destroy(e);
             roots.push_back(tree("stays"));
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.change();
        tw.step();  // the change lands, creation steps run
        events().clear();
        tw.step();
        std::vector<std::string> kept = events();
        // The frame above used the lists kept up to date step by step. This call forces them to be
        // rebuilt, and the next frame must log the same events in the same order.
        tw->markStructureChanged();
        events().clear();
        tw.step();
        EXPECT_EQ(kept, events());
    }
}

TEST_F(LifecycleTest, SetParentKeepsOrResetsTheWorldPlacement) {
    Entity* parent = tw.create("p");
    parent->transform().setLocal({10, 0, 0}, Quaternion::euler(0, 90, 0), {2, 2, 2});
    Entity* a = tw.create("a");
    a->transform().setPosition({10, 0, 5});
    // With true the world placement is kept: a stays at (10, 0, 5) with world scale 1, so its
    // local scale is halved to cancel the parent's 2.
    a->setParent(parent, true);
    EXPECT_NEAR((a->transform().position() - Vector3(10, 0, 5)).magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(a->transform().lossyScale().x, 1.0f, 1e-5f);
    Entity* b = tw.create("b");
    b->transform().setPosition({1, 0, 0});
    b->setParent(parent, false);
    EXPECT_NEAR((b->transform().localPosition() - Vector3(1, 0, 0)).magnitude(), 0.0f, 1e-5f);
    // (1,0,0) local, scaled by 2 and turned 90 degrees to the right: (0,0,-2) from the parent.
    EXPECT_NEAR((b->transform().position() - Vector3(10, 0, -2)).magnitude(), 0.0f, 1e-4f);
    EXPECT_EQ(&b->root(), parent);
    // Cycles are refused.
    parent->setParent(b);
    // b already hangs below parent, so the request would close a loop. It changes nothing, and
    // parent remains a root.
    EXPECT_EQ(parent->parent(), nullptr);
}

TEST_F(LifecycleTest, TransformConversionsAgree) {
    Entity* e = tw.create("e");
    e->transform().setLocal({1, 2, 3}, Quaternion::euler(0, 90, 0), {2, 1, 1});
    Transform& t = e->transform();
    Vector3 p = t.transformPoint({1, 0, 0});
    // Scale, turn, then move: (1, 0, 0) becomes (2, 0, 0), then (0, 0, -2), and adding (1, 2, 3)
    // gives (1, 2, 1).
    EXPECT_NEAR((p - Vector3(1, 2, 1)).magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR((t.inverseTransformPoint(p) - Vector3(1, 0, 0)).magnitude(), 0.0f, 1e-4f);
    // A direction is only turned and keeps its length; a vector is also scaled, hence -1 here and
    // -2 below. Neither takes the position.
    EXPECT_NEAR((t.transformDirection({1, 0, 0}) - Vector3(0, 0, -1)).magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR((t.transformVector({1, 0, 0}) - Vector3(0, 0, -2)).magnitude(), 0.0f, 1e-4f);
    // The target lies 10 straight above the entity, so forward becomes up. The up hint must not be
    // parallel to the view direction, which is why forward is passed.
    t.lookAt({1, 12, 3}, Vector3::forward());
    EXPECT_NEAR((t.forward() - Vector3::up()).magnitude(), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace sb
