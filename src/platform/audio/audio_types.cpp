#include "platform/audio/audio_types.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"

namespace sb {

void registerAudioTypes() {
    TypeRegistry::instance().add<AudioSource>("AudioSource");
    registerAudioClipLoader();
}

}  // namespace sb
