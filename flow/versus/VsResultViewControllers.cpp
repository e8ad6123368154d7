/*
 * Builds the three versus result screens from one template and fills them in. Each build function
 * passes a Look with the texts, character and colour that differ, and BuildResult lays out the
 * panel, character, scores and cups and stores the changing parts on the controller. Later Init
 * writes the figures through those pointers, and enabling the screen restarts the character. The
 * defeat screen adds a notice that takes the place of the scores.
 */
#include "flow/versus/VsResultViewControllers.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "flow/screens/ScreenParts.h"

namespace flow {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Each text is optional, so a controller whose parts were not built skips them. The cups arrive as
// finished text because the sign depends on the outcome.
void VsResultViewController::SetFigures(int enemyScore, int youScore, const std::string& cups) {
  if (_enemyScoreText) _enemyScoreText->SetText(std::to_string(enemyScore));
  if (_youScoreText) _youScoreText->SetText(std::to_string(youScore));
  if (_crownGiftText) _crownGiftText->SetText(cups);
}

void VsResultViewController::OnEnable() {
  // The character's loop starts again with each result.
  if (_person.Player && _person.Player->Animation()) {
    if (!_person.Skins.empty()) _person.Player->SetSkin(_person.Skins.front());
    _person.Player->Play(_person.Player->Animation()->Name(), true);
  }
}

void VsLoseViewController::Init(int enemyScore, int youScore, int crowns, bool isNoMoves) {
  SetFigures(enemyScore, youScore, CupsText(crowns, false));
  // Both groups are set on every call because the screen is reused: a no-moves defeat followed by
  // one given up must bring the scores back.
  if (_scoreContent) _scoreContent->SetActive(!isNoMoves);
  if (_noMovesContent) _noMovesContent->SetActive(isNoMoves);
}

namespace {

constexpr Color kCaption{0.82f, 0.92f, 0.86f, 1};

// A caption on the left of a row and its figure on the right.
engine::Text& Row(ui::ScreenBuilder& b, GameObject& parent, const char* key, float y, Color valueColor) {
  engine::Text& caption = b.Label(key, {360, 80}, {-110, y}, &parent, 0, engine::TextAnchor::MiddleLeft);
  caption.color = kCaption;
  screenparts::Localize(caption, key);
  engine::Text& value = b.Label("0", {260, 80}, {250, y}, &parent, 52, engine::TextAnchor::MiddleRight);
  value.bold = true;
  value.color = valueColor;
  return value;
}

// Uses the animated character only if it loads and has the wanted skin; otherwise logs a warning
// and puts a tilted card in its place. Object is set either way, but Player only for the
// animation, which is how OnEnable tells them apart.
ResultPerson Character(ui::ScreenBuilder& b, engine::World& world, GameObject& panel, const char* name,
                       const char* skin, const char* standIn) {
  ResultPerson person;
  person.Skins = {skin};
  auto animation = LoadCharacter(world, name);
  if (animation && animation->FindSkin(skin)) {
    GameObject* obj = panel.CreateChild("Person");
    obj->rect().sizeDelta = {340, 425};
    obj->rect().anchoredPosition = {-420, -10};
    auto& player = obj->AddComponent<engine::VectorAnimationPlayer>();
    player.raycastTarget = false;
    player.SetAnimation(animation);
    player.SetSkin(skin);
    person.Object = obj;
    person.Player = &player;
    return person;
  }
  engine::Log::Warn(std::string("Versus result: character \"") + name + "\" cannot play \"" + skin +
                    "\"; its card stands in");
  engine::Image& img = b.Picture(screenparts::LoadPicture(world, standIn), {260, 372}, {-430, 0}, &panel);
  img.gameObject().SetName("Person");
  img.gameObject().rect().localRotation = 4.0f;
  person.Object = &img.gameObject();
  return person;
}

// What differs between the endings. The build functions fill it by position, so the order of the
// fields matters: most are plain strings, and a swap would still compile.
struct Look {
  const char* canvas;
  const char* titleKey;
  const char* character;
  const char* skin;
  const char* standIn;
  Color ribbon;
};

// Builds one result screen for controller type C. The optional extra step gets the controller as
// its own type, so it can set fields the base class lacks, and runs after the common parts exist
// but before Finish.
template <class C>
C& BuildResult(ui::UIController& ui, engine::World& world, const ui::ScreenTheme& theme, const Look& look,
               const std::function<void(ui::ScreenBuilder&, GameObject&, C&)>& extra = nullptr) {
  ui::ScreenBuilder b(ui, ui::UILayer::Screens, look.canvas, theme);
  b.Backdrop();
  GameObject& panel = b.Panel({1300, 780}).gameObject();
  screenparts::Ribbon(b, panel, look.ribbon);
  auto& c = b.template AddController<C>();
  screenparts::Localize(b.Title(look.titleKey, &panel), look.titleKey);
  c._person = Character(b, world, panel, look.character, look.skin, look.standIn);

  // The two scores in a group of their own: the defeat screen swaps it for its notice.
  GameObject* scores = panel.CreateChild("ScoreContent");
  // The no-moves notice repeats this size and position, so change both together.
  scores->rect().sizeDelta = {760, 300};
  scores->rect().anchoredPosition = {130, 90};
  c._enemyScoreText = &Row(b, *scores, "vs.opponent", 70, Color::White());
  c._youScoreText = &Row(b, *scores, "vs.you", -60, b.Theme().title);
  c._enemyScoreText->gameObject().SetName("EnemyScore");
  c._youScoreText->gameObject().SetName("YouScore");

  // The cups of the battle, under a rule.
  engine::Image& rule = b.Picture(nullptr, {640, 4}, {130, -110}, &panel);
  rule.color = Color{1, 1, 1, 0.18f};
  GameObject* cups = panel.CreateChild("Cups");
  cups->rect().sizeDelta = {760, 120};
  cups->rect().anchoredPosition = {130, -200};
  engine::Text& caption = b.Label("vs.cups", {300, 80}, {-140, 0}, cups, 0, engine::TextAnchor::MiddleLeft);
  caption.color = kCaption;
  screenparts::Localize(caption, "vs.cups");
  screenparts::Glyph(b, "\u2605", {90, 90}, {70, 0}, cups, 64, screenparts::kGold);
  // The zero is a placeholder until Init; seven cups then read "+7" after a win or draw and "7"
  // after a defeat.
  c._crownGiftText = &b.Label("0", {260, 100}, {250, 0}, cups, 72, engine::TextAnchor::MiddleRight);
  c._crownGiftText->bold = true;
  c._crownGiftText->color = screenparts::kGold;
  c._crownGiftText->gameObject().SetName("Cups");
  if (extra) extra(b, panel, c);
  b.Finish();
  return c;
}

}  // namespace

VsWinViewController& BuildVsWinScreen(ui::UIController& ui, engine::World& world, const ui::ScreenTheme& theme) {
  return BuildResult<VsWinViewController>(ui, world, theme,
                                          {VsWinViewController::kCanvasName, "vs.win_title", "king", kCheerSkin,
                                           "cards/pack_0/cards/Hearts/12", screenparts::kGold});
}

VsDrawViewController& BuildVsDrawScreen(ui::UIController& ui, engine::World& world, const ui::ScreenTheme& theme) {
  return BuildResult<VsDrawViewController>(ui, world, theme,
                                           {VsDrawViewController::kCanvasName, "vs.draw_title", "queen", kCheerSkin,
                                            "cards/pack_0/cards/Diamonds/11", Color{0.35f, 0.62f, 0.85f, 1}});
}

VsLoseViewController& BuildVsLoseScreen(ui::UIController& ui, engine::World& world, const ui::ScreenTheme& theme) {
  return BuildResult<VsLoseViewController>(
      ui, world, theme,
      {VsLoseViewController::kCanvasName, "vs.lose_title", "king", kSighSkin, "cards/pack_0/cards/Hearts/12",
       screenparts::kDanger},
      [](ui::ScreenBuilder& b, GameObject& panel, VsLoseViewController& c) {
        // Found by the name BuildResult gives the group; renaming it there would leave this null,
        // and the scores would stay visible under the notice.
        c._scoreContent = panel.FindChild("ScoreContent");
        // In place of the scores: the deal ran out of moves.
        GameObject* notice = panel.CreateChild("NoMovesContent");
        notice->rect().sizeDelta = {760, 300};
        notice->rect().anchoredPosition = {130, 90};
        screenparts::Glyph(b, "⚠", {120, 120}, {0, 70}, notice, 96, screenparts::kDanger);
        engine::Text& text = b.Label("vs.no_moves", {720, 120}, {0, -60}, notice, 46);
        text.bold = true;
        screenparts::Localize(text, "vs.no_moves");
        c._noMovesContent = notice;
        // Hidden until Init decides, so ShowsNoMoves is false on a newly built screen.
        notice->SetActive(false);
      });
}

}  // namespace flow
