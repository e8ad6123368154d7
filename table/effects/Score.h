#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "rules/model/Scoring.h"

namespace engine {
class Text;
}

namespace table {

// The scoring singleton: the points per kind of move (design data) and the best score
// kept under "SCORE_KEY". The running score of a game is the model's RunningScore.
class Score : public engine::MonoSingleton<Score> {
 public:
  static constexpr const char* kTypeName = "Score";
  static constexpr const char* SCORE_KEY = rules::model::BestScore::SCORE_KEY;
  static constexpr const char* kPointsPath = "assets/rules/score_points.json";

  // The store of the best score and the design points. Without a store the world's game
  // settings store is used, else a memory store (with a log line).
  void Configure(engine::ISettingsStore* store, rules::model::ScorePoints points);
  void LoadPoints(const std::filesystem::path& file);

  int Value();
  int LastAdded() const { return best_ ? best_->LastAdded() : 0; }
  // Offers a final score as the best: below it nothing happens; otherwise it is stored
  // and the labels count up to it (withAnim) or show it at once.
  void RegisterScore(int value, bool withAnim, float animDelay);

  const rules::model::ScorePoints& Points() const { return points_; }
  // A running score with these points for a new game.
  std::unique_ptr<rules::model::RunningScore> NewRunningScore() const {
    return std::make_unique<rules::model::RunningScore>(points_);
  }

  static int ScoreForMovePotToAcePot() { return Instance().points_.ScoreForMovePotToAcePot; }
  static int ScoreForMoveExtraToAcePot() { return Instance().points_.ScoreForMoveExtraToAcePot; }
  static int ScoreForMoveExtraToPot() { return Instance().points_.ScoreForMoveExtraToPot; }
  static int ScoreForExposeCard() { return Instance().points_.ScoreForExposeCard; }
  static int ScoreForMoveAcePotToPot() { return Instance().points_.ScoreForMoveAcePotToPot; }
  static int ScoreFor10Seconds() { return Instance().points_.ScoreFor10Seconds; }

 private:
  rules::model::BestScore& Best();

  rules::model::ScorePoints points_;
  engine::ISettingsStore* store_ = nullptr;
  std::unique_ptr<engine::MemorySettingsStore> fallback_;
  std::unique_ptr<rules::model::BestScore> best_;
  bool cached_ = false;
  int value_ = 0;
};

// A score label. Every label of the program is listed, so the best score shows on all.
class ScoreDisplay : public engine::Component {
 public:
  static constexpr float kCountTime = 0.5f;  // seconds the counter runs to a new score

  engine::Text* _text = nullptr;

  ScoreDisplay();
  ~ScoreDisplay() override;

  static void UpdateInstances(int newValue);
  static void AnimInstances(int from, int to, float animDelay);
  static const std::vector<ScoreDisplay*>& Instances();

  void SetValue(int value);
  // Shows from at once, then counts to `to` over 0.5 s after animDelay.
  void AnimText(int from, int to, float animDelay);
  int ValueShown() const { return shown_; }
  int Target() const { return _value; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Write(int v);
  int _value = 0;
  int shown_ = 0;
  engine::TweenHandle count_;
};

// A burst of small pictures (the card's suit) thrown out from the popup's centre.
class UIParticleBurst : public engine::Component {
 public:
  struct Particle {
    engine::Vec2 pos, vel;
    float age = 0, life = 0, size = 0, spin = 0, angle = 0;
  };
  std::shared_ptr<engine::Sprite> texture;  // the per-popup copy of the material's texture
  engine::Color color = engine::Color::White();
  float gravity = -900;

  void Emit(int count, engine::IRandom& random);
  int Alive() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& Particles() const { return particles_; }

 protected:
  void Update() override;
  void Render(engine::RenderContext& ctx) override;

 private:
  std::vector<Particle> particles_;
};

// The "+N" popup at a card: it rises 30 units in 0.8 s and fades in its last 0.2 s,
// with a burst of suit icons and the coin sound. Decoration only: it never scores.
class ScoreNotification : public engine::Component {
 public:
  static constexpr float kRise = 30.0f;  // canvas units
  static constexpr float kRiseTime = 0.8f;  // seconds
  static constexpr float kFadeDelay = 0.6f;  // seconds
  static constexpr float kFadeTime = 0.2f;  // seconds
  static constexpr int kParticles = 12;

  engine::Text* _text = nullptr;
  UIParticleBurst* _uiParticleSystem = nullptr;
  bool _destroyOnEnd = true;  // removed once it has played

  // Creates a popup in parent at a canvas point, shows it, and removes it when done.
  static ScoreNotification* Spawn(engine::GameObject& parent, engine::Vec2 worldPos, int points,
                                  std::shared_ptr<engine::Sprite> suitIcon, engine::IRandom* random = nullptr);

  void Show(int score, std::shared_ptr<engine::Sprite> picture);

 protected:
  void OnDestroy() override;

 private:
  engine::SeededRandom ownRandom_{0x5C0AEull};
  engine::IRandom* random_ = &ownRandom_;
};

}  // namespace table
