/*
 * Keeps spoken texts in call order, each stamped with the language set at that moment, and mirrors
 * them to a text file if one could be opened.
 */
#include "engine/platform/Speech.h"

#include "engine/core/Log.h"

namespace engine {

RecordingSpeech::RecordingSpeech(const std::filesystem::path& file) : file_(file, std::ios::out | std::ios::trunc) {
  if (!file_) Log::Warn("Speech: cannot write the speech record to " + file.string() + "; kept in memory only");
}

void RecordingSpeech::Speak(std::string_view text, SpeechPriority priority) {
  if (text.empty()) return;
  utterances_.push_back({std::string(text), priority, language_});
  if (file_) {
    file_ << (priority == SpeechPriority::Focus ? "focus: " : "event: ") << text << '\n';
    // Flushing per line hands each text to the system at once, so a crashed run still leaves its
    // record.
    file_.flush();
  }
}

std::vector<std::string> RecordingSpeech::Texts() const {
  std::vector<std::string> out;
  out.reserve(utterances_.size());
  for (const auto& u : utterances_) out.push_back(u.text);
  return out;
}

}  // namespace engine
