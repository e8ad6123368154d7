/*
 * Shows one ad at a time as a timed overlay driven by a few flags. Present stores the ad and its
 * callbacks, Update moves the clock on, and Finish hides the overlay and reports the close. The
 * widget tree is built when first needed and then reused, being only shown and hidden.
 * RequestClose merely records the wish, which a later Update acts on. When the countdown runs out
 * the overlay stays up in its completed state until a close is requested.
 */
#include "services/ads/ScreenAdPresenter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/localization/Localization.h"

namespace services {
using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

constexpr Color kAccent{0.98f, 0.55f, 0.12f, 1};

GameObject* Box(GameObject& parent, const char* name, Vec2 size, Vec2 position) {
  GameObject* o = parent.CreateChild(name);
  o->rect().sizeDelta = size;
  o->rect().anchoredPosition = position;
  return o;
}

engine::Text& Label(GameObject& parent, const char* name, Vec2 size, Vec2 position, float fontSize, bool bold,
                    Color colour) {
  GameObject* o = Box(parent, name, size, position);
  auto& t = o->AddComponent<engine::Text>("", fontSize);
  t.bold = bold;
  t.color = colour;
  t.alignment = engine::TextAnchor::MiddleCenter;
  t.bestFit = true;
  t.maxSize = fontSize;
  // Keeps the lower bound from passing the upper one: a label of size 12 gets 12 for both, while
  // one of size 60 may shrink as far as 18.
  t.minSize = std::min(fontSize, 18.0f);
  return t;
}

// The text starts out empty and the key lives in the LocalizedText component. Refresh looks that
// component up again to pass the seconds into the status line.
engine::Text& Localized(GameObject& parent, const char* name, const char* key, Vec2 size, Vec2 position,
                        float fontSize, bool bold, Color colour) {
  engine::Text& t = Label(parent, name, size, position, fontSize, bold, colour);
  t.gameObject().AddComponent<ui::LocalizedText>(key);
  return t;
}

// Without a renderer in the world the image keeps its plain look, so the overlay can still be
// built and timed.
void Rounded(engine::Image& img, engine::World& world, float radius) {
  if (auto* renderer = world.Resolve<engine::IRenderer>()) {
    img.SetSprite(ui::ScreenBuilder::RoundedSprite(*renderer, radius));
    img.type = engine::Image::Type::Sliced;
  }
}

}  // namespace

ScreenAdPresenter::ScreenAdPresenter(engine::World& world) : _world(world) {}

ScreenAdPresenter::~ScreenAdPresenter() {
  // Once the world is gone its objects are too, and the weak reference is empty.
  if (auto o = _overlay.lock(); o && !o->IsDestroyed()) _world.Destroy(o.get());
}

// Runs from Present whenever the weak reference is empty, and sets the raw widget pointers that
// Refresh and the accessors use. Those widgets belong to the overlay's tree, not to the presenter.
void ScreenAdPresenter::Build() {
  GameObject* root = _world.CreateObject("SimulatedAdOverlay");
  _overlay = root->WeakRef();
  root->rect().Stretch();
  // Takes every tap meant for the game below.
  auto& shade = root->AddComponent<engine::Image>();
  shade.color = Color{0.02f, 0.02f, 0.04f, 0.94f};

  GameObject* frame = Box(*root, "Frame", {1240, 760}, {0, -10});
  auto& frameImg = frame->AddComponent<engine::Image>();
  frameImg.color = Color{0.10f, 0.10f, 0.16f, 1};
  // The frame is decoration and opts out of pointer hits, leaving them to the shade behind it.
  frameImg.raycastTarget = false;
  Rounded(frameImg, _world, 30);

  // The label says plainly what this is, on a band nobody can miss.
  GameObject* band = Box(*frame, "LabelBand", {900, 110}, {0, 300});
  auto& bandImg = band->AddComponent<engine::Image>();
  bandImg.color = kAccent;
  bandImg.raycastTarget = false;
  Rounded(bandImg, _world, 24);
  Localized(*band, "Label", "ad.simulated", {860, 90}, {0, 0}, 60, true, Color::White());
  _source = &Label(*frame, "Source", {900, 40}, {0, 210}, 28, false, Color{0.65f, 0.67f, 0.75f, 1});

  GameObject* ring = Box(*frame, "Countdown", {300, 300}, {0, 10});
  auto& ringImg = ring->AddComponent<engine::Image>();
  ringImg.color = Color{0.18f, 0.19f, 0.28f, 1};
  ringImg.raycastTarget = false;
  // The radius is half of the 300 side, so the square comes out as a disc.
  Rounded(ringImg, _world, 150);
  _countdown = &Label(*ring, "Seconds", {280, 260}, {0, 6}, 200, true, Color::White());

  // The status and earned lines share one position. Refresh shows at most one of them, so they do
  // not overlap.
  _status = &Localized(*frame, "Status", "ad.reward_in", {1000, 60}, {0, -215}, 44, false, Color{0.9f, 0.9f, 0.95f, 1})
                 .gameObject();
  _earned = &Localized(*frame, "Earned", "ad.reward_earned", {1000, 60}, {0, -215}, 48, true,
                       Color{0.55f, 0.95f, 0.55f, 1})
                 .gameObject();
  _forfeitHint = &Localized(*frame, "ForfeitHint", "ad.close_forfeits", {1000, 44}, {0, -300}, 30, false,
                            Color{0.95f, 0.65f, 0.55f, 1})
                      .gameObject();

  // Close, in the corner where players look for it.
  GameObject* close = root->CreateChild("CloseButton");
  // Both anchors sit on the same corner of the stretched root, so the button keeps its size and
  // its distance from that corner at any screen size.
  close->rect().SetAnchors({1, 1}, {1, 1});
  close->rect().sizeDelta = {260, 96};
  close->rect().anchoredPosition = {-170, -80};
  auto& closeImg = close->AddComponent<engine::Image>();
  closeImg.color = Color{0.26f, 0.27f, 0.36f, 1};
  Rounded(closeImg, _world, 24);
  _close = &close->AddComponent<engine::Button>();
  // The handler captures this, so the button must not outlive the presenter; the destructor
  // destroys the overlay for that reason.
  _close->OnClick.Add([this] { RequestClose(); });
  Label(*close, "X", {60, 60}, {-80, 0}, 44, true, Color::White()).text = "\u2715";
  Localized(*close, "Caption", "common.close", {160, 60}, {30, 0}, 38, true, Color::White());
}

// A refused call neither stores nor runs its callbacks, and the ad already showing goes on
// undisturbed.
void ScreenAdPresenter::Present(const velmor::vendor::AdPresentation& ad, std::function<void()> onComplete,
                                std::function<void()> onClose) {
  if (_active) {
    engine::Log::Warn("Simulated ad asked for while one is showing; the new one is refused");
    return;
  }
  if (!Overlay()) Build();
  _ad = ad;
  _onComplete = std::move(onComplete);
  _onClose = std::move(onClose);
  _elapsed = 0;
  _active = true;
  _completed = false;
  _justStarted = true;
  _closeRequested = false;
  _forfeit = false;
  if (GameObject* o = Overlay()) {
    o->SetAsLastSibling();  // above every layer made since
    o->SetActive(true);
  }
  if (_source) _source->SetText(ad.Network + " \u00B7 " + ad.Kind);
  Refresh();
}

// Only the first request of a showing counts, and it fixes the forfeit from the state at that
// moment. Requests with no ad active are ignored.
void ScreenAdPresenter::RequestClose() {
  if (!_active || _closeRequested) return;
  _closeRequested = true;
  _forfeit = !_completed;
}

// Rounds up, so 4.8 seconds left reads 5 and 0 appears only when the time is up. The small
// tolerance absorbs rounding from summed frame times: 4.0000000001 left reads 4, not 5. Update
// uses the same tolerance, so the display reaches 0 exactly when the ad completes.
int ScreenAdPresenter::SecondsLeft() const {
  const double left = _ad.DurationSeconds - _elapsed;
  return left <= 1e-9 ? 0 : static_cast<int>(std::ceil(left - 1e-9));
}

bool ScreenAdPresenter::OverlayVisible() const {
  GameObject* o = Overlay();
  return o && o->ActiveInHierarchy();
}

void ScreenAdPresenter::Refresh() {
  if (_countdown) _countdown->SetText(std::to_string(SecondsLeft()));
  const bool rewarded = _ad.Kind == "rewarded";
  if (_status) {
    _status->SetActive(!_completed);
    if (auto* loc = _status->GetComponent<ui::LocalizedText>()) loc->SetArgs({std::to_string(SecondsLeft())});
  }
  // Only a rewarded ad has something to earn or lose; for other kinds both this line and the hint
  // below stay hidden.
  if (_earned) _earned->SetActive(_completed && rewarded);
  if (_forfeitHint) _forfeitHint->SetActive(!_completed && rewarded);
}

void ScreenAdPresenter::Update(double deltaSeconds) {
  if (!_active) return;
  // Objects created under the root while the ad runs would land above it. The index check skips
  // the move when the overlay is already last.
  if (GameObject* o = Overlay(); o && o->Parent() == &_world.Root() && o->SiblingIndex() != _world.Root().ChildCount() - 1)
    o->SetAsLastSibling();
  if (_justStarted) {
    // The presenting frame does not count toward the countdown.
    _justStarted = false;
    return;
  }
  // Handled before the clock moves, so a pending close wins over a countdown that would end on
  // this same frame.
  if (_closeRequested) {
    if (_forfeit) _onComplete = nullptr;
    Finish();
    return;
  }
  // A negative frame time counts as zero and the total stops at the duration: 4.9 of 5 seconds
  // plus 0.5 gives 5.
  _elapsed = std::min(_elapsed + std::max(0.0, deltaSeconds), _ad.DurationSeconds);
  if (!_completed && _elapsed >= _ad.DurationSeconds - 1e-9) {
    _completed = true;
    Refresh();
    // The member is emptied before the call, so completion is reported once. As _completed is
    // already set, a RequestClose made inside the callback does not forfeit.
    if (auto done = std::exchange(_onComplete, nullptr)) done();
    return;
  }
  Refresh();
}

// All state is settled before onClose runs, so the callback may call Present for the next ad at
// once. Clearing the members after the call would wipe out that new ad's callbacks.
void ScreenAdPresenter::Finish() {
  _active = false;
  if (GameObject* o = Overlay()) o->SetActive(false);
  auto close = std::exchange(_onClose, nullptr);
  _onComplete = nullptr;
  if (close) close();
}

}  // namespace services
