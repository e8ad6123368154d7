/*
 * Answers for any league rank: designed leagues come from a list indexed by rank, and ranks
 * outside it get a league generated on demand. Only the last generated league is kept, so asking
 * for another such rank overwrites it.
 */
#include "flow/leagues/LeagueManager.h"

#include <algorithm>

#include "flow/leagues/LeagueDesign.h"

namespace flow {

LeagueManager::LeagueManager(std::vector<LeagueData> leagues, std::vector<std::string> cups)
    : _leaguesList(std::move(leagues)), _cups(std::move(cups)) {
  if (_leaguesList.empty()) {
    LeaguesDesign d = BuiltInLeaguesDesign();
    _leaguesList = std::move(d.leagues);
    // Pictures given by the caller are kept even when the leagues are replaced.
    if (_cups.empty()) _cups = std::move(d.cups);
  }
  std::stable_sort(_leaguesList.begin(), _leaguesList.end(),
                   [](const LeagueData& a, const LeagueData& b) { return a.Rank < b.Rank; });
  // Ranks are renumbered after sorting because GetLeague uses them as indexes: 2, 5, 5 become 0,
  // 1, 2.
  for (std::size_t i = 0; i < _leaguesList.size(); ++i) {
    _leaguesList[i].Rank = static_cast<int>(i);
    _leaguesList[i].IsDummy = false;
  }
}

const LeagueData& LeagueManager::GetLeague(int rank) {
  if (IsNormalLeague(rank)) return _leaguesList[static_cast<std::size_t>(rank)];
  if (_extraLeagueData && _extraLeagueData->Rank == rank) return *_extraLeagueData;
  LeagueData extra;
  extra.Name = GetExtraLeagueName(rank - LeaguesCount());
  extra.Rank = rank;
  extra.PeopleCount = 100;
  extra.MaxScore = GetExtraLeagueMaxScore();
  extra.IsDummy = true;
  _extraLeagueData = std::move(extra);
  return *_extraLeagueData;
}

std::string LeagueManager::GetCup(int leagueRank) const {
  if (_cups.empty()) return "";
  const int n = static_cast<int>(_cups.size());
  // The remainder of a negative rank is negative in C++, so n is added: with 10 pictures, -1 gives
  // 9 and 12 gives 2.
  const int i = ((leagueRank % n) + n) % n;
  return _cups[static_cast<std::size_t>(i)];
}

std::string LeagueManager::GetExtraLeagueName(int index) {
  if (index < 0) return "";
  std::string name;
  for (;;) {
    name.insert(name.begin(), static_cast<char>(90 - index % 26));
    if (index <= 25) break;
    // The -1 is needed because there is no zero digit: 27 first gives Y, then 27 / 26 - 1 = 0
    // gives Z in front, so "ZY".
    index = index / 26 - 1;
  }
  return name;
}

int LeagueManager::GetExtraLeagueMaxScore() const {
  int best = 0;
  for (const LeagueData& l : _leaguesList) best = std::max(best, l.MaxScore);
  return best;
}

}  // namespace flow
