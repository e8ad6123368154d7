#pragma once
// The desktop stand-in's ad drawn in the world: a dark full-screen overlay on top of
// every layer, plainly labelled as a simulated advertisement, with a big countdown and a
// close button. Closing before the end forfeits the reward; after the end it just
// closes. Results go out through the presenter's callbacks from Update only, so they
// arrive on a frame after the call or the click that caused them.
#include <functional>
#include <memory>

#include "engine/scene/World.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "sdk/ads/vendor/AdPresenter.h"

namespace services {

class ScreenAdPresenter final : public velmor::vendor::IAdPresenter {
 public:
  explicit ScreenAdPresenter(engine::World& world);
  ~ScreenAdPresenter() override;
  ScreenAdPresenter(const ScreenAdPresenter&) = delete;
  ScreenAdPresenter& operator=(const ScreenAdPresenter&) = delete;

  void Present(const velmor::vendor::AdPresentation& ad, std::function<void()> onComplete,
               std::function<void()> onClose) override;
  bool IsPresenting() const override { return _active; }
  void Update(double deltaSeconds) override;

  // What the close button does; acted on at the next Update. A close asked for before
  // the countdown ended forfeits the reward even if the end comes first.
  void RequestClose();

  // The overlay as the player sees it.
  bool OverlayVisible() const;
  int SecondsLeft() const;
  bool Completed() const { return _completed; }
  engine::GameObject* Overlay() const { return _overlay.lock().get(); }
  engine::Button* CloseButton() const { return _close; }
  engine::Text* CountdownText() const { return _countdown; }

 private:
  void Build();
  void Refresh();
  void Finish();

  engine::World& _world;
  std::weak_ptr<engine::GameObject> _overlay;
  engine::Text* _countdown = nullptr;
  engine::GameObject* _status = nullptr;
  engine::GameObject* _earned = nullptr;
  engine::GameObject* _forfeitHint = nullptr;
  engine::Text* _source = nullptr;
  engine::Button* _close = nullptr;

  velmor::vendor::AdPresentation _ad;
  std::function<void()> _onComplete, _onClose;
  double _elapsed = 0;
  bool _active = false, _completed = false, _justStarted = false;
  bool _closeRequested = false, _forfeit = false;
};

}  // namespace services
