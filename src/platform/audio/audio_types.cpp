/*
 * Makes the audio component known to the type registry and the clip loader to the asset cache.
 */
#include "platform/audio/audio_types.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/reflect/type_registry.h"

namespace sb {

void registerAudioTypes() {
    TypeRegistry::instance().add<AudioSource>("AudioSource");
    registerAudioClipLoader();
}

}  // namespace sb
