/*
 * Builds and fills the small block that names the opponent and the score to beat. The builder
 * creates the widgets in one of two layouts and stores pointers to them in the component; Init
 * then writes the opponent's data through those pointers. The Score overload resolves the person's
 * country to a flag sprite and hands over to the other overload, so both end in the same code.
 * Each widget is tested before use, so a display with some parts unset still fills the rest.
 */
#include "flow/versus/EnemyScoreDisplay.h"

#include "engine/resources/Resources.h"
#include "flow/leagues/Leaderboard.h"
#include "flow/leagues/LeaderboardManager.h"
#include "flow/screens/ScreenParts.h"

namespace flow {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

void EnemyScoreDisplay::Init(std::shared_ptr<engine::Sprite> countrySprite, const std::string& name, int result) {
  // Read before the move below, which leaves countrySprite null; testing it afterwards would hide
  // the frame around a valid flag.
  const bool flag = countrySprite != nullptr;
  if (_countryImage) _countryImage->SetSprite(std::move(countrySprite));
  if (flagFrame_) flagFrame_->SetActive(flag);
  if (_nameText) _nameText->SetText(name);
  if (_resultText) _resultText->SetText(std::to_string(result));
}

void EnemyScoreDisplay::Init(const Score& score) {
  std::shared_ptr<engine::Sprite> flag;
  const Country* country = LeaderboardManager::Instance().GetPeopleManager().GetCountry(score.GetPerson().CountryIndex);
  // The flag stays null when the country is unknown, names no sprite, or the world has no
  // resources; the name and result are still shown, without the frame.
  if (country && !country->Sprite.empty())
    if (auto* resources = world().Resolve<engine::Resources>()) flag = resources->LoadSprite(country->Sprite);
  Init(std::move(flag), score.GetPerson().Name, score.Result);
}

namespace {
constexpr Color kCaption{0.75f, 0.88f, 0.80f, 1};

engine::Image& Flag(ui::ScreenBuilder& b, GameObject& parent, Vec2 size, Vec2 at) {
  // A thin light frame, so a dark flag still stands out from the felt.
  engine::Image& frame = b.Picture(nullptr, size + Vec2{8, 8}, at, &parent);
  frame.color = Color{0.95f, 0.93f, 0.85f, 1};
  frame.gameObject().SetName("FlagFrame");
  // The flag is a child of the frame, so switching the frame off takes the flag with it, and the
  // builder can get the frame back as the flag's parent.
  engine::Image& flag = b.Picture(nullptr, size, {0, 0}, &frame.gameObject());
  flag.gameObject().SetName("Flag");
  return flag;
}
}  // namespace

EnemyScoreDisplay& BuildEnemyScoreDisplay(ui::ScreenBuilder& b, GameObject& parent, Vec2 position,
                                          EnemyScoreLayout layout) {
  GameObject* root = parent.CreateChild("EnemyScoreDisplay");
  root->rect().anchoredPosition = position;
  auto& d = root->AddComponent<EnemyScoreDisplay>();
  if (layout == EnemyScoreLayout::Card) {
    root->rect().sizeDelta = {640, 420};
    d._countryImage = &Flag(b, *root, {210, 140}, {0, 120});
    d.flagFrame_ = d._countryImage->gameObject().Parent();
    d._nameText = &b.Label("", {620, 80}, {0, -5}, root, 56);
    d._nameText->bold = true;
    engine::Text& caption = b.Label("game.score_to_beat", {620, 50}, {0, -85}, root, 34);
    caption.color = kCaption;
    screenparts::Localize(caption, "game.score_to_beat");
    d._resultText = &b.Label("0", {620, 90}, {0, -160}, root, 80);
    d._resultText->bold = true;
    d._resultText->color = b.Theme().title;
  } else {
    root->rect().sizeDelta = {300, 84};
    d._countryImage = &Flag(b, *root, {66, 44}, {-112, 0});
    d.flagFrame_ = d._countryImage->gameObject().Parent();
    d._nameText = &b.Label("", {210, 36}, {40, 20}, root, 28, engine::TextAnchor::MiddleLeft);
    d._nameText->bold = true;
    engine::Text& caption =
        b.Label("game.score_to_beat", {140, 30}, {5, -20}, root, 22, engine::TextAnchor::MiddleLeft);
    caption.color = kCaption;
    // Some languages say it at length: the caption shrinks rather than run into the score.
    caption.bestFit = true;
    caption.minSize = 12;
    caption.maxSize = 22;
    screenparts::Localize(caption, "game.score_to_beat");
    // With centred rectangles the caption spans -65 to 75 and the score 80 to 150, the bar's right
    // edge; widening either one makes them overlap.
    d._resultText = &b.Label("0", {70, 40}, {115, -18}, root, 34, engine::TextAnchor::MiddleRight);
    d._resultText->bold = true;
    d._resultText->color = b.Theme().title;
  }
  d._nameText->gameObject().SetName("Name");
  d._resultText->gameObject().SetName("Result");
  return d;
}

}  // namespace flow
