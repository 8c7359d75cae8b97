#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/material.h"
#include "platform/scene/ref.h"
#include "platform/scene/template.h"

namespace sb {

class AudioSource;
class Entity;
class MeshRenderer;

// A breakable object: hard hits move it through damage stages 0 -> 1 -> 2 (or straight to
// 2), each with its own look and sound; entering stage 2 bursts an effect and swaps broken
// parts in. Stage 2 is final; the shell still sounds under hard hits.
class obj_damageble : public Component {
public:
    std::vector<Asset<Material>> texStudies;
    std::vector<Asset<AudioClip>> sound_study2;
    std::vector<Asset<AudioClip>> sound_hit;
    float rb_velocity_difference_border_st0_to1 = 10.0f;
    float rb_velocity_difference_border_st0_to2 = 15.0f;
    float rb_velocity_difference_border_st1_to2 = 10.0f;
    float rb_velocity_difference_border_hit = 10.0f;
    Asset<Template> ps_explosion;
    bool deactOnBreak = false;
    std::vector<Ref<Entity>> deactList;
    bool actOnBreak = false;
    std::vector<Ref<Entity>> actList;

    static void reflect(TypeBuilder<obj_damageble>& b);

    void start() override;
    void onCollisionEnter(const Collision& c) override;
    void dumpState(nlohmann::json& out) const override;

    void ChangeStudy_1();
    void ChangeStudy_2();
    int currentStudy() const { return current_study; }

private:
    void showStageMaterial(size_t stage);

    Ref<MeshRenderer> mRend;
    Ref<AudioSource> audSource;
    int current_study = 0;
};

}  // namespace sb
