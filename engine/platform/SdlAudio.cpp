/*
 * Plays sound effects and music through SDL_mixer, with music as an ordinary chunk looping or
 * playing once on a channel of its own. OpenSdlAudio brings up the audio subsystem and then the
 * mixer, and hands out a backend that takes both down in reverse. LoadClip wraps a chunk in a
 * shared handle, which the play calls pass back to the mixer.
 */
#include "engine/platform/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kVoices = 24;
constexpr int kMusicChannel = 0;  // reserved: effects never take it

// Gains out of range are clamped: 0.5 gives 64 of 128, 1.5 gives 128. A negative volume would make
// Mix_Volume report the current one instead of setting it.
int ToMixVolume(float gain) {
  return std::clamp(static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

class SdlMixerBackend final : public IAudioBackend {
 public:
  ~SdlMixerBackend() override {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  std::shared_ptr<AudioClip> LoadClip(const std::string& file, const std::string& name) override {
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
      Log::Warn("Audio: " + file + ": " + Mix_GetError());
      return nullptr;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Micros duration = 0;
    // Loading converts the chunk to the device's format, so its length follows from the device
    // spec: at 48000 Hz in 16-bit stereo, 192000 bytes are 48000 frames, one second. A failed
    // query leaves the duration 0.
    if (Mix_QuerySpec(&freq, &format, &channels) && freq > 0 && channels > 0) {
      long bytesPerFrame = static_cast<long>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
      if (bytesPerFrame > 0)
        duration = static_cast<Micros>(chunk->alen / bytesPerFrame) * kMicrosPerSecond / freq;
    }
    std::shared_ptr<void> handle(chunk, [](void* c) {
      // A chunk may still be sounding on a channel: stop those first.
      for (int ch = 0; ch < kVoices; ++ch)
        if (Mix_GetChunk(ch) == c && Mix_Playing(ch)) Mix_HaltChannel(ch);
      Mix_FreeChunk(static_cast<Mix_Chunk*>(c));
    });
    return std::make_shared<AudioClip>(name, duration, std::move(handle));
  }

  int PlayOneShot(const AudioClip& clip, float gain) override {
    int ch = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(clip.Handle()), 0);
    // A channel keeps the volume of its last sound until told otherwise. With no channel free ch
    // is -1, which Mix_Volume would take as every channel, music included.
    if (ch >= 0) Mix_Volume(ch, ToMixVolume(gain));
    return ch;
  }
  bool IsPlaying(int channel) override { return Mix_Playing(channel) != 0; }
  void SetGain(int channel, float gain) override { Mix_Volume(channel, ToMixVolume(gain)); }

  bool PlayMusic(const AudioClip& clip, bool loop, float gain) override {
    Mix_Volume(kMusicChannel, ToMixVolume(gain));
    return Mix_PlayChannel(kMusicChannel, static_cast<Mix_Chunk*>(clip.Handle()), loop ? -1 : 0) >= 0;
  }
  void SetMusicGain(float gain) override { Mix_Volume(kMusicChannel, ToMixVolume(gain)); }
  void StopMusic() override { Mix_HaltChannel(kMusicChannel); }
  bool IsMusicPlaying() override { return Mix_Playing(kMusicChannel) != 0; }
  void StopAll() override { Mix_HaltChannel(-1); }
};

}  // namespace

std::unique_ptr<IAudioBackend> OpenSdlAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warn(std::string("Audio: no audio device, running silent (") + SDL_GetError() + ")");
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(48000, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warn(std::string("Audio: no audio device, running silent (") + Mix_GetError() + ")");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kVoices);
  // Holds back channel 0, so a play on channel -1 picks from 1 to 23.
  Mix_ReserveChannels(1);
  return std::make_unique<SdlMixerBackend>();
}

}  // namespace engine
