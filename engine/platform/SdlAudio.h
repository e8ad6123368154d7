#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

// The SDL_mixer output. Null (with a log line) when no audio device opens, in which case
// the game runs silent through Audio's own bookkeeping.
std::unique_ptr<IAudioBackend> OpenSdlAudio();

}  // namespace engine
