/*
 * Orders the people of a league board and spreads their results evenly up to the league's maximum.
 */
#include "flow/leagues/Leaderboard.h"

#include <algorithm>

namespace flow {

// Equal results put you first; two others who tie keep their order, because Sort is stable.
bool Score::ComesBefore(const Score& other) const {
  if (Result != other.Result) return Result > other.Result;
  return person_.IsYou() && !other.person_.IsYou();
}

std::string Score::ToString() const { return person_.Name + " " + person_.CountryKey + " " + std::to_string(Result); }

int LeagueData::Step() const { return PeopleCount > 0 ? MaxScore / PeopleCount : 0; }

// With MaxScore 100 and 8 people the step is 12: index 0 gets 12, index 6 gets 84, and the last
// gets 95.
int LeagueData::GetResult(int i) const {
  if (i + 1 == PeopleCount) return MaxScore - 5;
  const long long v = static_cast<long long>(Step()) * (static_cast<long long>(i) + 1);
  return static_cast<int>(std::clamp<long long>(v, 0, MaxScore));
}

int Leaderboard::FindScoreIndex(const Score* s) const {
  for (std::size_t i = 0; i < Scores.size(); ++i)
    if (Scores[i].get() == s) return static_cast<int>(i);
  return -1;
}

void Leaderboard::Sort() {
  std::stable_sort(Scores.begin(), Scores.end(),
                   [](const std::unique_ptr<Score>& a, const std::unique_ptr<Score>& b) { return a->ComesBefore(*b); });
}

}  // namespace flow
