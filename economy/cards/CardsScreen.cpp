/*
 * Builds the card-design screen as one object tree and wires it to its controller.
 * BuildCardsScreen lays out the title, the tab buttons, the animated mask with its clip, the
 * counters and the back button, while MakeTab gives each tab a horizontal list with three pack
 * groups. No tile is made during the build: each view stores a builder (FaceTile, BackTile or
 * BackgroundTile, all resting on MakeTile) and calls it once per pack when the tab is first
 * refreshed. The builders share one Art object, which therefore has to live on after the build.
 * The views must be registered with the controller and prepared before a tab is shown.
 */
#include "economy/cards/CardsScreen.h"

#include <algorithm>
#include <string>

#include "economy/screens/OfferParts.h"
#include "economy/screens/ShopScreen.h"
#include "engine/anim2d/VectorAnimation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Selectable.h"
#include "ui/framework/FocusRing.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/ScreenNames.h"
#include "ui/localization/Localization.h"

namespace economy {
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using ui::ScreenBuilder;

namespace {

constexpr Color kGold{1.0f, 0.85f, 0.38f, 1};
constexpr Color kTileBody{0.04f, 0.16f, 0.11f, 1};
constexpr Vec2 kTileSize{330, 520};
constexpr float kTileSpacing = 36;
constexpr float kListHeight = 600;
constexpr float kMaskBase = 60;  // the mask's side at scale 1; 50 times that covers the screen

// The clip that follows the mask's scale, so the tab under it is revealed without being
// scaled itself.
class MaskClip : public engine::Component {
 public:
  GameObject* source = nullptr;
  Vec2 base{kMaskBase, kMaskBase};

 protected:
  void LateUpdate() override {
    if (!source) return;
    const Vec2 s = source->rect().localScale;
    // At scale 0.5 the clip is 30 by 30 units, at 50 it is 3000 by 3000. A scale below zero, as an
    // overshooting tween could give, counts as zero so that the size never turns negative.
    gameObject().rect().sizeDelta = {base.x * std::max(0.0f, s.x), base.y * std::max(0.0f, s.y)};
  }
};

// Keeps the selected tile in view for a player on keys or a pad.
class TileFocus : public engine::Component, public engine::ISelectHandler {
 public:
  CardsProductView* view = nullptr;
  CardProduct* tile = nullptr;
  // Selecting a tile only scrolls the list; it neither chooses nor buys the design. Both pointers
  // are filled in after the component is added, hence the null test.
  void OnSelect(engine::BaseEventData&) override {
    if (view && tile) view->BringIntoView(*tile);
  }
};

// The sprites that the tiles share. Without a renderer rounded, ring, thinRing and disc stay null,
// and the builders then fall back to plain rectangles. The world is held by reference, so it has
// to outlive every holder of this struct.
struct Art {
  engine::World& world;
  engine::IRenderer* renderer;
  std::shared_ptr<engine::Sprite> rounded, ring, thinRing, disc, hidden, coin;
  std::array<std::shared_ptr<engine::Sprite>, 3> ribbons;
};

// Raycasts are off so that a click on a decoration reaches the tile's button under it. With a null
// sprite the result is a plain coloured rectangle and sliced has no effect.
engine::Image& Quad(GameObject& parent, const char* name, Vec2 size, Vec2 pos, Color colour,
                    std::shared_ptr<engine::Sprite> sprite, bool sliced = false) {
  GameObject* obj = parent.CreateChild(name);
  obj->rect().sizeDelta = size;
  obj->rect().anchoredPosition = pos;
  auto& img = obj->AddComponent<engine::Image>();
  img.color = colour;
  img.raycastTarget = false;
  if (sprite) {
    img.SetSprite(std::move(sprite));
    if (sliced) img.type = engine::Image::Type::Sliced;
  }
  return img;
}

engine::Text& TextOn(GameObject& parent, const char* name, Vec2 size, Vec2 pos, float fontSize, Color colour) {
  GameObject* obj = parent.CreateChild(name);
  obj->rect().sizeDelta = size;
  obj->rect().anchoredPosition = pos;
  auto& t = obj->AddComponent<engine::Text>();
  t.fontSize = fontSize;
  t.maxSize = fontSize;
  // Best fit may shrink the text to half the asked size, but not under 14: size 44 can go down to
  // 22, while size 24 would stop at 14 instead of 12.
  t.minSize = std::max(14.0f, fontSize * 0.5f);
  t.bestFit = true;
  t.bold = true;
  t.color = colour;
  t.alignment = engine::TextAnchor::MiddleCenter;
  return t;
}

// The parts every tile shares: the body, the two frames, the ribbon, the buy strip and
// the check mark. The preview goes in between.
template <class T>
T& MakeTile(Art& art, GameObject& container, const Pack& pack) {
  GameObject* obj = container.CreateChild("Tile" + std::to_string(pack.ID()));
  obj->rect().sizeDelta = kTileSize;
  auto& body = obj->AddComponent<engine::Image>();
  body.color = kTileBody;
  if (art.rounded) {
    body.SetSprite(art.rounded);
    body.type = engine::Image::Type::Sliced;
  }
  obj->AddComponent<engine::Button>();
  auto& button = obj->AddComponent<ui::UIButton>();
  button.OnClickAnimation = ui::UIButton::OnClickAnimationType::Scale;
  button.OnClickAnimationScale.ScaleMultiplier = 0.94f;
  T& tile = obj->AddComponent<T>();
  T* me = &tile;
  // The handler keeps a plain pointer to the tile. That holds because the button and the tile
  // component sit on the same object and go away together.
  button.OnClick += [me] { me->HandleButton(); };

  // The frames are larger than the tile, so they show around its edge: 8 more units give a 4-unit
  // rim on each side, 12 more give 6.
  tile._frames[0] = &Quad(*obj, "FrameLocked", kTileSize + Vec2{8, 8}, {0, 0}, CardProduct::kFrameBlue, art.thinRing, true);
  tile._frames[1] = &Quad(*obj, "FrameUnlocked", kTileSize + Vec2{12, 12}, {0, 0}, CardProduct::kFrameBlue, art.ring, true);
  tile._dailyRewardHiddenSprite = art.hidden;

  // The strip along the bottom: the price (Normal) or the calendar day (DailyReward).
  GameObject* buy = obj->CreateChild("Buy");
  buy->rect().sizeDelta = {260, 76};
  // Centred 200 under the tile's middle and 76 high, the strip spans -238 to -162 and leaves 22
  // units to the tile's bottom edge at -260.
  buy->rect().anchoredPosition = {0, -200};
  auto& strip = buy->AddComponent<engine::Image>();
  strip.color = Color{0.20f, 0.66f, 0.34f, 1};
  strip.raycastTarget = false;
  if (art.rounded) {
    strip.SetSprite(art.rounded);
    strip.type = engine::Image::Type::Sliced;
  }
  tile._buyButton = buy;
  GameObject* price = buy->CreateChild("Price");
  price->rect().sizeDelta = {250, 70};
  // Without a coin picture a plain gold square takes its place, so the price keeps its marker and
  // its layout.
  engine::Image& coin = Quad(*price, "Coin", {56, 56}, {-70, 0}, art.coin ? Color::White() : kGold, art.coin);
  coin.preserveAspect = true;
  tile._priceText = &TextOn(*price, "Value", {150, 64}, {30, 0}, 44, Color::White());
  tile._priceTextContainer = price;
  GameObject* other = buy->CreateChild("Other");
  other->rect().sizeDelta = {250, 70};
  tile._otherText = &TextOn(*other, "Day", {240, 64}, {0, 0}, 38, Color::White());
  // Price and Other lie on the same spot of the strip. Each has its own container so that the tile
  // can show one and switch the other off as a whole.
  tile._otherTextContainer = other;

  // The ribbon over the top edge.
  tile._ribbons = art.ribbons;
  // The tile's top edge is at 260. A ribbon 58 high centred on 262 spans 233 to 291, so about half
  // of it stands out above the tile.
  engine::Image& ribbon = Quad(*obj, "Ribbon", {280, 58}, {0, 262}, Color{0.11f, 0.30f, 0.45f, 1}, art.rounded, true);
  tile._ribbon = &ribbon;
  tile._ribbonText = &TextOn(ribbon.gameObject(), "Caption", {264, 50}, {0, 0}, 32, CardProduct::kRibbonYellow);

  // The check mark of the design in use, on the top-right corner.
  engine::Image& mark = Quad(*obj, "Check", {84, 84}, {140, 226}, CardProduct::kFrameGreen, art.disc);
  TextOn(mark.gameObject(), "Tick", {70, 70}, {0, 0}, 56, Color{0.05f, 0.25f, 0.05f, 1});
  mark.gameObject().FindChild("Tick")->GetComponent<engine::Text>()->SetText("\u2713");
  tile._choosedMark = &mark.gameObject();
  mark.gameObject().SetActive(false);

  // In place of the preview while the design's files are on their way.
  engine::Image& loading = Quad(*obj, "Loading", {322, 330}, {0, 25}, kTileBody, art.rounded, true);
  engine::Text& loadingText = TextOn(loading.gameObject(), "Label", {280, 84}, {0, 0}, 36, kGold);
  loadingText.gameObject().AddComponent<ui::LocalizedText>("ui_design_loading");
  // This panel is a later sibling than the preview, which the builders insert at index 2, so it
  // covers the preview while it is switched on.
  tile._loadingLabel = &loading.gameObject();
  loading.gameObject().SetActive(false);

  if (art.ring) {
    GameObject* ringObj = obj->CreateChild("FocusRing");
    ringObj->rect().Stretch();
    // On a stretched rect sizeDelta is added to the parent's size: the ring becomes 358 by 548, 14
    // units out on each side and clear of both frames.
    ringObj->rect().sizeDelta = {28, 28};
    auto& outline = ringObj->AddComponent<engine::Image>();
    outline.SetSprite(art.ring);
    outline.type = engine::Image::Type::Sliced;
    outline.color = Color{1.0f, 0.80f, 0.20f, 1};
    outline.raycastTarget = false;
    ringObj->SetActive(false);
    // Added only when there is a ring sprite; without one the tile has neither the outline object
    // nor this component.
    obj->AddComponent<ui::FocusRing>().ring = ringObj;
  }
  return tile;
}

CardProduct& FaceTile(Art& art, GameObject& container, const Pack& pack) {
  auto& tile = MakeTile<CardFaceDisplay>(art, container, pack);
  GameObject* fan = tile.gameObject().CreateChild("Cards");
  fan->rect().sizeDelta = {300, 330};
  fan->rect().anchoredPosition = {0, 30};
  // MakeTile leaves the children in the order FrameLocked 0, FrameUnlocked 1, Buy 2, Ribbon 3,
  // Check 4, Loading 5. Index 2 puts the fan over the two frames and under all the rest. Adding a
  // child before Buy in MakeTile means changing this index in all three builders.
  fan->SetSiblingIndex(2);
  for (int i = 0; i < 4; ++i) {
    // Spreads four cards in an arc. For i = 0 to 3, x is -66, -22, 22, 66 and y is -11, 3, 3, -11,
    // so the outer cards hang lower; the rotation below runs 12, 4, -4, -12 degrees.
    engine::Image& card = Quad(*fan, "Card", {150, 212}, {-66.0f + 44.0f * i, 10.0f - std::abs(1.5f - i) * 14.0f},
                               Color::White(), nullptr);
    card.gameObject().rect().localRotation = 12.0f - 8.0f * i;
    card.preserveAspect = true;
    // The tile keeps exactly these four images; they have no sprite yet and stay white until the
    // tile gives them one.
    tile._cards[i] = &card;
  }
  return tile;
}

CardProduct& BackTile(Art& art, GameObject& container, const Pack& pack) {
  auto& tile = MakeTile<CardBackDisplay>(art, container, pack);
  GameObject* holder = tile.gameObject().CreateChild("Back");
  holder->rect().sizeDelta = {210, 300};
  holder->rect().anchoredPosition = {0, 30};
  holder->SetSiblingIndex(2);
  GameObject* anim = holder->CreateChild("Animation");
  anim->rect().sizeDelta = {210, 300};
  auto& player = anim->AddComponent<engine::VectorAnimationPlayer>();
  player.raycastTarget = false;
  player.preserveAspect = true;
  tile._animation = &player;
  // The still picture fills the same 210 by 300 area as the animation and comes after it, so it
  // lies on top when both are on.
  engine::Image& still = Quad(*holder, "Still", {210, 300}, {0, 0}, Color::White(), nullptr);
  still.preserveAspect = true;
  tile._still = &still;
  return tile;
}

CardProduct& BackgroundTile(Art& art, GameObject& container, const Pack& pack) {
  auto& tile = MakeTile<CardBackgroundDisplay>(art, container, pack);
  engine::Image& thumb = Quad(tile.gameObject(), "Thumbnail", {290, 300}, {0, 30}, Color::White(), nullptr);
  thumb.preserveAspect = true;
  // Quad appends its object as the last child. Left there, the thumbnail would cover the ribbon,
  // the check mark and the loading panel.
  thumb.gameObject().SetSiblingIndex(2);
  tile._thumbnail = &thumb;
  return tile;
}

// Builds one tab as root, Viewport, Content and three groups, then hands the view pointers to the
// parts it works with. The tile builder is only stored here; the groups stay empty until the
// view's first Refresh.
template <class View>
View& MakeTab(GameObject& clip, const char* name, Vec2 listSize, GameObject& counterParent,
              CardsProductView::TileTemplate tiles, const std::vector<int>& deckSequence, ui::UIController& ui) {
  GameObject* root = clip.CreateChild(name);
  root->rect().sizeDelta = listSize;
  auto& view = root->AddComponent<View>();
  view._uiController = &ui;
  view._template = std::move(tiles);
  view._deckSequence = deckSequence;

  GameObject* viewport = root->CreateChild("Viewport");
  viewport->rect().sizeDelta = listSize;
  auto& catcher = viewport->AddComponent<engine::Image>();  // drags start anywhere on the strip
  catcher.color = Color{0, 0, 0, 0};
  auto& scroll = viewport->AddComponent<engine::ScrollRect>();
  scroll.vertical = false;
  scroll.movementType = engine::ScrollRect::MovementType::Elastic;

  GameObject* content = viewport->CreateChild("Content");
  // Anchored to the middle of the viewport's left edge, so anchoredPosition.x is measured from
  // that edge. Refresh, UpdateInView and BringIntoView in the view all count on this.
  content->rect().anchorMin = content->rect().anchorMax = {0, 0.5f};
  content->rect().sizeDelta = {listSize.x, kTileSize.y};
  auto& grid = content->AddComponent<engine::HorizontalLayoutGroup>();
  // Groups stand 72 units apart, twice the 36 between tiles, which makes the three kinds of pack
  // readable as blocks.
  grid.spacing = kTileSpacing * 2;
  grid.padding.left = grid.padding.right = 44;
  auto& fit = content->AddComponent<engine::ContentSizeFitter>();
  fit.horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  // This order must match kOrder in CardsProductView::Spawn, which picks the container by the same
  // index. The names themselves only label the objects.
  static constexpr const char* kGroups[] = {"Normal", "DailyReward", "Premium"};
  for (int g = 0; g < 3; ++g) {
    GameObject* c = content->CreateChild(kGroups[g]);
    // A group starts with no width and its fitter widens it as tiles arrive; the fitter on Content
    // then does the same for the whole list.
    c->rect().sizeDelta = {0, kTileSize.y};
    auto& row = c->AddComponent<engine::HorizontalLayoutGroup>();
    row.spacing = kTileSpacing;
    auto& rowFit = c->AddComponent<engine::ContentSizeFitter>();
    rowFit.horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    view._productsContainers[g] = c;
  }
  scroll.content = content;
  view._content = root;
  // The viewport, not the list: its width decides which tiles count as in view and how far the
  // list may move.
  view._contentRect = viewport;
  view._grid = &grid;
  view._scroll = &scroll;

  // The counter hangs outside the clip, so the mask does not cut it. For the same reason hiding
  // the tab's root does not hide it, and the view switches it through _labelContent. The counters
  // of all three tabs share one place.
  GameObject* counter = counterParent.CreateChild(std::string(name) + "Counter");
  counter->rect().sizeDelta = {300, 80};
  engine::Text& text = TextOn(*counter, "Text", {300, 80}, {0, 0}, 48, kGold);
  view._labelContent = counter;
  view._labelStatusText = &text;
  return view;
}

}  // namespace

// The returned struct holds plain pointers into the built screen and owns nothing, so it is good
// only as long as the screen exists.
CardsScreen BuildCardsScreen(ui::UIController& ui, engine::World& world, const CardsScreenOptions& options) {
  CardsScreen out;
  ScreenBuilder b(ui, ui::UILayer::Screens, CardsViewController::kCanvasName, ShopTheme());
  auto& c = b.AddController<CardsViewController>();
  CardsViewController::Setup setup = options.setup;
  setup.uiController = &ui;
  c.Init(setup);
  out.controller = &c;
  const Vec2 canvas = world.CanvasSize();

  // Held by shared_ptr because the tile builders run after this function has returned and still
  // need the sprites.
  auto art = std::make_shared<Art>(Art{world, world.Resolve<engine::IRenderer>()});
  if (art->renderer) {
    art->rounded = ScreenBuilder::RoundedSprite(*art->renderer, 30);
    art->ring = ScreenBuilder::RoundedSprite(*art->renderer, 34, 10);
    art->thinRing = ScreenBuilder::RoundedSprite(*art->renderer, 32, 4);
    art->disc = ScreenBuilder::RoundedSprite(*art->renderer, 42);
  }
  art->hidden = offerparts::LoadDesignPicture(world, "ui/shop/hidden");
  art->coin = offerparts::LoadDesignPicture(world, "ui/rewards/gold");
  art->ribbons = {art->rounded, art->rounded, art->rounded};

  offerparts::FeltAndTitle(b, "cards.title", {0, 430}, 76);

  // The tabs.
  CardsViewController* me = &c;
  struct TabSpec {
    const char* key;
    std::function<void()> onClick;
    // Points at the field of the result that receives the finished button.
    GameObject** out;
  };
  const TabSpec specs[] = {{"cards.tab_faces", [me] { me->HandleCardFaceButton(); }, &out.facesButton},
                           {"cards.tab_backs", [me] { me->HandleCardBackButton(); }, &out.backsButton},
                           {"cards.tab_backgrounds", [me] { me->HandleCardBackgroundButton(); }, &out.backgroundsButton}};
  // Three tabs with 30-unit gaps, at most 380 wide. On a canvas 1920 wide the formula gives 543,
  // so 380 is used and the centres fall at -410, 0 and 410; on one 1200 wide each tab gets about
  // 303.
  const float tabWidth = std::min(380.0f, (canvas.x - 200) / 3 - 30);
  for (int i = 0; i < 3; ++i) {
    ui::UIButton& tab = b.Button(specs[i].key, {(i - 1) * (tabWidth + 30), 315}, specs[i].onClick, nullptr, i == 0,
                                 {tabWidth, 96});
    // Cuts the six characters of "cards.", so "cards.tab_faces" becomes the object name
    // "tab_facesTab". A key with a shorter prefix would lose part of its own name.
    tab.gameObject().SetName(std::string(specs[i].key).substr(6) + "Tab");
    if (GameObject* label = tab.gameObject().FindChild("Label"))
      if (auto* t = label->GetComponent<engine::Text>()) {
        t->bestFit = true;
        t->minSize = 20;
        t->maxSize = 42;
        label->AddComponent<ui::LocalizedText>(specs[i].key);
      }
    *specs[i].out = &tab.gameObject();
    // MarkTab pairs buttons and views by index, so this list has to keep the order faces, backs,
    // backgrounds that _views gets below.
    c._tabButtons.push_back(&tab.gameObject());
  }

  // The mask: its scale is what the tab switch animates; the clip follows it.
  GameObject* mask = b.Root().CreateChild("Mask");
  mask->rect().sizeDelta = {kMaskBase, kMaskBase};
  mask->rect().anchoredPosition = {0, -50};
  auto& maskImage = mask->AddComponent<engine::Image>();
  maskImage.color = Color{1, 1, 1, 0};
  maskImage.raycastTarget = false;
  // Closed at first: with scale 0 the clip has no area and nothing of the tabs shows until
  // ShowView opens the mask.
  mask->rect().localScale = {0, 0};
  c._maskToAnim = mask;
  c._maskImage = &maskImage;
  // Without a renderer the list stays empty, and ShowView then skips picking a shape.
  if (art->renderer)
    c._maskSprites = {art->rounded, art->disc, ScreenBuilder::RoundedSprite(*art->renderer, 12)};
  GameObject* clip = b.Root().CreateChild("TabClip");
  // The same centre as the mask. The two are siblings and MaskClip copies only the size, so a
  // change of position has to be made in both.
  clip->rect().anchoredPosition = {0, -50};
  clip->rect().sizeDelta = {0, 0};
  clip->AddComponent<engine::Mask>().showMaskGraphic = false;
  clip->AddComponent<MaskClip>().source = mask;

  GameObject* counters = b.Root().CreateChild("Counters");
  counters->rect().sizeDelta = {300, 80};
  counters->rect().anchoredPosition = {canvas.x / 2 - 200, -465};

  // A deck sequence from the options wins. Otherwise it is filled from the daily-reward packs of
  // the given manager, or of the world's when none was given; with neither it stays empty.
  std::vector<int> deck = options.deckSequence;
  if (deck.empty())
    if (auto* packs = setup.packsManager ? setup.packsManager : world.Resolve<PacksManager>())
      for (const Pack* p : packs->GetPacks(PackType::DailyReward)) deck.push_back(p->ID());

  const Vec2 listSize{canvas.x, kListHeight};
  // Binds a tile builder to the shared art. The copy of the pointer in each returned function
  // keeps the sprites alive for as long as a view holds its template.
  auto keep = [art](auto make) {
    return [art, make](GameObject& container, const Pack& pack) -> CardProduct& { return make(*art, container, pack); };
  };
  out.faces = &MakeTab<CardFaceView>(*clip, "CardFaceView", listSize, *counters, keep(FaceTile), deck, ui);
  out.backs = &MakeTab<CardBackView>(*clip, "CardBackView", listSize, *counters, keep(BackTile), deck, ui);
  out.backgrounds =
      &MakeTab<CardBackgroundView>(*clip, "CardBackgroundView", listSize, *counters, keep(BackgroundTile), deck, ui);
  c._views = {out.faces, out.backs, out.backgrounds};
  // Has to come after _views is filled, since it walks that list to set each view's Manager, from
  // which Refresh gets the catalogue and the settings.
  c.PrepareViews();

  // Wraps each builder so that its tiles also get a TileFocus, which needs the view that MakeTab
  // had not yet made when the builder was bound. Spawn runs a template only once, so the wrapping
  // must be done before the first Refresh.
  for (CardsProductView* view : std::initializer_list<CardsProductView*>{out.faces, out.backs, out.backgrounds}) {
    // Taken as a copy: if the new function called view->_template instead, it would call itself
    // without end.
    auto tmpl = view->_template;
    view->_template = [tmpl, view](GameObject& container, const Pack& pack) -> CardProduct& {
      CardProduct& tile = tmpl(container, pack);
      auto& focus = tile.gameObject().AddComponent<TileFocus>();
      focus.view = view;
      focus.tile = &tile;
      return tile;
    };
  }

  // The back button sits 200 units in from the left edge and the counters 200 in from the right,
  // at the same height: x is -760 and 760 on a canvas 1920 wide.
  const float left = -canvas.x / 2;
  ui::UIButton& back =
      b.Button("common.back", {left + 200, -465}, [me] { me->HandleBackButton(); }, nullptr, false, {300, 100});
  back.gameObject().SetName("BackButton");
  if (GameObject* label = back.gameObject().FindChild("Label")) label->AddComponent<ui::LocalizedText>("common.back");
  out.backButton = &back.gameObject();

  if (options.goldView) b.Canvas().AddAttachedCanvas(*options.goldView);
  b.Finish();
  // Moved to the end after Finish so that the gold display is drawn over the rest of its parent's
  // children.
  if (options.goldView) options.goldView->gameObject().SetAsLastSibling();
  return out;
}

}  // namespace economy
