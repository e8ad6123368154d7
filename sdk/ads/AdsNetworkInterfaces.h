#pragma once
#include <functional>
#include <string_view>

namespace velmor::ads {

using AdCallback = std::function<void()>;

// A show call returns true when the ad has started; exactly one of the two
// callbacks follows on a later frame. False means nothing was shown.
class IAdsNetwork {
 public:
  virtual ~IAdsNetwork() = default;
  virtual void Initialize() = 0;
  // Per-frame time for the adapter's own timers (load retries).
  virtual void Update(double deltaSeconds) {}
  // Qualified class name; also accepted as a network name in the configuration.
  virtual std::string_view ClassName() const = 0;
};

class IHasInterstitial {
 public:
  virtual ~IHasInterstitial() = default;
  virtual bool ShowInterstitial(AdCallback onCompleted, AdCallback onFailed) = 0;
  virtual void PreloadInterstitial() = 0;
  virtual bool HasInterstitial() const = 0;
};

class IHasRewardedVideo {
 public:
  virtual ~IHasRewardedVideo() = default;
  virtual bool ShowRewardedVideo(AdCallback onComplete, AdCallback onFailed) = 0;
  virtual void PreloadRewardedVideos() = 0;
  virtual bool HasRewardedVideo() const = 0;
};

class IHasBanner {
 public:
  virtual ~IHasBanner() = default;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
};

// Runs at most one of a pair of callbacks, at most once: whichever fires first clears
// both, so a late second event of the same ad cannot pay or fail twice.
class CallbackPair {
 public:
  void Set(AdCallback onCompleted, AdCallback onFailed) {
    _onCompleted = std::move(onCompleted);
    _onFailed = std::move(onFailed);
    _armed = true;
  }
  bool Armed() const { return _armed; }
  void Complete() { Fire(true); }
  void Fail() { Fire(false); }
  void Clear() {
    _armed = false;
    _onCompleted = nullptr;
    _onFailed = nullptr;
  }

 private:
  void Fire(bool completed) {
    if (!_armed) return;
    AdCallback run = completed ? std::move(_onCompleted) : std::move(_onFailed);
    Clear();
    if (run) run();
  }
  AdCallback _onCompleted, _onFailed;
  bool _armed = false;
};

}  // namespace velmor::ads
