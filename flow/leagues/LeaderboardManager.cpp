/*
 * Keeps the player's league and cups in a settings store and holds one leaderboard, in which the
 * player's entry stands among generated people. Store reads and writes pass through EnsureInit, so
 * the first one sets up built-in data if Init has not run. yourScore_ is a bare pointer into the
 * current board, so the two are replaced together. A promotion moves the stored league on, empties
 * the cups, reports the win and then builds the next board. Two static helpers turn a position in
 * the board into the six rows shown.
 */
#include "flow/leagues/LeaderboardManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "flow/trophies/AchievementManager.h"
#include "services/analytics/AnalyticsManager.h"

namespace flow {

// The store and the random source are settled first because a PeopleManager made here is given
// both.
void LeaderboardManager::Init(Setup setup) {
  store_ = setup.store ? setup.store : &ownStore_;
  random_ = setup.random;
  _peopleManager = setup.people ? std::move(setup.people)
                                : std::make_shared<PeopleManager>(BuiltInPeopleDesign(), store_, random_);
  _leagueManager = setup.leagues ? std::move(setup.leagues)
                                 : std::make_shared<LeagueManager>(BuiltInLeaguesDesign().leagues,
                                                                   BuiltInLeaguesDesign().cups);
  _cupsForWin = setup.rewards.cupsForWin;
  _cupsForDraw = setup.rewards.cupsForDraw;
  _cupsForLose = setup.rewards.cupsForLose;
  _minScoreToBeat = setup.rewards.minScoreToBeat;
  _maxScoreToBeat = setup.rewards.maxScoreToBeat;
  // Set before the calls below: LeagueIndex and GetCups go through EnsureInit, which would
  // otherwise start Init again with an empty Setup.
  initialised_ = true;
  _leagueManager->ClearExtraLeague();
  _currentLeaderboard.reset();
  yourScore_ = nullptr;
  // The country first, so the player's entry carries it from the start.
  _peopleManager->GetYourId();
  CreateNewLeaderboard(LeagueIndex(), GetCups());
}

// The pointer leads into the current board, so it must not be kept across a league change or
// another Init.
Score* LeaderboardManager::YourScore() {
  EnsureInit();
  // The country may have been chosen since the board was made.
  yourScore_->GetPerson() = _peopleManager->GetYourPerson();
  return yourScore_;
}

void LeaderboardManager::EnsureInit() {
  if (!initialised_) Init(Setup{});
}

engine::IRandom& LeaderboardManager::Random() { return random_ ? *random_ : ownRandom_; }

int LeaderboardManager::GetCupsForResult(VsGameResult result) const {
  switch (result) {
    case VsGameResult::Lose: return _cupsForLose;
    case VsGameResult::Draw: return _cupsForDraw;
    default: return _cupsForWin;
  }
}

// A negative stored index (a damaged store) reads as the first league.
int LeaderboardManager::LeagueIndex() {
  EnsureInit();
  _leagueIndex = store_->GetInt(kLeagueKey, 0);
  if (_leagueIndex < 0) {
    engine::Log::Warn("LeaderboardManager: stored league " + std::to_string(_leagueIndex) + " read as 0");
    _leagueIndex = 0;
  }
  return _leagueIndex;
}

bool LeaderboardManager::WinAllLeagues() {
  EnsureInit();
  // Only a stored 1 counts as true; a missing key reads as 0.
  return _winAllLeagues = store_->GetInt(kWinAllLeaguesKey, 0) == 1;
}

void LeaderboardManager::SetLeagueIndex(int value) {
  EnsureInit();
  _leagueIndex = value;
  store_->SetInt(kLeagueKey, value);
}

void LeaderboardManager::SetCups(int value) {
  EnsureInit();
  _cups = value;
  store_->SetInt(kCupsKey, value);
}

void LeaderboardManager::SetWinAllLeagues(bool value) {
  EnsureInit();
  _winAllLeagues = value;
  store_->SetInt(kWinAllLeaguesKey, value ? 1 : 0);
}

int LeaderboardManager::GetYourRanking() {
  EnsureInit();
  // FindScoreIndex counts from 0 and gives -1 for an absent entry, so ranks start at 1 and 0 would
  // mean the entry was not found.
  return _currentLeaderboard->FindScoreIndex(yourScore_) + 1;
}

const LeagueData& LeaderboardManager::GetCurrentLeague() {
  const int index = LeagueIndex();
  engine::Log::Info("try get league " + std::to_string(index));
  return _leagueManager->GetLeague(index);
}

std::pair<bool, int> LeaderboardManager::GetNextLeague() {
  const int r = LeagueIndex();
  // Stays at the largest int instead of overflowing; r keeps the league being left for the reports
  // below.
  const int next = r < std::numeric_limits<int>::max() ? r + 1 : r;
  SetLeagueIndex(next);
  SetCups(0);
  auto& trophies = AchievementManager::Instance();
  trophies.TriggerLeagueWin(r);
  services::AnalyticsManager::LogLeagueWin(r);
  const bool normal = _leagueManager->IsNormalLeague(r);
  // The all-leagues flag is left as stored: the league index only grows, so the last
  // designed league is left once, and its trophy is never completed twice anyway.
  if (r == _leagueManager->LeaguesCount() - 1 && normal && !WinAllLeagues()) trophies.TriggerWinLastLeague();
  // The new league's board at once, so every display shows it before the next battle.
  GetCurrentLeaderboard(next, 0);
  return {normal, r};
}

// AddCups may leave a negative total, and the floor is applied and written back here: 5 stored
// cups and a change of -20 store -15, which this turns into 0.
int LeaderboardManager::GetCups() {
  EnsureInit();
  _cups = std::max(0, store_->GetInt(kCupsKey, 0));
  store_->SetInt(kCupsKey, _cups);
  return _cups;
}

void LeaderboardManager::AddCups(int value) {
  EnsureInit();
  LastAddedCups = value;
  // The sum is made in 64 bits because two ints can overflow before the clamp could act.
  const long long total = static_cast<long long>(store_->GetInt(kCupsKey, 0)) + value;
  _cups = static_cast<int>(std::clamp<long long>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  store_->SetInt(kCupsKey, _cups);
}

void LeaderboardManager::ResetCups() { SetCups(0); }

const Score& LeaderboardManager::GetNewScoreToBeat() {
  EnsureInit();
  Person person = _peopleManager->GetRandom();
  const int result =
      _minScoreToBeat >= _maxScoreToBeat ? _minScoreToBeat : Random().Range(_minScoreToBeat, _maxScoreToBeat);
  CurrentScoreToBeat = Score(std::move(person), result);
  // The reference is to the member, so the next call overwrites what it shows.
  return CurrentScoreToBeat;
}

Leaderboard& LeaderboardManager::CreateNewLeaderboard(int rank, int yourCups) {
  auto board = std::make_unique<Leaderboard>();
  // The league is copied into the board, which therefore keeps its data when LeagueManager
  // replaces its generated league.
  board->League = _leagueManager->GetLeague(rank);
  const int people = board->League.PeopleCount;
  board->Scores.reserve(static_cast<std::size_t>(std::max(people, 1)));
  // Starting at 1 makes one entry fewer than PeopleCount and leaves room for the player. With 10
  // people and a MaxScore of 300, i runs from 1 to 9 and the last one gets 295.
  for (int i = 1; i < people; ++i)
    board->Scores.push_back(std::make_unique<Score>(_peopleManager->GetRandom(), board->League.GetResult(i)));
  board->Scores.push_back(std::make_unique<Score>(_peopleManager->GetYourPerson(), yourCups));
  // Taken before sorting: the board holds pointers, so reordering them does not move the Score
  // itself.
  yourScore_ = board->Scores.back().get();
  board->Sort();
  _currentLeaderboard = std::move(board);
  return *_currentLeaderboard;
}

Leaderboard& LeaderboardManager::GetCurrentLeaderboard(int leagueRank, int yourCups) {
  EnsureInit();
  // On the same rank only the player's entry changes and the board is sorted again; the opponents
  // and their results stay.
  if (_currentLeaderboard && _currentLeaderboard->League.Rank == leagueRank && yourScore_) {
    // The player's country may have been chosen since the board was made.
    yourScore_->GetPerson() = _peopleManager->GetYourPerson();
    yourScore_->Result = yourCups;
    _currentLeaderboard->Sort();
    return *_currentLeaderboard;
  }
  return CreateNewLeaderboard(leagueRank, yourCups);
}

std::string LeaderboardManager::GetCurrentLeagueSprite() {
  return _leagueManager->GetCup(LeagueIndex());
}

// The top three keep their own slot and the last two take slots 4 and 5, so the rows never run
// past the end. With 10 people, positions 5, 8 and 9 give slots 3, 4 and 5.
int LeaderboardManager::GetYourSlotIndex(int yourIndexInLeague, int peopleCount) {
  const int L = yourIndexInLeague, P = peopleCount;
  if (L < 3) return std::max(L, 0);
  if (P <= kShownRows) return std::min(L, kShownRows - 1);
  if (L == P - 2) return 4;
  if (L == P - 1) return 5;
  return 3;
}

std::vector<int> LeaderboardManager::GetNeighboursIndexes(int yourIndexInRankingSlots, int yourIndexInLeague,
                                                          int peopleCount) {
  std::vector<int> rows;
  if (peopleCount <= 0) return rows;
  if (peopleCount <= kShownRows) {
    for (int i = 0; i < peopleCount; ++i) rows.push_back(i);
    return rows;
  }
  // Expects the slot that GetYourSlotIndex gives for the same position. With 10 people, position 5
  // in slot 3 gives 0, 3, 4, 5, 6, 7, and position 9 in slot 5 gives 0, 5, 6, 7, 8, 9.
  const int s = std::clamp(yourIndexInRankingSlots, 0, kShownRows - 1);
  const int L = yourIndexInLeague;
  // Row 0 is the leader (the player when s = 0); the others run from L − (s − 1) on.
  rows.push_back(s == 0 ? L : 0);
  for (int row = 1; row < kShownRows; ++row) rows.push_back(L - s + row);
  // A slot that does not fit the position could point outside the board; clamping keeps the
  // indexes valid but may repeat one.
  for (int& r : rows) r = std::clamp(r, 0, peopleCount - 1);
  return rows;
}

}  // namespace flow
