/*
 * Builds small worlds, lets Renderer::collect gather them into a FrameData and checks that data
 * instead of pixels: batches, instance matrices, light, fog and particle lists. Particle effects
 * are driven either by world time or by direct advance calls, which give exact time steps. Other
 * tests parse materials and load the effect templates and the demo scene. A FrameData is a
 * snapshot, so a test must collect again after a change to see its effect.
 */
#include <gtest/gtest.h>

#include "platform/render/light.h"
#include "platform/render/limb.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene/time.h"
#include "support/test_world.h"

namespace sb {
namespace {

class RendererTest : public ::testing::Test {
protected:
    test::TestWorld w;
    Renderer& renderer() { return *w->module<Renderer>(); }
    // Each call collects into a fresh FrameData, so counts from an earlier frame can't add up with
    // the new ones.
    FrameData frame() {
        FrameData f;
        renderer().collect(w.world(), f);
        return f;
    }
    MeshRenderer* addMesh(const std::string& name, MeshKind kind = MeshKind::Box) {
        auto* r = w.create(name)->addComponent<MeshRenderer>();
        r->mesh = kind;
        return r;
    }
    // The file must be written before the asset lookup. EXPECT is used because ASSERT can't return
    // from a function with a result, so a failed load reports its error and hands back an empty
    // asset.
    Asset<Material> material(const std::string& file, const std::string& text) {
        w.writeAsset(file, text);
        std::string error;
        auto m = w->assets().get<Material>(file, &error);
        EXPECT_TRUE(m) << error;
        return m;
    }
};

TEST_F(RendererTest, SameMeshAndMaterialShareOneBatch) {
    for (int i = 0; i < 5; ++i)
        addMesh("box" + std::to_string(i));
    addMesh("ball", MeshKind::Sphere);
    FrameData f = frame();
    // ASSERT stops here on a wrong count because the next line indexes both batches. Their order
    // is left open: only the sum of 5 boxes and 1 ball is checked.
    ASSERT_EQ(f.batches.size(), 2u);
    EXPECT_EQ(f.batches[0].instances.size() + f.batches[1].instances.size(), 6u);
    EXPECT_EQ(f.instanceCount, 6u);
}

TEST_F(RendererTest, SwitchedOffRenderersAndInactiveEntitiesAreNotDrawn) {
    MeshRenderer* a = addMesh("a");
    MeshRenderer* b = addMesh("b");
    addMesh("c");
    // Two separate switches are tried, the component's and the entity's; each takes one of the
    // three boxes out.
    a->setEnabled(false);
    b->entity().setActive(false);
    EXPECT_EQ(frame().instanceCount, 1u);
    a->setEnabled(true);
    b->entity().setActive(true);
    EXPECT_EQ(frame().instanceCount, 3u);
    // Destruction waits for the end of the frame, so the count falls only after a step.
    w->destroy(&a->entity());
    w.step();
    EXPECT_EQ(frame().instanceCount, 2u);
}

// An outlined object gets one rim per mesh of its tree, grown by the same width on every
// side whatever the mesh's own size, in batches apart from the object's; nothing else does.
TEST_F(RendererTest, AnOutlineRimsEveryMeshOfTheTreeByOneWidth) {
    MeshRenderer* body = addMesh("body");
    // The sides differ on purpose: a rim made by multiplying the scale would come out thicker on
    // the long side than on the short one.
    body->transform().setLocalScale({2.0f, 0.5f, 1.0f});
    MeshRenderer* wheel = addMesh("wheel", MeshKind::Cylinder);
    wheel->entity().setParent(&body->entity(), false);
    addMesh("other");
    renderer().addOutline(body->entity());

    // Collects a new frame on every call, so the same lambda serves before and after the outline
    // is removed.
    auto outlined = [&] {
        std::vector<MeshInstance> rims;
        for (const MeshBatch& b : frame().batches) {
            if (!b.outline) continue;
            EXPECT_FALSE(b.castShadows);
            rims.insert(rims.end(), b.instances.begin(), b.instances.end());
        }
        return rims;
    };
    std::vector<MeshInstance> rims = outlined();
    ASSERT_EQ(rims.size(), 2u) << "the body and its wheel, not the other box";
    const Matrix4& m = rims[0].model;
    float width = Renderer::kOutlineWidth;
    // The rim adds its width on both sides of an axis. If the width were 0.05, the sides 2.0, 0.5
    // and 1.0 would become 2.1, 0.6 and 1.1.
    EXPECT_NEAR(m.at(0, 0), 2.0f + 2.0f * width, 1e-5f);
    EXPECT_NEAR(m.at(1, 1), 0.5f + 2.0f * width, 1e-5f);
    EXPECT_NEAR(m.at(2, 2), 1.0f + 2.0f * width, 1e-5f);

    renderer().removeOutline(body->entity());
    EXPECT_TRUE(outlined().empty());
    // The outline is put back first, so that its absence below can only come from the destroyed
    // entity.
    renderer().addOutline(body->entity());
    w->destroy(&body->entity());
    w.step();
    EXPECT_TRUE(outlined().empty()) << "an outline goes with its object";
}

TEST_F(RendererTest, ReplacedMaterialIsDrawnNextFrameTintedByColour) {
    MeshRenderer* r = addMesh("a");
    // A renderer without a material of its own is drawn with the shared default.
    EXPECT_EQ(frame().batches[0].material, defaultMaterial().get());
    auto red = material("materials/red.json", R"({"color": [1, 0, 0], "roughness": 0.2})");
    r->setMaterial(red);
    r->color = {0.5f, 1, 1, 1};
    FrameData f = frame();
    EXPECT_EQ(f.batches[0].material, red.get());
    // The instance colour is the product per channel: material (1, 0, 0, 1) times renderer (0.5,
    // 1, 1, 1) gives (0.5, 0, 0, 1).
    EXPECT_EQ(f.batches[0].instances[0].color, (Color{0.5f, 0, 0, 1}));
}

TEST_F(RendererTest, FigureDrawsActiveLimbsWithItsOneMaterial) {
    Entity* root = w.create("Dude");
    // The renderer sits on the root and draws the limbs found below it, so a limb needs no
    // renderer or material itself.
    auto* skin = root->addComponent<SkinnedMeshRenderer>();
    Entity* torso = w.create("Torso", root);
    torso->addComponent<Limb>()->shape = MeshKind::Capsule;
    Entity* arm = w.create("Arm", torso);
    Limb* armLimb = arm->addComponent<Limb>();
    armLimb->size = {2, 2, 2};
    armLimb->offset = {0, -1, 0};
    arm->transform().setLocalPosition({1, 0, 0});
    w.create("Marker", root);  // no limb: not drawn

    FrameData f = frame();
    EXPECT_EQ(f.instanceCount, 2u);
    auto blue = material("materials/blue.json", R"({"color": [0, 0, 1]})");
    skin->setMaterial(blue);
    f = frame();
    for (const MeshBatch& b : f.batches)
        EXPECT_EQ(b.material, blue.get());
    // The limb's shape sits at its offset inside the limb's space, scaled by its size.
    const MeshBatch& armBatch =
        f.batches[0].mesh == MeshKind::Capsule && f.batches[0].instances.size() == 2
            ? f.batches[0]
            : f.batches.back();
    // The arm is read from the last instance, whether both limbs share a capsule batch or not. Its
    // entity is at (1, 0, 0) and the offset adds (0, -1, 0), giving (1, -1, 0). Size scales the
    // shape but not the offset, or y would be -2.
    Vector3 armCentre = armBatch.instances.back().model.multiplyPoint({0, 0, 0});
    EXPECT_NEAR(armCentre.x, 1.0f, 1e-5f);
    EXPECT_NEAR(armCentre.y, -1.0f, 1e-5f);

    // An inactive limb drops out alone and leaves the torso; switching off the figure's renderer
    // drops all its limbs.
    arm->setActive(false);
    EXPECT_EQ(frame().instanceCount, 1u);
    skin->setEnabled(false);
    EXPECT_EQ(frame().instanceCount, 0u);
}

TEST_F(RendererTest, SunAndSceneLookComeFromTheFirstEnabledComponents) {
    Entity* sun = w.create("Sun");
    // A pitch of 90 degrees turns the light's forward axis straight down, hence the direction with
    // y = -1.
    sun->transform().setEulerAngles({90, 0, 0});
    Light* l = sun->addComponent<Light>();
    l->intensity = 2.0f;
    l->color = {1, 0.5f, 0.25f, 1};
    auto* look = w.create("Look")->addComponent<RenderSettings>();
    look->fogEnd = 77.0f;
    FrameData f = frame();
    EXPECT_NEAR(f.lightDirection.y, -1.0f, 1e-5f);
    // Intensity is already multiplied into the colour: 2 times (1, 0.5, 0.25) is (2, 1, 0.5),
    // while alpha stays 1.
    EXPECT_EQ(f.lightColor, (Color{2, 1, 0.5f, 1}));
    EXPECT_TRUE(f.shadows);
    EXPECT_FLOAT_EQ(f.fogEnd, 77.0f);
    l->setEnabled(false);
    look->setEnabled(false);
    f = frame();
    EXPECT_FALSE(f.shadows);
    // With no enabled settings component the frame falls back to the defaults of RenderSettings,
    // not to the last values seen.
    EXPECT_FLOAT_EQ(f.fogEnd, RenderSettings{}.fogEnd);
}

TEST_F(RendererTest, ScreenshotWithoutBackendReportsWhy) {
    bool called = false;
    // The callback must run before requestScreenshot returns, since the flag is checked right
    // after the call. It also captures a local by reference, which a later call would find gone.
    renderer().requestScreenshot("/tmp/never.png", [&](bool ok, const std::string& why) {
        called = true;
        EXPECT_FALSE(ok);
        EXPECT_NE(why.find("--headless"), std::string::npos);
    });
    EXPECT_TRUE(called);
}

TEST(MaterialFile, ReadsValuesAndRejectsBadOnes) {
    Material m;
    std::string error;
    ASSERT_TRUE(parseMaterial(
        R"({"color": [0.1, 0.2, 0.3], "texture": "materials/t.png", "roughness": 0.3})", m, error))
        << error;
    // A colour of three numbers gets an alpha of 1.
    EXPECT_EQ(m.color, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(m.texture, "materials/t.png");
    EXPECT_FLOAT_EQ(m.roughness, 0.3f);

    struct Bad {
        const char* text;
        const char* message;
    };
    // Each message is a fragment that the error must contain. 1e999 doesn't fit a double and is
    // refused with its position, while 1e300 fits a double but not a float and is refused as a bad
    // colour.
    const Bad cases[] = {
        {R"([1, 2])", "not a JSON object"},
        {R"({"roughness": 1e999})", "a number too large for a double at line 1, column 15"},
        {R"({"color": [1e300, 1, 1]})", "\"color\" must be a list of 3 or 4 numbers"},
        {R"({"colour": [1, 1, 1]})", "unknown key \"colour\""},
        {R"({"color": [1, 1]})", "\"color\" must be a list of 3 or 4 numbers"},
        {R"({"color": [1, "a", 1]})", "\"color\" must be a list of 3 or 4 numbers"},
        {R"({"roughness": 2})", "\"roughness\" must lie in"},
        {R"({"roughness": "high"})", "\"roughness\" must be a number"},
        {R"({"texture": "../../etc/passwd"})", "\"texture\": "},
    };
    for (const Bad& b : cases) {
        // Fresh outputs for each case keep an error left by an earlier one from matching.
        Material out;
        std::string why;
        EXPECT_FALSE(parseMaterial(b.text, out, why)) << b.text;
        EXPECT_NE(why.find(b.message), std::string::npos) << b.text << " -> " << why;
    }
}

TEST(MaterialFile, SceneWithMissingMaterialFailsToLoad) {
    test::TestWorld w;
    std::string errors;
    // A missing material fails the whole load and the error names its path; the default material
    // is no silent substitute.
    EXPECT_FALSE(w.loadSceneText(R"({"name": "s", "entities": [{"name": "A", "components": [
        {"type": "MeshRenderer", "material": "materials/none.json"}]}]})",
                                 &errors));
    EXPECT_NE(errors.find("materials/none.json"), std::string::npos) << errors;
}

class ParticleTest : public ::testing::Test {
protected:
    test::TestWorld w;
    // The entity is switched off before the component is added, because enabling starts the
    // emission. Tests can so set the fields first and then call setActive(true); settings made
    // after that would miss the burst.
    ParticleEffect* make() {
        Entity* e = w.create("Fx");
        e->setActive(false);
        auto* fx = e->addComponent<ParticleEffect>();
        return fx;
    }
};

TEST_F(ParticleTest, BurstEmitsOnEnableAndDiesAfterItsLifetime) {
    ParticleEffect* fx = make();
    fx->burstCount = 25;
    fx->lifetime = 0.5f;
    // Without variation all particles share one age limit: at 0.4 s all 25 live, at 0.6 s none do.
    fx->lifetimeVariation = 0.0f;
    fx->entity().setActive(true);
    EXPECT_EQ(fx->particles().size(), 25u);
    w.seconds(0.4f);
    EXPECT_EQ(fx->particles().size(), 25u);
    w.seconds(0.2f);
    EXPECT_TRUE(fx->particles().empty());
    EXPECT_FALSE(fx->isAlive());
}

TEST_F(ParticleTest, FrozenAtTimeScaleZero) {
    ParticleEffect* fx = make();
    fx->lifetime = 0.5f;
    fx->entity().setActive(true);
    Time::setTimeScale(0.0f);
    // This is a copy of the list, so it keeps the old positions and ages to compare with.
    auto before = fx->particles();
    w.seconds(2.0f);
    ASSERT_EQ(fx->particles().size(), before.size());
    EXPECT_EQ(fx->particles()[0].position, before[0].position);
    EXPECT_EQ(fx->particles()[0].age, before[0].age);
    // The time scale is global, not part of this world, and must return to 1 before the particles
    // can age out.
    Time::setTimeScale(1.0f);
    w.seconds(1.0f);
    EXPECT_TRUE(fx->particles().empty());
}

TEST_F(ParticleTest, StreamEmitsAtItsRateForItsDuration) {
    ParticleEffect* fx = make();
    fx->burstCount = 0;
    fx->emissionRate = 60.0f;
    fx->duration = 0.5f;
    fx->lifetime = 10.0f;
    fx->lifetimeVariation = 0.0f;
    fx->entity().setActive(true);
    // 60 per second for 0.25 s makes 15. The next advance covers a full second, but only 0.25 s of
    // the duration is left, so it adds 15 and stops at 30. The long lifetime keeps expiry out of
    // the count.
    fx->advance(0.25f);
    EXPECT_EQ(fx->particles().size(), 15u);
    fx->advance(1.0f);  // the second half of the duration, then nothing more
    EXPECT_EQ(fx->particles().size(), 30u);
    EXPECT_FALSE(fx->isPlaying());
}

TEST_F(ParticleTest, BurstAndStreamSetFromCodeStayWithinTheParticleLimit) {
    ParticleEffect* fx = make();
    fx->burstCount = 2000000000;
    fx->emissionRate = 1e30f;  // beyond an int: the emission count must not overflow
    fx->duration = 0.0f;
    // Far longer than the ten seconds simulated below, so that particles don't run out while the
    // limit is checked.
    fx->lifetime = 100.0f;
    fx->entity().setActive(true);
    EXPECT_EQ(fx->particles().size(), size_t(ParticleEffect::kMaxParticles));
    // With the burst off, the huge rate alone is now held against the same limit over ten
    // advances.
    fx->burstCount = 0;
    fx->play();
    for (int i = 0; i < 10; ++i)
        fx->advance(1.0f);
    EXPECT_EQ(fx->particles().size(), size_t(ParticleEffect::kMaxParticles));
}

TEST_F(ParticleTest, FlashFadesAndDestroyWhenDoneRemovesTheEntity) {
    ParticleEffect* fx = make();
    fx->flashIntensity = 2.0f;
    fx->flashDuration = 0.2f;
    fx->lifetime = 0.3f;
    fx->lifetimeVariation = 0.0f;
    fx->destroyWhenDone = true;
    fx->entity().setActive(true);
    // The flash starts at its full intensity, has partly faded halfway at 0.1 s, and is exactly 0
    // at 0.25 s, past its 0.2 s duration.
    EXPECT_FLOAT_EQ(fx->flashStrength(), 2.0f);
    fx->advance(0.1f);
    EXPECT_GT(fx->flashStrength(), 0.0f);
    EXPECT_LT(fx->flashStrength(), 2.0f);
    fx->advance(0.15f);
    EXPECT_EQ(fx->flashStrength(), 0.0f);
    // A Ref can be tested after the entity is freed, where fx would dangle. 0.25 s have passed
    // already, so another 0.2 s takes the particles beyond their 0.3 s.
    Ref<Entity> e = &fx->entity();
    w.seconds(0.2f);
    EXPECT_FALSE(e);
}

// A shock ring: every particle leaves within the band between the two angles, so the
// burst spreads flat along the ground; marks on the ground go to their own list.
TEST_F(ParticleTest, ARingBurstLeavesFlatAndGroundMarksLieApart) {
    ParticleEffect* ring = make();
    ring->burstCount = 200;
    ring->spreadAngle = 90.0f;
    ring->spreadMinAngle = 84.0f;
    ring->emitRadius = 0.0f;
    ring->entity().setActive(true);
    for (const Particle& p : ring->particles()) {
        // Measured from straight up, 90 degrees is level, so the band lets particles rise at most
        // 6 degrees above the ground. The small tolerance absorbs float rounding.
        float fromUp = Vector3::angle(p.velocity, Vector3::up());
        ASSERT_GE(fromUp, 84.0f - 1e-3f);
        ASSERT_LE(fromUp, 90.0f + 1e-3f);
    }
    ParticleEffect* mark = make();
    mark->burstCount = 1;
    mark->flat = true;
    mark->entity().setActive(true);
    FrameData f;
    w->module<Renderer>()->collect(w.world(), f);
    // Both effects are collected together: the one mark must be missing from the alpha list, which
    // holds just the ring's 200.
    EXPECT_EQ(f.flatParticles.size(), 1u);
    EXPECT_EQ(f.alphaParticles.size(), 200u);
}

TEST(EffectTemplates, EveryEffectTemplateLoads) {
    WorldOptions o;
    // The default asset root replaces the test's own, so the templates read here are those the
    // program uses.
    o.assetRoot = sb::defaultAssetRoot();
    test::TestWorld w(o);
    for (const char* name : {"explosion", "smoke", "fire", "splash", "swallow", "sparks"}) {
        std::string error;
        auto t =
            w->assets().get<Template>(std::string("templates/effects/") + name + ".json", &error);
        ASSERT_TRUE(t) << name << ": " << error;
        Entity* e = w->instantiate(*t, {0, 0, 0}, Quaternion::identity());
        auto* fx = e->getComponent<ParticleEffect>();
        ASSERT_NE(fx, nullptr) << name;
        w.step();
        // Nobody calls play here: an instance has to start by itself and still be alive after one
        // frame.
        EXPECT_TRUE(fx->isAlive()) << name;
    }
}

}  // namespace
}  // namespace sb

namespace sb {
namespace {

TEST(DemoScene, LoadsAndDrawsItsFiguresAndEffects) {
    WorldOptions o;
    o.assetRoot = sb::defaultAssetRoot();
    test::TestWorld w(o);
    std::string errors;
    ASSERT_TRUE(
        w->loadSceneNow((sb::defaultAssetRoot() / "scenes/demo_render.json").string(), &errors))
        << errors;
    // Gives the effects a second to emit, as both particle lists must hold something below.
    w.seconds(1.0f);
    FrameData f;
    w->module<Renderer>()->collect(w.world(), f);
    EXPECT_TRUE(f.hasCamera);
    // A lower bound, not an exact count, leaves room to add to the scene.
    EXPECT_GT(f.instanceCount, 40u);
    EXPECT_FALSE(f.additiveParticles.empty());
    EXPECT_FALSE(f.alphaParticles.empty());
}

}  // namespace
}  // namespace sb
