#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Speech.h"

#if KLONDIKE_HAVE_SPEECHD
#include <libspeechd.h>
#endif
#if KLONDIKE_HAVE_SDBUS
#include <systemd/sd-bus.h>
#endif

namespace engine {

#if KLONDIKE_HAVE_SPEECHD
namespace {

// Every call to the service runs here, so a slow or stuck service costs the frame nothing.
// The service's own priorities order what is said: a focus text (SPD_TEXT) cuts the
// previous one short, an event (SPD_MESSAGE) waits its turn.
class SpeechDispatcherSpeech final : public ISpeech {
 public:
  SpeechDispatcherSpeech() : worker_([this] { Run(); }) {}
  ~SpeechDispatcherSpeech() override {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    worker_.join();
  }

  void Speak(std::string_view text, SpeechPriority priority) override {
    if (text.empty()) return;
    Push({priority == SpeechPriority::Focus ? Kind::Focus : Kind::Event, std::string(text)});
  }
  void Cancel() override { Push({Kind::Cancel, {}}); }
  void SetLanguage(std::string_view code) override { Push({Kind::Language, std::string(code)}); }

 private:
  enum class Kind { Focus, Event, Cancel, Language };
  struct Command {
    Kind kind;
    std::string text;
  };
  // Past this many waiting commands the service is not keeping up: the oldest go.
  static constexpr std::size_t kMaxQueued = 64;

  void Push(Command c) {
    {
      std::lock_guard lock(mutex_);
      if (dead_) return;
      if (c.kind == Kind::Focus || c.kind == Kind::Cancel)
        std::erase_if(queue_, [](const Command& q) { return q.kind == Kind::Focus; });
      if (queue_.size() >= kMaxQueued) queue_.pop_front();
      queue_.push_back(std::move(c));
    }
    wake_.notify_one();
  }

  void Run() {
    SPDConnection* connection = nullptr;
    std::string language;
    for (;;) {
      Command c;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) break;
        c = std::move(queue_.front());
        queue_.pop_front();
      }
      if (!connection) {
        // Only something to say opens the service: a player who never turns reading on
        // never starts a speech daemon.
        if (c.kind == Kind::Language) {
          language = c.text;
          continue;
        }
        if (c.kind == Kind::Cancel) continue;
        char* error = nullptr;
        connection = spd_open2("klondike", "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
        if (!connection) {
          GiveUp(std::string("Speech: no speech service (") + (error ? error : "speech-dispatcher did not answer") +
                 "); going on silently");
          free(error);
          break;
        }
        if (!language.empty()) ApplyLanguage(connection, language);
      }
      int rc = 0;
      switch (c.kind) {
        case Kind::Focus: rc = spd_say(connection, SPD_TEXT, c.text.c_str()); break;
        case Kind::Event: rc = spd_say(connection, SPD_MESSAGE, c.text.c_str()); break;
        case Kind::Cancel: rc = spd_cancel(connection); break;
        case Kind::Language:
          language = c.text;
          ApplyLanguage(connection, language);
          break;
      }
      if (rc < 0) {
        GiveUp("Speech: the speech service stopped answering; going on silently");
        break;
      }
    }
    if (connection) spd_close(connection);
  }

  void ApplyLanguage(SPDConnection* connection, const std::string& code) {
    if (spd_set_language(connection, code.c_str()) < 0 && warnedLanguage_.insert(code).second)
      Log::Warn("Speech: the speech service has no voice for '" + code + "'; it speaks in its own");
  }

  void GiveUp(const std::string& why) {
    Log::Warn(why);
    std::lock_guard lock(mutex_);
    dead_ = true;
    queue_.clear();
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Command> queue_;
  bool stop_ = false;
  bool dead_ = false;
  std::set<std::string> warnedLanguage_;
  std::thread worker_;  // last: it starts once the rest is built
};

}  // namespace

std::unique_ptr<ISpeech> MakeSystemSpeech() { return std::make_unique<SpeechDispatcherSpeech>(); }
#else
std::unique_ptr<ISpeech> MakeSystemSpeech() {
  Log::Info("Speech: this build has no speech service; reading aloud is silent");
  return std::make_unique<NullSpeech>();
}
#endif

std::optional<bool> ScreenReaderEnabled() {
#if KLONDIKE_HAVE_SDBUS
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return std::nullopt;
  // A bus that does not answer soon is taken as no answer: the start does not wait on it.
  sd_bus_set_method_call_timeout(bus, 300 * 1000);
  sd_bus_error error = SD_BUS_ERROR_NULL;
  int value = 0;
  const int rc = sd_bus_get_property_trivial(bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status",
                                             "ScreenReaderEnabled", &error, 'b', &value);
  sd_bus_error_free(&error);
  sd_bus_flush_close_unref(bus);
  if (rc < 0) return std::nullopt;
  return value != 0;
#else
  return std::nullopt;
#endif
}

}  // namespace engine
