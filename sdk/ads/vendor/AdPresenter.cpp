/*
 * Counts a presented ad down in frame time and reports back through two callbacks. Present stores
 * the callbacks, Update advances the time and fires completion, and Close ends the ad.
 */
#include "sdk/ads/vendor/AdPresenter.h"

namespace velmor::vendor {

void HeadlessAdPresenter::Present(const AdPresentation& ad, std::function<void()> onComplete,
                                  std::function<void()> onClose) {
  _ad = ad;
  _onComplete = std::move(onComplete);
  _onClose = std::move(onClose);
  _elapsed = 0;
  _active = true;
  _completed = false;
  _justStarted = true;
  ++_presented;
}

void HeadlessAdPresenter::Update(double deltaSeconds) {
  if (!_active) return;
  if (_justStarted) {
    // The frame that presented does not count toward the countdown.
    _justStarted = false;
    return;
  }
  _elapsed += deltaSeconds;
  // Tested before completion, so one long frame that passes both limits still forfeits the ad.
  if (_mode == Mode::CloseEarly && !_completed && _elapsed >= _closeAfter && _closeAfter < _ad.DurationSeconds) {
    Close();
    return;
  }
  // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0.
  if (!_completed && _elapsed >= _ad.DurationSeconds - 1e-9) {
    _completed = true;
    if (auto done = _onComplete) done();
    if (_mode != Mode::Manual) Close();
  }
}

void HeadlessAdPresenter::Close() {
  if (!_active) return;
  // Cleared before the callback runs, so onClose already sees the presenter as free.
  _active = false;
  auto close = std::move(_onClose);
  _onComplete = nullptr;
  _onClose = nullptr;
  if (close) close();
}

}  // namespace velmor::vendor
