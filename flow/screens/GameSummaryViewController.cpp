/*
 * Shows the summary of a finished game, fills its cards and amounts, and passes the two collect
 * buttons on to a SummaryPayout. BuildGameSummaryScreen creates the objects once and wires them to
 * the controller. Each summary then goes through Init, which switches bonus cards and tiles on or
 * off, writes the texts, lays out what is visible and makes a new payout. The next action handed
 * to Init runs only after that payout has been claimed.
 */
#include "flow/screens/GameSummaryViewController.h"

#include <tuple>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "flow/statistics/SaturatingMath.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/ScreenNames.h"
#include "ui/localization/Localization.h"

namespace flow {

namespace {
std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }
void SetText(engine::Text* t, std::string s) {
  if (t) t->SetText(std::move(s));
}
}  // namespace

std::string FormatMinutesSeconds(int seconds) {
  if (seconds < 0) seconds = 0;
  // Minutes are taken modulo 60 and hours are not shown: 754 seconds gives 12:34, and 3661 gives
  // 01:01.
  return TwoDigits((seconds / 60) % 60) + ":" + TwoDigits(seconds % 60);
}

void FastWinCardUI::Init(int time, int gold) {
  SetText(_timeText, FormatMinutesSeconds(time));
  SetText(_goldText, std::to_string(gold));
}

void FirstWinDayCardUI::Init(int gold) { SetText(_goldText, std::to_string(gold)); }

void WinStreakCardUI::Init(int streak, int gold) {
  SetText(_streakText, ui::Localization::Translate("ui_game", "Win streak") + " " + std::to_string(streak));
  SetText(_goldText, std::to_string(gold));
}

engine::Color UISpecialCard::FrontColor(rules::SpecialCardType type) {
  switch (type) {
    case rules::SpecialCardType::Gold: return {0.95f, 0.75f, 0.2f, 1};
    case rules::SpecialCardType::Hint: return {0.3f, 0.7f, 0.95f, 1};
    case rules::SpecialCardType::Undo: return {0.6f, 0.45f, 0.9f, 1};
  }
  // Reached only by a value outside the three enumerators; it then looks like a covered card.
  return kBackColor;
}

namespace {
constexpr engine::Color kGoldColor{1.0f, 0.85f, 0.38f, 1};
// Gives null when there is no world or no resource service, which callers treat the same as
// missing art.
std::shared_ptr<engine::Sprite> Picture(const std::string& path) {
  engine::World* w = engine::World::Current();
  auto* resources = w ? w->Resolve<engine::Resources>() : nullptr;
  return resources ? resources->LoadSprite(path) : nullptr;
}
const char* FrontPath(rules::SpecialCardType type) {
  switch (type) {
    case rules::SpecialCardType::Gold: return "cards/special/front_gold";
    case rules::SpecialCardType::Hint: return "cards/special/front_hint";
    case rules::SpecialCardType::Undo: return "cards/special/front_undo";
  }
  return "cards/special/back";
}
void Localize(engine::Text& label, const char* key) { label.gameObject().AddComponent<ui::LocalizedText>(key); }
}  // namespace

void UISpecialCard::Init(const rules::SpecialCardData& card) {
  _showsFront = card.Found;
  // The special-card art when it is there; plain colours otherwise.
  auto sprite = Picture(card.Found ? FrontPath(card.Type) : "cards/special/back");
  if (_image) {
    _image->sprite = sprite;
    // White leaves the sprite's own colours unchanged. Without a sprite the colour alone has to
    // tell the card types apart.
    _image->color = sprite ? engine::Color::White() : card.Found ? FrontColor(card.Type) : kBackColor;
  }
  if (_text) {
    // A covered card hides its text, so its value is not given away. Gold shows the bare number,
    // while hints and undos get the prefix.
    _text->gameObject().SetActive(card.Found);
    if (card.Found)
      _text->SetText(std::string(card.Type == rules::SpecialCardType::Gold ? "" : kPrefix) + std::to_string(card.Value));
  }
}

// Searches once, on the first Init. Tiles assigned beforehand are kept as they are, so the
// container is searched only when the list is empty.
void GameSummaryViewController::CollectSpecialCards() {
  if (_collected) return;
  _collected = true;
  if (!_uiSpecialCards.empty() || !_cardsContainer) return;
  // Layout order is sibling order under the container.
  for (const auto& child : _cardsContainer->Children())
    if (auto* tile = child->GetComponent<UISpecialCard>()) _uiSpecialCards.push_back(tile);
}

// Centres the active children as one row, in sibling order. With a gap of 20 and widths of 260 and
// 200 the row is 480 wide and starts at -240, which puts the centres at -110 and 140.
void GameSummaryViewController::LayOutTiles() {
  if (!_cardsContainer) return;
  std::vector<engine::GameObject*> shown;
  float width = 0;
  for (const auto& child : _cardsContainer->Children())
    if (child->ActiveSelf()) {
      shown.push_back(child.get());
      width += child->rect().sizeDelta.x;
    }
  if (shown.empty()) return;
  // There is one gap fewer than tiles. The empty case has already returned, so the unsigned size
  // minus 1 cannot wrap.
  width += kTileGap * static_cast<float>(shown.size() - 1);
  float x = -width / 2;
  for (engine::GameObject* tile : shown) {
    const float w = tile->rect().sizeDelta.x;
    tile->rect().anchoredPosition.x = x + w / 2;
    x += w + kTileGap;
  }
}

// May be called again for a later summary: the visibility and texts set here are rewritten each
// time, and the old payout is replaced.
void GameSummaryViewController::Init(const PlayerResult& result, const GameSummaryData& summaryData,
                                     std::function<void()> nextViewAction) {
  _nextViewAction = std::move(nextViewAction);
  CollectSpecialCards();

  auto show = [](engine::Component* c, bool on) {
    if (c) c->gameObject().SetActive(on);
    return on;
  };
  bool anyBonus = false;
  if (show(_fastWinCardUI, summaryData.GoldForFastGame() > 0)) {
    _fastWinCardUI->Init(result.WholeSeconds(), summaryData.GoldForFastGame());
    anyBonus = true;
  }
  if (show(_firstWinDayCardUI, summaryData.GoldForFirstDayWin() > 0)) {
    _firstWinDayCardUI->Init(summaryData.GoldForFirstDayWin());
    anyBonus = true;
  }
  if (show(winStreakCardUI, summaryData.GoldForWinStreak() > 0)) {
    winStreakCardUI->Init(_gameSettings ? _gameSettings->WinStreak() : summaryData.WinStreak(),
                          summaryData.GoldForWinStreak());
    anyBonus = true;
  }

  const auto& cards = summaryData.SpecialCards();
  bool anyTile = false;
  // Goes over the tiles, not the cards, so that tiles left over from a summary with more cards are
  // hidden.
  for (std::size_t i = 0; i < _uiSpecialCards.size(); ++i) {
    if (show(_uiSpecialCards[i], i < cards.size())) {
      _uiSpecialCards[i]->Init(*cards[i]);
      anyTile = true;
    }
  }
  // Cards without a tile are only missing from the picture. What they gave is already in the
  // summary's figures and is paid all the same.
  if (cards.size() > _uiSpecialCards.size())
    engine::Log::Warn("GameSummary: " + std::to_string(cards.size()) + " special cards, only " +
                      std::to_string(_uiSpecialCards.size()) + " tiles");

  const int bonus = summaryData.GetTotalBonusGold();
  _totalGold = summaryData.GetTotalGold();
  SetText(_scoreText, std::to_string(summaryData.Score()));
  SetText(_totalText, std::to_string(summaryData.GoldForScore()));
  SetText(_bonusText, std::to_string(bonus));
  SetText(_collectGoldText, std::to_string(_totalGold));
  // Uses the same saturating product as the payout, so the amount on the button matches what a
  // watched ad pays.
  SetText(_collectX2GoldText, std::to_string(SaturatingMul(_totalGold, 2)));
  // Comes after the cards have been switched on or off, because only active children are measured
  // and placed.
  LayOutTiles();

  // A covered special card counts too: its tile is shown, so the "no cards" message stays hidden.
  const bool cardsShown = anyBonus || anyTile;
  if (_cardsContainer) _cardsContainer->SetActive(cardsShown);
  if (_noCardsContainer) _noCardsContainer->SetActive(!cardsShown);

  if (!_gameSettings) {
    engine::Log::Error("GameSummary has no settings; the summary cannot be paid");
    // Drops any earlier payout as well, so that the buttons do nothing instead of paying the
    // previous summary.
    _payout.reset();
    return;
  }
  // A new payout per summary: a late ad callback of the previous one finds it gone.
  _payout = std::make_unique<SummaryPayout>(summaryData, *_gameSettings, Services, [this] {
    if (_nextViewAction) _nextViewAction();
  });
}

void GameSummaryViewController::HandleNoThanksButton() {
  // Before the first Init there is no payout, and the press is ignored.
  if (_payout) _payout->HandleNoThanksButton();
}

void GameSummaryViewController::HandleExtraButton() {
  if (_payout) _payout->HandleExtraButton();
}

// Builds the object tree and fills in the controller's pointers. The "0" and "00:00" texts are
// placeholders until the summary Init writes the real ones.
GameSummaryViewController& BuildGameSummaryScreen(ui::UIController& ui, settings::GameSettings& settings,
                                                  SummaryServices services) {
  ui::ScreenBuilder b(ui, ui::UILayer::Screens, ui::ScreenNames::kGameSummary);
  b.Backdrop();
  auto& panel = b.Panel({1400, 900});
  engine::GameObject* p = &panel.gameObject();
  auto& c = b.AddController<GameSummaryViewController>();
  // This Init hands over the settings and services, and is a different one from the Init that
  // takes a summary. It has to come first, as the latter builds its payout from them.
  c.Init({&settings, std::move(services)});

  Localize(b.Title("Game summary", p), "summary.title");
  Localize(b.Label("Score", {300, 60}, {-400, 300}, p), "summary.score");
  c._scoreText = &b.Label("0", {300, 60}, {-400, 240}, p);
  Localize(b.Label("Gold", {300, 60}, {0, 300}, p), "result.gold");
  c._totalText = &b.Label("0", {300, 60}, {0, 240}, p);
  Localize(b.Label("Bonus", {300, 60}, {400, 300}, p), "summary.bonus");
  c._bonusText = &b.Label("0", {300, 60}, {400, 240}, p);

  engine::GameObject* cards = p->CreateChild("Cards");
  // The three bonus cards and two tiles take 3 * 260 + 2 * 200 = 1180 of the 1300 width, which
  // leaves 120 for the four gaps when all are shown.
  cards->rect().sizeDelta = {1300, 380};
  cards->rect().anchoredPosition = {0, 0};
  c._cardsContainer = cards;
  engine::GameObject* noCards = p->CreateChild("NoCards");
  noCards->rect().sizeDelta = {1300, 380};
  c._noCardsContainer = noCards;
  Localize(b.Label("No special cards found this time.", {1200, 80}, {0, 0}, noCards), "summary.no_special_cards");
  // Hidden until Init knows whether there is anything to show.
  noCards->SetActive(false);

  // The x given here is only a starting place, as LayOutTiles moves each visible card. The caption
  // is both the label's first text and its translation key; an empty one adds no label.
  auto bonusCard = [&](const char* name, float x, const char* caption) {
    auto& img = b.Picture(nullptr, {260, 340}, {x, 0}, cards);
    img.gameObject().SetName(name);
    img.color = b.Theme().secondary;
    if (*caption) Localize(b.Label(caption, {240, 60}, {0, 120}, &img.gameObject(), 30), caption);
    return &img.gameObject();
  };
  engine::GameObject* fast = bonusCard("FastWin", -520, "summary.fast_win");
  auto& fastUi = fast->AddComponent<FastWinCardUI>();
  fastUi._timeText = &b.Label("00:00", {240, 60}, {0, 20}, fast);
  fastUi._goldText = &b.Label("0", {240, 60}, {0, -100}, fast);
  c._fastWinCardUI = &fastUi;

  engine::GameObject* first = bonusCard("FirstWinDay", -240, "summary.first_win_day");
  auto& firstUi = first->AddComponent<FirstWinDayCardUI>();
  firstUi._goldText = &b.Label("0", {240, 60}, {0, -100}, first);
  c._firstWinDayCardUI = &firstUi;

  // Has no caption because WinStreakCardUI writes the translated words and the number together
  // into one text.
  engine::GameObject* streak = bonusCard("WinStreak", 40, "");
  auto& streakUi = streak->AddComponent<WinStreakCardUI>();
  streakUi._streakText = &b.Label("", {240, 60}, {0, 20}, streak, 30);
  streakUi._goldText = &b.Label("0", {240, 60}, {0, -100}, streak);
  c.winStreakCardUI = &streakUi;

  // These tiles are created after the bonus cards, so they follow them in the row. The controller
  // finds them later by their UISpecialCard component, so they need no pointer here.
  for (int i = 0; i < 2; ++i) {
    auto& img = b.Picture(nullptr, {200, 300}, {320.0f + 240.0f * i, 0}, cards);
    img.gameObject().SetName("SpecialCard" + std::to_string(i));
    auto& tile = img.gameObject().AddComponent<UISpecialCard>();
    tile._image = &img;
    // The value in the card's clear top band, above the art's emblem and caption.
    tile._text = &b.Label("", {180, 56}, {0, 108}, &img.gameObject(), 40);
    tile._text->bold = true;
    tile._text->color = engine::Color{0.35f, 0.22f, 0.05f, 1};
  }

  // Each button says what it pays, in gold under its caption.
  auto* self = &c;
  // The primary button is the doubled one and leads to the rewarded ad; the other pays the plain
  // total at once.
  for (auto [label, key, x, primary] : {std::tuple{"Collect", "summary.collect", -300.0f, false},
                                        std::tuple{"Collect x2", "summary.collect_x2", 300.0f, true}}) {
    auto& button = b.Button(label, {x, -330},
                            primary ? std::function<void()>([self] { self->HandleExtraButton(); })
                                    : std::function<void()>([self] { self->HandleNoThanksButton(); }),
                            p, primary, {440, 140});
    // The caption is looked up before the amount label is added, so the search cannot land on the
    // amount. It is then moved up to leave room below for the gold.
    if (auto* text = button.gameObject().GetComponentInChildren<engine::Text>(true)) {
      Localize(*text, key);
      text->gameObject().rect().sizeDelta = {410, 62};
      text->gameObject().rect().anchoredPosition = {0, 26};
    }
    engine::Text& gold = b.Label("0", {410, 50}, {0, -34}, &button.gameObject(), 40);
    gold.gameObject().SetName("Gold");
    gold.bold = true;
    gold.color = kGoldColor;
    (primary ? c._collectX2GoldText : c._collectGoldText) = &gold;
  }
  b.Finish();
  return c;
}

}  // namespace flow
