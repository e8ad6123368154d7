/*
 * Builds the win and lose screens and fills them in after a game. BuildResult lays out either
 * screen with its numbers, buttons and one entry per character, each an animation or a still card.
 * Init then writes the numbers, hides all the characters and shows the one chosen by Pick.
 * Animations come from a library registered in the world on first use, so both screens and the
 * prefetch share it. The win screen also asks once for a review.
 */
#include "flow/screens/ResultViewControllers.h"

#include "engine/resources/Resources.h"
#include "ui/localization/Localization.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "flow/screens/GameSummaryViewController.h"
#include "ui/framework/ComingSoon.h"
#include "ui/framework/ScreenBuilder.h"

namespace flow {

// Returns an index below count, or -1 when there is nothing to choose from. Without a random
// source the answer is 0, so with the list built here the king is shown each time.
int SingleplayerResultViewController::Pick(int count) {
  if (count <= 0) return -1;
  return _random ? _random->Range(0, count) : 0;
}

void SingleplayerResultViewController::Init(int moves, int score, int time, int gold) {
  if (_movesText) _movesText->SetText(std::to_string(moves));
  if (_scoreText) _scoreText->SetText(std::to_string(score));
  if (_timeText) _timeText->SetText(FormatMinutesSeconds(time));
  if (_goldText) _goldText->SetText(std::to_string(gold));

  // The screen can be filled again for another game, so the character left from the last one is
  // hidden before the new pick.
  for (auto& p : _persons)
    if (p.Object) p.Object->SetActive(false);
  _shownPerson = Pick(static_cast<int>(_persons.size()));
  _shownSkin.clear();
  if (_shownPerson >= 0) {
    ResultPerson& p = _persons[static_cast<std::size_t>(_shownPerson)];
    const int skin = Pick(static_cast<int>(p.Skins.size()));
    if (skin >= 0) _shownSkin = p.Skins[static_cast<std::size_t>(skin)];
    if (p.Object) p.Object->SetActive(true);
    // Restart the character's loop in the chosen skin.
    if (p.Player && p.Player->Animation()) {
      if (!_shownSkin.empty()) p.Player->SetSkin(_shownSkin);
      p.Player->Play(p.Player->Animation()->Name(), true);
    }
  }
}

namespace {
engine::VectorAnimationLibrary* CharacterLibrary(engine::World& world) {
  if (auto* library = world.Resolve<engine::VectorAnimationLibrary>()) return library;
  auto* resources = world.Resolve<engine::Resources>();
  if (!resources) return nullptr;
  // The result screens are built at start and seen only after a game: the characters'
  // frames are drawn when first shown.
  auto made = std::make_shared<engine::VectorAnimationLibrary>(*resources, world.Resolve<engine::IRenderer>(),
                                                               engine::VectorAnimation::kDefaultSampleFps, true);
  // The plain pointer is taken before the move, which leaves made empty; from then on the world
  // holds the library and later calls resolve it.
  engine::VectorAnimationLibrary* library = made.get();
  world.Register(std::move(made));
  return library;
}
}  // namespace

std::shared_ptr<engine::VectorAnimation> LoadCharacter(engine::World& world, std::string_view name) {
  engine::VectorAnimationLibrary* library = CharacterLibrary(world);
  if (!library) {
    engine::Log::Warn("Characters: no resources to load \"" + std::string(name) + "\" from");
    return nullptr;
  }
  return library->Load("characters/" + std::string(name));
}

// The paths must match those LoadCharacter builds, or the prefetch would prepare other animations
// than the ones shown. Without resources nothing happens.
void PrefetchCharacters(engine::World& world) {
  if (engine::VectorAnimationLibrary* library = CharacterLibrary(world))
    for (const char* name : kCharacterNames) library->Prefetch("characters/" + std::string(name));
}

void SingleplayerWinViewController::Init(int moves, int score, int time, int gold) {
  SingleplayerResultViewController::Init(moves, score, time, gold);
  // A count of 0 becomes 1 before the callback runs and even when none is set, so RequestReview
  // must be assigned before the first win; after that the condition fails.
  if (_gameSettings && _gameSettings->ReviewsShowed() <= 0) {
    _gameSettings->SetReviewsShowed(_gameSettings->ReviewsShowed() + 1);
    if (RequestReview) RequestReview();
  }
}

namespace {
void Localize(engine::Text& label, const char* key) { label.gameObject().AddComponent<ui::LocalizedText>(key); }
void LocalizeButton(ui::UIButton& button, const char* key) {
  if (auto* label = button.gameObject().GetComponentInChildren<engine::Text>(true)) Localize(*label, key);
}

std::shared_ptr<engine::Sprite> PersonPicture(const std::string& path) {
  engine::World* w = engine::World::Current();
  auto* resources = w ? w->Resolve<engine::Resources>() : nullptr;
  return resources ? resources->LoadSprite(path) : nullptr;
}

// The classic pack's court card that stands in for a character whose animation is missing.
const char* StandInCard(std::string_view character) {
  return character == "king" ? "cards/pack_0/cards/Hearts/12" : "cards/pack_0/cards/Diamonds/11";
}

// C must derive from SingleplayerResultViewController, whose fields and handlers are used here.
// The skin is the segment every character plays on this screen: cheer for a win, sigh for a loss.
template <class C>
C& BuildResult(ui::UIController& ui, const char* name, const char* titleKey, const char* skin) {
  ui::ScreenBuilder b(ui, ui::UILayer::Screens, name);
  b.Backdrop();
  auto& panel = b.Panel({1300, 860});
  engine::GameObject* p = &panel.gameObject();
  auto& c = b.template AddController<C>();
  Localize(b.Title(titleKey, p), titleKey);
  const char* captions[] = {"game.moves", "game.score", "game.time", "result.gold"};
  // Captions and targets are matched by index, so they must keep the same order. Rows step down by
  // 110: moves at y 220, score at 110, time at 0 and gold at -110.
  engine::Text** targets[] = {&c._movesText, &c._scoreText, &c._timeText, &c._goldText};
  for (int i = 0; i < 4; ++i) {
    const float y = 220.0f - 110.0f * i;
    Localize(b.Label(captions[i], {300, 70}, {-80, y}, p, 0, engine::TextAnchor::MiddleLeft), captions[i]);
    *targets[i] = &b.Label("0", {300, 70}, {260, y}, p, 0, engine::TextAnchor::MiddleRight);
  }
  // One character shown at a time beside the numbers, playing the screen's segment.
  engine::World* world = engine::World::Current();
  int index = 0;
  for (const char* character : kCharacterNames) {
    auto animation = world ? LoadCharacter(*world, character) : nullptr;
    ResultPerson person;
    person.Skins = {skin};
    // An animation that loads but lacks the skin is treated like a missing one.
    if (animation && animation->FindSkin(skin)) {
      engine::GameObject* obj = p->CreateChild("Person" + std::to_string(index));
      obj->rect().sizeDelta = {340, 425};
      obj->rect().anchoredPosition = {-420, 10};
      auto& player = obj->AddComponent<engine::VectorAnimationPlayer>();
      player.raycastTarget = false;
      player.SetAnimation(animation);
      player.SetSkin(skin);
      person.Object = obj;
      person.Player = &player;
    } else {
      engine::Log::Warn(std::string(name) + ": character \"" + character + "\" cannot play \"" + skin +
                        "\"; its card stands in");
      auto& img = b.Picture(PersonPicture(StandInCard(character)), {260, 372}, {-430, 40}, p);
      img.gameObject().SetName("Person" + std::to_string(index));
      img.gameObject().rect().localRotation = index == 0 ? 4.0f : -4.0f;
      person.Object = &img.gameObject();
    }
    // The entry is added in both cases, so _persons follows the order of kCharacterNames without
    // gaps.
    c._persons.push_back(std::move(person));
    ++index;
  }
  auto* self = &c;
  LocalizeButton(b.Button("New game", {-380, -330}, [self] { self->HandleNewGameButton(); }, p, true, {360, 112}),
                 "result.new_game");
  LocalizeButton(b.Button("Home", {0, -330}, [self] { self->HandleHomeButton(); }, p, false, {300, 112}),
                 "result.home");
  ui::UIButton& shop = b.Button("Shop", {340, -330}, [self] { self->HandleShopButton(); }, p, false, {300, 112});
  LocalizeButton(shop, "result.shop");
  b.Finish();
  return c;
}
}  // namespace

SingleplayerWinViewController& BuildSingleplayerWinScreen(ui::UIController& ui, settings::GameSettings& settings) {
  auto& c = BuildResult<SingleplayerWinViewController>(ui, SingleplayerWinViewController::kCanvasName, "win.title",
                                                       kCheerSkin);
  // Only the win screen is given the settings, as they hold the review count.
  c.Init(SingleplayerWinViewController::Setup{&settings});
  return c;
}

SingleplayerLoseViewController& BuildSingleplayerLoseScreen(ui::UIController& ui) {
  return BuildResult<SingleplayerLoseViewController>(ui, SingleplayerLoseViewController::kCanvasName,
                                                     "lose.title", kSighSkin);
}

}  // namespace flow
