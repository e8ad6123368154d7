#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "flow/leagues/LeagueDesign.h"
#include "flow/leagues/LeagueManager.h"
#include "flow/leagues/Leaderboard.h"
#include "flow/leagues/People.h"
#include "flow/leagues/VsGameResult.h"

namespace flow {

// The player's cups and league, the opponent of a battle, the league's leaderboard and
// the promotions. Cups, league and the all-leagues flag are read from the store on every
// get.
class LeaderboardManager : public engine::MonoSingleton<LeaderboardManager> {
 public:
  static constexpr const char* kTypeName = "LeaderboardManager";
  static constexpr const char* kCupsKey = "CUPS_KEY";
  static constexpr const char* kLeagueKey = "LEAGUE_KEY";
  static constexpr const char* kWinAllLeaguesKey = "WIN_ALL_LEAGUES_KEY";
  static constexpr int kShownRows = 6;

  struct Setup {
    engine::ISettingsStore* store = nullptr;  // without one the progress lives for this run
    std::shared_ptr<PeopleManager> people;    // built-in people when null
    std::shared_ptr<LeagueManager> leagues;   // built-in leagues when null
    engine::IRandom* random = nullptr;        // opponents' scores; a seeded source of its own when null
    LeagueRewards rewards;
  };

  // Forgets the generated league, builds the leaderboard of the stored league with the
  // stored cups and sets the player's country from the stored choice. Until Init the
  // manager runs on built-in data and a store of its own.
  void Init(Setup setup);

  Score CurrentScoreToBeat;
  int LastAddedCups = 0;
  // The player's entry in the current leaderboard.
  Score* YourScore();

  int CupsForWin() const { return _cupsForWin; }
  int CupsForDraw() const { return _cupsForDraw; }
  int CupsForLose() const { return _cupsForLose; }
  int GetCupsForResult(VsGameResult result) const;

  // 1 for the top of the current leaderboard.
  int GetYourRanking();
  // The league of the stored league index (logged).
  const LeagueData& GetCurrentLeague();
  // Promotes the player (the index grows by one, the cups start at 0, the trophies and
  // analytics hear of it, the leaderboard is rebuilt for the new league); returns
  // (was the league left a designed one, its rank).
  std::pair<bool, int> GetNextLeague();

  // The stored cups, clamped at 0 (and stored so).
  int GetCups();
  // Adds in 64 bits, clamped to the int range.
  void AddCups(int value);
  void ResetCups();

  // A random person with a random score in [min, max) (min when the range is empty),
  // kept as CurrentScoreToBeat.
  const Score& GetNewScoreToBeat();

  // The same generated people while the league stays; a new board on a league change.
  Leaderboard& GetCurrentLeaderboard(int leagueRank, int yourCups);
  // The cup picture of the stored league.
  std::string GetCurrentLeagueSprite();

  // The slot (0 … 5) the player's row takes among the six shown rows.
  static int GetYourSlotIndex(int yourIndexInLeague, int peopleCount);
  // The positions shown, top to bottom: the leader, then the player with neighbours.
  // Fewer than six people: all of them.
  static std::vector<int> GetNeighboursIndexes(int yourIndexInRankingSlots, int yourIndexInLeague,
                                               int peopleCount);

  PeopleManager& GetPeopleManager() {
    EnsureInit();
    return *_peopleManager;
  }
  LeagueManager& GetLeagueManager() {
    EnsureInit();
    return *_leagueManager;
  }

  // No flow of the game calls these.
  void SetLeagueIndex(int value);
  void SetCups(int value);
  void SetWinAllLeagues(bool value);
  void SetCupsForWin(int value) { _cupsForWin = value; }
  void SetCupsForDraw(int value) { _cupsForDraw = value; }
  void SetCupsForLose(int value) { _cupsForLose = value; }
  int LeagueIndex();
  bool WinAllLeagues();

 private:
  void EnsureInit();
  engine::IRandom& Random();
  Leaderboard& CreateNewLeaderboard(int rank, int yourCups);

  bool initialised_ = false;
  engine::ISettingsStore* store_ = nullptr;
  engine::MemorySettingsStore ownStore_;
  engine::IRandom* random_ = nullptr;
  engine::SeededRandom ownRandom_;
  int _cupsForWin = 30, _cupsForDraw = 10, _cupsForLose = 0;
  int _minScoreToBeat = 150, _maxScoreToBeat = 450;
  int _cups = 0, _leagueIndex = 0;
  bool _winAllLeagues = false;
  std::shared_ptr<LeagueManager> _leagueManager;
  std::shared_ptr<PeopleManager> _peopleManager;
  std::unique_ptr<Leaderboard> _currentLeaderboard;
  Score* yourScore_ = nullptr;
};

}  // namespace flow
