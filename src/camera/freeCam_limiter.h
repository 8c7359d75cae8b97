#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class AudioSource;
class Entity;

// Keeps the free camera inside the map: every `checkFreq` seconds of game time it checks
// that the camera lies within the box of half sizes limitX/Y/Z around the world origin (a
// camera exactly on a face is inside) and puts it back at `pointOfStart` when it does not,
// with `teleport_sound` on its own audio source while the sound switch is on. With
// `keepAboveGround` it also holds the camera at `groundHeight` or above on every frame, so
// flying down never takes the view under the map's ground, where nothing can be tapped.
class freeCam_limiter : public Component {
public:
    Ref<Entity> pointOfStart;
    float limitX = 100.0f;
    float limitY = 100.0f;
    float limitZ = 100.0f;
    float checkFreq = 5.0f;
    float checkFreq_work = 0.0f;
    Ref<AudioSource> audSource;
    Asset<AudioClip> teleport_sound;
    bool useEffects = false;
    bool keepAboveGround = false;
    float groundHeight = 0.5f;

    static void reflect(TypeBuilder<freeCam_limiter>& t);
    void start() override;
    void update() override;
    void lateUpdate() override;
    // Puts the camera back at the start marker if it has left the box.
    void CheckPosition();
};

}  // namespace sb
