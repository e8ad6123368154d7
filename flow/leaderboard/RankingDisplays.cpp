/*
 * Refreshes the small standing displays and builds the pill that joins them on other screens. Both
 * Refresh methods ask the leaderboard manager anew and mark the world dirty after changing their
 * graphic. EnsureRankingView puts a RankingView on the canvas, hangs flag, nickname, rank and cup
 * under one button, and registers the canvas last. A click runs from that button to HandleClick,
 * which opens the identity popup through the UI controller.
 */
#include "flow/leaderboard/RankingDisplays.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Layout.h"
#include "flow/identity/IdViewController.h"
#include "flow/identity/IdentityDisplays.h"
#include "flow/leagues/LeaderboardManager.h"
#include "flow/screens/ScreenParts.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/ScreenNames.h"

namespace flow {
using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace names = ui::ScreenNames;

// Looks for the Text on its own object when _text is unset, so a refresh that comes before the
// builder has assigned the field still works. With no Text at all it leaves quietly.
void RankingDisplay::Refresh() {
  if (!_text) _text = gameObject().GetComponent<engine::Text>();
  if (!_text) return;
  LeaderboardManager& m = _manager ? *_manager : LeaderboardManager::Instance();
  // The board as the stored cups stand now (the same people while the league stays).
  const int cups = m.GetCups();
  // The returned board is dropped; the call is made for its effect on the manager, so it must come
  // before GetYourRanking. Rank 3 with 120 cups then reads "3.120".
  m.GetCurrentLeaderboard(m.GetCurrentLeague().Rank, cups);
  _text->SetText(Format(m.GetYourRanking(), cups));
  world().MarkDirty();
}

void LeagueCupDisplay::Refresh() {
  if (!_image) _image = gameObject().GetComponent<engine::Image>();
  if (!_image) return;
  LeaderboardManager& m = _manager ? *_manager : LeaderboardManager::Instance();
  shown_ = m.GetCurrentLeagueSprite();
  // An empty sprite name and a picture that does not load end the same way: no sprite, and the
  // image tinted gold instead of white.
  auto sprite = shown_.empty() ? nullptr : screenparts::LoadPicture(world(), shown_);
  _image->SetSprite(sprite);
  _image->color = sprite ? Color::White() : screenparts::kGold;
  world().MarkDirty();
}

void RankingView::HandleClick() {
  if (!_uiController) return;
  if (auto* id = _uiController->ShowExtraPopup<IdViewController>(names::kId, ui::ShowCanvasMode::SingleSync))
    id->Init(true);
}

// The search goes by canvas name, so a second call returns the first call's canvas and no second
// pill is built. Without a screens layer the search is skipped.
ui::UIAttachedCanvas& EnsureRankingView(ui::UIController& ui, engine::World& world) {
  if (ui::UIMasterCanvas* screens = ui.Layer(ui::UILayer::Screens))
    for (ui::UIAttachedCanvas* a : screens->AttachedCanvases())
      if (a->CanvasName() == names::kRankingView) return *a;

  auto& canvas = ui.CreateCanvas<ui::UIAttachedCanvas>(ui::UILayer::Screens, names::kRankingView);
  auto* view = &canvas.gameObject().AddComponent<RankingView>();
  view->_uiController = &ui;

  GameObject* pill = canvas.gameObject().CreateChild("Ranking");
  pill->rect().SetAnchors({0, 1}, {0, 1});
  pill->rect().sizeDelta = {460, 96};
  // Measured from the top-left corner. With a centred pivot the 460 wide pill spans x 25 to 485,
  // since 255 - 230 = 25, and its top edge lies 14 below the corner, since 62 - 48 = 14.
  pill->rect().anchoredPosition = {255, -62};
  auto& bg = pill->AddComponent<engine::Image>();
  bg.color = Color{0.02f, 0.10f, 0.06f, 0.85f};
  // Without a renderer the pill keeps its plain colour and no sprite.
  if (auto* renderer = world.Resolve<engine::IRenderer>()) {
    bg.SetSprite(ui::ScreenBuilder::RoundedSprite(*renderer, 48));
    bg.type = engine::Image::Type::Sliced;
  }
  pill->AddComponent<engine::Button>();
  auto& button = pill->AddComponent<ui::UIButton>();
  button.OnClickAnimation = ui::UIButton::OnClickAnimationType::Scale;
  // The raw pointer holds because the view sits on the canvas that also owns this button.
  button.OnClick += [view] { view->HandleClick(); };
  ui::ScreenBuilder::SlideIn(button, {0, 160});

  GameObject* flag = pill->CreateChild("Flag");
  flag->rect().sizeDelta = {78, 52};
  flag->rect().anchoredPosition = {-170, 0};
  auto& flagImg = flag->AddComponent<engine::Image>();
  // The flag, texts and cup all refuse raycasts, so a press on them reaches the pill's button.
  flagImg.raycastTarget = false;
  flag->AddComponent<IdDisplay>()._image = &flagImg;

  // The nickname runs as a marquee inside its clip when it is too long.
  GameObject* clip = pill->CreateChild("NameClip");
  clip->rect().sizeDelta = {230, 44};
  clip->rect().anchoredPosition = {0, 20};
  clip->AddComponent<engine::Mask>();
  auto& scrolling = clip->AddComponent<ScrollingNickname>();
  auto copy = [&](const char* name) {
    // Anchor and pivot both lie on the clip's left edge, so when the fitter widens the text to its
    // preferred size it grows to the right only.
    GameObject* o = clip->CreateChild(name);
    o->rect().SetAnchors({0, 0.5f}, {0, 0.5f});
    o->rect().pivot = {0, 0.5f};
    o->rect().sizeDelta = {230, 44};
    auto& t = o->AddComponent<engine::Text>("", 32.0f);
    t.bold = true;
    t.wrap = false;
    t.color = Color::White();
    t.alignment = engine::TextAnchor::MiddleLeft;
    t.raycastTarget = false;
    auto& fitter = o->AddComponent<engine::ContentSizeFitter>();
    fitter.horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    o->AddComponent<NicknameDisplay>()._text = &t;
    return std::pair{&t, &fitter};
  };
  auto [first, firstFitter] = copy("Nickname");
  auto [second, secondFitter] = copy("NicknameCopy");
  scrolling._first = first;
  scrolling._second = second;
  scrolling._firstFitter = firstFitter;
  scrolling._secondFitter = secondFitter;

  GameObject* rank = pill->CreateChild("RankCups");
  rank->rect().sizeDelta = {230, 40};
  rank->rect().anchoredPosition = {0, -22};
  // The starting text has the shape of Format's output and stands until a Refresh replaces it.
  auto& rankText = rank->AddComponent<engine::Text>("1.0", 32.0f);
  rankText.color = screenparts::kGold;
  rankText.alignment = engine::TextAnchor::MiddleLeft;
  rankText.raycastTarget = false;
  rank->AddComponent<RankingDisplay>()._text = &rankText;

  GameObject* cup = pill->CreateChild("Cup");
  cup->rect().sizeDelta = {70, 84};
  cup->rect().anchoredPosition = {180, 0};
  auto& cupImg = cup->AddComponent<engine::Image>();
  cupImg.raycastTarget = false;
  cupImg.preserveAspect = true;
  cup->AddComponent<LeagueCupDisplay>()._image = &cupImg;

  ui.Register(canvas);
  return canvas;
}

}  // namespace flow
