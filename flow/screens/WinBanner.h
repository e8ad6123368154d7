#pragma once
// The banner over the board when a deal is won: the card celebration runs for 4 s, then a
// dimmed backdrop, the characters sliding in, "You win!" dropping in with a punch and a
// shower of confetti; it ends after the characters have danced twice.
//
//   flow::SinglePlayerWinAnim& banner = flow::BuildWinBanner(ui, world);
//   gameplaySetup.showWinBanner = banner.AsShowHook();  // SingleplayerGameplayState::Setup
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "ui/framework/UIController.h"

namespace flow {

// Paper confetti over the object's rectangle: coloured quads thrown from the two lower
// corners and raining from the top edge, with gravity, air drag, spin, a tumbling flip
// and a fade at the end of their life. The same seed gives the same shower frame for frame.
class ConfettiEmitter : public engine::Component {
 public:
  struct Particle {
    engine::Vec2 position;  // local units, from the rectangle's centre
    engine::Vec2 velocity;
    float angle = 0;  // degrees
    float spin = 0;   // degrees per second
    float flip = 0;   // phase of the tumble, radians
    float flipSpeed = 0;
    engine::Vec2 size;
    float age = 0, life = 0;
    engine::Color color;
  };
  struct Settings {
    float rainPerSecond = 90;
    int burstPerCorner = 70;
    int maxParticles = 600;
    engine::Vec2 gravity{0, -900};
    float drag = 0.9f;  // per second, on the velocity
    float minLife = 2.4f, maxLife = 3.6f;
    float fadeSeconds = 0.7f;
  };

  Settings settings;

  void SetSeed(std::uint64_t seed);
  // Starts emitting (with a burst from both corners); Stop lets the live pieces fall on.
  void Play();
  void Stop();
  void Clear();
  bool IsEmitting() const { return _emitting; }
  const std::vector<Particle>& Particles() const { return _particles; }
  // Advances the shower by dt seconds (the frame loop calls it with the frame time).
  void Step(float dt);

 protected:
  void Update() override;
  void Render(engine::RenderContext& ctx) override;

 private:
  void Spawn(engine::Vec2 position, engine::Vec2 velocity);
  engine::SeededRandom _random;
  std::vector<Particle> _particles;
  bool _emitting = false;
  float _rainDebt = 0;
};

class SinglePlayerWinAnim : public engine::Component {
 public:
  static constexpr double kStartWaitSeconds = 4.0;
  static constexpr double kEntranceSeconds = 0.75;
  static constexpr float kPeopleOffsetX = 2000;
  // One pass of the characters' dance when no vector animation gives its length.
  static constexpr double kDefaultPeopleAnimationSeconds = 1.0;

  engine::CanvasGroup* _background = nullptr;  // the dimmed full-screen backdrop
  engine::GameObject* _header = nullptr;       // carries a CanvasGroup for its alpha
  engine::GameObject* _people = nullptr;       // the characters, one child each
  std::string _peopleAnimationName = "cheer";  // the characters' segment
  std::vector<ConfettiEmitter*> _confetti;
  // The characters' animation length in seconds (their vector animation's, when they have one).
  double _peopleAnimationSeconds = kDefaultPeopleAnimationSeconds;
  // The win sound (default: the sounds manager's).
  std::function<void()> playWinSound;

  // onStart at once (the cards' celebration); onComplete once, when the banner ends. A
  // second Show stops the first sequence: only the latest onComplete runs.
  void Show(std::function<void()> onStart, std::function<void()> onComplete);
  // Puts the banner away at once (the board's next deal must not start under it).
  void Hide();

  double PeopleAnimationDuration() const;
  double TotalSeconds() const { return kStartWaitSeconds + kEntranceSeconds + 2 * PeopleAnimationDuration(); }
  bool IsPlaying() const { return _playing; }
  engine::Vec2 PeopleRestPosition() const { return _restPosition; }

  // For SingleplayerGameplayState::showWinBanner. The hook holds the banner weakly: a
  // banner already destroyed runs both callbacks at once so the game still moves on.
  std::function<void(std::function<void()>, std::function<void()>)> AsShowHook();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::Routine Sequence(std::function<void()> onStart, std::function<void()> onComplete);
  void HideParts();
  void KillTweens();
  void StartDance();

  engine::RoutineRunner _routines;
  bool _restRecorded = false;
  bool _playing = false;
  engine::Vec2 _restPosition;
  std::vector<engine::TweenHandle> _tweens;
};

struct WinBannerOptions {
  std::uint64_t confettiSeed = 0xC0FF1E;
  int cardFacePack = 0;  // the pack whose court cards stand in for missing characters
};

// The banner as the last child of the table HUD (so it hides with the HUD and is reset
// when the HUD shows again), or of the gameplay layer when there is no HUD yet.
SinglePlayerWinAnim& BuildWinBanner(ui::UIController& ui, engine::World& world, const WinBannerOptions& options = {});

}  // namespace flow
