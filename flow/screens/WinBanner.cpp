/*
 * Plays the celebration for a won deal: a dimmed background, a ribbon header, two cheering
 * characters and confetti. BuildWinBanner assembles the parts, and AsShowHook wraps Show in a
 * function the game can hold even after the banner is gone. Show starts the Sequence routine,
 * which Update ticks, so the banner must be active for it to advance. The tweens it starts are
 * kept in _tweens, which lets Show, Hide and OnDisable cut them short. ConfettiEmitter steps and
 * draws its own particles between the sequence's calls to Play and Stop.
 */
#include "flow/screens/WinBanner.h"

#include <algorithm>
#include <cmath>

#include "economy/packs/PacksManager.h"
#include "engine/anim/TweenManager.h"
#include "engine/anim2d/VectorAnimation.h"
#include "engine/core/Log.h"
#include "engine/render/RenderContext.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "flow/screens/GameplayHud.h"
#include "flow/screens/ResultViewControllers.h"
#include "services/sound/SoundsManager.h"
#include "ui/localization/Localization.h"

namespace flow {
using engine::Color;
using engine::GameObject;
using engine::TweenProperty;
using engine::Vec2;

// ---- Confetti ------------------------------------------------------------------------

namespace {

constexpr Color kPalette[] = {
    {0.98f, 0.80f, 0.20f, 1}, {0.95f, 0.30f, 0.32f, 1}, {0.25f, 0.62f, 0.98f, 1}, {0.35f, 0.85f, 0.45f, 1},
    {0.85f, 0.40f, 0.95f, 1}, {1.00f, 0.55f, 0.15f, 1}, {0.96f, 0.96f, 0.98f, 1},
};

}  // namespace

// The same seed gives the same pieces only if the spawns and steps also come in the same order, as
// every piece draws from this one generator.
void ConfettiEmitter::SetSeed(std::uint64_t seed) { _random.Seed(seed); }

void ConfettiEmitter::Spawn(Vec2 position, Vec2 velocity) {
  // At the cap the request is dropped without drawing random numbers; older pieces are not
  // replaced.
  if (static_cast<int>(_particles.size()) >= settings.maxParticles) return;
  Particle p;
  p.position = position;
  p.velocity = velocity;
  p.angle = _random.Range(0.0f, 360.0f);
  p.spin = _random.Range(-360.0f, 360.0f);
  p.flip = _random.Range(0.0f, 6.2831853f);
  p.flipSpeed = _random.Range(4.0f, 11.0f);
  p.size = {_random.Range(18.0f, 30.0f), _random.Range(10.0f, 16.0f)};
  p.life = _random.Range(settings.minLife, settings.maxLife);
  p.color = kPalette[_random.Range(0, static_cast<int>(std::size(kPalette)))];
  _particles.push_back(p);
}

// Pieces still in the air from an earlier run are kept and count towards the cap; Clear is what
// removes them.
void ConfettiEmitter::Play() {
  _emitting = true;
  _rainDebt = 0;
  const Vec2 half = gameObject().Size() * 0.5f;
  // Two cannons at the lower corners, aimed up and inwards.
  for (int side = -1; side <= 1; side += 2) {
    for (int i = 0; i < settings.burstPerCorner; ++i) {
      const float angle = _random.Range(55.0f, 80.0f) * 3.14159265f / 180.0f;
      const float speed = _random.Range(900.0f, 1700.0f);
      // The sign of side picks the corner and its opposite aims the shot. At 60 degrees and speed
      // 1000 the left corner fires at about (500, 866) and the right one at (-500, 866).
      Spawn({side * half.x, -half.y}, {-side * std::cos(angle) * speed, std::sin(angle) * speed});
    }
  }
}

// Ends the rain only; Step goes on moving the pieces already out until they expire or fall away.
void ConfettiEmitter::Stop() { _emitting = false; }

void ConfettiEmitter::Clear() {
  _emitting = false;
  _particles.clear();
  _rainDebt = 0;
}

void ConfettiEmitter::Step(float dt) {
  // Written as a negation so that a NaN step is turned away along with zero and negative ones.
  if (!(dt > 0)) return;
  // Exponential damping makes the slowdown depend on elapsed time and not on frame count: two
  // steps of half the length multiply to the same factor as one full step.
  const float damp = std::exp(-settings.drag * dt);
  for (Particle& p : _particles) {
    p.age += dt;
    p.velocity = (p.velocity + settings.gravity * dt) * damp;
    // Paper sways as it falls.
    p.position = p.position + p.velocity * dt + Vec2{std::sin(p.flip) * 40.0f * dt, 0};
    p.angle += p.spin * dt;
    p.flip += p.flipSpeed * dt;
  }
  const Vec2 half = gameObject().Size() * 0.5f;
  // The 200 units below the edge let a piece leave the screen fully before it is dropped.
  std::erase_if(_particles, [&](const Particle& p) { return p.age >= p.life || p.position.y < -half.y - 200; });
  if (!_emitting) return;
  // Carries the fraction of a piece over between frames, so the rate holds at any frame length. At
  // 60 pieces a second, a step of 0.025 s adds 1.5: one piece spawns and 0.5 waits for the next
  // step.
  _rainDebt += settings.rainPerSecond * dt;
  while (_rainDebt >= 1) {
    _rainDebt -= 1;
    Spawn({_random.Range(-half.x, half.x), half.y + 20},
          {_random.Range(-120.0f, 120.0f), _random.Range(-260.0f, -80.0f)});
  }
}

void ConfettiEmitter::Update() { Step(static_cast<float>(world().Time().DeltaSeconds())); }

void ConfettiEmitter::Render(engine::RenderContext& ctx) {
  if (_particles.empty()) return;
  // Particle positions are local to the emitter, so they go through its own transform first and
  // then from canvas units to pixels.
  const engine::Affine2D toPixels = ctx.CanvasToPixels() * gameObject().LocalToWorld();
  const float alpha = ctx.Alpha();
  for (const Particle& p : _particles) {
    // Opaque until the last fadeSeconds of life, then linear to zero: with a life of 4 s and a
    // fade of 1 s, a piece aged 3.5 s is drawn at half strength. The floor of 0.01 avoids dividing
    // by zero when the fade is set to 0.
    const float fade = std::clamp((p.life - p.age) / std::max(0.01f, settings.fadeSeconds), 0.0f, 1.0f);
    Color c = p.color;
    // The tumble shows the paper edge-on for a moment and its darker back side.
    const float face = std::cos(p.flip);
    const float shade = face >= 0 ? 1.0f : 0.72f;
    c = Color{c.r * shade, c.g * shade, c.b * shade, c.a * fade * alpha};
    if (c.a <= 0.01f) continue;
    const float rad = p.angle * 3.14159265f / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    // The width follows the tumble but keeps at least 15 percent, so a piece seen edge-on remains
    // a sliver and doesn't vanish.
    const float hw = p.size.x * 0.5f * std::max(0.15f, std::abs(face)), hh = p.size.y * 0.5f;
    // Half-width and half-height vectors turned by the piece's angle; adding and subtracting them
    // gives the four corners in order around the quad.
    const Vec2 ax{cs * hw, sn * hw}, ay{-sn * hh, cs * hh};
    const Vec2 corners[4] = {
        toPixels.Apply(p.position - ax + ay), toPixels.Apply(p.position + ax + ay),
        toPixels.Apply(p.position + ax - ay), toPixels.Apply(p.position - ax - ay)};
    ctx.Renderer().FillQuad(corners, c);
  }
}

// ---- Banner --------------------------------------------------------------------------

double SinglePlayerWinAnim::PeopleAnimationDuration() const {
  // The first child with a loaded animation decides the length for the whole group. If it has the
  // named skin, 48 frames at 24 frames a second give 2 s; without the skin its full duration
  // counts. With no animated child the configured seconds are used, never below zero.
  if (_people) {
    for (const auto& child : _people->Children()) {
      auto* player = child->GetComponent<engine::VectorAnimationPlayer>();
      if (!player || !player->Animation()) continue;
      const auto& anim = *player->Animation();
      if (const auto* skin = anim.FindSkin(_peopleAnimationName))
        return skin->frameCount / static_cast<double>(anim.SampleFps());
      return anim.Duration();
    }
  }
  return std::max(0.0, _peopleAnimationSeconds);
}

void SinglePlayerWinAnim::OnEnable() {
  // Recorded once, before any entrance has moved the group; recording again on a later enable
  // could take a position from the middle of a slide.
  if (!_restRecorded && _people) {
    _restPosition = _people->rect().anchoredPosition;
    _restRecorded = true;
  }
  HideParts();
}

void SinglePlayerWinAnim::OnDisable() {
  // Hidden with the table: the sequence is over, and the next enable starts clean.
  _routines.StopAll();
  KillTweens();
  _playing = false;
}

void SinglePlayerWinAnim::Update() { _routines.Tick(world().Time()); }

void SinglePlayerWinAnim::HideParts() {
  // Tweens go first, so that none can write over the rest position restored below.
  KillTweens();
  if (_background) _background->gameObject().SetActive(false);
  if (_header) _header->SetActive(false);
  if (_people) {
    _people->SetActive(false);
    if (_restRecorded) _people->rect().anchoredPosition = _restPosition;
  }
  for (ConfettiEmitter* c : _confetti)
    if (c) c->Clear();
}

void SinglePlayerWinAnim::Hide() {
  _routines.StopAll();
  _playing = false;
  HideParts();
}

void SinglePlayerWinAnim::KillTweens() {
  // Killing a hop tween runs its OnKill, which puts that character back on its base position; the
  // other tweens leave their values where they stood.
  for (engine::TweenHandle& t : _tweens) t.Kill();
  _tweens.clear();
}

void SinglePlayerWinAnim::Show(std::function<void()> onStart, std::function<void()> onComplete) {
  // A sequence still running is dropped, and its onComplete is not called.
  _routines.StopAll();
  KillTweens();
  if (!IsActiveAndEnabled()) {
    // Nothing would tick the sequence: say so and let the game go on.
    engine::Log::Warn("SinglePlayerWinAnim: shown while inactive; the banner is skipped");
    if (onStart) onStart();
    if (onComplete) onComplete();
    return;
  }
  _playing = true;
  _routines.Start(Sequence(std::move(onStart), std::move(onComplete)));
}

// The callbacks are taken by value because the routine outlives the call to Show; references would
// dangle after the first wait.
engine::Routine SinglePlayerWinAnim::Sequence(std::function<void()> onStart, std::function<void()> onComplete) {
  if (onStart) onStart();
  co_await engine::WaitSeconds(kStartWaitSeconds);

  auto& tweens = world().Tweens();
  if (_background) {
    engine::CanvasGroup* bg = _background;
    // Made transparent before it is activated, so it can't flash at full strength. The fade ends
    // at alpha 1, but the image's own alpha of 0.62 still lets the table show through.
    bg->SetAlpha(0);
    bg->gameObject().SetActive(true);
    _tweens.push_back(tweens.To<float>([bg] { return bg->alpha; }, [bg](float a) { bg->SetAlpha(a); }, 1.0f, 0.5f)
                          .SetTarget(bg, TweenProperty::Alpha));
  }
  if (_header) {
    GameObject* h = _header;
    // The scale starts at zero and OutBack overshoots before settling at 1.1. Without a
    // CanvasGroup the header simply grows without fading in.
    h->rect().localScale = {0, 0};
    auto* group = h->GetComponent<engine::CanvasGroup>();
    if (group) group->SetAlpha(0);
    h->SetActive(true);
    if (group)
      _tweens.push_back(tweens.To<float>([group] { return group->alpha; }, [group](float a) { group->SetAlpha(a); },
                                         1.0f, 0.3f)
                            .SetDelay(0.3f)
                            .SetTarget(group, TweenProperty::Alpha));
    _tweens.push_back(tweens.To<Vec2>([h] { return h->rect().localScale; }, [h](Vec2 s) { h->rect().localScale = s; },
                                      Vec2{1.1f, 1.1f}, 0.3f)
                          .SetDelay(0.3f)
                          .SetEase(engine::Ease::OutBack)
                          .SetTarget(h, TweenProperty::Scale));
  }
  if (_people) {
    GameObject* p = _people;
    // Placed to the left of the rest position and slid back to it. With the delay of 0.25 s and
    // the slide of 0.5 s, the group arrives 0.75 s after the entrance begins.
    p->rect().anchoredPosition = _restPosition - Vec2{kPeopleOffsetX, 0};
    p->SetActive(true);
    const Vec2 rest = _restPosition;
    _tweens.push_back(tweens.To<Vec2>([p] { return p->rect().anchoredPosition; },
                                      [p](Vec2 v) { p->rect().anchoredPosition = v; }, rest, 0.5f)
                          .SetDelay(0.25f)
                          .SetTarget(p, TweenProperty::AnchoredPosition));
  }
  for (ConfettiEmitter* c : _confetti)
    if (c) c->Play();
  co_await engine::WaitSeconds(kEntranceSeconds);

  // A playWinSound callback replaces the sound manager's own win sound; with neither present the
  // banner goes on silently.
  if (playWinSound) {
    playWinSound();
  } else if (auto* sounds = services::SoundsManager::Existing()) {
    sounds->PlayWin();
  }
  if (_header) {
    // The punch as the sound lands; it ends back at the entrance scale.
    GameObject* h = _header;
    _tweens.push_back(tweens.Punch<Vec2>([h] { return h->rect().localScale; },
                                         [h](Vec2 s) { h->rect().localScale = s; }, Vec2{0.14f, 0.14f}, 0.5f, 6, 0.6f)
                          .SetTarget(h, TweenProperty::Scale));
  }
  StartDance();
  // Leaves time for two passes of the dance, so a 2 s animation holds the banner for 4 s.
  co_await engine::WaitSeconds(2 * PeopleAnimationDuration());

  for (ConfettiEmitter* c : _confetti)
    if (c) c->Stop();
  // Cleared before onComplete so the callback finds the sequence finished. The parts remain on
  // screen until Hide is called or the banner is disabled and enabled again.
  _playing = false;
  if (onComplete) onComplete();
}

void SinglePlayerWinAnim::StartDance() {
  if (!_people) return;
  const double cycle = PeopleAnimationDuration();
  // A cycle of zero would give the hops no length, so there is no dance at all.
  if (cycle <= 0) return;
  auto& tweens = world().Tweens();
  int i = 0;
  for (const auto& child : _people->Children()) {
    GameObject* c = child.get();
    if (auto* player = c->GetComponent<engine::VectorAnimationPlayer>(); player && player->Animation()) {
      if (player->Animation()->FindSkin(_peopleAnimationName)) player->SetSkin(_peopleAnimationName);
      player->Play(player->Animation()->Name(), true);
      continue;
    }
    // Picture characters hop: up and down once per pass, each a little after the last.
    const Vec2 base = c->rect().anchoredPosition;
    // Each leg lasts half a cycle, so the four yoyo legs fill the same two cycles the sequence
    // waits for. The start of each character is shifted by 0.08 s from the one before.
    _tweens.push_back(tweens.To<Vec2>([c] { return c->rect().anchoredPosition; },
                                      [c](Vec2 v) { c->rect().anchoredPosition = v; }, base + Vec2{0, 60},
                                      static_cast<float>(cycle / 2))
                          .SetEase(engine::Ease::OutQuad)
                          .SetLoops(4, engine::LoopType::Yoyo)
                          .SetDelay(0.08f * static_cast<float>(i++))
                          .SetTarget(c, TweenProperty::AnchoredPosition)
                          .OnKill([c, base] { c->rect().anchoredPosition = base; }));
  }
}

std::function<void(std::function<void()>, std::function<void()>)> SinglePlayerWinAnim::AsShowHook() {
  // A Ref and not a raw pointer, because the game may call the hook after the banner has been
  // destroyed. Both callbacks still run then, so a win never stalls on the missing banner.
  engine::Ref<SinglePlayerWinAnim> self(this);
  return [self](std::function<void()> onStart, std::function<void()> onComplete) {
    if (SinglePlayerWinAnim* banner = self.get()) {
      banner->Show(std::move(onStart), std::move(onComplete));
      return;
    }
    engine::Log::Warn("SinglePlayerWinAnim: the banner is gone; the win goes on without it");
    if (onStart) onStart();
    if (onComplete) onComplete();
  };
}

// ---- Builder -------------------------------------------------------------------------

namespace {

std::shared_ptr<engine::Sprite> Picture(engine::World& world, const std::string& path) {
  auto* resources = world.Resolve<engine::Resources>();
  // Null when no Resources service is registered, which the caller treats like a missing picture.
  return resources ? resources->LoadSprite(path) : nullptr;
}

}  // namespace

SinglePlayerWinAnim& BuildWinBanner(ui::UIController& ui, engine::World& world, const WinBannerOptions& options) {
  GameObject* parent = nullptr;
  if (ui::UIMasterCanvas* layer = ui.Layer(ui::UILayer::Gameplay)) {
    ui::UICanvas* hud = layer->Find(SingleplayerGameplayViewController::kCanvasName);
    // Prefers the HUD canvas, then the gameplay layer itself; with neither, the banner becomes an
    // object of its own in the world.
    parent = hud ? &hud->gameObject() : &layer->gameObject();
  }
  GameObject* root = parent ? parent->CreateChild("WinBanner") : world.CreateObject("WinBanner");
  root->rect().Stretch();
  // Built inactive, so the first enable sees every part and records the rest position.
  root->SetActive(false);
  auto& banner = root->AddComponent<SinglePlayerWinAnim>();

  GameObject* bg = root->CreateChild("Background");
  bg->rect().Stretch();
  auto& bgImg = bg->AddComponent<engine::Image>();
  bgImg.color = Color{0.01f, 0.06f, 0.04f, 0.62f};
  banner._background = &bg->AddComponent<engine::CanvasGroup>();

  GameObject* people = root->CreateChild("People");
  people->rect().sizeDelta = {1200, 320};
  people->rect().anchoredPosition = {0, -330};
  // The result screens' characters cheer side by side; a missing one is its court card.
  static const char* kCourt[] = {"Hearts/12", "Diamonds/11"};
  const int facePack = economy::PacksManager::ResolveIndex(world, settings::PackPart::Front, options.cardFacePack);
  const std::string pack = "cards/pack_" + std::to_string(facePack) + "/cards/";
  for (int i = 0; i < 2; ++i) {
    GameObject* person = people->CreateChild("Person" + std::to_string(i));
    person->rect().anchoredPosition = {(i == 0 ? -1 : 1) * 170.0f, 0};
    const char* character = kCharacterNames[i];
    auto animation = LoadCharacter(world, character);
    // A character that loads but lacks the named skin is treated as missing too, since it could
    // not perform the cheer.
    if (animation && animation->FindSkin(banner._peopleAnimationName)) {
      person->rect().sizeDelta = {288, 360};
      auto& player = person->AddComponent<engine::VectorAnimationPlayer>();
      player.raycastTarget = false;
      player.SetAnimation(animation);
      player.SetSkin(banner._peopleAnimationName);
      continue;
    }
    engine::Log::Warn(std::string("SinglePlayerWinAnim: character \"") + character + "\" cannot play \"" +
                      banner._peopleAnimationName + "\"; its card stands in");
    person->rect().sizeDelta = {190, 272};
    person->rect().localRotation = (i == 0 ? 1 : -1) * 6.0f;
    auto& img = person->AddComponent<engine::Image>();
    img.raycastTarget = false;
    if (auto sprite = Picture(world, pack + kCourt[i])) {
      img.SetSprite(sprite);
    } else {
      // With no card picture either, a plain coloured rectangle from the confetti palette takes
      // its place.
      img.color = kPalette[i];
    }
  }

  GameObject* confetti = root->CreateChild("Confetti");
  confetti->rect().Stretch();
  auto& emitter = confetti->AddComponent<ConfettiEmitter>();
  emitter.SetSeed(options.confettiSeed);
  banner._confetti.push_back(&emitter);

  GameObject* header = root->CreateChild("Header");
  header->rect().sizeDelta = {1100, 300};
  header->rect().anchoredPosition = {0, 120};
  header->AddComponent<engine::CanvasGroup>();
  GameObject* ribbon = header->CreateChild("Ribbon");
  ribbon->rect().sizeDelta = {1000, 220};
  auto& ribbonImg = ribbon->AddComponent<engine::Image>();
  ribbonImg.color = Color{0.72f, 0.12f, 0.16f, 0.96f};
  ribbonImg.raycastTarget = false;
  // Rounding needs a renderer to make the sprite; without one the ribbon stays a plain rectangle.
  if (auto* renderer = world.Resolve<engine::IRenderer>()) {
    ribbonImg.SetSprite(ui::ScreenBuilder::RoundedSprite(*renderer, 60));
    ribbonImg.type = engine::Image::Type::Sliced;
  }
  GameObject* title = header->CreateChild("Title");
  title->rect().sizeDelta = {960, 150};
  title->rect().anchoredPosition = {0, 22};
  auto& titleText = title->AddComponent<engine::Text>("You win!", 120.0f);
  titleText.bold = true;
  titleText.color = Color{1.0f, 0.86f, 0.36f, 1};
  titleText.alignment = engine::TextAnchor::MiddleCenter;
  titleText.bestFit = true;
  titleText.minSize = 48;
  titleText.maxSize = 120;
  // The fallback repeats the text set above, for when the key has no translation.
  title->AddComponent<ui::LocalizedText>("win.title").SetFallback("You win!");
  GameObject* sub = header->CreateChild("Subtitle");
  sub->rect().sizeDelta = {900, 60};
  sub->rect().anchoredPosition = {0, -72};
  auto& subText = sub->AddComponent<engine::Text>("Well played!", 46.0f);
  subText.color = Color{0.98f, 0.95f, 0.9f, 1};
  subText.alignment = engine::TextAnchor::MiddleCenter;
  sub->AddComponent<ui::LocalizedText>("win.subtitle").SetFallback("Well played!");
  banner._header = header;
  banner._people = people;

  // The banner draws over the HUD.
  root->SetAsLastSibling();
  // This enable runs after _people and the other parts are assigned, so OnEnable can record the
  // rest position and then hide everything until Show.
  root->SetActive(true);
  return banner;
}

}  // namespace flow
