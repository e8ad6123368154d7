/*
 * Finds the player's flag picture and nickname and puts them on screen. Flags and nicknames redraw
 * themselves when enabled, and their static reloads redraw the active instances in the current
 * world. The scrolling nickname listens for nickname changes, reloads the nickname displays, waits
 * one frame, then measures its first copy and starts two looping tweens if the text is wide
 * enough. Disabling it stops the pending routine and the tweens, and enabling it starts the
 * measuring again.
 */
#include "flow/identity/IdentityDisplays.h"

#include "engine/core/Log.h"
#include "flow/leagues/LeaderboardManager.h"
#include "flow/screens/ScreenParts.h"
#include "ui/localization/Localization.h"

namespace flow {

PeopleManager& YourPeople() {
  LeaderboardManager& m = LeaderboardManager::Instance();
  // A manager nobody has set up yet starts on its built-in data at the first read.
  m.LeagueIndex();
  return m.GetPeopleManager();
}

std::string YourFlagSprite(PeopleManager& people) {
  // GetYourId also points the player's person at the stored (or the last) country.
  people.GetYourId();
  const Country* country = people.GetCountry(people.GetYourPerson().CountryIndex);
  // An index that finds no country falls back to the last one. With an empty list the result stays
  // null and the sprite name empty, which callers treat as no picture.
  if (!country && people.CountriesCount() > 0) country = people.GetCountry(people.CountriesCount() - 1);
  return country ? country->Sprite : std::string();
}

// ---- IdDisplay -------------------------------------------------------------------------

void IdDisplay::Reload() {
  if (!_image) _image = gameObject().GetComponent<engine::Image>();
  if (!_image) return;
  PeopleManager& people = _peopleManager ? *_peopleManager : YourPeople();
  shown_ = YourFlagSprite(people);
  auto sprite = shown_.empty() ? nullptr : screenparts::LoadPicture(world(), shown_);
  _image->SetSprite(sprite);
  // Without the picture a plain tile keeps the place, so the row does not jump.
  _image->color = sprite ? engine::Color::White() : engine::Color{0.55f, 0.60f, 0.66f, 1};
  world().MarkDirty();
}

void IdDisplay::ReloadAll() {
  for (IdDisplay* d : Instances())
    if (d->IsActiveAndEnabled()) d->Reload();
}

// ---- NicknameDisplay -------------------------------------------------------------------

std::string NicknameDisplay::ShownName(settings::GameSettings* settings) {
  std::string name = settings ? settings->PlayerNickname() : std::string();
  if (!name.empty()) return name;
  return ui::Localization::Translate(kYouNameKey, std::string_view(kYouNameFallback));
}

void NicknameDisplay::Awake() {
  // The registry skips an instance until this is set, because it has to ask the instance for its
  // world.
  attached_ = true;
  if (!_text) _text = gameObject().GetComponent<engine::Text>();
  if (!_gameSettings) _gameSettings = world().Resolve<settings::GameSettings>();
  // The fallback name follows the language.
  languageChanged_ = ui::Localization::Instance().Service().OnLanguageChanged().Subscribe([this](const std::string&) {
    // A disabled display can ignore the change, since OnEnable reloads it with the new language.
    if (IsActiveAndEnabled()) Reload();
  });
}

void NicknameDisplay::Reload() {
  if (!_text) return;
  _text->SetText(ShownName(_gameSettings));
  world().MarkDirty();
}

void NicknameDisplay::ReloadAll() {
  for (NicknameDisplay* d : Instances())
    if (d->IsActiveAndEnabled()) d->Reload();
}

// ---- ScrollingNickname -----------------------------------------------------------------

void ScrollingNickname::Awake() {
  if (!_gameSettings) _gameSettings = world().Resolve<settings::GameSettings>();
  if (_gameSettings) nicknameChanged_ = _gameSettings->OnNicknameChange.Subscribe([this] { Reload(); });
}

void ScrollingNickname::StopAnimations() {
  for (engine::TweenHandle& t : tweens_) t.Kill();
  tweens_.clear();
  scrolling_ = false;
}

void ScrollingNickname::Reload() {
  // Only while it is in the scene: a hidden copy is measured again when it comes back.
  if (!IsActiveAndEnabled() || !_first || !_second) return;
  // The old tweens write the same anchored positions, so they go before the reset to zero.
  StopAnimations();
  _first->rect().anchoredPosition = {0, 0};
  _second->rect().anchoredPosition = {0, 0};
  NicknameDisplay::ReloadAll();
  for (engine::ContentSizeFitter* f : {_firstFitter, _secondFitter})
    if (f) engine::LayoutRebuilder::ForceRebuild(&f->gameObject());
  // A second reload within the same frame replaces the pending start, so the marquee isn't started
  // twice.
  routine_.Stop();
  // The routine outlives this call, so it keeps a Ref and checks it after the wait instead of
  // using a bare pointer.
  engine::Ref<ScrollingNickname> self(this);
  routine_ = world().Routines().Start([self]() -> engine::Routine {
    co_await engine::NextFrame();
    if (ScrollingNickname* me = self.get()) me->StartMarquee();
  });
}

void ScrollingNickname::StartMarquee() {
  // Measured now: copies enabled after this one got their text only since the reload.
  for (engine::ContentSizeFitter* f : {_firstFitter, _secondFitter})
    if (f) engine::LayoutRebuilder::ForceRebuild(&f->gameObject());
  engine::RectTransform& a = _first->rect();
  engine::RectTransform& b = _second->rect();
  const float w = a.sizeDelta.x;
  // A width equal to _minSizeX already scrolls. Below it the second copy is hidden and the first
  // rests at its start.
  _second->gameObject().SetActive(w >= _minSizeX);
  if (w < _minSizeX) return;
  const engine::Vec2 p0 = a.anchoredPosition;
  // With w = 300 and a start at 0, d is 450: the second copy starts 450 to the right, 150 beyond
  // the width of the first. The first runs 0 to -450 and the second 450 to 0, so at each restart a
  // copy stands where the other one left off.
  const float d = p0.x + 1.5f * w;
  _secondPositionZero = {d, p0.y};
  b.anchoredPosition = _secondPositionZero;
  engine::TweenManager& tweens = world().Tweens();
  auto run = [&](engine::RectTransform* r, engine::Vec2 from, engine::Vec2 to) {
    tweens_.push_back(tweens
                          .To<engine::Vec2>([r] { return r->anchoredPosition; },
                                            [r](engine::Vec2 v) { r->anchoredPosition = v; }, to,
                                            _scrollingDuration)
                          .From(from)
                          .SetEase(engine::Ease::Linear)
                          .SetLoops(-1, engine::LoopType::Restart)
                          .SetTarget(r, engine::TweenProperty::AnchoredPosition));
  };
  run(&a, p0, {-d, p0.y});
  run(&b, _secondPositionZero, p0);
  scrolling_ = true;
}

void ScrollingNickname::OnDisable() {
  routine_.Stop();
  StopAnimations();
}

void ScrollingNickname::OnDestroy() { OnDisable(); }

}  // namespace flow
