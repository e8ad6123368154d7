#pragma once
#include <memory>
#include <string>

#include "engine/core/Time.h"

namespace engine {

// A decoded sound. The handle is the output backend's data (null when running silent);
// the duration is known for PCM sounds and 0 when it could not be told.
class AudioClip {
 public:
  AudioClip(std::string name, Micros duration, std::shared_ptr<void> handle = nullptr)
      : name_(std::move(name)), duration_(duration), handle_(std::move(handle)) {}
  const std::string& Name() const { return name_; }
  Micros Duration() const { return duration_; }
  void* Handle() const { return handle_.get(); }

 private:
  std::string name_;
  Micros duration_;
  std::shared_ptr<void> handle_;
};

// The sound output under the mixer. Gains are linear, 0..1 (above 1 is clamped by the
// device). Channels are the backend's voice numbers.
class IAudioBackend {
 public:
  virtual ~IAudioBackend() = default;
  // Decodes a file; null when it cannot be read.
  virtual std::shared_ptr<AudioClip> LoadClip(const std::string& file, const std::string& name) = 0;
  virtual int PlayOneShot(const AudioClip& clip, float gain) = 0;  // -1 when no voice is free
  virtual bool IsPlaying(int channel) = 0;
  virtual void SetGain(int channel, float gain) = 0;
  virtual bool PlayMusic(const AudioClip& clip, bool loop, float gain) = 0;
  virtual void SetMusicGain(float gain) = 0;
  virtual void StopMusic() = 0;
  virtual bool IsMusicPlaying() = 0;
  virtual void StopAll() = 0;
};

}  // namespace engine
