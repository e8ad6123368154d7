/*
 * Builds the calendar popup, fills it from the manager's stored progress and pays out the claimed
 * row. Enabling the popup calls Fill, which picks the ten-day block, the tile states and the
 * buttons and remembers the row on offer. A claim press, direct or after a rewarded ad, asks the
 * manager again and leads to ClaimGift, which gives that remembered row, opens the details panel
 * and only then books the claim. The popup is not refilled after a claim: the details panel covers
 * it and its OnHide closes it. The builder at the end creates the widgets the controller merely
 * points to.
 */
#include "economy/daily/DailyRewardsScreen.h"

#include <algorithm>
#include <limits>

#include "economy/gold/Gold.h"
#include "economy/screens/OfferParts.h"
#include "engine/core/Log.h"
#include "services/ads/AdsManager.h"
#include "services/analytics/AnalyticsManager.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/localization/Localization.h"

namespace economy {
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using Type = DailyRewardManager::DailyRewardType;
using State = DailyRewardDisplay::State;
using ui::ScreenBuilder;

void DailyRewardsViewController::Init(const Setup& setup) {
  manager_ = setup.manager;
  uiController_ = setup.uiController;
  packs_ = setup.packs;
  settings_ = setup.gameSettings;
  showRewarded_ = setup.showRewarded;
  logWatchedAd_ = setup.logWatchedAd;
}

DailyRewardManager* DailyRewardsViewController::Manager() {
  if (!manager_) manager_ = &DailyRewardManager::Instance();
  return manager_;
}
PacksManager* DailyRewardsViewController::Packs() {
  if (!packs_) packs_ = world().Resolve<PacksManager>();
  return packs_;
}
settings::GameSettings* DailyRewardsViewController::Settings() {
  if (!settings_) settings_ = world().Resolve<settings::GameSettings>();
  return settings_;
}

void DailyRewardsViewController::OnEnable() {
  DailyRewardManager* m = Manager();
  Fill(m->DailyRewardDay(), m->CanClaim());
}

// For dailyRewardDay 34 in a table of 60 rows, day is 34, first is 30 and cycle is 1: the tiles
// stand for indexes 30 to 39 and the deck tile for index 59, captioned 60.
void DailyRewardsViewController::Fill(int dailyRewardDay, bool canClaim) {
  DailyRewardManager* m = Manager();
  const int count = m->DaysCount();
  if (count == 0) {
    engine::Log::Error("DailyRewardsViewController: no daily rewards table; nothing is offered");
    // Forgetting the row makes a later ClaimGift stop with an error instead of paying an old one.
    _currentData.reset();
    for (DailyRewardDisplay* tile : _rewardDisplays) tile->gameObject().SetActive(false);
    if (_rewardDeckDisplay) _rewardDeckDisplay->gameObject().SetActive(false);
    ShowButtons(false, false);
    return;
  }
  const int cycleDays = DailyRewardManager::kCycleDays;
  const int d = std::max(0, dailyRewardDay);
  // The remainder matters once the table is used up: stored day 60 of 60 shows the first block
  // again, though CanClaim no longer offers anything.
  const int day = d % count;
  // Works left to right, rounding down to a block before wrapping: 34 becomes 3, then 30. As
  // CheckShape demands a multiple of ten rows, a block does not run over the table's end.
  const int first = d / DailyRewardManager::kBlockDays * DailyRewardManager::kBlockDays % count;
  const int cycle = d / cycleDays;
  firstShown_ = first;
  // ClaimGift pays this row, so what is drawn and what is given come from the same Fill.
  _currentData = m->GetDailyRewardData(day);

  for (std::size_t i = 0; i < _rewardDisplays.size(); ++i) {
    DailyRewardDisplay* tile = _rewardDisplays[i];
    const int index = first + static_cast<int>(i);
    const std::optional<DailyRewardManager::DailyRewardData> row =
        index < count ? m->GetDailyRewardData(index) : std::nullopt;
    // The cycle's last day is shown by the deck tile only.
    const bool shown = row && index % cycleDays != cycleDays - 1;
    tile->gameObject().SetActive(shown);
    if (!shown) continue;
    tile->SetReward(m->GetSpriteForType(row->Type), row->Value);
    tile->SetDay(index + 1);
    // Equal to day but not claimable normally means today's reward was taken and the stored day
    // already points to the next one, so that tile is still Coming.
    tile->SetState(index < day ? State::Completed : index > day ? State::Coming : canClaim ? State::Current : State::Coming);
  }

  if (DailyRewardDeckDisplay* deck = _rewardDeckDisplay) {
    const int index = (cycle * cycleDays + cycleDays - 1) % count;
    deck->gameObject().SetActive(true);
    deck->SetDay(index + 1);
    const Pack* pack = nullptr;
    if (PacksManager* packs = Packs()) {
      const int at = m->GetPackIndexForDay(d);
      if (at >= 0 && at < packs->PackCount()) pack = packs->GetPack(at);
    }
    deck->SetDeck(pack ? pack->GetCardFront(rules::CardColor::Hearts, kDeckFrontRank) : nullptr,
                  pack ? pack->GetBackSprite() : nullptr);
    deck->SetState(index == day ? State::Current : index < day ? State::Completed : State::Coming);
  }
  // A pack cannot be given twice, so day 29 of a cycle, counted from 0, offers no doubled claim.
  ShowButtons(canClaim && _currentData.has_value(), day % cycleDays != cycleDays - 1);
}

// Claiming and leaving exclude each other: the close button and the come-back text appear just
// when the claim buttons do not. The claim button mirrors the doubled one: that sits at 240, so
// claim goes to -240, or to 0 when alone.
void DailyRewardsViewController::ShowButtons(bool canClaim, bool canDouble) {
  if (_buttonsContainer) _buttonsContainer->SetActive(canClaim);
  if (_claimx2Button) _claimx2Button->SetActive(canDouble);
  // Alone, the claim button takes the middle.
  if (_claimButton && _claimx2Button)
    _claimButton->rect().anchoredPosition.x = canDouble ? -_claimx2Button->rect().anchoredPosition.x : 0;
  if (_closeButton) _closeButton->SetActive(!canClaim);
  if (_comeBackText) _comeBackText->SetActive(!canClaim);
}

// "Waiting" keeps the stored day but draws it as claimable; "DeckDay" draws day index 29, where
// the deck tile is Current. Other names leave the popup as it is.
void DailyRewardsViewController::ShowGalleryPage(const std::string& page) {
  // Nothing is booked: a claim would ask the manager again.
  if (page == "Waiting") Fill(Manager()->DailyRewardDay(), true);
  if (page == "DeckDay") Fill(DailyRewardManager::kCycleDays - 1, true);
}

// Asks again instead of relying on the buttons, which show what was true at the last Fill.
void DailyRewardsViewController::HandleClaimButton() {
  if (!Manager()->CanClaim()) {
    engine::Log::Info("DailyRewardsViewController: nothing to claim; the press is ignored");
    return;
  }
  ClaimGift(1);
}

void DailyRewardsViewController::HandleClaim2xButton() {
  if (!Manager()->CanClaim()) {
    engine::Log::Info("DailyRewardsViewController: nothing to claim; the press is ignored");
    return;
  }
  // The ad can outlast the popup, so the callback holds a reference that is tested when it finally
  // runs.
  engine::Ref<DailyRewardsViewController> self(this);
  auto onSuccess = [self] {
    DailyRewardsViewController* me = self.get();
    if (!me) return;
    // The reward may have been taken while the ad ran: the ad then pays nothing.
    if (me->Manager()->CanClaim()) me->ClaimGift(2);
    // The ad was watched whether or not it paid, so it is logged either way.
    if (me->logWatchedAd_) {
      me->logWatchedAd_(settings::AdType::Rewarded, kAdPlace);
    } else {
      services::AnalyticsManager::LogWatchedAd(settings::AdType::Rewarded, kAdPlace);
    }
  };
  // The injected function takes precedence over the ad component. With neither, the press is
  // logged and nothing is booked, so the plain claim stays open to the player.
  if (showRewarded_) {
    showRewarded_(std::move(onSuccess));
  } else if (auto* ads = services::AdsManager::Instance()) {
    ads->ShowRewarded(std::move(onSuccess));
  } else {
    engine::Log::Warn("DailyRewardsViewController: no ad component; the reward cannot be doubled");
  }
}

void DailyRewardsViewController::HandleBackButton() {
  if (uiController_) uiController_->HidePopups();
}

void DailyRewardsViewController::OnBack() {
  // While a reward waits the popup has no way out but the claim: the menu would only
  // bring it back.
  if (_closeButton && _closeButton->ActiveInHierarchy()) HandleBackButton();
}

GameObject* DailyRewardsViewController::FirstSelected() const {
  if (_buttonsContainer && _buttonsContainer->ActiveSelf()) return _claimButton;
  return _closeButton;
}

// The checks that can refuse come before the first change, so a refusal leaves the day and date
// untouched and the same reward can be claimed later.
void DailyRewardsViewController::ClaimGift(int multiplier) {
  DailyRewardManager* m = Manager();
  if (!_currentData) {
    engine::Log::Error("DailyRewardsViewController: no row on offer; nothing is claimed");
    return;
  }
  const DailyRewardManager::DailyRewardData row = *_currentData;
  settings::GameSettings* gameSettings = Settings();
  if ((row.Type == Type::Hint || row.Type == Type::Undo) && !gameSettings) {
    engine::Log::Error("DailyRewardsViewController: no GameSettings; the reward is not claimed");
    return;
  }
  const int day = m->DailyRewardDay();
  // Must be worked out before OnClaimReward moves the day on: once day 29 is booked, day 30
  // belongs to the next cycle and may name another pack.
  const int packIndex = row.Type == Type::Deck ? m->GetPackIndexForDay(day) : -1;
  PacksManager* packs = Packs();
  const Pack* pack = packs && packIndex >= 0 && packIndex < packs->PackCount() ? packs->GetPack(packIndex) : nullptr;
  if (row.Type == Type::Deck && !pack) {
    engine::Log::Error("DailyRewardsViewController: pack " + std::to_string(packIndex) +
                       " is not in the catalogue; the reward is not claimed");
    return;
  }
  // At once: a second press before the popup closes finds nothing to press.
  if (_buttonsContainer) _buttonsContainer->SetActive(false);

  // Multiplied in 64 bits and then capped: 2000000000 doubled is 4000000000, which becomes
  // 2147483647 instead of overflowing an int. There is no lower cap, as CheckShape refuses values
  // under 1.
  const long long product = static_cast<long long>(row.Value) * multiplier;
  const int amount = static_cast<int>(std::min<long long>(product, std::numeric_limits<int>::max()));
  const auto label = [amount](const char* key) {
    return ui::Localization::Translate(key) + " +" + std::to_string(amount);
  };
  switch (row.Type) {
    case Type::Gold:
      Gold::Instance().Add(amount, true, kGoldAnimDelay);
      if (_dailyRewardDetails) _dailyRewardDetails->ShowSingle(m->GetSpriteForType(row.Type), label("ui_gold"));
      break;
    case Type::Hint:
      gameSettings->SetHintsLeft(Gold::SaturatingAdd(gameSettings->HintsLeft(), amount));
      if (_dailyRewardDetails) _dailyRewardDetails->ShowSingle(m->GetSpriteForType(row.Type), label("ui_hint"));
      break;
    case Type::Undo:
      gameSettings->SetUndoLeft(Gold::SaturatingAdd(gameSettings->UndoLeft(), amount));
      if (_dailyRewardDetails) _dailyRewardDetails->ShowSingle(m->GetSpriteForType(row.Type), label("ui_undo"));
      break;
    case Type::Deck:
      // The multiplier plays no part for a pack. packs is not null here, because a null catalogue
      // leaves pack null and was refused above.
      packs->SetPackUnlocked(packIndex, true);
      if (_dailyRewardDetails)
        _dailyRewardDetails->ShowDeck(pack->GetCardFront(rules::CardColor::Hearts, kDeckFrontRank),
                                      pack->GetBackSprite(), ui::Localization::Translate("ui_deck", ""));
      break;
  }
  // Booked after the reward is given. From here CanClaim is false for the rest of the day, which
  // is what stops an ad finishing late that day from paying again.
  m->OnClaimReward();
  if (row.Type == Type::Deck && onDeckUnlocked) onDeckUnlocked();
}

// ---- the popup ---------------------------------------------------------------------------

namespace {

constexpr Color kGold{1.0f, 0.85f, 0.38f, 1};
constexpr Color kTileBody{0.04f, 0.16f, 0.11f, 1};
constexpr Color kHeaderOpen{0.20f, 0.55f, 0.32f, 1};
constexpr Color kHeaderDone{0.10f, 0.26f, 0.18f, 1};
constexpr Vec2 kPanel{1340, 960};
constexpr Vec2 kTile{176, 236};
constexpr float kTileGap = 14;
// As tall as two day tiles and the gap between them: 236 + 14 + 236 = 486.
constexpr Vec2 kDeckTile{300, 486};
constexpr Vec2 kCard{160, 228};

struct Art {
  std::shared_ptr<engine::Sprite> rounded, ring;
};

// Takes no raycasts, so a picture laid over a button does not swallow its presses. Sprites with a
// border are sliced, which keeps rounded corners their size when the quad stretches.
engine::Image& Quad(GameObject& parent, const char* name, Vec2 size, Vec2 pos, Color colour,
                    const std::shared_ptr<engine::Sprite>& sprite) {
  GameObject* obj = parent.CreateChild(name);
  obj->rect().sizeDelta = size;
  obj->rect().anchoredPosition = pos;
  auto& img = obj->AddComponent<engine::Image>();
  img.color = colour;
  img.raycastTarget = false;
  if (sprite) {
    img.SetSprite(sprite);
    if (sprite->border.Any()) img.type = engine::Image::Type::Sliced;
  }
  return img;
}

engine::Text& TextOn(GameObject& parent, const char* name, Vec2 size, Vec2 pos, float fontSize, Color colour) {
  GameObject* obj = parent.CreateChild(name);
  obj->rect().sizeDelta = size;
  obj->rect().anchoredPosition = pos;
  auto& t = obj->AddComponent<engine::Text>();
  t.fontSize = t.maxSize = fontSize;
  // Best fit may shrink a long translation to 45 percent of the size asked for, but not below 14:
  // 72 can go down to 32.4.
  t.minSize = std::max(14.0f, fontSize * 0.45f);
  t.bestFit = true;
  t.bold = true;
  t.color = colour;
  t.alignment = engine::TextAnchor::MiddleCenter;
  t.raycastTarget = false;
  return t;
}

// Body, the two headers each with the day caption, and the highlight ring; what the
// tile shows goes into the returned content object.
template <class T>
T& Tile(const Art& art, GameObject& parent, const char* name, Vec2 size, Vec2 pos) {
  GameObject* obj = parent.CreateChild(name);
  obj->rect().sizeDelta = size;
  obj->rect().anchoredPosition = pos;
  T& tile = obj->AddComponent<T>();
  // SetState fades this object alone, so the frame, added to the tile itself further down, keeps
  // full strength.
  GameObject* content = obj->CreateChild("Content");
  content->rect().Stretch();
  tile._contentGroup = &content->AddComponent<engine::CanvasGroup>();
  Quad(*content, "Body", size, {0, 0}, kTileBody, art.rounded);
  const float headerH = size.y > 300 ? 64 : 50;
  const Vec2 headerSize{size.x - 12, headerH};
  const Vec2 headerPos{0, size.y / 2 - headerH / 2 - 6};
  engine::Image& open = Quad(*content, "Incomplete", headerSize, headerPos, kHeaderOpen, art.rounded);
  engine::Image& done = Quad(*content, "Complete", headerSize, headerPos, kHeaderDone, art.rounded);
  const float captionSize = size.y > 300 ? 40 : 32;
  tile._dayTexts.push_back(&TextOn(open.gameObject(), "Day", headerSize - Vec2{16, 8}, {0, 0}, captionSize, Color::White()));
  // Narrower and moved left to leave room for the tick: on a day tile the caption spans -72 to 36
  // and the tick 36 to 76.
  tile._dayTexts.push_back(
      &TextOn(done.gameObject(), "Day", headerSize - Vec2{56, 8}, {-18, 0}, captionSize, Color{0.75f, 0.82f, 0.76f, 1}));
  TextOn(done.gameObject(), "Tick", {40, 40}, {headerSize.x / 2 - 26, 0}, 34, kGold).SetText("\u2713");
  tile._incompleteHeaderContent = &open.gameObject();
  tile._completeHeaderContent = &done.gameObject();
  engine::Image& frame = Quad(*obj, "CurrentFrame", size + Vec2{20, 20}, {0, 0}, kGold, art.ring);
  tile._currentFrame = &frame.gameObject();
  return tile;
}

DailyRewardDisplay& DayTile(const Art& art, GameObject& parent, int i, Vec2 pos) {
  auto& tile = Tile<DailyRewardDisplay>(art, parent, ("Day" + std::to_string(i + 1)).c_str(), kTile, pos);
  GameObject* content = &tile._contentGroup->gameObject();
  engine::Image& icon = Quad(*content, "Icon", {96, 96}, {0, 6}, Color::White(), nullptr);
  icon.preserveAspect = true;
  tile._giftIcon = &icon;
  tile._valueText = &TextOn(*content, "Value", {kTile.x - 20, 50}, {0, -82}, 44, kGold);
  return tile;
}

DailyRewardDeckDisplay& DeckTile(const Art& art, GameObject& parent, Vec2 pos) {
  auto& tile = Tile<DailyRewardDeckDisplay>(art, parent, "DeckDay", kDeckTile, pos);
  GameObject* content = &tile._contentGroup->gameObject();
  engine::Image& back = Quad(*content, "Back", kCard, {-34, 8}, Color::White(), nullptr);
  back.preserveAspect = true;
  back.gameObject().rect().localRotation = 9;
  engine::Image& front = Quad(*content, "Front", kCard, {34, -4}, Color::White(), nullptr);
  front.preserveAspect = true;
  front.gameObject().rect().localRotation = -7;
  tile._back = &back;
  // The front takes the inherited icon slot because SetDeck writes there. _valueText stays null,
  // as a pack has no amount to show.
  tile._giftIcon = &front;
  engine::Text& caption = TextOn(*content, "Caption", {kDeckTile.x - 24, 70}, {0, -196}, 34, kGold);
  caption.gameObject().AddComponent<ui::LocalizedText>("ui_deck");
  return tile;
}

DailyRewardDetails& Details(const Art& art, GameObject& panel) {
  GameObject* obj = panel.CreateChild("Details");
  obj->rect().Stretch();
  // The component sits on the outer object because its OnEnable deactivates the content; placed on
  // the content it would switch itself off.
  auto& details = obj->AddComponent<DailyRewardDetails>();
  GameObject* content = obj->CreateChild("Content");
  content->rect().Stretch();
  details._content = &content->AddComponent<engine::CanvasGroup>();
  // Covers the calendar: the panel shows the reward alone.
  auto& shade = content->AddComponent<engine::Image>();
  shade.color = Color{0.05f, 0.19f, 0.13f, 1};
  if (art.rounded) {
    shade.SetSprite(art.rounded);
    shade.type = engine::Image::Type::Sliced;
  }
  engine::Image& single = Quad(*content, "Single", {288, 288}, {0, 70}, Color::White(), nullptr);
  single.preserveAspect = true;
  engine::Image& back = Quad(*content, "DeckBack", {252, 360}, {-70, 80}, Color::White(), nullptr);
  back.preserveAspect = true;
  back.gameObject().rect().localRotation = 9;
  engine::Image& face = Quad(*content, "DeckFace", {252, 360}, {70, 60}, Color::White(), nullptr);
  face.preserveAspect = true;
  face.gameObject().rect().localRotation = -7;
  details._singleRewardImage = &single;
  details._doubleRewardImageBack = &back;
  details._doubleRewardImageFace = &face;
  details._text = &TextOn(*content, "Text", {kPanel.x - 120, 110}, {0, -260}, 72, kGold);
  return details;
}

}  // namespace

DailyRewardsViewController& BuildDailyRewardsScreen(ui::UIController& ui, engine::World& world,
                                                    const DailyRewardsScreenOptions& options) {
  ScreenBuilder b(ui, ui::UILayer::Popups, DailyRewardsViewController::kCanvasName, ui::ScreenTheme::Table());
  auto& c = b.AddController<DailyRewardsViewController>();
  DailyRewardsViewController::Setup setup = options.setup;
  setup.uiController = &ui;
  c.Init(setup);
  DailyRewardsViewController* me = &c;

  Art art;
  if (auto* renderer = world.Resolve<engine::IRenderer>()) {
    art.rounded = ScreenBuilder::RoundedSprite(*renderer, 22);
    art.ring = ScreenBuilder::RoundedSprite(*renderer, 30, 8);
  }

  b.Backdrop();
  engine::Image& panel = b.Panel(kPanel);
  GameObject& p = panel.gameObject();
  engine::Text& title = b.Title("daily.title", &p);
  title.gameObject().AddComponent<ui::LocalizedText>("daily.title");

  // Two rows of five days on the left, the deck tile on the right.
  const float gridLeft = -kPanel.x / 2 + 30;
  for (int i = 0; i < DailyRewardManager::kBlockDays; ++i) {
    const int col = i % 5, row = i / 5;
    // For i = 7, col is 2 and row is 1: x is -640 + 88 + 2 * 190 = -172 and y is 170 - 250 = -80.
    const Vec2 pos{gridLeft + kTile.x / 2 + col * (kTile.x + kTileGap), 170 - row * (kTile.y + kTileGap)};
    // The order counts: Fill gives entry i the row first + i.
    c._rewardDisplays.push_back(&DayTile(art, p, i, pos));
  }
  const float gridRight = gridLeft + 5 * kTile.x + 4 * kTileGap;
  // gridRight is -640 + 880 + 56 = 296, so the deck tile is centred at 486 and ends at 636, inside
  // the panel edge at 670. The 45 is midway between the rows at 170 and -80.
  c._rewardDeckDisplay = &DeckTile(art, p, {gridRight + 40 + kDeckTile.x / 2, 45});

  GameObject* buttons = p.CreateChild("Buttons");
  buttons->rect().sizeDelta = {kPanel.x - 80, 130};
  buttons->rect().anchoredPosition = {0, -335};
  ui::UIButton& claim = b.Button("daily.claim", {-240, 0}, [me] { me->HandleClaimButton(); }, buttons, true, {440, 116});
  claim.gameObject().SetName("ClaimButton");
  ui::UIButton& twice = b.Button("daily.claim_x2", {240, 0}, [me] { me->HandleClaim2xButton(); }, buttons, false, {440, 116});
  twice.gameObject().SetName("Claim2xButton");
  for (ui::UIButton* button : {&claim, &twice})
    if (GameObject* label = button->gameObject().FindChild("Label"))
      label->AddComponent<ui::LocalizedText>(button == &claim ? "daily.claim" : "daily.claim_x2");
  // The ad mark on the doubled claim.
  if (GameObject* label = twice.gameObject().FindChild("Label")) {
    // Narrowed and moved right past the mark: the label spans -134 to 206, the mark -205 to -135.
    label->rect().sizeDelta = {340, 96};
    label->rect().anchoredPosition = {36, 0};
  }
  TextOn(twice.gameObject(), "AdMark", {70, 70}, {-170, 0}, 50, Color::White()).SetText("\u25B6");
  c._claimButton = &claim.gameObject();
  c._claimx2Button = &twice.gameObject();
  c._buttonsContainer = buttons;

  // Shares its space with the claim buttons, which works because ShowButtons shows one or the
  // other.
  engine::Text& comeBack = b.Label("daily.come_back", {kPanel.x - 140, 70}, {0, -285}, &p, 40);
  comeBack.gameObject().SetName("ComeBack");
  comeBack.gameObject().AddComponent<ui::LocalizedText>("daily.come_back");
  c._comeBackText = &comeBack.gameObject();
  ui::UIButton& close = b.Button("common.close", {0, -392}, [me] { me->HandleBackButton(); }, &p, false, {400, 100});
  close.gameObject().SetName("CloseButton");
  if (GameObject* label = close.gameObject().FindChild("Label")) label->AddComponent<ui::LocalizedText>("common.close");
  c._closeButton = &close.gameObject();

  // Built after the rest of the panel so that its shade lies on top of the calendar and the
  // buttons.
  DailyRewardDetails& details = Details(art, p);
  ui::UIController* controller = &ui;
  // Closes the popup about three seconds after the reward appears. The callback keeps the
  // controller pointer, so the UIController must outlive the screen.
  details.OnHide = [controller] { controller->HidePopups(); };
  c._dailyRewardDetails = &details;

  b.Finish();
  return c;
}

}  // namespace economy
