#pragma once
#include <memory>
#include <string>
#include <vector>

#include "flow/leagues/People.h"

namespace flow {

// A leaderboard entry: a person and their cups.
class Score {
 public:
  Score() = default;
  Score(Person person, int result) : Result(result), person_(std::move(person)) {}

  Person& GetPerson() { return person_; }
  const Person& GetPerson() const { return person_; }

  int Result = 0;

  // Higher result first; on a tie the player ("You") first; any other tie keeps order.
  bool ComesBefore(const Score& other) const;
  // "name country result", for logs.
  std::string ToString() const;

 private:
  Person person_;
};

// One league: its leaderboard size and the fixed ladder of generated cups.
struct LeagueData {
  std::string Name;  // designed leagues: a text key ("league.bronze"); generated: "Z", "Y", …
  int Rank = 0;
  int PeopleCount = 0;  // entries including the player
  int MaxScore = 0;
  bool IsDummy = false;  // generated beyond the designed list

  int Step() const;
  // MaxScore - 5 for the last entry (i + 1 == PeopleCount), otherwise step + i × step.
  int GetResult(int i) const;
};

// The entries of one league, kept sorted by Score::ComesBefore.
struct Leaderboard {
  LeagueData League;
  std::vector<std::unique_ptr<Score>> Scores;

  // Position of that very entry (not an equal one), or -1.
  int FindScoreIndex(const Score* s) const;
  // Stable: equal entries keep their order, except that the player goes first.
  void Sort();
};

}  // namespace flow
