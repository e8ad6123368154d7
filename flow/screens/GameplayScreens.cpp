#include "flow/screens/GameplayScreens.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Selectable.h"
#include "services/ads/AdsManager.h"
#include "services/sound/SoundsManager.h"
#include "settings/DealSettings.h"
#include "settings/GameSettings.h"
#include "ui/framework/ScreenNames.h"
#include "ui/localization/Localization.h"

namespace flow {
namespace names = ui::ScreenNames;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using ui::ScreenBuilder;
using ui::UILayer;

namespace screenparts {

ui::ScreenTheme Theme() { return ui::ScreenTheme::Table(); }

engine::Text& Localize(engine::Text& label, std::string key, std::vector<std::string> args) {
  auto& loc = label.gameObject().AddComponent<ui::LocalizedText>(std::move(key));
  if (!args.empty()) loc.SetArgs(std::move(args));
  return label;
}

std::shared_ptr<engine::Sprite> LoadPicture(engine::World& world, std::string_view path) {
  auto* resources = world.Resolve<engine::Resources>();
  if (!resources) return nullptr;
  return resources->LoadSprite(path);
}

engine::Text& Glyph(ScreenBuilder& b, const char* glyph, Vec2 size, Vec2 position, GameObject* parent,
                    float fontSize, Color color) {
  engine::Text& t = b.Label(glyph, size, position, parent, fontSize);
  t.color = color;
  t.bold = true;
  t.gameObject().SetName("Icon");
  return t;
}

ui::UIButton& TextButton(ScreenBuilder& b, const std::string& key, Vec2 position, std::function<void()> onClick,
                         GameObject* parent, bool primary, Vec2 size) {
  ui::UIButton& button = b.Button(key, position, std::move(onClick), parent, primary, size);
  if (engine::Text* caption = ButtonCaption(button)) Localize(*caption, key);
  return button;
}

engine::Text* ButtonCaption(ui::UIButton& button) {
  if (GameObject* label = button.gameObject().FindChild("Label")) return label->GetComponent<engine::Text>();
  return nullptr;
}

engine::CanvasGroup& AdBadge(ScreenBuilder& b, GameObject& host) {
  GameObject* badge = host.CreateChild("AdBadge");
  badge->rect().SetAnchors({1, 1}, {1, 1});
  badge->rect().sizeDelta = {64, 64};
  badge->rect().anchoredPosition = {-6, -6};
  auto& group = badge->AddComponent<engine::CanvasGroup>();
  group.blocksRaycasts = false;
  auto& disc = badge->AddComponent<engine::Image>();
  disc.color = Color{0.98f, 0.55f, 0.12f, 1};
  disc.raycastTarget = false;
  if (auto* renderer = badge->world().Resolve<engine::IRenderer>()) {
    disc.SetSprite(ScreenBuilder::RoundedSprite(*renderer, 32));
    disc.type = engine::Image::Type::Sliced;
  }
  Glyph(b, "\u25B6", {56, 56}, {3, 0}, badge, 34, Color::White());
  return group;
}

engine::TweenHandle FadeGroup(engine::CanvasGroup& group, float to, float seconds) {
  auto& tweens = group.world().Tweens();
  tweens.KillTweens(&group, engine::TweenProperty::Alpha);
  engine::CanvasGroup* g = &group;
  return tweens.To<float>([g] { return g->alpha; }, [g](float a) { g->SetAlpha(a); }, to, seconds)
      .SetTarget(&group, engine::TweenProperty::Alpha);
}

void ShowRewardedThroughAds(std::function<void()> onSuccess) {
  if (auto* ads = services::AdsManager::Instance()) {
    ads->ShowRewarded(std::move(onSuccess));
    return;
  }
  engine::Log::Warn("Rewarded ad requested with no ad component; nothing is granted");
}

}  // namespace screenparts

// ---- Counters ------------------------------------------------------------------------

void CounterButton::ShowCount(int c) {
  count_ = c;
  const bool unlimited = c < 0;
  if (infinityMark) infinityMark->SetActive(unlimited);
  if (countText) {
    countText->gameObject().SetActive(!unlimited);
    countText->SetText(std::to_string(c));
  }
  // The bubble carries whichever of the two marks is shown.
  if (countBubble) countBubble->SetActive(true);
  const float badge = c == 0 ? 1.0f : 0.0f;
  if (adBadge && badge != badgeTarget_) screenparts::FadeGroup(*adBadge, badge, 0.3f);
  badgeTarget_ = badge;
}

void UndoButton::SetEnable(bool canUndo, int c) {
  ShowCount(c);
  if (button) button->SetInteractable(canUndo || c == 0);
}

void HintButton::SetEnable(bool /*canHint*/, int c) {
  ShowCount(c);
  if (button) button->SetInteractable(true);
}

// ---- Finish button -------------------------------------------------------------------

void AutosolveButton::HideForce() {
  visible_ = false;
  if (!group) return;
  world().Tweens().KillTweens(group, engine::TweenProperty::Alpha);
  group->interactable = false;
  group->blocksRaycasts = false;
  group->SetAlpha(0);
}

void AutosolveButton::HideAnim() {
  visible_ = false;
  if (!group) return;
  group->SetAlpha(1);
  group->interactable = false;
  group->blocksRaycasts = false;
  screenparts::FadeGroup(*group, 0, kFade);
}

void AutosolveButton::Show() {
  visible_ = true;
  if (!group) return;
  group->SetAlpha(0);
  engine::CanvasGroup* g = group;
  screenparts::FadeGroup(*group, 1, kFade).OnComplete([g] {
    g->interactable = true;
    g->blocksRaycasts = true;
  });
}

void AutosolveButton::OnDestroy() {
  if (group) world().Tweens().KillTweens(group);
}

// ---- HUD -----------------------------------------------------------------------------

void SingleplayerGameplayViewController::StopRoutines() {
  hide_.Stop();
  hide_ = {};
}

void SingleplayerGameplayViewController::ResetHud() {
  StopRoutines();
  scoreTween_.Kill();
  SetMoves(0);
  SetScore(0);
  SetTime(0);
  if (autosolveButton) autosolveButton->HideForce();
}

void SingleplayerGameplayViewController::SetMoves(int c) {
  if (movesText) movesText->SetText(std::to_string(c));
}

void SingleplayerGameplayViewController::SetScore(int c) {
  scoreTween_.Kill();
  if (scoreText) scoreText->SetText(std::to_string(c));
}

int SingleplayerGameplayViewController::ShownScore() const {
  if (!scoreText) return 0;
  const std::string& s = scoreText->GetText();
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  return end && *end == 0 && !s.empty() ? static_cast<int>(v) : 0;
}

void SingleplayerGameplayViewController::AnimScore(int c) {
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

void SingleplayerGameplayViewController::InvokeHide(float delay) {
  StopRoutines();
  ui::UIController* uiController = _uiController;
  engine::Ref<SingleplayerGameplayViewController> self(this);
  hide_ = world().Routines().Start([self, uiController, delay]() -> engine::Routine {
    co_await engine::WaitSeconds(delay);
    auto* me = self.get();
    if (!me) co_return;
    if (uiController) {
      uiController->HideGameplays();
    } else if (ui::UICanvas* canvas = me->Canvas()) {
      me->world().Routines().Start(canvas->Hide());
    }
  });
}

void SingleplayerGameplayViewController::OnDestroy() {
  StopRoutines();
  scoreTween_.Kill();
}

// ---- Pause ---------------------------------------------------------------------------

void PauseViewController::Init(bool singleplayer) {
  if (restartAdBadge) restartAdBadge->SetAlpha(singleplayer ? 0.0f : 1.0f);
}

void PauseViewController::HandleBackToGameButton() {
  if (_uiController) _uiController->HidePopups();
  Run(OnBackToGameplay);
}

void PauseViewController::HandleChangeSideButton() {
  Run(OnChangeSide);
  RefreshSwitches();
}

void PauseViewController::HandleMusicButton() {
  if (_gameSettings) _gameSettings->SetMuteMusic(!_gameSettings->MuteMusic());
  RefreshSwitches();
}

void PauseViewController::HandleSfxButton() {
  if (_gameSettings) _gameSettings->SetMuteSfx(!_gameSettings->MuteSfx());
  RefreshSwitches();
}

void PauseViewController::HandleStatisticsButton() {
  if (_uiController) _uiController->ShowOverPopup(names::kStatistics, ui::ShowCanvasMode::SingleSync);
}

void PauseViewController::HandleIdButton() {
  if (!_uiController) return;
  if (_uiController->ShowExtraPopup(names::kId, ui::ShowCanvasMode::SingleSync) && initIdScreen) initIdScreen();
}

void PauseViewController::HandleHowToPlayButton() {
  if (_uiController) _uiController->ShowOverPopup(names::kHowToPlay, ui::ShowCanvasMode::SingleSync);
}

void PauseViewController::RefreshSwitches() {
  auto set = [](engine::Text* label, bool on) {
    if (!label) return;
    if (auto* loc = label->gameObject().GetComponent<ui::LocalizedText>()) loc->SetKey(on ? "ui_on" : "ui_off");
    label->color = on ? Color{0.55f, 0.95f, 0.55f, 1} : Color{0.95f, 0.6f, 0.55f, 1};
  };
  if (_gameSettings) {
    set(musicState, !_gameSettings->MuteMusic());
    set(sfxState, !_gameSettings->MuteSfx());
  }
  if (_dealSettings && sideState) {
    if (auto* loc = sideState->gameObject().GetComponent<ui::LocalizedText>())
      loc->SetKey(_dealSettings->RightSide() ? "options.side_right" : "options.side_left");
  }
}

// ---- No moves ------------------------------------------------------------------------

void NoMovesViewController::Init(bool fromSingleplayer) {
  fromSingleplayer_ = fromSingleplayer;
  if (restartAdBadge) restartAdBadge->SetAlpha(fromSingleplayer ? 0.0f : 1.0f);
}

void NoMovesViewController::OnEnable() {
  if (playNoMovesSound) {
    playNoMovesSound();
  } else if (auto* sounds = services::SoundsManager::Existing()) {
    sounds->PlayNoMoves();
  }
}

void NoMovesViewController::HandleContinueButton() {
  if (OnBackToGameplay) OnBackToGameplay();
}

void NoMovesViewController::HandleEndButton() {
  if (OnEnd) OnEnd();
}

void NoMovesViewController::HandleRestartButton() {
  if (fromSingleplayer_) {
    if (OnRestart) OnRestart();
    return;
  }
  engine::Ref<NoMovesViewController> self(this);
  auto granted = [self] {
    auto* me = self.get();
    if (!me) return;
    if (me->OnRestart) me->OnRestart();
    if (me->logWatchedAd) me->logWatchedAd();
  };
  if (showRewarded) showRewarded(std::move(granted));
  else screenparts::ShowRewardedThroughAds(std::move(granted));
}

// ---- Something went wrong ------------------------------------------------------------

void SomethingWentWrongViewController::KillTweens() {
  engine::TweenManager& tweens = world().Tweens();
  if (background) tweens.KillTweens(background);
  if (textGroup) tweens.KillTweens(textGroup);
  if (text) tweens.KillTweens(text);
}

void SomethingWentWrongViewController::OnEnable() {
  if (!background || !textGroup || !text) return;
  KillTweens();
  background->SetAlpha(0);
  textGroup->SetAlpha(0);
  text->rect().anchoredPosition = {0, 0};
  screenparts::FadeGroup(*background, kBackgroundAlpha, kFade);
  screenparts::FadeGroup(*textGroup, 1, kFade);
  GameObject* t = text;
  engine::CanvasGroup* bg = background;
  engine::CanvasGroup* tg = textGroup;
  ui::UIController* uiController = _uiController;
  world()
      .Tweens()
      .To<Vec2>([t] { return t->rect().anchoredPosition; }, [t](Vec2 p) { t->rect().anchoredPosition = p; },
                kRiseTo, kRise)
      .SetTarget(text, engine::TweenProperty::AnchoredPosition)
      .OnComplete([bg, tg, uiController] {
        screenparts::FadeGroup(*bg, 0, kFade);
        screenparts::FadeGroup(*tg, 0, kFade).OnComplete([uiController] {
          if (uiController) uiController->HideExtraPopups();
        });
      });
}

void SomethingWentWrongViewController::OnDisable() { KillTweens(); }

// ---- Building ------------------------------------------------------------------------

namespace {

// A popup panel with its title and body text; returns the panel.
GameObject& Dialog(ScreenBuilder& b, Vec2 size, const char* titleKey, const char* textKey) {
  b.Backdrop();
  engine::Image& panel = b.Panel(size);
  GameObject& p = panel.gameObject();
  screenparts::Localize(b.Title(titleKey, &p), titleKey);
  if (textKey) {
    engine::Text& body = b.Label(textKey, {size.x - 120, 150}, {0, size.y * 0.5f - 230}, &p);
    screenparts::Localize(body, textKey);
  }
  return p;
}

// A coloured strip along the top of a panel, so every popup reads as one family.
void Ribbon(ScreenBuilder& b, GameObject& panel, Color color) {
  GameObject* r = panel.CreateChild("Ribbon");
  r->rect().SetAnchors({0, 1}, {1, 1});
  r->rect().pivot = {0.5f, 1};
  r->rect().sizeDelta = {-160, 6};
  r->rect().anchoredPosition = {0, -12};
  auto& img = r->AddComponent<engine::Image>();
  img.color = color;
  img.raycastTarget = false;
  (void)b;
  // Drawn first, under the title.
  r->SetAsFirstSibling();
}

constexpr Color kDanger{0.78f, 0.27f, 0.22f, 1};
constexpr Color kGold{1.0f, 0.85f, 0.38f, 1};
constexpr Color kHudBar{0.02f, 0.10f, 0.07f, 0.72f};

void Recolour(ui::UIButton& button, Color c) {
  if (auto* img = button.gameObject().GetComponent<engine::Image>()) img->color = c;
}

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
  value.gameObject().SetName("Value");
  return value;
}

// A square tool button of the HUD: icon over caption, with an optional counter bubble.
ui::UIButton& Tool(ScreenBuilder& b, GameObject& parent, const char* key, std::shared_ptr<engine::Sprite> icon,
                   const char* glyph, Vec2 position, std::function<void()> onClick) {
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
  counter.button = obj.GetComponent<engine::Button>();
  GameObject* bubble = obj.CreateChild("Count");
  bubble->rect().SetAnchors({1, 1}, {1, 1});
  bubble->rect().sizeDelta = {60, 60};
  bubble->rect().anchoredPosition = {-8, -8};
  auto& disc = bubble->AddComponent<engine::Image>();
  disc.color = Color{0.85f, 0.18f, 0.20f, 1};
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
    const float ax = o->rect().anchoredPosition.x < 0 ? 1.0f : 0.0f;
    o->rect().SetAnchors({ax, anchorY}, {ax, anchorY});
  };
  side.OnSetup.Add(place);
  obj.rect().anchoredPosition = rightPosition;
  place();
}

SingleplayerGameplayViewController* BuildHud(ui::UIController& ui, engine::World& world, const ui::ScreenTheme& theme) {
  ScreenBuilder b(ui, UILayer::Gameplay, SingleplayerGameplayViewController::kCanvasName, theme);
  auto& c = b.AddController<SingleplayerGameplayViewController>();
  c._uiController = &ui;

  GameObject* board = b.Root().CreateChild("Board");
  board->rect().Stretch();
  c.boardLayer = board;

  // Top bar: pause on the far side from the stock, the three numbers in the middle.
  GameObject* bar = b.Root().CreateChild("TopBar");
  bar->rect().SetAnchors({0, 1}, {1, 1});
  bar->rect().pivot = {0.5f, 1};
  bar->rect().sizeDelta = {0, 96};
  auto& barImg = bar->AddComponent<engine::Image>();
  barImg.color = kHudBar;
  barImg.raycastTarget = false;
  ScreenBuilder::SlideIn(bar->AddComponent<ui::UIElement>(), {0, 120});
  c.timeText = &Stat(b, *bar, "game.time", -300);
  c.scoreText = &Stat(b, *bar, "game.score", 0);
  c.movesText = &Stat(b, *bar, "game.moves", 300);
  c.SetTime(0);

  GameObject* pauseSlot = b.Root().CreateChild("PauseSlot");
  pauseSlot->rect().SetAnchors({0, 1}, {0, 1});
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
  column->rect().sizeDelta = {170, 520};
  MirrorWithAnchors(*column, {105, 280}, 0);

  ui::UIButton& hint = Tool(b, *column, "game.hint", screenparts::LoadPicture(world, "ui/rewards/hint"), "?", {0, 175},
                            [hud] { hud->HandleHintButton(); });
  c.hintButton = &Counter<HintButton>(b, hint);
  ui::UIButton& undo = Tool(b, *column, "game.undo", screenparts::LoadPicture(world, "ui/rewards/undo"), "\u21B6",
                            {0, 0}, [hud] { hud->HandleUndoButton(); });
  c.undoButton = &Counter<UndoButton>(b, undo);

  ui::UIButton& finish = b.Button("game.autosolve", {0, -175}, [hud] { hud->HandleAutoSolveButton(); }, column, true,
                                  {150, 150});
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
  autosolve.HideForce();
  c.autosolveButton = &autosolve;

  b.Finish();
  return &c;
}

PauseViewController* BuildPause(ui::UIController& ui, const GameplayScreensOptions& o) {
  ScreenBuilder b(ui, UILayer::Popups, names::kPause, o.theme);
  auto& c = b.AddController<PauseViewController>();
  c._uiController = &ui;
  c._gameSettings = o.gameSettings;
  c._dealSettings = o.dealSettings;
  GameObject& p = Dialog(b, {1160, 820}, "pause.title", nullptr);
  Ribbon(b, p, kGold);
  auto* me = &c;

  // Main choices.
  screenparts::TextButton(b, "pause.resume", {0, 200}, [me] { me->HandleBackToGameButton(); }, &p, true, {640, 120});
  ui::UIButton& restart = screenparts::TextButton(b, "pause.restart", {-165, 60}, [me] { me->HandleRestartButton(); },
                                                  &p, false, {310, 110});
  c.restartAdBadge = &screenparts::AdBadge(b, restart.gameObject());
  c.restartAdBadge->SetAlpha(0);
  screenparts::TextButton(b, "pause.home", {165, 60}, [me] { me->HandleHomeButton(); }, &p, false, {310, 110});

  // Switches: a caption and its state.
  auto toggle = [&](const char* key, float x, std::function<void()> onClick, const char* stateKey) {
    ui::UIButton& t = b.Button(key, {x, -95}, std::move(onClick), &p, false, {330, 120});
    Recolour(t, Color{0.09f, 0.30f, 0.23f, 1});
    engine::Text* caption = screenparts::ButtonCaption(t);
    caption->gameObject().rect().sizeDelta = {310, 44};
    caption->gameObject().rect().anchoredPosition = {0, 20};
    caption->fontSize = caption->maxSize = 32;
    caption->SetLayoutDirty();
    screenparts::Localize(*caption, key);
    engine::Text& state = b.Label(stateKey, {310, 40}, {0, -26}, &t.gameObject(), 30);
    state.bold = true;
    state.color = kGold;
    state.gameObject().SetName("State");
    screenparts::Localize(state, stateKey);
    return &state;
  };
  c.musicState = toggle("options.music", -350, [me] { me->HandleMusicButton(); }, "ui_on");
  c.sfxState = toggle("options.sound", 0, [me] { me->HandleSfxButton(); }, "ui_on");
  c.sideState = toggle("pause.side", 350, [me] { me->HandleChangeSideButton(); }, "options.side_right");

  // Links to the other popups.
  auto link = [&](const char* key, float x, std::function<void()> onClick) {
    ui::UIButton& l = screenparts::TextButton(b, key, {x, -270}, std::move(onClick), &p, false, {330, 96});
    Recolour(l, Color{0.04f, 0.15f, 0.11f, 1});
    if (engine::Text* caption = screenparts::ButtonCaption(l)) {
      caption->fontSize = caption->maxSize = 30;
      caption->color = Color{0.80f, 0.92f, 0.85f, 1};
      caption->SetLayoutDirty();
    }
  };
  link("options.statistics", -350, [me] { me->HandleStatisticsButton(); });
  link("options.how_to_play", 0, [me] { me->HandleHowToPlayButton(); });
  link("options.profile", 350, [me] { me->HandleIdButton(); });
  b.Finish();
  return &c;
}

NoMovesViewController* BuildNoMoves(ui::UIController& ui, const GameplayScreensOptions& o) {
  ScreenBuilder b(ui, UILayer::Screens, names::kNoMoves, o.theme);
  auto& c = b.AddController<NoMovesViewController>();
  GameObject& p = Dialog(b, {1040, 620}, "nomoves.title", "nomoves.text");
  Ribbon(b, p, kDanger);
  auto* me = &c;
  ui::UIButton& restart = screenparts::TextButton(b, "nomoves.restart", {0, -60}, [me] { me->HandleRestartButton(); },
                                                  &p, true, {600, 116});
  c.restartAdBadge = &screenparts::AdBadge(b, restart.gameObject());
  c.restartAdBadge->SetAlpha(0);
  screenparts::TextButton(b, "nomoves.continue", {-160, -210}, [me] { me->HandleContinueButton(); }, &p, false,
                          {400, 104});
  ui::UIButton& end =
      screenparts::TextButton(b, "nomoves.end", {260, -210}, [me] { me->HandleEndButton(); }, &p, false, {400, 104});
  end.gameObject().rect().anchoredPosition = {210, -210};
  Recolour(end, kDanger);
  b.Finish();
  return &c;
}

AutoSolveOptionViewController* BuildAutoSolve(ui::UIController& ui, const GameplayScreensOptions& o) {
  ScreenBuilder b(ui, UILayer::Screens, names::kAutoSolveOption, o.theme);
  auto& c = b.AddController<AutoSolveOptionViewController>();
  GameObject& p = Dialog(b, {1040, 560}, "autosolve.title", "autosolve.text");
  Ribbon(b, p, kGold);
  auto* me = &c;
  screenparts::TextButton(b, "autosolve.no", {-230, -170}, [me] { me->HandleNoButton(); }, &p, false, {420, 116});
  screenparts::TextButton(b, "autosolve.yes", {230, -170}, [me] { me->HandleYesButton(); }, &p, true, {420, 116});
  b.Finish();
  return &c;
}

AreYouSureViewController* BuildAreYouSure(ui::UIController& ui, const GameplayScreensOptions& o) {
  ScreenBuilder b(ui, UILayer::OverPopups, names::kAreYouSure, o.theme);
  auto& c = b.AddController<AreYouSureViewController>();
  c._uiController = &ui;
  GameObject& p = Dialog(b, {1000, 540}, "areyousure.title", "areyousure.text");
  Ribbon(b, p, kDanger);
  auto* me = &c;
  screenparts::TextButton(b, "areyousure.no", {-220, -160}, [me] { me->HandleNoButton(); }, &p, true, {400, 116});
  ui::UIButton& yes =
      screenparts::TextButton(b, "areyousure.yes", {220, -160}, [me] { me->HandleYesButton(); }, &p, false, {400, 116});
  Recolour(yes, kDanger);
  b.Finish();
  return &c;
}

SomethingWentWrongViewController* BuildSomethingWentWrong(ui::UIController& ui, const GameplayScreensOptions& o) {
  ScreenBuilder b(ui, UILayer::ExtraPopups, names::kSomethingWentWrong, o.theme);
  auto& c = b.AddController<SomethingWentWrongViewController>();
  c._uiController = &ui;
  GameObject* bg = b.Root().CreateChild("Background");
  bg->rect().Stretch();
  bg->AddComponent<engine::Image>().color = Color::Black();
  c.background = &bg->AddComponent<engine::CanvasGroup>();
  GameObject* text = b.Root().CreateChild("Text");
  text->rect().sizeDelta = {1100, 150};
  c.textGroup = &text->AddComponent<engine::CanvasGroup>();
  auto& pill = text->AddComponent<engine::Image>();
  pill.color = Color{0.55f, 0.14f, 0.12f, 0.97f};
  if (b.Theme().buttonSprite) {
    pill.SetSprite(b.Theme().buttonSprite);
    pill.type = engine::Image::Type::Sliced;
  }
  screenparts::Glyph(b, "!", {90, 90}, {-480, 0}, text, 64, kGold);
  engine::Text& label = b.Label("error.something_went_wrong", {900, 120}, {40, 0}, text, 40);
  label.bold = true;
  screenparts::Localize(label, "error.something_went_wrong");
  c.text = text;
  b.Finish();
  return &c;
}

}  // namespace

GameplayScreens BuildGameplayScreens(ui::UIController& ui, engine::World& world, const GameplayScreensOptions& options) {
  GameplayScreensOptions o = options;
  if (!o.gameSettings) o.gameSettings = world.Resolve<settings::GameSettings>();
  if (!o.dealSettings) o.dealSettings = world.Resolve<settings::SingleplayerDealSettings>();
  GameplayScreens s;
  s.hud = BuildHud(ui, world, o.theme);
  s.pause = BuildPause(ui, o);
  s.noMoves = BuildNoMoves(ui, o);
  s.autoSolve = BuildAutoSolve(ui, o);
  s.areYouSure = BuildAreYouSure(ui, o);
  s.somethingWentWrong = BuildSomethingWentWrong(ui, o);
  return s;
}

}  // namespace flow
