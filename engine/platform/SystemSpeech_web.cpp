#include "engine/core/Log.h"
#include "engine/platform/Speech.h"

namespace engine {

// The browser build has no speech service to talk to.
std::unique_ptr<ISpeech> MakeSystemSpeech() { return std::make_unique<NullSpeech>(); }

std::optional<bool> ScreenReaderEnabled() { return std::nullopt; }

}  // namespace engine
