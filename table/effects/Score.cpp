/*
 * Keeps the best score, shows it on labels, and plays the popup that announces points at a card.
 * An offered score goes to the stored best first; if accepted, it is passed to the labels through
 * a shared static registry, either at once or by a counting tween. A label also reads the current
 * best whenever it is enabled. The popup is apart from that path: Spawn builds its objects, Show
 * starts its tweens and particle burst, and the end of the fade destroys it.
 */
#include "table/effects/Score.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/TweenManager.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "settings/GameSettings.h"
#include "table/TableEvents.h"

namespace table {

// ---- Score ----

void Score::Configure(engine::ISettingsStore* store, rules::model::ScorePoints points) {
  store_ = store;
  points_ = points;
  // best_ was built on the previous store, so it is dropped and Best() builds a new one on its
  // next call. Clearing cached_ makes Value() read from that one.
  best_.reset();
  cached_ = false;
}

void Score::LoadPoints(const std::filesystem::path& file) { points_ = rules::model::ScorePoints::LoadFile(file); }

rules::model::BestScore& Score::Best() {
  if (best_) return *best_;
  engine::ISettingsStore* store = store_;
  if (!store) {
    if (auto* settings = world().Resolve<settings::GameSettings>()) store = &settings->Store();
  }
  if (!store) {
    engine::Log::Warn("Score: no settings store; the best score is kept in memory only");
    // fallback_ is declared before best_ and is therefore destroyed after it, so this store
    // outlives the best score built on it.
    fallback_ = std::make_unique<engine::MemorySettingsStore>();
    store = fallback_.get();
  }
  store_ = store;
  best_ = std::make_unique<rules::model::BestScore>(*store);
  return *best_;
}

int Score::Value() {
  if (!cached_) {
    value_ = Best().Value();
    cached_ = true;
  }
  return value_;
}

void Score::RegisterScore(int value, bool withAnim, float animDelay) {
  if (!Best().RegisterScore(value)) return;
  value_ = Best().Value();
  cached_ = true;
  engine::Log::Debug("set score to " + std::to_string(value_));
  // value_ is already the new best here, so taking off the last gain gives the number to count
  // from: a best of 420 with 120 added counts from 300 to 420.
  if (withAnim)
    ScoreDisplay::AnimInstances(value_ - LastAdded(), value_, animDelay);
  else
    ScoreDisplay::UpdateInstances(value_);
}

// ---- ScoreDisplay ----

namespace {
// The list is created on the first call, so it is ready for a label constructed at any point of
// start-up.
std::vector<ScoreDisplay*>& Registry() {
  static std::vector<ScoreDisplay*> list;
  return list;
}
}  // namespace

ScoreDisplay::ScoreDisplay() { Registry().push_back(this); }

ScoreDisplay::~ScoreDisplay() { std::erase(Registry(), this); }

const std::vector<ScoreDisplay*>& ScoreDisplay::Instances() { return Registry(); }

void ScoreDisplay::UpdateInstances(int newValue) {
  // Loops over a copy, so a change to the registry during SetValue does not invalidate the
  // iterators.
  for (ScoreDisplay* d : std::vector<ScoreDisplay*>(Registry())) d->SetValue(newValue);
}

void ScoreDisplay::AnimInstances(int from, int to, float animDelay) {
  for (ScoreDisplay* d : std::vector<ScoreDisplay*>(Registry())) d->AnimText(from, to, animDelay);
}

void ScoreDisplay::Awake() {
  if (!_text) _text = gameObject().GetComponent<engine::Text>();
}

void ScoreDisplay::OnEnable() {
  if (auto* score = Score::Existing()) SetValue(score->Value());
  else SetValue(Score::Instance().Value());
}

void ScoreDisplay::OnDestroy() {
  count_.Kill();
  // Leaving the registry here, before the destructor runs, keeps a destroyed label from getting
  // further updates. The erase in the destructor then finds nothing.
  std::erase(Registry(), this);
}

void ScoreDisplay::Write(int v) {
  shown_ = v;
  if (_text) _text->SetText(std::to_string(v));
}

void ScoreDisplay::SetValue(int value) {
  // A count still running would overwrite the new value on its next step.
  count_.Kill();
  _value = value;
  Write(value);
}

void ScoreDisplay::AnimText(int from, int to, float animDelay) {
  count_.Kill();
  // Target() gives the final value from now on, while ValueShown() follows the count.
  _value = to;
  Write(from);
  engine::Ref<ScoreDisplay> self(this);
  count_ = world()
               .Tweens()
               .Counter(from, to, kCountTime,
                        [self](int v) {
                          // The tween holds a Ref instead of a bare pointer, so a step that comes
                          // after the label is gone does nothing.
                          if (self) self->Write(v);
                        })
               .SetDelay(animDelay)
               .SetTarget(this, engine::TweenProperty::Counter);
}

// ---- UIParticleBurst ----

void UIParticleBurst::Emit(int count, engine::IRandom& random) {
  for (int i = 0; i < count; ++i) {
    Particle p;
    // Angles from 15 to 165 degrees throw the particles upwards, against the negative gravity. One
    // thrown at 90 degrees with speed 360 starts at velocity (0, 360) and, at gravity -900, turns
    // back down after 0.4 s.
    float angle = random.Range(15.0f, 165.0f) * 3.14159265f / 180.0f;
    float speed = random.Range(180.0f, 360.0f);
    p.vel = {std::cos(angle) * speed, std::sin(angle) * speed};
    // The lower bound above zero matters: Render divides by life.
    p.life = random.Range(0.45f, 0.8f);
    p.size = random.Range(14.0f, 26.0f);
    p.spin = random.Range(-360.0f, 360.0f);
    particles_.push_back(p);
  }
  world().MarkDirty();
}

void UIParticleBurst::Update() {
  if (particles_.empty()) return;
  float dt = world().Time().DeltaSeconds();
  for (auto& p : particles_) {
    p.age += dt;
    p.vel.y += gravity * dt;
    p.pos += p.vel * dt;
    p.angle += p.spin * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  // Reached also on the update that removes the last particle, so the world is marked dirty once
  // more after it has gone; later updates return early.
  world().MarkDirty();
}

void UIParticleBurst::Render(engine::RenderContext& ctx) {
  if (particles_.empty()) return;
  engine::Affine2D base = gameObject().LocalToWorld();
  for (const auto& p : particles_) {
    // k runs from 1 at birth to 0 at the end of life. Opacity stays full until k falls to 2/3,
    // then drops evenly, while size shrinks to 60 percent. At half life k is 0.5, which gives 0.75
    // of the alpha and 0.8 of the size.
    float k = 1.0f - p.age / p.life;
    engine::Color c = color.WithAlpha(color.a * std::clamp(k * 1.5f, 0.0f, 1.0f));
    engine::Affine2D m = base * engine::Affine2D::Translation(p.pos) * engine::Affine2D::Rotation(p.angle);
    float s = p.size * (0.6f + 0.4f * k);
    engine::Rect local{-s / 2, -s / 2, s, s};
    if (texture && texture->Valid())
      ctx.DrawTexture(*texture->texture, texture->uv, m, local, c);
    else
      ctx.FillRect(m, local, c);
  }
}

// ---- ScoreNotification ----

ScoreNotification* ScoreNotification::Spawn(engine::GameObject& parent, engine::Vec2 worldPos, int points,
                                             std::shared_ptr<engine::Sprite> suitIcon, engine::IRandom* random) {
  engine::GameObject* obj = parent.CreateChild("ScoreNotification");
  obj->rect().sizeDelta = {160, 60};
  obj->SetWorldPosition(worldPos);
  engine::GameObject* burst = obj->CreateChild("Particles");
  burst->rect().sizeDelta = {0, 0};
  auto& particles = burst->AddComponent<UIParticleBurst>();
  engine::GameObject* label = obj->CreateChild("Text");
  label->rect().Stretch();
  auto& text = label->AddComponent<engine::Text>();
  text.fontSize = 44;
  text.bold = true;
  text.wrap = false;
  text.alignment = engine::TextAnchor::MiddleCenter;
  text.color = engine::Color(1, 0.93f, 0.35f, 1);
  auto& n = obj->AddComponent<ScoreNotification>();
  n._text = &text;
  n._uiParticleSystem = &particles;
  // Set before Show, which draws the burst from random_. Without a caller's generator the popup
  // uses its own, which starts from a fixed seed.
  if (random) n.random_ = random;
  n.Show(points, std::move(suitIcon));
  return &n;
}

void ScoreNotification::Show(int score, std::shared_ptr<engine::Sprite> picture) {
  engine::TweenManager& tweens = world().Tweens();
  engine::GameObject* labelObj = _text ? &_text->gameObject() : &gameObject();
  if (_text) {
    _text->SetText("+" + std::to_string(score));
    _text->SetColor(_text->color.WithAlpha(1));
  }
  // The tween callbacks lock a weak reference on each call, so they neither keep the label alive
  // nor touch it after it is destroyed.
  std::weak_ptr<engine::GameObject> weakLabel = labelObj->WeakRef();
  engine::Vec2 start = labelObj->rect().anchoredPosition;
  tweens
      .To<engine::Vec2>([weakLabel] { auto o = weakLabel.lock(); return o ? o->rect().anchoredPosition : engine::Vec2{}; },
                        [weakLabel](engine::Vec2 v) {
                          if (auto o = weakLabel.lock(); o && !o->IsDestroyed()) {
                            o->rect().anchoredPosition = v;
                            o->world().MarkDirty();
                          }
                        },
                        start + engine::Vec2{0, kRise}, kRiseTime)
      .SetTarget(this, engine::TweenProperty::AnchoredPosition);
  // With no text the fade still runs but changes nothing, so its OnComplete can still remove the
  // popup.
  engine::Ref<engine::Text> text(_text);
  tweens
      .To<float>([text] { return text ? text->color.a : 0.0f; },
                 [text](float a) {
                   if (engine::Text* t = text.get()) t->SetColor(t->color.WithAlpha(a));
                 },
                 0.0f, kFadeTime)
      .SetDelay(kFadeDelay)
      .SetTarget(this, engine::TweenProperty::Alpha)
      .OnComplete([self = engine::Ref<ScoreNotification>(this)] {
        // Popups are made per move; one that has played is gone. The fade is made after
        // the rise and ends with it, so both are at their end values by now.
        if (self && self->_destroyOnEnd) self->world().Destroy(&self->gameObject());
      });
  // Without a picture the texture is cleared and Render fills plain squares in the burst's colour.
  if (_uiParticleSystem) {
    // A copy per popup: each burst shows its own card's suit.
    _uiParticleSystem->texture = picture ? std::make_shared<engine::Sprite>(*picture) : nullptr;
    _uiParticleSystem->Emit(kParticles, *random_);
  }
  TableEvents::Of(world()).OnScorePopup.Invoke();
}

void ScoreNotification::OnDestroy() {
  // Both tweens have this component as their target, though one moves the label's object, so a
  // single call ends them.
  world().Tweens().KillTweens(this);
}

}  // namespace table
