#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "flow/trophies/Achievement.h"
#include "rules/CardData.h"

namespace engine {
class Resources;
}
namespace economy {
class PacksManager;
}

namespace flow {

// Completes the trophies as the player reaches them. Completing one stores 1 under its
// key and reports its key to analytics; a completed trophy is never completed again.
class AchievementManager : public engine::MonoSingleton<AchievementManager> {
 public:
  static constexpr const char* kTypeName = "AchievementManager";
  static constexpr const char* kVsWinsKey = "vs_wins";
  static constexpr const char* kSingleWinsKey = "single_wins";
  // The trophy set as design data (resource path, without extension).
  static constexpr const char* kTrophySetPath = "trophies/trophies";

  struct Setup {
    engine::ISettingsStore* store = nullptr;           // without one nothing is earned
    economy::PacksManager* packsManager = nullptr;     // the design triggers need it
  };
  // Takes the set (screen order), sorts it into the designed slots and listens to the
  // packs manager's unlocks; the win counters are read from the store.
  void Init(const Setup& setup, TrophyList trophies);
  // Init with the set read from the resources; a missing or refused set leaves no
  // trophies (one error line). False then.
  bool InitFromResources(const Setup& setup, engine::Resources& resources);

  void TriggerFirstSingleplayerGame();
  void TriggerSingleplayerWin();
  void TriggerVsWin();
  void TriggerLeagueWin(int leagueRank);
  void TriggerWinLastLeague();
  void TriggerBuyCardFace();
  void TriggerBuyCardBack();
  void TriggerBuyBackground();
  void TriggerFirstLose(rules::DrawMode drawMode);

  // The promotion trophy of the league of that rank; null (logged) for a rank beyond
  // the designed leagues.
  const LeaguePromotionAchievement* GetAchievementForPromotion(int index) const;

  // Every trophy, in screen order.
  const TrophyList& All() const { return trophies_; }
  int CompletedCount() const;
  int VsWins() const { return _vsWins; }
  int SingleplayerWins() const { return _singleplayerWins; }

  // After a trophy is completed (and logged).
  engine::Event<const Achievement&> OnCompleted;

 private:
  // Completes it unless absent or already completed.
  void Complete(Achievement* trophy);
  void CountWin(int& counter, const char* key, const std::vector<WinGameAchievement*>& list);
  void OnPackUnlocked(int part);

  engine::ISettingsStore* store_ = nullptr;
  economy::PacksManager* _packsManager = nullptr;
  TrophyList trophies_;
  Achievement* _firstSingleplayerGameAchievement = nullptr;
  Achievement* _firstLoseIn1DrawAchievement = nullptr;
  Achievement* _firstLoseIn3DrawAchievement = nullptr;
  Achievement* _allCardFacesAchievement = nullptr;
  Achievement* _allCardBacksAchievement = nullptr;
  Achievement* _allBackgroundsAchievement = nullptr;
  Achievement* _allLeaguesWinAchievement = nullptr;
  std::vector<LeaguePromotionAchievement*> _leaguesAchievements;  // index = league rank
  std::vector<WinGameAchievement*> _winVsAchievements;
  std::vector<WinGameAchievement*> _winSingleplayerAchievements;
  int _vsWins = 0;
  int _singleplayerWins = 0;
  engine::Subscription unlocks_;
};

}  // namespace flow
