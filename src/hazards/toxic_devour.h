#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/template.h"

namespace sb {

class Component;
class Entity;
struct Collision;

// What both toxic waters do to a body that falls in: a splash sound at the first contact
// point (heard even with the sound switch off), a splash effect there, and the whole object
// (the root of the body's hierarchy) destroyed.
struct ToxicSplash {
    bool playEffect = true;
    const Asset<Template>* effectPrefab = nullptr;
    bool playSound = true;
    const std::vector<Asset<AudioClip>>* effectSound = nullptr;
};

// The entity the water met: the other body's entity, else the other collider's.
Entity* toxicVictim(const Collision& c);
// Both waters carry the same four settings under the same names.
template <class Water>
void reflectToxicWater(TypeBuilder<Water>& b) {
    b.field("playEffect", &Water::playEffect)
        .field("effectPrefab", &Water::effectPrefab)
        .field("playSound", &Water::playSound)
        .field("effectSound", &Water::effectSound);
}

void devour(const Component& water, Entity& victim, const Collision& c, const ToxicSplash& how);

}  // namespace sb
