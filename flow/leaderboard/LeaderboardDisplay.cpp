/*
 * Shows a league table and plays a battle's result on it. Init with a result draws the standing
 * before the battle, adds the cups to the manager, fetches the board again and starts the jump
 * routine. That routine fades the rows out, runs the strip, redraws the rows while they are
 * invisible and fades them back in, then handles promotion, buttons and the review request. After
 * an advertisement UpdateRanking runs the same routine on the cups the manager holds by then.
 * Input stays shut from the start of the routine until it ends or is stopped.
 */
#include "flow/leaderboard/LeaderboardDisplay.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/game/InputSystem.h"
#include "flow/identity/IdentityDisplays.h"
#include "flow/leaderboard/VsGameLeaderboardViewController.h"
#include "flow/screens/ScreenParts.h"
#include "flow/trophies/AchievementManager.h"
#include "flow/trophies/TrophyScreens.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/device/ReviewManager.h"
#include "services/sound/SoundsManager.h"
#include "ui/framework/ScreenNames.h"
#include "ui/localization/Localization.h"

namespace flow {
using engine::Vec2;
namespace names = ui::ScreenNames;

// ---- RankingSlot -----------------------------------------------------------------------

void RankingSlot::Init(bool you, const Person& person, int ranking, int score) {
  if (!_gameSettings) _gameSettings = world().Resolve<settings::GameSettings>();
  PeopleManager& people = _peopleManager ? *_peopleManager : YourPeople();
  _you = you;
  _person = person;
  if (_rankingText) _rankingText->SetText(std::to_string(ranking));
  if (_scoreText) _scoreText->SetText(std::to_string(score));
  if (_nameText) _nameText->SetText(you ? NicknameDisplay::ShownName(_gameSettings) : person.Name);
  // The player's entry carries the country of the moment it was made; the flag shows
  // the choice as it stands.
  _flag = you ? YourFlagSprite(people) : std::string();
  // A country that isn't found leaves the flag name empty, and the image becomes a plain tile.
  if (!you)
    if (const Country* c = people.GetCountry(person.CountryIndex)) _flag = c->Sprite;
  if (_countryImage) {
    auto sprite = _flag.empty() ? nullptr : screenparts::LoadPicture(world(), _flag);
    _countryImage->SetSprite(sprite);
    _countryImage->color = sprite ? engine::Color::White() : engine::Color{0.55f, 0.60f, 0.66f, 1};
  }
  if (_bgImage) _bgImage->color = you ? _youBg : _enemyBg;
  // Gold cups read on the others' dark rows; on the player's bright row they go white.
  if (_scoreText) _scoreText->color = you ? kWhite : kScoreGold;
  // Gold ink marks first place on another person's row only; the player's row stays white even at
  // the top.
  const engine::Color ink = ranking == 1 && !you ? kGold : kWhite;
  if (_rankingText) _rankingText->color = ink;
  if (_nameText) _nameText->color = ink;
  world().MarkDirty();
}

void RankingSlot::Bump() {
  engine::RectTransform* r = _rect ? _rect : &rect();
  engine::TweenManager& tweens = world().Tweens();
  tweens.KillTweens(r);
  // A punch killed halfway leaves the row at an in-between scale, so it goes back to 1 before the
  // next one starts from it.
  r->localScale = {1, 1};
  tweens
      .Punch<Vec2>([r] { return r->localScale; }, [r](Vec2 v) { r->localScale = v; }, {kBumpScale, kBumpScale},
                   kBumpSeconds, 2, 1.0f)
      .SetTarget(r, engine::TweenProperty::Scale);
}

// The tween's callbacks hold a bare pointer to this rect, so they must not run after the row is
// gone.
void RankingSlot::OnDestroy() { world().Tweens().KillTweens(_rect ? _rect : &rect()); }

// ---- LeaderboardScrollingAnim ----------------------------------------------------------

void LeaderboardScrollingAnim::StartAnim(bool isWin, std::function<void()> onComplete) {
  if (onStart) onStart();
  animSequence.Kill();
  fade_.Kill();
  engine::RectTransform* r = _rect ? _rect : &rect();
  engine::CanvasGroup* group = _canvasGroup;
  // A win runs from the start position to the end position and a loss takes the same path
  // backwards. The strip is put at its first point with alpha 0, so the jump there isn't seen.
  const Vec2 from = isWin ? _startRectPosition : _endRectPostion;
  const Vec2 to = isWin ? _endRectPostion : _startRectPosition;
  r->anchoredPosition = from;
  if (group) group->SetAlpha(0);
  engine::TweenManager& tweens = world().Tweens();
  animSequence = tweens.Sequence();
  animSequence.Append(tweens
                          .To<Vec2>([r] { return r->anchoredPosition; }, [r](Vec2 v) { r->anchoredPosition = v; },
                                    to, _duration)
                          .SetEase(engine::Ease::Linear)
                          .SetTarget(r, engine::TweenProperty::AnchoredPosition));
  // The strip reaches full alpha in the first 15% of the run, 0.18 s for the default 1.2 s, while
  // it is already moving.
  if (group)
    animSequence.Join(tweens.To<float>([group] { return group->alpha; }, [group](float a) { group->SetAlpha(a); },
                                       1.0f, 0.15f * _duration)
                          .SetTarget(group, engine::TweenProperty::Alpha));
  animSequence.OnComplete([cb = std::move(onComplete)] {
    if (cb) cb();
  });
  world().MarkDirty();
}

void LeaderboardScrollingAnim::Hide() {
  if (_canvasGroup) _canvasGroup->SetAlpha(0);
}

void LeaderboardScrollingAnim::Fade() {
  animSequence.Kill();
  fade_.Kill();
  if (_canvasGroup) fade_ = screenparts::FadeGroup(*_canvasGroup, 0.0f, 0.15f);
}

void LeaderboardScrollingAnim::OnDestroy() {
  animSequence.Kill();
  fade_.Kill();
}

// ---- Services --------------------------------------------------------------------------

LeaderboardServices LeaderboardServices::FromInstances() {
  LeaderboardServices s;
  // The instances are looked up when a service is called, not when this struct is built. The two
  // sounds use Existing() and stay silent when there is no sound manager.
  s.RequestReview = [] { services::ReviewManager::Instance().RequestReview(); };
  s.PromotionTrophy = [](int rank) -> const Achievement* {
    return AchievementManager::Instance().GetAchievementForPromotion(rank);
  };
  s.PlayScrolling = [] {
    if (auto* sounds = services::SoundsManager::Existing()) sounds->PlayScrolling();
  };
  s.PlayBump = [] {
    if (auto* sounds = services::SoundsManager::Existing()) sounds->PlayBump();
  };
  s.ShowRewarded = [](std::function<void()> onSuccess) { screenparts::ShowRewardedThroughAds(std::move(onSuccess)); };
  s.LogWatchedAd = [](settings::AdType type, const std::string& place) {
    services::AnalyticsManager::LogWatchedAd(type, place);
  };
  return s;
}

// ---- LeaderboardDisplay ----------------------------------------------------------------

void LeaderboardDisplay::Init(const Setup& setup) {
  _viewController = setup.viewController;
  _uiController = setup.uiController;
  _gameSettings = setup.gameSettings;
  services_ = setup.services;
}

void LeaderboardDisplay::Init(VsGameResult result) {
  if (!_gameSettings) _gameSettings = world().Resolve<settings::GameSettings>();
  _vsGameResult = result;
  LeaderboardManager& m = Manager();
  const int cups = m.GetCupsForResult(result);
  // The rows are drawn from this board before AddCups, so the player first sees the old place.
  // Adding the cups earlier would leave the jump nothing to show.
  _leaderboard = &m.GetCurrentLeaderboard(m.GetCurrentLeague().Rank, m.GetCups());
  ShowLeague(_leaderboard->League);
  ShowPromoted(false);
  SetRanking(*_leaderboard);
  m.AddCups(cups);
  // Fetched again with the new cup count but for the league already on screen, so the jump ends on
  // the same league's board. The rows keep the old standing until the routine redraws them.
  _leaderboard = &m.GetCurrentLeaderboard(shownLeague_.Rank, m.GetCups());
  StartJump(false);
}

void LeaderboardDisplay::ShowLeague(const LeagueData& league) {
  LeaderboardManager& m = Manager();
  // A copy, because the name is still needed for a language change after a promotion has cleared
  // _leaderboard.
  shownLeague_ = league;
  // Registered once however often the screen comes back.
  languageChanged_ = ui::Localization::Instance().Service().OnLanguageChanged().Subscribe(
      [this](const std::string&) { UpdateLeagueName(); });
  UpdateLeagueName();
  engine::Log::Info("League Name: " + shownLeague_.Name);
  if (_cupImage) {
    auto sprite = screenparts::LoadPicture(world(), m.GetLeagueManager().GetCup(shownLeague_.Rank));
    _cupImage->SetSprite(sprite);
    _cupImage->color = sprite ? engine::Color::White() : screenparts::kGold;
    Vec2 size = sprite ? sprite->NativeSize() * kCupScale : Vec2{90, 110};
    // Brings the picture to a height of 110 and keeps its shape: 400x500 becomes 80x100 by
    // kCupScale, then 88x110 here. The check for a positive height avoids a division by zero.
    if (size.y > 0 && size.y != kCupHeight) size = size * (kCupHeight / size.y);
    _cupImage->rect().sizeDelta = size;
  }
}

void LeaderboardDisplay::ShowPromoted(bool shown) {
  if (!_promotedBanner) return;
  _promotedBanner->SetActive(shown);
  if (!shown) return;
  engine::RectTransform* r = &_promotedBanner->rect();
  engine::TweenManager& tweens = world().Tweens();
  tweens.KillTweens(r);
  r->localScale = {1, 1};
  tweens.Punch<Vec2>([r] { return r->localScale; }, [r](Vec2 v) { r->localScale = v; }, {0.2f, 0.2f}, 0.5f, 4, 1.0f)
      .SetTarget(r, engine::TweenProperty::Scale);
}

void LeaderboardDisplay::ShowSample(VsGameResult result, bool promoted) {
  // A routine still running would redraw the rows and move the alpha after the sample has been set
  // up.
  StopJump();
  _vsGameResult = result;
  LeaderboardManager& m = Manager();
  const LeagueData league = m.GetCurrentLeague();
  Leaderboard& board = m.GetCurrentLeaderboard(league.Rank, m.GetCups());
  if (Score* you = m.YourScore()) {
    if (promoted) {
      you->Result = league.MaxScore;
    } else if (you->Result < league.GetResult(1)) {
      // Takes the result at the middle index of the league plus 5: for 50 people that is
      // GetResult(25) + 5. The max keeps the index at 1 or more when the league has fewer than two
      // people.
      you->Result = league.GetResult(std::max(1, league.PeopleCount / 2)) + 5;
    }
  }
  // The row order and ranking come from positions in Scores, so the changed result counts only
  // after sorting.
  board.Sort();
  _leaderboard = &board;
  ShowLeague(board.League);
  SetRanking(board);
  if (_scrollingAnim) _scrollingAnim->Hide();
  boardFade_.Kill();
  if (_canvasGroup) _canvasGroup->SetAlpha(1);
  ShowPromoted(promoted);
}

void LeaderboardDisplay::UpdateRanking() {
  LeaderboardManager& m = Manager();
  // Adds no cups itself, so they must already be in the manager. The rows on screen stay as they
  // are until the routine has faded them out.
  _leaderboard = &m.GetCurrentLeaderboard(m.GetCurrentLeague().Rank, m.GetCups());
  StartJump(true);
}

void LeaderboardDisplay::UpdateLeagueName() {
  if (!_leagueNameText) return;
  // A designed league's text already names it a league ("Wood League"); a generated one
  // is only its letters, so the word goes in front ("League ZY").
  const std::string name =
      shownLeague_.IsDummy
          ? ui::Localization::Translate("ui_league", std::string_view("League")) + " " + shownLeague_.Name
          : ui::Localization::Translate(shownLeague_.Name, std::string_view(shownLeague_.Name));
  _leagueNameText->SetText(name);
  world().MarkDirty();
}

void LeaderboardDisplay::SetRanking(Leaderboard& leaderboard) {
  LeaderboardManager& m = Manager();
  const int yours = leaderboard.FindScoreIndex(m.YourScore());
  const int people = static_cast<int>(leaderboard.Scores.size());
  if (yours < 0) engine::Log::Warn("Leaderboard: the player's entry is not on the board");
  // When the player isn't found the window is built around the first entry. No index equals -1, so
  // no row is marked as the player's and _yourSlot stays null.
  const int L = std::max(yours, 0);
  const int s = LeaderboardManager::GetYourSlotIndex(L, people);
  const std::vector<int> shown = LeaderboardManager::GetNeighboursIndexes(s, L, people);
  _yourSlot = nullptr;
  for (std::size_t k = 0; k < _slots.size(); ++k) {
    RankingSlot* slot = _slots[k];
    // A short board leaves rows without an entry: with four people, indexes from 4 up fail this
    // test and their rows are switched off. Indexes count from 0, so index 0 is shown as ranking
    // 1.
    const bool has = k < shown.size() && shown[k] >= 0 && shown[k] < people;
    slot->gameObject().SetActive(has);
    if (!has) continue;
    const int p = shown[k];
    Score& entry = *leaderboard.Scores[static_cast<std::size_t>(p)];
    slot->Init(p == yours, entry.GetPerson(), p + 1, entry.Result);
    if (p == yours) _yourSlot = slot;
  }
}

engine::TweenHandle LeaderboardDisplay::FadeBoard(float to) {
  // One handle serves both directions, so a fade-in never competes with an unfinished fade-out for
  // the same alpha.
  boardFade_.Kill();
  if (_canvasGroup) boardFade_ = screenparts::FadeGroup(*_canvasGroup, to, kFadeSeconds);
  return boardFade_;
}

void LeaderboardDisplay::StartJump(bool afterAd) {
  // Ends a previous run first. That may open the input for a moment, so it is shut after this call
  // and not before.
  StopJump();
  animating_ = true;
  engine::InputSystem::SetAllowInput(false);
  jump_ = world().Routines().Start(JumpAnimation(afterAd));
}

void LeaderboardDisplay::StopJump() {
  jump_.Stop();
  if (_scrollingAnim) _scrollingAnim->animSequence.Kill();
  // Opens the input only if this board was animating, so stopping an idle board doesn't undo a
  // lock set elsewhere.
  if (animating_) {
    animating_ = false;
    engine::InputSystem::SetAllowInput(true);
  }
}

// The screen's own transitions open the input when they end; the board keeps it closed
// until its animation is over, checked after every clock of the frame has run.
void LeaderboardDisplay::LateUpdate() {
  if (animating_ && engine::InputSystem::AllowInput()) engine::InputSystem::SetAllowInput(false);
}

engine::Routine LeaderboardDisplay::JumpAnimation(bool afterAd) {
  if (_scrollingAnim) _scrollingAnim->Hide();
  co_await engine::WaitSeconds(afterAd ? kWaitAfterAdSeconds : kWaitSeconds);

  engine::TweenHandle fade = FadeBoard(0.0f);
  // Without a strip this starts out true, which also keeps the later wait from touching a null
  // _scrollingAnim.
  stripDone_ = _scrollingAnim == nullptr;
  // A draw counts as a move up, like a win.
  const bool isWin = _vsGameResult != VsGameResult::Lose;
  if (_scrollingAnim) {
    _scrollingAnim->onStart = services_.PlayScrolling;
    _scrollingAnim->StartAnim(isWin, [this] { stripDone_ = true; });
  }
  co_await fade;

  // The rows have finished fading out here, so the change of places happens out of sight. By
  // default the fade takes 0.3 s and the strip 1.2 s, which leaves about 0.9 s to wait below.
  if (_leaderboard) SetRanking(*_leaderboard);
  // Also ends when the strip is no longer running, so a sequence that was killed without reporting
  // completion can't hold the board faded out with the input shut.
  co_await engine::WaitUntil([this] { return stripDone_ || !_scrollingAnim->IsRunning(); });

  fade = FadeBoard(1.0f);
  if (_scrollingAnim) _scrollingAnim->Fade();
  co_await fade;

  if (services_.PlayBump) services_.PlayBump();
  if (_yourSlot) _yourSlot->Bump();

  LeaderboardManager& m = Manager();
  const bool top = _leaderboard && _leaderboard->FindScoreIndex(m.YourScore()) == 0;
  if (top) {
    // The model moves to the next league and builds its board; ours is gone with it.
    _leaderboard = nullptr;
    ShowPromoted(true);
    const auto [wasNormal, wonRank] = m.GetNextLeague();
    // The trophy popup is for a league reported as normal, and wonRank picks its trophy. The
    // promoted buttons below are shown for other leagues too.
    if (wasNormal && _uiController) {
      auto* details = _uiController->ShowOverPopup<TrophyDetailsViewController>(names::kTrophyDetails,
                                                                                ui::ShowCanvasMode::SingleSync);
      const Achievement* trophy = services_.PromotionTrophy ? services_.PromotionTrophy(wonRank) : nullptr;
      if (details) details->Init(trophy);
    }
    if (_viewController) _viewController->ShowButtons(true, _vsGameResult);
  } else if (!afterAd && _viewController) {
    // Only for the first jump. A run after an advertisement touches the buttons only when it has
    // brought the player to the top.
    _viewController->ShowButtons(false, _vsGameResult);
  }

  // Asked once: the count goes from 0 to 1 before the request, so later wins fail this test.
  if (_vsGameResult == VsGameResult::Win && _gameSettings && _gameSettings->ReviewsShowed() <= 0) {
    _gameSettings->SetReviewsShowed(_gameSettings->ReviewsShowed() + 1);
    if (services_.RequestReview) services_.RequestReview();
  }
  // While this is true LateUpdate shuts the input again, so opening it has no lasting effect until
  // the flag is cleared.
  animating_ = false;
  engine::InputSystem::SetAllowInput(true);
}

void LeaderboardDisplay::OnDisable() {
  StopJump();
  boardFade_.Kill();
  // The routine may be stopped while the rows are faded out; without this the board would come
  // back invisible.
  if (_canvasGroup) _canvasGroup->SetAlpha(1);
}

void LeaderboardDisplay::OnDestroy() {
  // Leaves the strip alone, as it is a component of its own that ends its tweens in its own
  // OnDestroy.
  jump_.Stop();
  boardFade_.Kill();
}

}  // namespace flow
