/*
 * Builds the main menu in code and runs it: presses go to the menu state, and a timer looks for a
 * waiting daily reward. BuildMenuScreens secures the gold panel, fills the menu canvas from the
 * back (table, title, card fan, buttons), attaches the gold and ranking panels, finishes the
 * canvas and then builds the play choice popup. Pictures that fail to load are replaced by a flat
 * colour or a symbol, except in the card fan, which just ends early. The button callbacks reach
 * the menu state through the controller's raw pointers, so the state and the UI controller must
 * outlive the menu.
 */
#include "flow/screens/MenuScreen.h"

#include <string>

#include "economy/daily/DailyRewardManager.h"
#include "economy/gold/GoldDisplay.h"
#include "economy/packs/PacksManager.h"
#include "flow/leaderboard/RankingDisplays.h"
#include "flow/screens/PlayChoiceScreen.h"
#include "flow/screens/ScreenParts.h"
#include "flow/states/MenuState.h"
#include "ui/framework/ScreenNames.h"

namespace flow {
namespace names = ui::ScreenNames;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using ui::ScreenBuilder;
using ui::UILayer;

// Without a menu state a press does nothing; the other four handlers keep the same rule.
void SingleplayerMenuViewController::HandlePlayButton() {
  if (_menuState) _menuState->HandleSingleplayerButton();
}
void SingleplayerMenuViewController::HandleCardsButton() {
  if (_menuState) _menuState->HandleCardsButton();
}
void SingleplayerMenuViewController::HandleTrophyButton() {
  if (_menuState) _menuState->HandleTrophyButton();
}
void SingleplayerMenuViewController::HandleShopButton() {
  if (_menuState) _menuState->HandleShopButton();
}
void SingleplayerMenuViewController::HandleOptionsButton() {
  if (_menuState) _menuState->HandleOptionsButton();
}

// Counts down and polls once the timer drops below zero. The timer is set back to the full
// interval instead of having it added, so one long frame causes one poll and not several: 0.01 s
// left and a 0.05 s frame give -0.04, a poll, then 1.0 again. OnEnable also sets the full
// interval, so the first poll comes about a second after the menu appears.
void SingleplayerMenuViewController::Update() {
  _timer -= world().Time().DeltaSeconds();
  if (_timer >= 0) return;
  _timer = kDailyRewardPollSeconds;
  PollDailyReward();
}

void SingleplayerMenuViewController::PollDailyReward() {
  if (!_uiController) return;
  // Never over a popup the player opened (play choice, options) nor over itself.
  ui::UIMasterCanvas* popups = _uiController->Layer(UILayer::Popups);
  // A popup layer in transition counts as busy even when its visible list is empty. Nothing is
  // queued here: the next poll simply tries again.
  if (!popups || !popups->Visible().empty() || popups->IsTransitioning()) return;
  // When canClaimDailyReward is set it replaces the manager completely, and Instance() is not
  // called.
  if (!(canClaimDailyReward ? canClaimDailyReward() : economy::DailyRewardManager::Instance().CanClaim())) return;
  _uiController->ShowPopup(names::kDailyRewards, ui::ShowCanvasMode::SingleSync);
}

namespace {

constexpr Color kGold{1.0f, 0.85f, 0.38f, 1};
constexpr Color kTileColour{0.05f, 0.20f, 0.14f, 0.92f};

// PackPath(2, "back/back") gives "cards/pack_2/back/back".
std::string PackPath(int pack, const std::string& rest) {
  return "cards/pack_" + std::to_string(pack) + "/" + rest;
}

// The table itself behind the menu: the chosen background, or plain felt.
void Table(ScreenBuilder& b, engine::World& world, int pack) {
  // Has to be the first part put on the root, because later siblings draw over earlier ones.
  GameObject* bg = b.Root().CreateChild("Table");
  bg->rect().Stretch();
  auto& img = bg->AddComponent<engine::Image>();
  // Pure decoration must not catch presses; the bands below switch this off too.
  img.raycastTarget = false;
  if (auto sprite = screenparts::LoadPicture(world, PackPath(pack, "background/bg"))) {
    img.SetSprite(sprite);
  } else {
    img.color = Color{0.09f, 0.40f, 0.22f, 1};
  }
  // Darker bands top and bottom frame the title and the button row.
  for (float y : {1.0f, 0.0f}) {
    // The loop value serves as both anchor and pivot: at 1 the band hangs 150 units down from the
    // top edge, at 0 it rises 270 units from the bottom edge. The anchors span the full width, so
    // a width of 0 in sizeDelta means exactly as wide as the canvas.
    GameObject* band = b.Root().CreateChild("Band");
    band->rect().SetAnchors({0, y}, {1, y});
    band->rect().pivot = {0.5f, y};
    band->rect().sizeDelta = {0, y > 0 ? 150.0f : 270.0f};
    auto& bi = band->AddComponent<engine::Image>();
    bi.color = Color{0.0f, 0.06f, 0.03f, 0.35f};
    bi.raycastTarget = false;
  }
}

// A fan of the four aces and a king over the play button.
void CardFan(ScreenBuilder& b, engine::World& world, int facePack) {
  // The number is the rank counted from 0, so 0 is an ace and 12 the king, which stands in the
  // middle of the fan.
  static const char* kCards[] = {"Clubs/0", "Diamonds/0", "Spades/12", "Hearts/0", "Spades/0"};
  GameObject* fan = b.Root().CreateChild("CardFan");
  fan->rect().sizeDelta = {0, 0};
  fan->rect().anchoredPosition = {0, 60};
  ScreenBuilder::PopIn(fan->AddComponent<ui::UIElement>(), 0.05f);
  for (int i = 0; i < 5; ++i) {
    auto sprite = screenparts::LoadPicture(world, PackPath(facePack, std::string("cards/") + kCards[i]));
    // Cards already placed stay: if the third picture is missing, the fan keeps two cards.
    if (!sprite) return;
    // Steps from the middle card, -2 to 2. The first card (k = -2) lands at x -184, y -28, turned
    // by 18 degrees; the middle one stays upright at 0, 0; the last mirrors the first at x 184,
    // turned by -18.
    const float k = static_cast<float>(i - 2);
    engine::Image& card = b.Picture(sprite, {150, 214}, {k * 92, -std::abs(k) * 14}, fan);
    card.rect().localRotation = -k * 9;
  }
}

// A tile of the bottom row: icon (picture or symbol) over caption.
ui::UIButton& MenuTile(ScreenBuilder& b, const char* key, float x, std::shared_ptr<engine::Sprite> icon,
                       const char* glyph, std::function<void()> onClick) {
  // Made with an empty caption and then named after the key, so "menu.shop" gives the object name
  // "menu.shopButton". The visible text comes from Localize below.
  ui::UIButton& tile = b.Button("", {x, -390}, std::move(onClick), nullptr, false, {250, 190});
  tile.gameObject().SetName(std::string(key) + "Button");
  if (auto* img = tile.gameObject().GetComponent<engine::Image>()) img->color = kTileColour;
  engine::Text* caption = screenparts::ButtonCaption(tile);
  caption->gameObject().rect().sizeDelta = {236, 44};
  caption->gameObject().rect().anchoredPosition = {0, -62};
  caption->fontSize = caption->maxSize = 34;
  // The font sizes are plain field writes, so the layout has to be marked dirty by hand.
  caption->SetLayoutDirty();
  screenparts::Localize(*caption, key);
  if (icon) {
    // Starts at zero size because the real size depends on the sprite. The longer side is scaled
    // to 110 and the proportions are kept: a 200 x 280 picture gets a scale of about 0.39 and ends
    // up near 79 x 110.
    engine::Image& pic = b.Picture(icon, {0, 0}, {0, 22}, &tile.gameObject());
    Vec2 n = icon->NativeSize();
    const float s = 110.0f / std::max(n.x, n.y);
    pic.rect().sizeDelta = {n.x * s, n.y * s};
  } else {
    // Used both when the caller passes no picture on purpose and when loading one failed.
    screenparts::Glyph(b, glyph, {140, 110}, {0, 22}, &tile.gameObject(), 88, kGold);
  }
  return tile;
}

}  // namespace

// A panel found by name on the screens layer is returned as it stands, with nothing rebuilt, so
// repeated calls share one panel.
ui::UIAttachedCanvas& EnsureGoldView(ui::UIController& ui, engine::World& world,
                                     const ui::ScreenTheme& theme) {
  if (ui::UIMasterCanvas* screens = ui.Layer(UILayer::Screens))
    for (ui::UIAttachedCanvas* a : screens->AttachedCanvases())
      if (a->CanvasName() == names::kGoldView) return *a;

  auto& gold = ui.CreateCanvas<ui::UIAttachedCanvas>(UILayer::Screens, names::kGoldView);
  GameObject* pill = gold.gameObject().CreateChild("Gold");
  // Both anchors sit in the top right corner, so the pill keeps its distance from that corner when
  // the canvas changes size.
  pill->rect().SetAnchors({1, 1}, {1, 1});
  pill->rect().sizeDelta = {330, 96};
  pill->rect().anchoredPosition = {-195, -62};
  auto& bg = pill->AddComponent<engine::Image>();
  bg.color = Color{0.02f, 0.10f, 0.06f, 0.85f};
  bg.raycastTarget = false;
  // The rounded sprite can only be made with a renderer; without one the pill stays a plain
  // rectangle. Sliced drawing stretches the middle and keeps the corners in shape.
  if (auto* renderer = world.Resolve<engine::IRenderer>()) {
    bg.SetSprite(ScreenBuilder::RoundedSprite(*renderer, 48));
    bg.type = engine::Image::Type::Sliced;
  }
  ScreenBuilder::SlideIn(pill->AddComponent<ui::UIElement>(), {0, 160});

  GameObject* coin = pill->CreateChild("Coin");
  coin->rect().sizeDelta = {104, 104};
  coin->rect().anchoredPosition = {-125, 2};
  auto& coinImg = coin->AddComponent<engine::Image>();
  coinImg.raycastTarget = false;
  if (auto sprite = screenparts::LoadPicture(world, "ui/rewards/gold")) {
    coinImg.SetSprite(sprite);
  } else {
    coinImg.color = kGold;
  }

  GameObject* amount = pill->CreateChild("Amount");
  amount->rect().sizeDelta = {210, 80};
  amount->rect().anchoredPosition = {45, 0};
  auto& text = amount->AddComponent<engine::Text>("0", 50.0f);
  text.bold = true;
  text.color = kGold;
  text.alignment = engine::TextAnchor::MiddleCenter;
  text.bestFit = true;
  text.minSize = 24;
  text.maxSize = 50;
  // GoldDisplay takes over this text; the "0" above is only what it starts with.
  amount->AddComponent<economy::GoldDisplay>().SetText(&text);
  (void)theme;
  // This canvas is made without a ScreenBuilder, so it is registered by hand once its children
  // exist.
  ui.Register(gold);
  return gold;
}

MenuScreens BuildMenuScreens(ui::UIController& ui, engine::World& world, MenuState& menuState,
                             const MenuScreensOptions& options) {
  const ui::ScreenTheme theme = screenparts::Theme();
  MenuScreens m;
  // Needed before the menu canvas is finished, since that canvas lists the panel as attached.
  m.goldView = &EnsureGoldView(ui, world, theme);

  ScreenBuilder b(ui, UILayer::Screens, names::kMenu, theme);
  auto& c = b.AddController<SingleplayerMenuViewController>();
  c.Init({&menuState, &ui});
  // The callbacks run long after this function has returned, so they capture this pointer by
  // value.
  auto* me = &c;
  // Each option is resolved to a pack number here, and the picture paths use that result rather
  // than the raw option.
  const int facePack = economy::PacksManager::ResolveIndex(world, settings::PackPart::Front, options.cardFacePack);
  const int backPack = economy::PacksManager::ResolveIndex(world, settings::PackPart::Back, options.cardBackPack);
  Table(b, world, economy::PacksManager::ResolveIndex(world, settings::PackPart::Background, options.backgroundPack));

  // Title with the four suits under it.
  engine::Text& title = b.Label("menu.title", {1000, 110}, {0, 392}, nullptr, 80);
  title.bold = true;
  title.color = kGold;
  title.gameObject().SetName("Title");
  screenparts::Localize(title, "menu.title");
  ScreenBuilder::SlideIn(title.gameObject().AddComponent<ui::UIElement>(), {0, 200});
  // Black and red suits alternate, which lets the loop below colour the odd ones red. Their x
  // positions come out as -120, -40, 40 and 120, centred on the title.
  static const char* kSuits[] = {"\u2660", "\u2665", "\u2663", "\u2666"};
  GameObject* suits = b.Root().CreateChild("Suits");
  suits->rect().sizeDelta = {400, 60};
  suits->rect().anchoredPosition = {0, 318};
  ScreenBuilder::SlideIn(suits->AddComponent<ui::UIElement>(), {0, 200}, 0.05f);
  for (int i = 0; i < 4; ++i) {
    const Color colour = i % 2 ? Color{0.93f, 0.30f, 0.30f, 1} : Color{0.96f, 0.97f, 0.95f, 1};
    screenparts::Glyph(b, kSuits[i], {70, 60}, {(i - 1.5f) * 80, 0}, suits, 50, colour);
  }

  CardFan(b, world, facePack);

  ui::UIButton& play =
      b.Button("menu.play", {0, -175}, [me] { me->HandlePlayButton(); }, nullptr, true, {600, 150});
  play.gameObject().SetName("PlayButton");
  if (engine::Text* caption = screenparts::ButtonCaption(play)) {
    caption->fontSize = caption->maxSize = 64;
    // Moved right to balance the play symbol placed at the left of the button.
    caption->gameObject().rect().anchoredPosition = {30, 0};
    caption->SetLayoutDirty();
    screenparts::Localize(*caption, "menu.play");
  }
  screenparts::Glyph(b, "\u25B6", {90, 90}, {-200, 0}, &play.gameObject(), 60, Color::White());

  // Tiles are 250 wide and 280 apart, which leaves a gap of 30. The cards tile shows the chosen
  // card back; trophies and options pass no picture and always show their symbol.
  MenuTile(b, "menu.cards", -420, screenparts::LoadPicture(world, PackPath(backPack, "back/back")), "\u2660",
           [me] { me->HandleCardsButton(); });
  MenuTile(b, "menu.trophies", -140, nullptr, "\u2605", [me] { me->HandleTrophyButton(); });
  MenuTile(b, "menu.shop", 140, screenparts::LoadPicture(world, "ui/rewards/pack"), "\u25C6",
           [me] { me->HandleShopButton(); });
  MenuTile(b, "menu.options", 420, nullptr, "\u2699", [me] { me->HandleOptionsButton(); });

  b.Canvas().AddAttachedCanvas(*m.goldView);
  ui::UIAttachedCanvas& ranking = EnsureRankingView(ui, world);
  b.Canvas().AddAttachedCanvas(ranking);
  b.Finish();
  // Side panels draw over the full-screen menu, whichever was declared first.
  m.goldView->gameObject().SetAsLastSibling();
  // Moved after the gold panel, so the ranking panel ends up in front of both it and the menu.
  ranking.gameObject().SetAsLastSibling();
  m.menu = &c;
  m.playChoice = &BuildPlayChoiceScreen(ui, world, theme);
  return m;
}

}  // namespace flow
