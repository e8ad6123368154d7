/*
 * Keeps the mixer levels, the sounding effect voices and the current music track, and passes them
 * to an optional backend. Each level change recomputes the gains, combining the master and group
 * levels, and sends them to whatever is already playing. A sound with a backend channel or handle
 * ends when the device says so; others are timed from the clip's duration, which Update must count
 * down with the frame time. WavDuration supplies that duration when clips are loaded without a
 * backend.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace engine {

Audio::Audio(std::unique_ptr<IAudioBackend> backend) : backend_(std::move(backend)) {}

Audio::~Audio() {
  if (backend_) backend_->StopAll();
}

float* Audio::Parameter(std::string_view name) {
  if (name == kMasterVolume) return &masterDb_;
  if (name == kMusicVolume) return &musicDb_;
  if (name == kSfxVolume) return &sfxDb_;
  return nullptr;
}

bool Audio::SetVolumeDb(std::string_view parameter, float db) {
  float* p = Parameter(parameter);
  if (!p) {
    Log::Warn("Audio: unknown mixer parameter \"" + std::string(parameter) + "\"");
    return false;
  }
  if (!std::isfinite(db)) {
    Log::Warn("Audio: ignored a level that is not a number for \"" + std::string(parameter) + "\"");
    return false;
  }
  *p = std::clamp(db, kSilentDb, kMaxDb);
  ApplyGains();
  return true;
}

std::optional<float> Audio::VolumeDb(std::string_view parameter) const {
  // Parameter is non-const because SetVolumeDb writes through its pointer; here the pointer is
  // only read, so the cast changes nothing.
  float* p = const_cast<Audio*>(this)->Parameter(parameter);
  if (!p) return std::nullopt;
  return *p;
}

float Audio::EffectiveDb(AudioGroup group) const {
  float g = group == AudioGroup::Music ? musicDb_ : sfxDb_;
  return std::clamp(masterDb_ + g, kSilentDb, kMaxDb);
}

// The floor maps to exactly 0, not the 0.0001 the formula would give at -80 dB. With master at 0
// and music at -20, the result is 10^(-20/20) = 0.1.
float Audio::EffectiveGain(AudioGroup group) const {
  float db = EffectiveDb(group);
  if (db <= kSilentDb) return 0.0f;
  return std::pow(10.0f, db / 20.0f);
}

void Audio::ApplyGains() {
  if (!backend_) return;
  float sfx = EffectiveGain(AudioGroup::Sfx);
  // Each voice keeps its own volume so the group gain can be reapplied without losing it. Voices
  // with channel -1 have no device output to adjust.
  for (const Voice& v : voices_)
    if (v.channel >= 0) backend_->SetGain(v.channel, sfx * v.volume);
  backend_->SetMusicGain(EffectiveGain(AudioGroup::Music));
}

std::shared_ptr<AudioClip> Audio::LoadClip(const std::string& file, const std::string& name) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Log::Warn("Audio: no sound file " + file);
    return nullptr;
  }
  if (backend_) {
    auto clip = backend_->LoadClip(file, name);
    if (!clip) Log::Warn("Audio: cannot decode " + file);
    return clip;
  }
  return std::make_shared<AudioClip>(name, WavDuration(file));
}

bool Audio::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volume) {
  if (!clip) {
    Log::Warn("Audio: PlayOneShot without a clip");
    return false;
  }
  // A volume that is not finite plays at full level; others are clamped to 0..1.
  volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  Voice v{clip, -1, volume, clip->Duration()};
  if (backend_ && clip->Handle()) {
    v.channel = backend_->PlayOneShot(*clip, EffectiveGain(AudioGroup::Sfx) * volume);
    // Every voice busy: the effect is dropped, as a mixer does, and nothing else changes.
    if (v.channel < 0) return true;
  }
  voices_.push_back(std::move(v));
  return true;
}

void Audio::PlayMusic(const std::shared_ptr<AudioClip>& clip, bool loop) {
  if (!clip) {
    Log::Warn("Audio: PlayMusic without a clip");
    return;
  }
  if (music_ == clip && IsMusicPlaying()) return;  // the same track keeps playing
  StopMusic();
  music_ = clip;
  musicLoop_ = loop;
  musicRemaining_ = clip->Duration();
  if (backend_ && clip->Handle()) backend_->PlayMusic(*clip, loop, EffectiveGain(AudioGroup::Music));
}

void Audio::StopMusic() {
  if (backend_) backend_->StopMusic();
  music_.reset();
}

bool Audio::IsMusicPlaying() const {
  if (!music_) return false;
  if (backend_ && music_->Handle()) return backend_->IsMusicPlaying();
  return musicLoop_ || musicRemaining_ > 0;
}

void Audio::Update(Micros delta) {
  auto finished = [&](Voice& v) {
    // A channel of 0 or more is only ever assigned through the backend, so the pointer needs no
    // check here.
    if (v.channel >= 0) return !backend_->IsPlaying(v.channel);
    v.remaining -= delta;
    return v.remaining <= 0;
  };
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), finished), voices_.end());
  // Looping music never counts down, and music with a device handle is left to the backend. Once
  // the remaining time reaches 0, the next line releases the clip.
  if (music_ && !musicLoop_ && !(backend_ && music_->Handle())) musicRemaining_ -= delta;
  if (music_ && !IsMusicPlaying()) music_.reset();
}

Micros WavDuration(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  char riff[12];
  if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return 0;
  std::uint32_t byteRate = 0;
  // Walks at most 64 chunks, so a long run of unrelated ones cannot keep the loop going.
  for (int guard = 0; guard < 64; ++guard) {
    char id[4];
    unsigned char sz[4];
    if (!in.read(id, 4) || !in.read(reinterpret_cast<char*>(sz), 4)) return 0;
    std::uint32_t size = sz[0] | (sz[1] << 8) | (sz[2] << 16) | (static_cast<std::uint32_t>(sz[3]) << 24);
    if (std::memcmp(id, "fmt ", 4) == 0 && size >= 16) {
      unsigned char fmt[16];
      if (!in.read(reinterpret_cast<char*>(fmt), 16)) return 0;
      byteRate = fmt[8] | (fmt[9] << 8) | (fmt[10] << 16) | (static_cast<std::uint32_t>(fmt[11]) << 24);
      // 16 bytes of the chunk are already read, and RIFF pads odd sizes to an even length: size 18
      // skips 2 more.
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (std::memcmp(id, "data", 4) == 0) {
      if (byteRate == 0) return 0;
      // Widened before multiplying so the product does not overflow 32 bits. For example, 352800
      // bytes at 176400 bytes per second last 2 seconds.
      return static_cast<Micros>(size) * kMicrosPerSecond / byteRate;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return 0;
}

}  // namespace engine
