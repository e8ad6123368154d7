#pragma once
// Spoken output for a player who cannot see the screen. The game hands over whole
// sentences already in the player's language; a speech backend only queues and speaks
// them, never on the frame's time.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class SpeechPriority {
  Focus,  // what has focus now: a newer one cuts the one before short
  Event,  // what happened: queued behind what is being said
};

class ISpeech {
 public:
  virtual ~ISpeech() = default;
  virtual void Speak(std::string_view text, SpeechPriority priority) = 0;
  // Stops what is being said and drops the queue.
  virtual void Cancel() = 0;
  // ISO 639-1 code of the language the next texts are in.
  virtual void SetLanguage(std::string_view code) = 0;
};

class NullSpeech final : public ISpeech {
 public:
  void Speak(std::string_view, SpeechPriority) override {}
  void Cancel() override {}
  void SetLanguage(std::string_view) override {}
};

// Keeps every utterance (tests), and writes each as a line to a file when one is given
// (the developer's record of a headless run).
class RecordingSpeech final : public ISpeech {
 public:
  struct Utterance {
    std::string text;
    SpeechPriority priority = SpeechPriority::Event;
    std::string language;
  };

  RecordingSpeech() = default;
  // A file that cannot be opened is logged and the record kept in memory only.
  explicit RecordingSpeech(const std::filesystem::path& file);

  void Speak(std::string_view text, SpeechPriority priority) override;
  void Cancel() override { ++cancels_; }
  void SetLanguage(std::string_view code) override { language_ = code; }

  const std::vector<Utterance>& Utterances() const { return utterances_; }
  std::vector<std::string> Texts() const;
  void Clear() { utterances_.clear(); }
  int Cancels() const { return cancels_; }
  const std::string& Language() const { return language_; }

 private:
  std::vector<Utterance> utterances_;
  std::string language_;
  int cancels_ = 0;
  std::ofstream file_;
};

// The desktop's speech service (speech-dispatcher) where the build has it, else silence.
// It talks to the service on a thread of its own; no service, a service that goes away
// or a language it lacks is logged once and the game goes on silently.
std::unique_ptr<ISpeech> MakeSystemSpeech();

// Whether the desktop says a screen reader is running (the accessibility bus's
// ScreenReaderEnabled). nullopt where there is no such bus or no answer.
std::optional<bool> ScreenReaderEnabled();

}  // namespace engine
