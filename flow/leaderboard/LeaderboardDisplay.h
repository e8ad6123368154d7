#pragma once
// The league board of the leaderboard screen: six rows (the leader, then the player with
// neighbours), the league's name and cup, a strip that scrolls behind the rows while the
// player moves, and the jump animation that takes in a battle's cups.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Sequence.h"
#include "engine/anim/Tween.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "flow/leagues/LeaderboardManager.h"
#include "flow/leagues/VsGameResult.h"
#include "settings/GameSettings.h"
#include "settings/SettingsEnums.h"
#include "ui/framework/UIController.h"

namespace flow {

class VsGameLeaderboardViewController;
class Achievement;

// One row: ranking, flag, name and cups.
class RankingSlot : public engine::Component {
 public:
  static constexpr engine::Color kGold{1, 0.9f, 0, 1};
  static constexpr engine::Color kWhite{1, 1, 1, 1};
  static constexpr engine::Color kScoreGold{1.0f, 0.85f, 0.38f, 1};
  static constexpr float kBumpScale = 0.05f;
  static constexpr float kBumpSeconds = 0.3f;

  Person _person;
  engine::RectTransform* _rect = nullptr;
  engine::Text* _rankingText = nullptr;
  engine::Image* _countryImage = nullptr;
  engine::Text* _nameText = nullptr;
  engine::Text* _scoreText = nullptr;
  engine::Image* _bgImage = nullptr;
  engine::Color _youBg{0.93f, 0.62f, 0.16f, 1};
  engine::Color _enemyBg{0.05f, 0.22f, 0.15f, 1};
  settings::GameSettings* _gameSettings = nullptr;  // resolved from the world when not set
  PeopleManager* _peopleManager = nullptr;          // the leaderboard manager's when not set

  // The player's row shows the nickname and the player's own flag.
  void Init(bool you, const Person& person, int ranking, int score);
  void Bump();
  bool IsYou() const { return _you; }
  const std::string& ShownFlag() const { return _flag; }

 protected:
  void OnDestroy() override;

 private:
  bool _you = false;
  std::string _flag;
};

// The strip behind the rows: it runs from one end position to the other while the board
// is faded out.
class LeaderboardScrollingAnim : public engine::Component {
 public:
  engine::RectTransform* _rect = nullptr;
  engine::CanvasGroup* _canvasGroup = nullptr;
  float _duration = 1.2f;
  engine::Vec2 _startRectPosition{0, -900};
  engine::Vec2 _endRectPostion{0, 900};
  engine::SequenceHandle animSequence;
  std::function<void()> onStart;  // the scrolling sound

  // Up the board for a win or a draw (start to end), down for a loss.
  void StartAnim(bool isWin, std::function<void()> onComplete);
  void Hide();
  void Fade();
  bool IsRunning() const { return animSequence.IsActive(); }

 protected:
  void OnDestroy() override;

 private:
  engine::TweenHandle fade_;
};

// What the board reaches outside the flow.
struct LeaderboardServices {
  // ReviewManager.RequestReview.
  std::function<void()> RequestReview;
  // The promotion trophy of a won designed league (AchievementManager), shown on
  // "TrophyDetails".
  std::function<const Achievement*(int leagueRank)> PromotionTrophy;
  std::function<void()> PlayScrolling, PlayBump;
  // AdsManager.ShowRewarded: runs its action on a later frame, only after a watched ad.
  std::function<void(std::function<void()> onSuccess)> ShowRewarded;
  // AnalyticsManager.LogWatchedAd.
  std::function<void(settings::AdType type, const std::string& place)> LogWatchedAd;

  static LeaderboardServices FromInstances();
};

class LeaderboardDisplay : public engine::Component {
 public:
  static constexpr float kWaitSeconds = 2.0f;
  static constexpr float kWaitAfterAdSeconds = 0.5f;
  static constexpr float kFadeSeconds = 0.3f;
  static constexpr float kCupScale = 0.2f;
  // The picture's shape, at the header's height.
  static constexpr float kCupHeight = 110.0f;

  struct Setup {
    VsGameLeaderboardViewController* viewController = nullptr;
    ui::UIController* uiController = nullptr;
    settings::GameSettings* gameSettings = nullptr;
    LeaderboardServices services;
  };
  void Init(const Setup& setup);

  VsGameLeaderboardViewController* _viewController = nullptr;
  engine::Text* _leagueNameText = nullptr;
  engine::CanvasGroup* _canvasGroup = nullptr;
  engine::Image* _cupImage = nullptr;
  std::vector<RankingSlot*> _slots;  // top to bottom
  LeaderboardScrollingAnim* _scrollingAnim = nullptr;
  RankingSlot* _yourSlot = nullptr;
  engine::GameObject* _promotedBanner = nullptr;  // comes up when the player tops the league

  // Takes in the battle's cups: shows the standing before them, adds them and runs the
  // jump animation.
  void Init(VsGameResult result);
  // After the extra cups of an advertisement: the jump animation again, shorter wait.
  void UpdateRanking();
  // The six rows of a leaderboard.
  void SetRanking(Leaderboard& leaderboard);

  // A still board for the screen gallery: the current league with the player halfway
  // up, or on top of it; held in memory only.
  void ShowSample(VsGameResult result, bool promoted);

  bool IsAnimating() const { return animating_; }
  VsGameResult Result() const { return _vsGameResult; }
  LeaderboardManager& Manager() { return LeaderboardManager::Instance(); }

 protected:
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine JumpAnimation(bool afterAd);
  void StartJump(bool afterAd);
  void StopJump();
  void UpdateLeagueName();
  void ShowLeague(const LeagueData& league);
  void ShowPromoted(bool shown);
  engine::TweenHandle FadeBoard(float to);

  VsGameResult _vsGameResult = VsGameResult::Lose;
  Leaderboard* _leaderboard = nullptr;
  ui::UIController* _uiController = nullptr;
  settings::GameSettings* _gameSettings = nullptr;
  LeaderboardServices services_;
  LeagueData shownLeague_;
  engine::Subscription languageChanged_;
  engine::RoutineHandle jump_;
  engine::TweenHandle boardFade_;
  bool animating_ = false;
  bool stripDone_ = false;
};

}  // namespace flow
