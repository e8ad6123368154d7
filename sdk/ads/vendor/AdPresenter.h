#pragma once
#include <functional>
#include <string>

namespace velmor::vendor {

// What a simulated ad overlay shows. The UI draws it full-screen, plainly labelled
// with kLabel, with a countdown and a close button.
struct AdPresentation {
  static constexpr const char* kLabel = "Simulated advertisement";
  std::string Network;  // which stand-in SDK shows it
  std::string Kind;     // "rewarded" or "interstitial"
  double DurationSeconds = 5.0;
};

// Shows a simulated ad. onComplete runs when the countdown reaches its end (a
// rewarded ad has then earned its reward); onClose runs once when the overlay is
// closed, before or after the end. Both run from Update, never from Present.
class IAdPresenter {
 public:
  virtual ~IAdPresenter() = default;
  virtual void Present(const AdPresentation& ad, std::function<void()> onComplete, std::function<void()> onClose) = 0;
  virtual bool IsPresenting() const = 0;
  virtual void Update(double deltaSeconds) = 0;
};

// No pixels: counts the time down. Auto mode watches to the end and closes; the
// scripted modes close early (forfeit) or wait for the test to act.
class HeadlessAdPresenter final : public IAdPresenter {
 public:
  enum class Mode { WatchToEnd, CloseEarly, Manual };

  void SetMode(Mode mode, double closeAfterSeconds = 1.0) {
    _mode = mode;
    _closeAfter = closeAfterSeconds;
  }
  void Present(const AdPresentation& ad, std::function<void()> onComplete, std::function<void()> onClose) override;
  bool IsPresenting() const override { return _active; }
  void Update(double deltaSeconds) override;

  // Manual control (also what the overlay's close button calls).
  void Close();
  const AdPresentation& Current() const { return _ad; }
  double Remaining() const { return _ad.DurationSeconds - _elapsed; }
  int PresentedCount() const { return _presented; }

 private:
  Mode _mode = Mode::WatchToEnd;
  double _closeAfter = 1.0;
  AdPresentation _ad;
  std::function<void()> _onComplete, _onClose;
  double _elapsed = 0;
  bool _active = false, _completed = false, _justStarted = false;
  int _presented = 0;
};

}  // namespace velmor::vendor
