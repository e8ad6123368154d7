#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

enum class AudioGroup { Music, Sfx };

// Sound output and the mixer. Two groups, music and effects, sit under a master level;
// the three exposed parameters are in decibels and a group is heard at master + group dB,
// where -80 dB and below is silence. Without a backend (no audio device) every call still
// succeeds and keeps its state, so levels and playing voices can be asserted.
class Audio {
 public:
  static constexpr float kSilentDb = -80.0f;
  static constexpr float kMaxDb = 20.0f;
  static constexpr const char* kMasterVolume = "volume_master";
  static constexpr const char* kMusicVolume = "volume_music";
  static constexpr const char* kSfxVolume = "volume_sfx";

  explicit Audio(std::unique_ptr<IAudioBackend> backend = nullptr);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  bool HasDevice() const { return backend_ != nullptr; }

  // Mixer parameters. An unknown name or a value that is not a number is logged and
  // changes nothing (returns false); values are clamped to [-80, 20] dB.
  bool SetVolumeDb(std::string_view parameter, float db);
  std::optional<float> VolumeDb(std::string_view parameter) const;
  float EffectiveDb(AudioGroup group) const;
  float EffectiveGain(AudioGroup group) const;  // linear; 0 when silent

  // Reads a wav or ogg file. Null, with a log line, when it is missing or undecodable.
  std::shared_ptr<AudioClip> LoadClip(const std::string& file, const std::string& name);

  // Effects overlap: every call starts a new voice. Returns false for a null clip.
  bool PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volume = 1.0f);
  void PlayMusic(const std::shared_ptr<AudioClip>& clip, bool loop = true);
  void StopMusic();
  const AudioClip* Music() const { return music_.get(); }
  bool IsMusicPlaying() const;
  int PlayingOneShots() const { return static_cast<int>(voices_.size()); }
  // Drops finished voices: asks the device, or counts the clip's length when silent.
  void Update(Micros delta);

 private:
  struct Voice {
    std::shared_ptr<AudioClip> clip;  // kept alive while it sounds
    int channel = -1;
    float volume = 1;
    Micros remaining = 0;
  };
  float* Parameter(std::string_view name);
  void ApplyGains();

  std::unique_ptr<IAudioBackend> backend_;
  float masterDb_ = 0, musicDb_ = 0, sfxDb_ = 0;
  std::vector<Voice> voices_;
  std::shared_ptr<AudioClip> music_;
  bool musicLoop_ = false;
  Micros musicRemaining_ = 0;
};

// Length of a RIFF/WAVE file's PCM data, 0 when it is not one.
Micros WavDuration(const std::string& file);

}  // namespace engine
