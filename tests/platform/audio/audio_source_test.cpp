/*
 * Drives AudioSource components in a headless world and reads the results from the Audio module,
 * which records the playbacks instead of sounding them. Two views are compared throughout:
 * recorded() tells what was started, with its place, time and volume, while playingCount() and
 * isPlaying() tell what is still under way. Time moves only when a test steps the world, so clip
 * lengths and delays can be checked against frame counts. The last test uses a plain World with
 * the game's own silent backend, which must keep no records.
 */
#include <gtest/gtest.h>

#include <functional>

#include "audio_fixture.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/scene/entity.h"
#include "support/test_world.h"

namespace sb {
namespace {

// A headless world with two short clips and one speaker entity.
class AudioSourceTest : public ::testing::Test {
protected:
    // The files must be written before the clips are requested, since the loader reads them from
    // the test world's asset folder. The speaker stands away from the origin, so a playback that
    // lost its position would be noticed.
    AudioSourceTest() {
        w.writeAsset("sounds/bang.wav", test::wavBytes({.rate = 10000, .frames = 5000}));  // 0.5 s
        w.writeAsset("sounds/tick.wav", test::wavBytes({.rate = 10000, .frames = 1000}));  // 0.1 s
        bang = w->assets().get<AudioClip>("sounds/bang.wav");
        tick = w->assets().get<AudioClip>("sounds/tick.wav");
        speaker = w.create("speaker");
        speaker->transform().setPosition({1, 2, 3});
        source = speaker->addComponent<AudioSource>();
        audio = w->module<Audio>();
    }
    const std::vector<PlaybackRecord>& recorded() { return audio->recorded(); }

    test::TestWorld w;
    Asset<AudioClip> bang, tick;
    Entity* speaker = nullptr;
    AudioSource* source = nullptr;
    Audio* audio = nullptr;
};

TEST_F(AudioSourceTest, HeadlessWorldsRecordInsteadOfPlaying) {
    ASSERT_NE(audio, nullptr);
    EXPECT_NE(audio->silent(), nullptr);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndAreRecordedWithSourcePlaceTimeAndVolume) {
    w.step(3);
    source->volume = 0.5f;
    source->playOneShot(bang, 0.8f);
    w.step();
    source->playOneShot(bang);
    w.step();

    // One-shot volume is the source's volume times the scale of the call: 0.5 * 0.8 = 0.4 for the
    // first, and 0.5 for the second, which gives no scale.
    ASSERT_EQ(recorded().size(), 2u);
    const PlaybackRecord& first = recorded()[0];
    EXPECT_EQ(first.clip, "sounds/bang.wav");
    EXPECT_EQ(first.source, "speaker");
    EXPECT_EQ(first.position, Vector3(1, 2, 3));
    EXPECT_NEAR(first.gameTime, 3 * test::TestWorld::kFrame, 1e-6);
    EXPECT_FLOAT_EQ(first.volume, 0.4f);
    EXPECT_FLOAT_EQ(recorded()[1].volume, 0.5f);
    // The second did not cut the first short.
    EXPECT_EQ(audio->silent()->playingCount(), 2);
    EXPECT_TRUE(source->isPlaying());

    // 0.6 s outlasts the 0.5 s clip, so both one-shots must have run out by themselves.
    w.seconds(0.6f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OwnClipRestartsOnPlayAndLastsItsLengthOverPitch) {
    source->clip = tick;
    source->pitch = 0.5f;  // 0.1 s clip plays for 0.2 s
    source->play();
    source->play();
    // Both calls are recorded, but the second takes over from the first, unlike one-shots, which
    // add voices.
    EXPECT_EQ(recorded().size(), 2u);
    EXPECT_EQ(audio->silent()->playingCount(), 1);  // a restart, not a second voice
    // At half pitch the clip ends at 0.2 s: it still sounds at 0.15 s and is over at 0.25 s.
    // Without the pitch it would already have ended at the first check.
    w.seconds(0.15f);
    EXPECT_TRUE(source->isPlaying());
    w.seconds(0.1f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DelayedStartWaitsForGameTimeAndStandsStillAtTimeScaleZero) {
    source->clip = bang;
    w.step();
    // The frame before the request leaves the clock off zero, so the start is measured from the
    // request and not from the beginning of the world.
    double requested = w->time().time();
    source->playDelayed(0.15f);
    EXPECT_TRUE(source->isPlaying());  // waiting counts as playing

    w.step(8);  // 8/60 s < 0.15 s
    EXPECT_TRUE(recorded().empty());

    // Two seconds of frames pass with game time frozen at 8/60 s after the request. A wait counted
    // in real time would come due here.
    Time::setTimeScale(0.0f);
    w.seconds(2.0f);
    EXPECT_TRUE(recorded().empty()) << "a wait of game time must not run at time scale 0";

    // Game time resumes where it stood, so a single further frame is enough to reach the delay.
    Time::setTimeScale(1.0f);
    w.step();  // 9/60 s = 0.15 s of game time
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_NEAR(recorded()[0].gameTime - requested, 0.15, 1e-4);
    EXPECT_EQ(recorded()[0].source, "speaker");
}

TEST_F(AudioSourceTest, PlaybacksUnderWayKeepPlayingAtTimeScaleZero) {
    source->playOneShot(bang);
    Time::setTimeScale(0.0f);
    // The clip lasts 0.5 s: it is still heard after 0.3 s and done after 0.6 s, although game time
    // has not moved.
    w.seconds(0.3f);
    EXPECT_TRUE(source->isPlaying());
    w.seconds(0.3f);
    EXPECT_FALSE(source->isPlaying()) << "the clip plays on in real time, it is not paused";
}

// Each way of ending a source has to silence the sounding one-shot and also cancel the start that
// is still waiting.
TEST_F(AudioSourceTest, StopSwitchOffAndDestroyEndEverythingIncludingADelayedStart) {
    source->clip = bang;
    struct Case {
        const char* name;
        std::function<void()> end;
    } cases[] = {
        {"stop", [this] { source->stop(); }},
        {"switch off", [this] { speaker->setActive(false); }},
        {"disable", [this] { source->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        // Undoes what the previous case switched off. A source that is off would start nothing,
        // and the case would then test nothing.
        speaker->setActive(true);
        source->setEnabled(true);
        audio->clearRecorded();
        source->playOneShot(tick);
        source->playDelayed(0.1f);
        c.end();
        EXPECT_EQ(audio->silent()->playingCount(), 0) << c.name;
        // The wait runs past the 0.1 s delay. The one-shot is the single record expected; a
        // delayed start that survived would make it two.
        w.seconds(0.3f);
        EXPECT_EQ(recorded().size(), 1u) << c.name << ": the delayed start still happened";
    }

    // The last case left the source disabled. Its record is not cleared here, so the expected
    // count of 2 is that one plus the one-shot below, with none from the delayed start.
    source->setEnabled(true);
    source->playOneShot(bang);
    source->playDelayed(0.1f);
    w->destroy(speaker);
    w.step();
    EXPECT_EQ(audio->silent()->playingCount(), 0);
    w.seconds(0.3f);
    EXPECT_EQ(recorded().size(), 2u);
}

TEST_F(AudioSourceTest, PlayingWhileSwitchedOffOrWithoutAClipDoesNothing) {
    source->setEnabled(false);
    source->clip = bang;
    source->play();
    source->playOneShot(bang);
    source->playDelayed(0.1f);
    // Switched on again, the source meets the other refusal, the empty clip. 0.2 s is longer than
    // the 0.1 s asked for above, so a start remembered while disabled would come due as well.
    source->setEnabled(true);
    source->clip = {};
    source->play();
    source->playOneShot({});
    w.seconds(0.2f);
    EXPECT_TRUE(recorded().empty());
    // A count of exactly 1 means that play() and the one-shot without a clip each leave a single
    // message.
    EXPECT_EQ(w.log().count("has no clip"), 1) << w.log().dump();
    EXPECT_EQ(w.log().count("one-shot without a clip"), 1) << w.log().dump();
}

TEST_F(AudioSourceTest, PointPlaybacksAreTheirOwnAndEndWithTheScene) {
    w.step(2);
    // This playback belongs to the world, not to an entity, so the fixture's source must not
    // report it as its own.
    AudioSource::playClipAtPoint(w.world(), bang, {5, 0, -2}, 0.7f);
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].source, "");
    EXPECT_EQ(recorded()[0].position, Vector3(5, 0, -2));
    EXPECT_FLOAT_EQ(recorded()[0].volume, 0.7f);
    EXPECT_NEAR(recorded()[0].gameTime, 2 * test::TestWorld::kFrame, 1e-6);
    EXPECT_EQ(audio->silent()->playingCount(), 1);
    EXPECT_FALSE(source->isPlaying());

    // No entity is there to end the sound when the scene goes, so loading the next scene has to do
    // it.
    ASSERT_TRUE(w.loadSceneText(R"({"name": "next", "entities": []})"));
    EXPECT_EQ(audio->silent()->playingCount(), 0);
}

TEST_F(AudioSourceTest, ScenesSetTheFieldsAndPlayOnAwakeStartsTheClip) {
    std::string errors;
    ASSERT_TRUE(w.loadSceneText(R"({"name": "s", "entities": [
        {"id": "a", "name": "radio", "transform": {"position": [0, 1, 0]}, "components": [
            {"type": "AudioSource", "clip": "sounds/tick.wav", "volume": 0.25, "loop": true,
             "playOnAwake": true}]}]})",
                                &errors))
        << errors;
    // The record is there before any frame is stepped, so the start happens during the load
    // itself.
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].clip, "sounds/tick.wav");
    EXPECT_EQ(recorded()[0].source, "radio");
    EXPECT_FLOAT_EQ(recorded()[0].volume, 0.25f);
    // One second is ten lengths of the 0.1 s clip, so without the loop it would long be over.
    w.seconds(1.0f);
    auto* radio = w->scene().find("radio")->getComponent<AudioSource>();
    EXPECT_TRUE(radio->isPlaying()) << "a looping clip plays until stopped";
    radio->stop();
    EXPECT_FALSE(radio->isPlaying());
}

TEST_F(AudioSourceTest, TheListenerFollowsTheMainCamera) {
    Entity* cam = w.create("camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    cam->transform().setPosition({4, 5, 6});
    cam->transform().setEulerAngles({0, 90, 0});
    // The listener is read after a frame because the camera's place reaches it while the world
    // steps. A yaw of 90 degrees turns forward from +z to +x.
    w.step();
    EXPECT_EQ(audio->silent()->listenerPosition(), Vector3(4, 5, 6));
    Vector3 f = audio->silent()->listenerForward();
    EXPECT_NEAR(f.x, 1.0f, 1e-5);
    EXPECT_NEAR(f.z, 0.0f, 1e-5);

    cam->transform().setPosition({-1, 0, 0});
    w.step();
    EXPECT_EQ(audio->silent()->listenerPosition(), Vector3(-1, 0, 0));
}

TEST_F(AudioSourceTest, ACopiedSourceDoesNotInheritPlaybacks) {
    source->clip = bang;
    source->playOneShot(bang);
    source->playDelayed(0.1f);
    // The original has one sounding playback and one waiting start at this moment. The clip
    // setting goes over to the copy, but neither of those may.
    Entity* copy = w->instantiate(*speaker);
    auto* copied = copy->getComponent<AudioSource>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->clip.path(), "sounds/bang.wav");
    EXPECT_FALSE(copied->isPlaying());
    w.seconds(0.2f);
    // A waiting start carried over to the copy would add a third record.
    EXPECT_EQ(recorded().size(), 2u);  // the one-shot and the original's delayed start
}

// The game's own silent backend (no sound device, headless runs, the monkey) keeps nothing
// per playback: a long session plays tens of thousands of sounds and none may stay behind.
TEST(SilentAudioTest, TheGameKeepsNoRecordOfWhatItPlayed) {
    World world;
    installAudio(world, true);
    Audio* audio = world.module<Audio>();
    ASSERT_NE(audio->silent(), nullptr);
    // The request names a path but is given no clip. After 5000 requests, one per frame, neither a
    // record nor a playing voice may remain.
    PlayRequest request;
    request.clipPath = "sounds/bang.wav";
    for (int i = 0; i < 5000; ++i) {
        audio->playAtPoint(request);
        world.frame(test::TestWorld::kFrame);
    }
    EXPECT_TRUE(audio->recorded().empty());
    EXPECT_EQ(audio->silent()->playingCount(), 0);
}

}  // namespace
}  // namespace sb
