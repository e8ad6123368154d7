/*
 * Runs the heads-up display of a deal and builds its object tree. BuildGameplayHud creates the
 * canvas, the top bar, the pause button and the tool column, and stores the parts in the
 * controller, whose setters then write moves, score, time and button states into them. Parts that
 * change corner with the playing side carry a TwoSidedObject, which PrepareForSide updates in two
 * passes. The score tween and the delayed hide are kept as handles, because a reset, a newer
 * request or destruction has to cancel them.
 */
#include "flow/screens/GameplayHud.h"

#include <cstdlib>

#include "engine/ui/Selectable.h"
#include "flow/screens/ScreenParts.h"
#include "flow/screens/TwoSidedObject.h"
#include "table/TableLayout.h"

namespace flow {
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using screenparts::kGold;
using screenparts::Recolour;
using ui::ScreenBuilder;
using ui::UILayer;

// ---- Counters ------------------------------------------------------------------------

void CounterButton::ShowCount(int c) {
  count_ = c;
  // A negative count means unlimited: -1 shows the infinity mark, 3 shows "3", and 0 shows "0"
  // together with the ad badge.
  const bool unlimited = c < 0;
  if (infinityMark) infinityMark->SetActive(unlimited);
  if (countText) {
    countText->gameObject().SetActive(!unlimited);
    countText->SetText(std::to_string(c));
  }
  // The bubble carries whichever of the two marks is shown.
  if (countBubble) countBubble->SetActive(true);
  const float badge = c == 0 ? 1.0f : 0.0f;
  // The fade starts when the target changes, so repeated calls with the same state don't restart
  // it.
  if (adBadge && badge != badgeTarget_) screenparts::FadeGroup(*adBadge, badge, 0.3f);
  badgeTarget_ = badge;
}

void UndoButton::SetEnable(bool canUndo, int c) {
  ShowCount(c);
  // At count 0 the button stays tappable even with nothing to undo, matching the ad badge shown
  // then. With canUndo false and a count of 3 it is disabled.
  if (button) button->SetInteractable(canUndo || c == 0);
}

void HintButton::SetEnable(bool /*canHint*/, int c) {
  ShowCount(c);
  // Hint stays tappable whatever the caller passes as the first argument; the count affects just
  // the bubble and the badge.
  if (button) button->SetInteractable(true);
}

// ---- Finish button -------------------------------------------------------------------

void AutosolveButton::HideForce() {
  visible_ = false;
  if (!group) return;
  // A fade still running would overwrite the zero alpha below, and the completion set by Show
  // would turn input back on.
  world().Tweens().KillTweens(group, engine::TweenProperty::Alpha);
  group->interactable = false;
  group->blocksRaycasts = false;
  group->SetAlpha(0);
}

void AutosolveButton::HideAnim() {
  visible_ = false;
  if (!group) return;
  group->SetAlpha(1);
  // Input goes off at the start of the fade-out, so a button that is already leaving can't be
  // tapped.
  group->interactable = false;
  group->blocksRaycasts = false;
  screenparts::FadeGroup(*group, 0, kFade);
}

void AutosolveButton::Show() {
  visible_ = true;
  if (!group) return;
  group->SetAlpha(0);
  engine::CanvasGroup* g = group;
  // The hide methods leave input off, and it comes back when the fade-in completes, so a
  // half-visible button takes no taps.
  screenparts::FadeGroup(*group, 1, kFade).OnComplete([g] {
    g->interactable = true;
    g->blocksRaycasts = true;
  });
}

void AutosolveButton::OnDestroy() {
  // The completion in Show holds a plain pointer to the group, so no tween may survive this
  // object.
  if (group) world().Tweens().KillTweens(group);
}

// ---- HUD -----------------------------------------------------------------------------

void SingleplayerGameplayViewController::StopRoutines() {
  hide_.Stop();
  hide_ = {};
}

void SingleplayerGameplayViewController::ResetHud() {
  // A hide still waiting from InvokeHide would otherwise close the HUD during the next deal.
  StopRoutines();
  scoreTween_.Kill();
  SetMoves(0);
  SetScore(0);
  SetTime(0);
  // HideForce takes effect within this call, so no fading finish button is carried over from the
  // previous deal.
  if (autosolveButton) autosolveButton->HideForce();
  SetDeadNotice(false);
}

void SingleplayerGameplayViewController::SetDeadNotice(bool shown) {
  if (deadNotice && deadNotice->ActiveSelf() != shown) deadNotice->SetActive(shown);
}

bool SingleplayerGameplayViewController::DeadNoticeShown() const { return deadNotice && deadNotice->ActiveSelf(); }

void SingleplayerGameplayViewController::SetMoves(int c) {
  if (movesText) movesText->SetText(std::to_string(c));
}

void SingleplayerGameplayViewController::SetScore(int c) {
  // A running count would overwrite this value on its next step, so it is ended first.
  scoreTween_.Kill();
  if (scoreText) scoreText->SetText(std::to_string(c));
}

int SingleplayerGameplayViewController::ShownScore() const {
  if (!scoreText) return 0;
  const std::string& s = scoreText->GetText();
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // The whole label must parse as a number: "120" gives 120, while an empty label or "12a" gives
  // 0.
  return end && *end == 0 && !s.empty() ? static_cast<int>(v) : 0;
}

void SingleplayerGameplayViewController::AnimScore(int c) {
  // The start value is read from the label, not from the last target. If a count to 100 is
  // interrupted at 40 by a call with 150, the new one runs from 40 to 150 without a jump.
  const float from = static_cast<float>(ShownScore());
  scoreTween_.Kill();
  engine::Text* label = scoreText;
  if (!label) return;
  scoreTween_ = world()
                    .Tweens()
                    .Float(from, static_cast<float>(c), kScoreAnimSeconds,
                           [label](float v) { label->SetText(std::to_string(static_cast<int>(v))); })
                    .SetEase(engine::Ease::Linear)
                    .SetTarget(label, engine::TweenProperty::Counter);
}

std::string SingleplayerGameplayViewController::FormatTime(int s) {
  if (s < 0) s = 0;
  std::string minutes = "00";
  // Minutes are not split into hours: 75 gives "01:15" and 3725 gives "62:05". Negative input was
  // already raised to 0, which gives "00:00".
  if (s >= 60) {
    const int m = s / 60;
    minutes = (m > 9 ? "" : "0") + std::to_string(m);
    s -= 60 * m;
  }
  return minutes + ":" + (s > 9 ? "" : "0") + std::to_string(s);
}

void SingleplayerGameplayViewController::SetTime(int seconds) {
  if (timeText) timeText->SetText(FormatTime(seconds));
}

void SingleplayerGameplayViewController::SetAutosolveButtonEnable(bool v) {
  if (!autosolveButton) return;
  // Acting on a change of state alone lets callers repeat the same value without restarting a
  // fade.
  if (v && !autosolveButton->Visible()) autosolveButton->Show();
  if (!v && autosolveButton->Visible()) autosolveButton->HideAnim();
}

void SingleplayerGameplayViewController::PrepareForSide(bool rightSide) {
  std::vector<TwoSidedObject*> objects;
  gameObject().GetComponentsInChildren(objects, true);
  // Every object is placed before any of them reacts, so piles re-lay on final spots.
  for (TwoSidedObject* o : objects) o->Setup(rightSide);
  for (TwoSidedObject* o : objects) o->UpdateOnSetup();
}

void SingleplayerGameplayViewController::PlaceTools(Vec2 centre, bool row) {
  if (!toolsColumn) return;
  engine::RectTransform& r = toolsColumn->rect();
  // With both anchors at one point, sizeDelta is the actual size of the column, and the parent's
  // size adds nothing to it.
  r.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  r.sizeDelta = row ? Vec2{table::kToolsLong, table::kToolsShort} : Vec2{table::kToolsShort, table::kToolsLong};
  // The canvas's world origin is its lower left corner.
  toolsColumn->SetWorldPosition(centre + world().CanvasSize() * 0.5f);
  // Hint first (top, or left), then undo, then finish.
  GameObject* buttons[] = {hintButton ? &hintButton->gameObject() : nullptr,
                           undoButton ? &undoButton->gameObject() : nullptr,
                           autosolveButton ? &autosolveButton->gameObject() : nullptr};
  for (int i = 0; i < 3; ++i) {
    if (!buttons[i]) continue;
    // The index becomes -1, 0 or 1 steps from the middle. The column negates it because y grows
    // upwards, so hint lands one step above the centre and finish one step below. A missing button
    // leaves its place empty.
    const float along = (static_cast<float>(i) - 1) * table::kToolStep;
    buttons[i]->rect().anchoredPosition = row ? Vec2{along, 0} : Vec2{0, -along};
  }
  world().MarkDirty();
}

void SingleplayerGameplayViewController::InvokeHide(float delay) {
  // At most one delayed hide is pending; a new call drops the old one and starts the delay again.
  StopRoutines();
  ui::UIController* uiController = _uiController;
  engine::Ref<SingleplayerGameplayViewController> self(this);
  hide_ = world().Routines().Start([self, uiController, delay]() -> engine::Routine {
    co_await engine::WaitSeconds(delay);
    // The controller may be destroyed during the wait, so it is looked up again here before any
    // member is used.
    auto* me = self.get();
    if (!me) co_return;
    if (uiController) {
      uiController->HideGameplays();
    } else if (ui::UICanvas* canvas = me->Canvas()) {
      // This routine is not stored in hide_, so StopRoutines no longer cancels the hide once it
      // has reached this point.
      me->world().Routines().Start(canvas->Hide());
    }
  });
}

void SingleplayerGameplayViewController::OnDestroy() {
  StopRoutines();
  scoreTween_.Kill();
}

// ---- Building ------------------------------------------------------------------------

namespace {

constexpr Color kHudBar{0.02f, 0.10f, 0.07f, 0.72f};

// A stat box of the top bar: caption over value.
engine::Text& Stat(ScreenBuilder& b, GameObject& bar, const char* key, float x) {
  GameObject* box = bar.CreateChild(std::string("Stat_") + key);
  box->rect().sizeDelta = {250, 84};
  box->rect().anchoredPosition = {x, 0};
  engine::Text& caption = b.Label(key, {250, 30}, {0, 22}, box, 24);
  caption.color = Color{0.75f, 0.88f, 0.80f, 1};
  screenparts::Localize(caption, key);
  engine::Text& value = b.Label("0", {250, 50}, {0, -14}, box, 44);
  value.bold = true;
  // Callers get the value label, not the box, since the caption stays fixed while the number
  // changes.
  value.gameObject().SetName("Value");
  return value;
}

// A square tool button of the HUD: icon over caption, with an optional counter bubble.
ui::UIButton& Tool(ScreenBuilder& b, GameObject& parent, const char* key, std::shared_ptr<engine::Sprite> icon,
                   const char* glyph, Vec2 position, std::function<void()> onClick) {
  // The button starts without a caption text; the key then supplies both the object name, such as
  // "game.hintButton", and the localized caption.
  ui::UIButton& button = b.Button("", position, std::move(onClick), &parent, false, {150, 150});
  GameObject& obj = button.gameObject();
  obj.SetName(std::string(key) + "Button");
  Recolour(button, Color{0.05f, 0.17f, 0.12f, 0.88f});
  if (engine::Text* caption = screenparts::ButtonCaption(button)) {
    caption->gameObject().rect().sizeDelta = {140, 34};
    caption->gameObject().rect().anchoredPosition = {0, -50};
    caption->fontSize = caption->maxSize = 26;
    caption->SetLayoutDirty();
    screenparts::Localize(*caption, key);
  }
  // The glyph stands in when the picture could not be loaded, so the tool is never left without a
  // symbol.
  if (icon) {
    b.Picture(icon, {84, 84}, {0, 16}, &obj);
  } else {
    screenparts::Glyph(b, glyph, {100, 84}, {0, 16}, &obj, 64, kGold);
  }
  return button;
}

template <class C>
C& Counter(ScreenBuilder& b, ui::UIButton& tool) {
  GameObject& obj = tool.gameObject();
  C& counter = obj.AddComponent<C>();
  // C must offer the button, bubble, text, mark and badge fields filled in here. SetEnable changes
  // the interactable state through this button.
  counter.button = obj.GetComponent<engine::Button>();
  GameObject* bubble = obj.CreateChild("Count");
  bubble->rect().SetAnchors({1, 1}, {1, 1});
  bubble->rect().sizeDelta = {60, 60};
  bubble->rect().anchoredPosition = {-8, -8};
  auto& disc = bubble->AddComponent<engine::Image>();
  disc.color = Color{0.85f, 0.18f, 0.20f, 1};
  // The bubble covers a corner of the tool, so its disc must not catch taps meant for the button.
  disc.raycastTarget = false;
  if (auto* renderer = obj.world().Resolve<engine::IRenderer>()) {
    disc.SetSprite(ScreenBuilder::RoundedSprite(*renderer, 30));
    disc.type = engine::Image::Type::Sliced;
  }
  engine::Text& count = b.Label("0", {56, 50}, {0, 1}, bubble, 32);
  count.bold = true;
  count.gameObject().SetName("Number");
  engine::Text& inf = b.Label("\u221E", {56, 50}, {0, 2}, bubble, 40);
  inf.bold = true;
  inf.gameObject().SetName("Infinity");
  // The number and the infinity mark share one bubble; ShowCount later switches between them.
  inf.gameObject().SetActive(false);
  counter.countBubble = bubble;
  counter.countText = &count;
  counter.infinityMark = &inf.gameObject();
  // The badge sits on the opposite corner of the counter.
  engine::CanvasGroup& badge = screenparts::AdBadge(b, obj);
  badge.gameObject().rect().SetAnchors({0, 1}, {0, 1});
  badge.gameObject().rect().anchoredPosition = {8, -8};
  badge.SetAlpha(0);
  counter.adBadge = &badge;
  return counter;
}

// A HUD part at a corner: the left-handed table puts it at the mirrored corner. The
// anchors follow the side, so the part keeps its corner at any screen width.
void MirrorWithAnchors(GameObject& obj, Vec2 rightPosition, float anchorY) {
  auto& side = obj.AddComponent<TwoSidedObject>();
  side._rightPosition = rightPosition;
  side._leftPosition = {-rightPosition.x, rightPosition.y};
  GameObject* o = &obj;
  auto place = [o, anchorY] {
    // The sign of x picks the edge: -150 anchors to the right edge and sits 150 inside it, while
    // the mirrored 150 anchors to the left edge. Positions given here must therefore point inwards
    // from their edge.
    const float ax = o->rect().anchoredPosition.x < 0 ? 1.0f : 0.0f;
    o->rect().SetAnchors({ax, anchorY}, {ax, anchorY});
  };
  side.OnSetup.Add(place);
  obj.rect().anchoredPosition = rightPosition;
  // The first placement is done by hand, after the position is set, because place reads its sign.
  // Later side changes run it through OnSetup.
  place();
}

}  // namespace

SingleplayerGameplayViewController* BuildGameplayHud(ui::UIController& ui, engine::World& world,
                                                     const ui::ScreenTheme& theme) {
  return BuildGameplayHud(ui, world, theme, GameplayHudVariant{});
}

SingleplayerGameplayViewController* BuildGameplayHud(ui::UIController& ui, engine::World& world,
                                                     const ui::ScreenTheme& theme, const GameplayHudVariant& variant) {
  ScreenBuilder b(ui, UILayer::Gameplay, variant.canvasName, theme);
  // A variant can supply its own controller; everything below is wired through the base reference
  // and works the same for both.
  auto& c = variant.addController ? variant.addController(b) : b.AddController<SingleplayerGameplayViewController>();
  // InvokeHide uses this UI controller to hide the gameplay screens; without it, it falls back to
  // hiding its own canvas.
  c.Init({&ui});

  GameObject* board = b.Root().CreateChild("Board");
  board->rect().Stretch();
  c.boardLayer = board;

  // Top bar: pause on the far side from the stock, the three numbers in the middle.
  GameObject* bar = b.Root().CreateChild("TopBar");
  bar->rect().SetAnchors({0, 1}, {1, 1});
  bar->rect().pivot = {0.5f, 1};
  // The anchors span the full width, so a width delta of 0 makes the bar as wide as the canvas.
  // The pivot at its top edge makes it hang down from there.
  bar->rect().sizeDelta = {0, table::kTopBarHeight};
  auto& barImg = bar->AddComponent<engine::Image>();
  barImg.color = kHudBar;
  barImg.raycastTarget = false;
  ScreenBuilder::SlideIn(bar->AddComponent<ui::UIElement>(), {0, 120});
  c.timeText = &Stat(b, *bar, "game.time", -300);
  c.scoreText = &Stat(b, *bar, "game.score", 0);
  c.movesText = &Stat(b, *bar, "game.moves", 300);
  // Stat fills each value with "0"; this turns the time into "00:00".
  c.SetTime(0);

  // Proved lost: said once, small, on the bar; it takes no taps, so nothing under it is hidden.
  GameObject* notice = b.Root().CreateChild("DeadPositionNotice");
  notice->rect().sizeDelta = {270, 84};
  engine::Text& noticeText = b.Label("game.no_longer_winnable", {270, 84}, {0, 0}, notice, 24);
  noticeText.color = Color{1.0f, 0.78f, 0.45f, 1};
  noticeText.raycastTarget = false;
  screenparts::Localize(noticeText, "game.no_longer_winnable");
  // The notice sits in the corner opposite the pause button, and both are mirrored, so they swap
  // sides without meeting.
  MirrorWithAnchors(*notice, {-150, -48}, 1);
  notice->SetActive(false);
  c.deadNotice = notice;

  GameObject* pauseSlot = b.Root().CreateChild("PauseSlot");
  pauseSlot->rect().SetAnchors({0, 1}, {0, 1});
  // The slot is a point without size: mirroring moves the slot, and the button stays centred on it
  // at {0, 0}.
  pauseSlot->rect().sizeDelta = {0, 0};
  auto* hud = &c;
  ui::UIButton& pause = b.Button("", {0, 0}, [hud] { hud->HandlePauseButton(); }, pauseSlot, false, {120, 88});
  pause.gameObject().SetName("PauseButton");
  Recolour(pause, Color{0.10f, 0.30f, 0.22f, 1});
  screenparts::Glyph(b, "\u275A\u275A", {100, 80}, {0, 0}, &pause.gameObject(), 40, Color::White());
  MirrorWithAnchors(*pauseSlot, {90, -48}, 1);

  // Tool column at the bottom, on the side away from the stock and waste.
  GameObject* tools = b.Root().CreateChild("Tools");
  tools->rect().SetAnchors({0, 0}, {1, 0});
  tools->rect().pivot = {0.5f, 0};
  tools->rect().sizeDelta = {0, 0};
  GameObject* column = tools->CreateChild("Column");
  column->rect().SetAnchors({0, 0}, {0, 0});
  column->rect().sizeDelta = {table::kToolsShort, table::kToolsLong};
  MirrorWithAnchors(*column, {105, 280}, 0);
  c.toolsColumn = column;

  // The three tools start at one step up, the middle and one step down, the same order and spacing
  // that PlaceTools gives a column.
  ui::UIButton& hint = Tool(b, *column, "game.hint", screenparts::LoadPicture(world, "ui/rewards/hint"), "?",
                            {0, table::kToolStep}, [hud] { hud->HandleHintButton(); });
  c.hintButton = &Counter<HintButton>(b, hint);
  ui::UIButton& undo = Tool(b, *column, "game.undo", screenparts::LoadPicture(world, "ui/rewards/undo"), "\u21B6",
                            {0, 0}, [hud] { hud->HandleUndoButton(); });
  c.undoButton = &Counter<UndoButton>(b, undo);

  ui::UIButton& finish = b.Button("game.autosolve", {0, -table::kToolStep}, [hud] { hud->HandleAutoSolveButton(); },
                                  column, true, {150, 150});
  finish.gameObject().SetName("AutosolveButton");
  Recolour(finish, kGold);
  if (engine::Text* caption = screenparts::ButtonCaption(finish)) {
    caption->gameObject().rect().sizeDelta = {140, 34};
    caption->gameObject().rect().anchoredPosition = {0, -50};
    caption->fontSize = caption->maxSize = 26;
    caption->color = Color{0.20f, 0.12f, 0.02f, 1};
    caption->SetLayoutDirty();
    screenparts::Localize(*caption, "game.autosolve");
  }
  screenparts::Glyph(b, "\u2713", {100, 84}, {0, 16}, &finish.gameObject(), 68, Color{0.20f, 0.12f, 0.02f, 1});
  // The finish button fades by itself; a pose animation would fight its alpha.
  finish.EnableAnimationsIn = finish.EnableAnimationsOut = false;
  auto& autosolve = finish.gameObject().AddComponent<AutosolveButton>();
  autosolve.group = &finish.gameObject().AddComponent<engine::CanvasGroup>();
  // The group has to be assigned first; without it HideForce would return before setting the alpha
  // and input flags.
  autosolve.HideForce();
  c.autosolveButton = &autosolve;

  // Extra parts are added once the standard ones are wired, so the callback can use the
  // controller's fields, and before Finish closes the build.
  if (variant.addParts) variant.addParts(b, c);
  b.Finish();
  return &c;
}

}  // namespace flow
