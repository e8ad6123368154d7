/*
 * Builds the leaderboard screen in code and connects it to its controller and state. The builder
 * creates the board, the strip, six rows, the banner, two king figures and the buttons, and hands
 * pointers to the parts that change later to the display or the controller. Clicks go straight to
 * the state's handlers, and the state also supplies the display's services. No standing is filled
 * in here: the rows hold placeholder texts until the display is given a result or a sample.
 */
#include "flow/leaderboard/LeaderboardScreen.h"

#include <string>

#include "economy/screens/OfferParts.h"
#include "engine/ui/CanvasGroup.h"
#include "flow/leaderboard/VsGameLeaderboardState.h"
#include "flow/screens/ResultViewControllers.h"
#include "flow/screens/ScreenParts.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/ScreenNames.h"

namespace flow {
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using ui::ScreenBuilder;
namespace names = ui::ScreenNames;

namespace {

constexpr Vec2 kBoardSize{1000, 760};
constexpr Vec2 kRowSize{920, 88};
// Rows 88 high at a step of 98 leave gaps of 10. Six of them take 5 * 98 + 88 = 578, which fits
// the 600 of kRowsArea; a change to one of these sizes has to keep that sum within it.
constexpr float kRowStep = 98;
constexpr Vec2 kRowsArea{940, 600};
constexpr float kRowsY = -60;
constexpr float kButtonsY = -465;
constexpr Color kStripColour{0.55f, 0.85f, 0.62f, 0.22f};

std::shared_ptr<engine::Sprite> Rounded(engine::World& world, float radius) {
  auto* renderer = world.Resolve<engine::IRenderer>();
  return renderer ? ScreenBuilder::RoundedSprite(*renderer, radius) : nullptr;
}

void RoundedImage(engine::World& world, engine::Image& img, float radius) {
  // Without a renderer there is no sprite and the image stays a plain rectangle. Sliced drawing
  // keeps the corners at their radius when one sprite is stretched over different sizes.
  if (auto sprite = Rounded(world, radius)) {
    img.SetSprite(sprite);
    img.type = engine::Image::Type::Sliced;
  }
}

RankingSlot& Row(ScreenBuilder& b, engine::World& world, GameObject& parent, int k, settings::GameSettings* settings) {
  GameObject* row = parent.CreateChild("Slot" + std::to_string(k));
  row->rect().sizeDelta = kRowSize;
  // Centres six rows on the parent: k = 0 lands at 245, k = 5 at -245. The 2.5 is half of the last
  // index and has to change with the number of rows.
  row->rect().anchoredPosition = {0, (2.5f - k) * kRowStep};
  auto& bg = row->AddComponent<engine::Image>();
  bg.raycastTarget = false;
  RoundedImage(world, bg, 22);
  auto& slot = row->AddComponent<RankingSlot>();
  slot._rect = &row->rect();
  slot._bgImage = &bg;
  // May be null; the slot then resolves the settings from its world when it is filled.
  slot._gameSettings = settings;
  engine::Text& rank = b.Label("0", {110, 70}, {-395, 0}, row, 46);
  rank.bold = true;
  rank.gameObject().SetName("Ranking");
  slot._rankingText = &rank;
  GameObject* flag = row->CreateChild("Flag");
  flag->rect().sizeDelta = {84, 56};
  flag->rect().anchoredPosition = {-290, 0};
  auto& flagImg = flag->AddComponent<engine::Image>();
  flagImg.raycastTarget = false;
  slot._countryImage = &flagImg;
  // The flag is 84 wide around -290 and ends at -248. This box starts at -242, so left-aligned
  // names begin just beside it.
  engine::Text& name = b.Label("", {470, 70}, {-7, 0}, row, 42, engine::TextAnchor::MiddleLeft);
  name.gameObject().SetName("Name");
  // A long name stays on one line and doesn't grow into the neighbouring rows.
  name.wrap = false;
  slot._nameText = &name;
  // Right-aligned, so the digits end at 395 whatever their number, just before the star's box,
  // which starts at 400.
  engine::Text& score = b.Label("0", {190, 70}, {300, 0}, row, 44, engine::TextAnchor::MiddleRight);
  score.bold = true;
  score.color = screenparts::kGold;
  score.gameObject().SetName("Score");
  slot._scoreText = &score;
  screenparts::Glyph(b, "\u2605", {50, 60}, {425, 2}, row, 36, screenparts::kGold);
  return slot;
}

// A figure beside the board playing its segment; the court card stands in without it.
GameObject* King(ScreenBuilder& b, engine::World& world, const char* name, const char* skin, Vec2 position) {
  auto animation = LoadCharacter(world, "king");
  // Both the animation and the requested skin have to be there; if either is missing the figure is
  // replaced by the card picture below.
  if (animation && animation->FindSkin(skin)) {
    GameObject* obj = b.Root().CreateChild(name);
    obj->rect().sizeDelta = {210, 262};
    obj->rect().anchoredPosition = position;
    auto& player = obj->AddComponent<engine::VectorAnimationPlayer>();
    player.raycastTarget = false;
    player.SetAnimation(animation);
    player.SetSkin(skin);
    player.Play(animation->Name(), true);
    ScreenBuilder::PopIn(obj->AddComponent<ui::UIElement>(), 0.1f);
    return obj;
  }
  engine::Image& img = b.Picture(screenparts::LoadPicture(world, "cards/pack_0/cards/Hearts/12"), {170, 243},
                                 position);
  img.gameObject().SetName(name);
  // Both figures fall back to the same card, so the tilt tells them apart: 6 for the cheering
  // skin, -6 for the other.
  img.gameObject().rect().localRotation = std::string(skin) == kCheerSkin ? 6.0f : -6.0f;
  // If the card picture is missing too, a light tile of the same size takes its place.
  if (!img.sprite) img.color = Color{0.9f, 0.9f, 0.85f, 1};
  ScreenBuilder::PopIn(img.gameObject().AddComponent<ui::UIElement>(), 0.1f);
  return &img.gameObject();
}

ui::UIButton& CaptionedButton(ScreenBuilder& b, const char* key, const char* glyph, Vec2 position, Vec2 size,
                              GameObject* parent, bool primary, std::function<void()> onClick) {
  ui::UIButton& button = b.Button(key, position, std::move(onClick), parent, primary, size);
  // The key serves as label, object name and translation key: "menu.shop" gives an object called
  // "menu.shopButton". Renaming a key therefore changes the name the object can be found by.
  button.gameObject().SetName(std::string(key) + "Button");
  engine::Text* caption = screenparts::ButtonCaption(button);
  screenparts::Localize(*caption, key);
  if (glyph) {
    // Makes room for the glyph on the left. For a 240x120 button the caption becomes 150x104 and
    // moves 30 to the right, while the glyph is centred at -70, 50 in from the left edge.
    caption->gameObject().rect().sizeDelta = {size.x - 90, size.y - 16};
    caption->gameObject().rect().anchoredPosition = {30, 0};
    caption->SetLayoutDirty();
    screenparts::Glyph(b, glyph, {70, 70}, {-size.x * 0.5f + 50, 0}, &button.gameObject(), 50, Color::White());
  }
  return button;
}

}  // namespace

VsGameLeaderboardViewController& BuildLeaderboardScreen(ui::UIController& ui, engine::World& world,
                                                        VsGameLeaderboardState& state,
                                                        settings::GameSettings* gameSettings) {
  ScreenBuilder b(ui, ui::UILayer::Screens, names::kVsGameLeaderboard, screenparts::Theme());
  auto& c = b.AddController<VsGameLeaderboardViewController>();
  // Controller and state point at each other, and the click handlers below keep a copy of the
  // state's pointer. The state therefore has to live as long as the screen can be clicked.
  c._state = &state;
  state._viewController = &c;
  VsGameLeaderboardState* s = &state;
  economy::offerparts::FeltAndTitle(b, "leaderboard.title", {0, 478}, 64);

  // The board: its header, and the rows over the strip, both clipped to the rows' area.
  GameObject* board = b.Root().CreateChild("Board");
  board->rect().sizeDelta = kBoardSize;
  board->rect().anchoredPosition = {0, 12};
  auto& boardBg = board->AddComponent<engine::Image>();
  boardBg.color = Color{0.02f, 0.10f, 0.06f, 0.92f};
  boardBg.raycastTarget = false;
  RoundedImage(world, boardBg, 30);
  ScreenBuilder::PopIn(board->AddComponent<ui::UIElement>());

  GameObject* area = board->CreateChild("Rows");
  area->rect().sizeDelta = kRowsArea;
  area->rect().anchoredPosition = {0, kRowsY};
  // The strip is far taller than the area and travels beyond it, so without the mask its bars
  // would show outside the board.
  area->AddComponent<engine::Mask>();

  GameObject* strip = area->CreateChild("Strip");
  strip->rect().sizeDelta = {kRowSize.x, kRowStep * 14};
  auto& stripGroup = strip->AddComponent<engine::CanvasGroup>();
  stripGroup.blocksRaycasts = false;
  for (int i = 0; i < 14; ++i) {
    GameObject* bar = strip->CreateChild("Bar");
    bar->rect().sizeDelta = kRowSize;
    // The bars use the size and step of the rows, so the strip looks like more rows rushing past.
    // The fourteen run from 637 down to -637.
    bar->rect().anchoredPosition = {0, (6.5f - i) * kRowStep};
    auto& img = bar->AddComponent<engine::Image>();
    img.color = kStripColour;
    img.raycastTarget = false;
    RoundedImage(world, img, 22);
  }
  auto& scrolling = strip->AddComponent<LeaderboardScrollingAnim>();
  scrolling._rect = &strip->rect();
  scrolling._canvasGroup = &stripGroup;
  // Nine steps each way, -882 to 882, a run of 1764 units. StartAnim takes these in this order for
  // a win and swapped for a loss.
  scrolling._startRectPosition = {0, -kRowStep * 9};
  scrolling._endRectPostion = {0, kRowStep * 9};
  // Hidden until StartAnim fades it in; otherwise its bars could show behind the rows at rest.
  stripGroup.alpha = 0;

  // What fades out while the player moves: the header and the rows.
  GameObject* content = board->CreateChild("Content");
  content->rect().Stretch();
  // The display fades this one group, so whatever is placed under Content disappears with the rows
  // during a jump. The strip is under Rows and stays visible.
  auto& contentGroup = content->AddComponent<engine::CanvasGroup>();
  contentGroup.blocksRaycasts = false;
  auto& display = content->AddComponent<LeaderboardDisplay>();
  GameObject* cup = content->CreateChild("Cup");
  cup->rect().sizeDelta = {90, 110};
  cup->rect().anchoredPosition = {-400, 300};
  auto& cupImg = cup->AddComponent<engine::Image>();
  cupImg.raycastTarget = false;
  engine::Text& league = b.Label("", {760, 90}, {40, 300}, content, 56);
  league.bold = true;
  league.color = screenparts::kGold;
  league.gameObject().SetName("LeagueName");
  GameObject* rows = content->CreateChild("Slots");
  rows->rect().sizeDelta = kRowsArea;
  // Same size and offset as the masked area, which keeps the rows over the window in which the
  // strip runs.
  rows->rect().anchoredPosition = {0, kRowsY};
  // The display fills _slots from top to bottom, so the rows must be added in this order.
  // SetRanking switches off those without an entry.
  for (int k = 0; k < 6; ++k) display._slots.push_back(&Row(b, world, *rows, k, gameSettings));
  // "Promoted!" over the board's top edge, outside the fading part.
  GameObject* banner = board->CreateChild("Promoted");
  banner->rect().sizeDelta = {460, 76};
  // Half of 760 is 380, the board's top edge, so half of the banner stands above it.
  banner->rect().anchoredPosition = {0, kBoardSize.y * 0.5f};
  auto& bannerBg = banner->AddComponent<engine::Image>();
  bannerBg.color = Color{0.93f, 0.55f, 0.12f, 1};
  bannerBg.raycastTarget = false;
  RoundedImage(world, bannerBg, 38);
  engine::Text& promoted = b.Label("leaderboard.promoted", {430, 66}, {0, 0}, banner, 48);
  promoted.bold = true;
  screenparts::Localize(promoted, "leaderboard.promoted");
  banner->SetActive(false);
  display._promotedBanner = banner;
  display._leagueNameText = &league;
  display._canvasGroup = &contentGroup;
  display._cupImage = &cupImg;
  display._scrollingAnim = &scrolling;
  // This overload only stores what it is given and draws nothing. The battle's result comes later
  // through the other Init.
  display.Init(LeaderboardDisplay::Setup{&c, &ui, gameSettings, state.Services()});
  c._leaderboardDisplay = &display;

  // Both figures share one spot left of the board: 210 wide around -625, they end at -520, and the
  // board begins at -500.
  c._winKing = King(b, world, "WinKing", kCheerSkin, {-625, -60});
  c._loseKing = King(b, world, "LoseKing", kSighSkin, {-625, -60});

  // Settings at the top right, taking clicks once the buttons are in.
  GameObject* top = b.Root().CreateChild("TopButtons");
  // Anchored to the top right corner, so the button keeps its distance from that corner when the
  // screen's shape changes.
  top->rect().SetAnchors({1, 1}, {1, 1});
  top->rect().sizeDelta = {120, 120};
  top->rect().anchoredPosition = {-90, -80};
  c._topButtons = &top->AddComponent<engine::CanvasGroup>();
  ui::UIButton& settingsButton =
      b.Button("Settings", {0, 0}, [s] { s->HandleSettingsButton(); }, top, false, {110, 110});
  settingsButton.gameObject().SetName("SettingsButton");
  if (engine::Text* caption = screenparts::ButtonCaption(settingsButton)) {
    caption->SetText("\u2699");
    caption->fontSize = caption->maxSize = 64;
  }

  // Home, shop and a new battle along the bottom.
  GameObject* other = b.Root().CreateChild("OtherButtons");
  other->rect().sizeDelta = {1200, 130};
  other->rect().anchoredPosition = {0, kButtonsY};
  c._otherButtons = &other->AddComponent<engine::CanvasGroup>();
  c._otherButtonsRect = &other->rect();
  // The three buttons are spaced by hand with gaps of 10: -670 to -450, -440 to -200 and -190 to
  // 170. Widening one means moving the others.
  CaptionedButton(b, "leaderboard.menu", "\u2302", {-560, 0}, {220, 120}, other, false,
                  [s] { s->HandleHomeButton(); });
  CaptionedButton(b, "menu.shop", "\u25C6", {-320, 0}, {240, 120}, other, false, [s] { s->HandleShopButton(); });
  ui::UIButton& play = CaptionedButton(b, "leaderboard.play", "\u25B6", {-10, 0}, {360, 120}, other, true,
                                       [s] { s->HandlePlayButton(); });
  c._playButton = &play.gameObject();

  // The claim: centred first, then aside to make room for the others.
  GameObject* claim = b.Root().CreateChild("ClaimButton");
  claim->rect().sizeDelta = {380, 130};
  // This is the place aside: 380 wide around 410, it starts at 220, 50 beyond the right end of the
  // play button.
  claim->rect().anchoredPosition = {410, kButtonsY};
  c._claimButton = &claim->AddComponent<engine::CanvasGroup>();
  c._claimButtonRect = &claim->rect();
  ui::UIButton& claimButton =
      b.Button("Claim", {0, 0}, [s] { s->HandleClaim3xButton(); }, claim, true, {380, 120});
  claimButton.gameObject().SetName("Claim3xButton");
  screenparts::Recolour(claimButton, Color{0.93f, 0.55f, 0.12f, 1});
  if (engine::Text* caption = screenparts::ButtonCaption(claimButton)) {
    caption->gameObject().rect().sizeDelta = {220, 44};
    // The caption moves to the lower part of the button, because the number and its star take the
    // upper part at 18.
    caption->gameObject().rect().anchoredPosition = {-40, -28};
    caption->fontSize = caption->maxSize = 30;
    caption->SetLayoutDirty();
    screenparts::Localize(*caption, "leaderboard.claim_x3");
  }
  engine::Text& value = b.Label("+0", {220, 60}, {-40, 18}, &claimButton.gameObject(), 52);
  value.bold = true;
  value.gameObject().SetName("Value");
  // The controller gets this text so that the "+0" can be replaced by the real amount.
  c._claimValueText = &value;
  screenparts::Glyph(b, "\u2605", {60, 60}, {100, 18}, &claimButton.gameObject(), 44, screenparts::kGold);
  screenparts::AdBadge(b, claimButton.gameObject());

  b.Finish();
  return c;
}

}  // namespace flow
