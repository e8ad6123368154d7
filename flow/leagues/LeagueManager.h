#pragma once
#include <optional>
#include <string>
#include <vector>

#include "flow/leagues/Leaderboard.h"

namespace flow {

// The league catalogue: the designed leagues, then generated ones without end.
class LeagueManager {
 public:
  // `leagues` must hold ranks 0 … n − 1 (sorted here); an empty list is replaced by the
  // built-in one. `cups` are the cup pictures, used cyclically by rank.
  LeagueManager(std::vector<LeagueData> leagues, std::vector<std::string> cups);

  int LeaguesCount() const { return static_cast<int>(_leaguesList.size()); }
  // A designed league, or the generated one of that rank (kept until another generated
  // rank is asked for, which invalidates the reference).
  const LeagueData& GetLeague(int rank);
  bool IsNormalLeague(int index) const { return index >= 0 && index < LeaguesCount(); }
  // The cup picture of a league (resource path); "" when there are none.
  std::string GetCup(int leagueRank) const;
  // Z, Y, … A, ZZ, ZY, … for 0, 1, … 25, 26, 27, …; "" for a negative index.
  static std::string GetExtraLeagueName(int index);
  // The largest designed MaxScore.
  int GetExtraLeagueMaxScore() const;
  void ClearExtraLeague() { _extraLeagueData.reset(); }

  const std::vector<LeagueData>& Leagues() const { return _leaguesList; }
  const std::vector<std::string>& Cups() const { return _cups; }

 private:
  std::vector<LeagueData> _leaguesList;
  std::vector<std::string> _cups;
  std::optional<LeagueData> _extraLeagueData;
};

}  // namespace flow
