#pragma once

namespace sb {

// Registers AudioSource with the type registry and the WAV loader for sound clips.
void registerAudioTypes();

}  // namespace sb
