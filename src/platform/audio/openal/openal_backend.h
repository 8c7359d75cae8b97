#pragma once

#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"

namespace sb {

// Sound through OpenAL Soft on the default output device; nullptr, with the reason, when
// no device or context opens.
std::unique_ptr<AudioBackend> openOpenAlBackend(std::string& why);

}  // namespace sb
