/*
 * Builds the shop as one row of three tiles, a timed gift and two power-up offers, and runs the
 * small behaviours around them. BuildShopScreen creates the objects and wires them together with
 * raw pointers, so the parts of the screen have to live equally long. A press on a buy button runs
 * UIPowerUpBuy::OnClick and hands its outcome to OfferStockLine::Answer, which shows either the
 * new stock or a refusal. Update counts the refusal down, then Refresh puts the stock back.
 */
#include "economy/screens/ShopScreen.h"

#include <string>

#include "economy/screens/OfferParts.h"
#include "engine/anim/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/framework/ScreenNames.h"
#include "ui/localization/Localization.h"

namespace economy {
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using ui::ScreenBuilder;

void ShopViewController::HandleBackButton() {
  if (_uiController) _uiController->ShowScreen(ui::ScreenNames::kMenu, ui::ShowCanvasMode::SingleAsync);
}

// OnEnable raises the flag, so the work is done once, on the first update after each showing.
// Without a scroll rect, which BuildShopScreen leaves unset, the flag is still cleared and
// Settled() becomes true.
void ShopViewController::Update() {
  if (!unsettled_) return;
  unsettled_ = false;
  if (_scrollRect) _scrollRect->StopMovement();
}

ui::ScreenTheme ShopTheme() { return ui::ScreenTheme::Table(); }

namespace {

constexpr Color kGold{1.0f, 0.85f, 0.38f, 1};
constexpr Vec2 kTileSize{500, 640};
constexpr float kTileSpacing = 560;

engine::Text& Localize(engine::Text& label, const std::string& key) {
  label.gameObject().AddComponent<ui::LocalizedText>(key);
  return label;
}

// Depends on the button's text being a child named "Label". Gives null when that child or its text
// is absent, so callers check before restyling it.
engine::Text* Caption(ui::UIButton& button) {
  GameObject* label = button.gameObject().FindChild("Label");
  return label ? label->GetComponent<engine::Text>() : nullptr;
}

// A picture scaled to fit a box, or a gold disc when the art is missing.
engine::Image& Art(ScreenBuilder& b, engine::World& world, const std::string& path, float box, Vec2 position,
                   GameObject* parent) {
  auto sprite = offerparts::LoadDesignPicture(world, path);
  engine::Image& img = b.Picture(sprite, {box, box}, position, parent);
  if (sprite) {
    Vec2 n = sprite->NativeSize();
    // One factor for both sides keeps the proportions: a 200 x 100 picture in a box of 72 gets s =
    // 0.36 and becomes 72 x 36. The inner max keeps a sprite of size zero from causing a division
    // by zero.
    const float s = box / std::max(1.0f, std::max(n.x, n.y));
    img.rect().sizeDelta = {n.x * s, n.y * s};
  } else {
    img.color = kGold;
  }
  return img;
}

engine::Image& Tile(ScreenBuilder& b, engine::World& world, GameObject* row, const char* name, float x,
                   const char* titleKey) {
  engine::Image& tile = b.Panel(kTileSize, {x, 0}, row);
  tile.gameObject().SetName(name);
  // The rounded look needs a renderer to make the sprite; without one the tile stays a plain
  // panel. Sliced drawing stretches the middle of the sprite and leaves its corners undistorted.
  if (auto* renderer = world.Resolve<engine::IRenderer>()) {
    tile.SetSprite(ScreenBuilder::RoundedSprite(*renderer, 36));
    tile.type = engine::Image::Type::Sliced;
  }
  engine::Text& title = b.Label(titleKey, {460, 70}, {0, 260}, &tile.gameObject(), 46);
  title.bold = true;
  title.color = kGold;
  title.gameObject().SetName("Title");
  Localize(title, titleKey);
  return tile;
}

// A buy button with a coin before its price.
ui::UIButton& PriceButton(ScreenBuilder& b, engine::World& world, GameObject& tile, std::function<void()> onClick) {
  ui::UIButton& buy = b.Button("0", {0, -225}, std::move(onClick), &tile, true, {360, 110});
  buy.gameObject().SetName("BuyButton");
  // The price moves 35 units right of centre and gets a narrower box, because the coin takes the
  // left side of the button.
  if (engine::Text* price = Caption(buy)) {
    price->gameObject().rect().sizeDelta = {220, 90};
    price->gameObject().rect().anchoredPosition = {35, 0};
    price->fontSize = price->maxSize = 50;
    price->SetLayoutDirty();
  }
  Art(b, world, "ui/rewards/gold", 72, {-95, 0}, &buy.gameObject()).gameObject().SetName("Coin");
  return buy;
}

// Builds one offer column and returns the offer; its stock line and buy button go into the
// matching fields of out. Any type other than Hint is built with the undo names and stored in the
// undo fields.
UIPowerUpBuy& Offer(ScreenBuilder& b, engine::World& world, GameObject* row, settings::PowerUp type, float x,
                    bool mostPopular, bool bestValue, ShopScreen& out) {
  const bool hint = type == settings::PowerUp::Hint;
  engine::Image& tile = Tile(b, world, row, hint ? "HintOffer" : "UndoOffer", x,
                             hint ? "powerup.hint_title" : "powerup.undo_title");
  GameObject& t = tile.gameObject();
  auto& offer = t.AddComponent<UIPowerUpBuy>();
  offer._type = type;
  offer._showMostPopularLabel = mostPopular;
  offer._showBestValueLabel = bestValue;

  engine::Image& pic = b.Picture(nullptr, {220, 220}, {0, 50}, &t);
  pic.gameObject().SetName("Picture");
  offer._image = &pic;
  // The offer sets its art to native size; the tile shows it enlarged.
  pic.preserveAspect = true;
  pic.rect().localScale = {2.6f, 2.6f};

  engine::Text& times = b.Label("\u00D7", {60, 80}, {-62, -105}, &t, 56);
  times.color = kGold;
  engine::Text& value = b.Label("0", {140, 90}, {40, -105}, &t, 70, engine::TextAnchor::MiddleLeft);
  value.bold = true;
  value.color = kGold;
  value.gameObject().SetName("Value");
  offer._valueText = &value;

  // Below the tile: the stock the offer adds to.
  engine::Text& stock = b.Label("", {460, 56}, {x, -kTileSize.y * 0.5f - 42}, row, 36);
  // The line is a child of the row, not of the tile, so it repeats the tile's x. It sits 42 units
  // below the tile's lower edge: -320 - 42 = -362.
  stock.bold = true;
  stock.color = kGold;
  stock.gameObject().SetName(hint ? "HintStock" : "UndoStock");
  auto& line = stock.gameObject().AddComponent<OfferStockLine>();
  line._offer = &offer;
  line._text = &stock;
  (hint ? out.hintStock : out.undoStock) = &line;

  UIPowerUpBuy* me = &offer;
  OfferStockLine* answer = &line;
  // The handler keeps raw pointers, so the offer and its line must outlive the button's last
  // press. OnClick finishes before Answer starts, so Answer reads the stock with the purchase
  // already in it.
  ui::UIButton& buy = PriceButton(b, world, t, [me, answer] { answer->Answer(me->OnClick()); });
  offer._priceText = Caption(buy);
  (hint ? out.hintBuyButton : out.undoBuyButton) = &buy.gameObject();

  // The ribbon across the top-right corner.
  GameObject* ribbon = t.CreateChild("Ribbon");
  ribbon->rect().sizeDelta = {300, 64};
  ribbon->rect().anchoredPosition = {130, 330};
  ribbon->rect().localRotation = -8;
  auto& band = ribbon->AddComponent<engine::Image>();
  // The band lies over a corner of the tile and is decoration only, so it takes no presses.
  band.raycastTarget = false;
  if (auto* renderer = world.Resolve<engine::IRenderer>()) {
    band.SetSprite(ScreenBuilder::RoundedSprite(*renderer, 20));
    band.type = engine::Image::Type::Sliced;
  }
  engine::Text& caption = b.Label("", {280, 54}, {0, 0}, ribbon, 34);
  caption.bold = true;
  caption.bestFit = true;
  caption.minSize = 20;
  caption.maxSize = 34;
  offer._labelImage = &band;
  offer._labelText = &caption;
  // Hidden at first; UIPowerUpBuy::Refresh turns this object on when one of the offer's two label
  // flags is set.
  ribbon->SetActive(false);
  return offer;
}

}  // namespace

// The result holds plain pointers into the built screen and owns nothing, so it must not be used
// after the screen is destroyed.
ShopScreen BuildShopScreen(ui::UIController& ui, engine::World& world, const ShopScreenOptions& options) {
  ShopScreen out;
  ScreenBuilder b(ui, ui::UILayer::Screens, ShopViewController::kCanvasName, ShopTheme());
  auto& c = b.AddController<ShopViewController>();
  c._uiController = &ui;
  out.shop = &c;

  offerparts::FeltAndTitle(b, "shop.title", {0, 420}, 80);

  // Three tiles in a row, scaled down together on narrower screens (tablets).
  GameObject* row = b.Root().CreateChild("Offers");
  row->rect().sizeDelta = {3 * kTileSpacing, kTileSize.y};
  row->rect().anchoredPosition = {0, -30};
  // The row is 3 x 560 = 1680 units wide, and 80 units of the canvas are kept free. A canvas of
  // 1920 gives 1840 / 1680, above 1, and the row keeps its size; one of 1440 gives 1360 / 1680, so
  // it shrinks to about 0.81 on both axes.
  const float fit = (world.CanvasSize().x - 80) / (3 * kTileSpacing);
  if (fit < 1) row->rect().localScale = {fit, fit};

  // The free gift.
  engine::Image& giftTile = Tile(b, world, row, "FreeGift", -kTileSpacing, "freegift.title");
  GameObject& g = giftTile.gameObject();
  auto& gift = g.AddComponent<FreeGiftView>();
  Art(b, world, "ui/rewards/gold", 200, {0, 70}, &g).gameObject().SetName("Picture");
  GameObject* valueGroup = g.CreateChild("Value");
  valueGroup->rect().sizeDelta = {300, 90};
  valueGroup->rect().anchoredPosition = {0, -95};
  engine::Text& plus = b.Label("0", {300, 90}, {0, 0}, valueGroup, 70);
  plus.bold = true;
  plus.color = kGold;
  gift._valueContainer = valueGroup;
  gift._valueText = &plus;
  FreeGiftView* giftPtr = &gift;
  ui::UIButton& claim = b.Button("freegift.claim", {0, -225}, [giftPtr] { giftPtr->OnClaimButtonClick(); }, &g,
                                 true, {360, 110});
  claim.gameObject().SetName("ClaimButton");
  if (engine::Text* cap = Caption(claim)) {
    Localize(*cap, "freegift.claim");
    cap->gameObject().rect().anchoredPosition = {30, 0};
    cap->gameObject().rect().sizeDelta = {260, 90};
  }
  // The play mark says an ad comes first.
  engine::Text& mark = b.Label("\u25B6", {60, 60}, {-130, 0}, &claim.gameObject(), 40);
  mark.color = Color::White();
  gift._claimButton = &claim.gameObject();
  out.claimButton = &claim.gameObject();
  // The countdown covers part of the claim button's area, which works because FreeGiftView shows
  // one or the other.
  GameObject* countdown = g.CreateChild("Countdown");
  countdown->rect().sizeDelta = {440, 200};
  countdown->rect().anchoredPosition = {0, -170};
  engine::Text& next = b.Label("freegift.next", {440, 60}, {0, 40}, countdown, 38);
  Localize(next, "freegift.next");
  engine::Text& time = b.Label("00:00", {440, 100}, {0, -40}, countdown, 76);
  time.bold = true;
  time.color = kGold;
  time.gameObject().SetName("Time");
  // The countdown group is what shows and hides; the label inside it only changes.
  gift._timeText = &time;
  gift._countdownGroup = countdown;
  out.freeGift = &gift;

  // The gift has the left place, hint the middle and undo the right, with 560 - 500 = 60 units
  // between tiles. Each offer is passed at most one ribbon flag, so the two ribbon texts do not
  // compete here.
  out.hintOffer = &Offer(b, world, row, settings::PowerUp::Hint, 0, false, options.hintBestValue, out);
  out.undoOffer = &Offer(b, world, row, settings::PowerUp::Undo, kTileSpacing, options.undoMostPopular, false, out);

  ShopViewController* me = &c;
  // Positions count from the canvas centre, so the left edge is minus half the width: -960 on a
  // canvas of 1920, which puts the button's centre at -760.
  const float left = -world.CanvasSize().x / 2;
  ui::UIButton& back = b.Button("common.back", {left + 200, -460}, [me] { me->HandleBackButton(); }, nullptr, false,
                                {300, 100});
  back.gameObject().SetName("BackButton");
  if (engine::Text* cap = Caption(back)) Localize(*cap, "common.back");
  out.backButton = &back.gameObject();

  if (options.goldView) b.Canvas().AddAttachedCanvas(*options.goldView);
  b.Finish();
  if (options.goldView) options.goldView->gameObject().SetAsLastSibling();
  return out;
}

// A refusal still on show when the screen was left must not greet the next visit, so its timer is
// cleared before the stock is drawn.
void OfferStockLine::OnEnable() {
  refusalLeft_ = 0;
  Refresh();
}

// Looks for the settings again on each call until they are found; until then, or without an offer,
// the line is blank.
void OfferStockLine::Refresh() {
  if (!_text) return;
  if (!_gameSettings) _gameSettings = world().Resolve<settings::GameSettings>();
  if (!_gameSettings || !_offer) {
    _text->SetText("");
    return;
  }
  const int stock = _offer->_type == settings::PowerUp::Hint ? _gameSettings->HintsLeft() : _gameSettings->UndoLeft();
  // A refusal tints the line, so the colour has to be restored along with the text.
  _text->color = kGold;
  _text->SetText(ui::Localization::TranslateFormat(kCountKey, {stock < 0 ? "\u221E" : std::to_string(stock)}));
}

// Only Bought and NotEnoughGold change the line; after the other outcomes it stays as it was.
void OfferStockLine::Answer(UIPowerUpBuy::Outcome outcome) {
  if (!_text) return;
  engine::TweenManager& tweens = world().Tweens();
  if (outcome == UIPowerUpBuy::Outcome::Bought) {
    refusalLeft_ = 0;
    Refresh();
    engine::RectTransform* r = &_text->rect();
    // A second purchase can come within the 0.4 s pulse. Ending the old pulse and resetting the
    // scale makes the new one start from normal size instead of a half-swollen one. This finds the
    // old tween through the target and property set on it below.
    tweens.KillTweens(r, engine::TweenProperty::Scale);
    r->localScale = {1, 1};
    tweens
        .Punch<engine::Vec2>([r] { return r->localScale; }, [r](engine::Vec2 v) { r->localScale = v; }, {0.25f, 0.25f},
                             0.4f, 6, 0.5f)
        .SetTarget(r, engine::TweenProperty::Scale);
  } else if (outcome == UIPowerUpBuy::Outcome::NotEnoughGold) {
    _text->color = engine::Color{1.0f, 0.55f, 0.45f, 1};
    _text->SetText(ui::Localization::Translate(kNotEnoughGoldKey));
    // Each new refusal starts the full 2.5 s again.
    refusalLeft_ = kRefusalSeconds;
  }
}

// Zero means no refusal is showing, so the stock is redrawn once, on the frame the timer runs out,
// and not on every frame.
void OfferStockLine::Update() {
  if (refusalLeft_ <= 0) return;
  refusalLeft_ -= world().Time().DeltaSeconds();
  if (refusalLeft_ <= 0) Refresh();
}

}  // namespace economy
