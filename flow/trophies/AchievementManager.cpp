/*
 * Turns game events into completed trophies. Init sorts the set by kind into slots that point into
 * the owned list; each trigger then picks a slot, or searches a list, and hands the trophy to
 * Complete, which stores the completion, reports it and raises OnCompleted. Wins are counted here
 * and saved in the store, while pack unlocks arrive through a subscription to the packs manager.
 * Before Init the slots are empty and there is no store, so triggers do nothing.
 */
#include "flow/trophies/AchievementManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "economy/packs/PacksManager.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "services/analytics/AnalyticsManager.h"

namespace flow {

// May run again. Assigning the new list destroys the old trophies, so the slots are cleared right
// after it, and pointers taken from an earlier All() end with that set.
void AchievementManager::Init(const Setup& setup, TrophyList trophies) {
  store_ = setup.store;
  _packsManager = setup.packsManager;
  trophies_ = std::move(trophies);
  _firstSingleplayerGameAchievement = _firstLoseIn1DrawAchievement = _firstLoseIn3DrawAchievement = nullptr;
  _allCardFacesAchievement = _allCardBacksAchievement = _allBackgroundsAchievement = nullptr;
  _allLeaguesWinAchievement = nullptr;
  _leaguesAchievements.clear();
  _winVsAchievements.clear();
  _winSingleplayerAchievements.clear();
  for (auto& t : trophies_) {
    t->SetStore(store_);
    switch (t->Kind()) {
      case TrophyKind::FirstSingleplayerGame: _firstSingleplayerGameAchievement = t.get(); break;
      case TrophyKind::FirstLoseIn1Draw: _firstLoseIn1DrawAchievement = t.get(); break;
      case TrophyKind::FirstLoseIn3Draw: _firstLoseIn3DrawAchievement = t.get(); break;
      case TrophyKind::AllCardFaces: _allCardFacesAchievement = t.get(); break;
      case TrophyKind::AllCardBacks: _allCardBacksAchievement = t.get(); break;
      case TrophyKind::AllBackgrounds: _allBackgroundsAchievement = t.get(); break;
      case TrophyKind::AllLeaguesWin: _allLeaguesWinAchievement = t.get(); break;
      // The cast relies on the class matching the kind, as ParseTrophySet builds it; a list made
      // by hand must keep to the same pairing.
      case TrophyKind::LeaguePromotion: _leaguesAchievements.push_back(static_cast<LeaguePromotionAchievement*>(t.get())); break;
      case TrophyKind::VsWin: _winVsAchievements.push_back(static_cast<WinGameAchievement*>(t.get())); break;
      case TrophyKind::SingleplayerWin:
        _winSingleplayerAchievements.push_back(static_cast<WinGameAchievement*>(t.get()));
        break;
    }
  }
  // GetAchievementForPromotion uses the rank as an index, so trophies designed in the order 2, 0,
  // 1 must end up as 0, 1, 2.
  std::stable_sort(_leaguesAchievements.begin(), _leaguesAchievements.end(),
                   [](const auto* a, const auto* b) { return a->LeagueRank < b->LeagueRank; });
  // A negative stored count starts again from 0.
  _vsWins = store_ ? std::max(0, store_->GetInt(kVsWinsKey, 0)) : 0;
  _singleplayerWins = store_ ? std::max(0, store_->GetInt(kSingleWinsKey, 0)) : 0;
  // Reset comes first so that an Init without a packs manager does not keep the earlier
  // subscription.
  unlocks_.Reset();
  if (_packsManager)
    unlocks_ = _packsManager->OnUnlocked.Subscribe(
        [this](settings::PackPart part, int) { OnPackUnlocked(static_cast<int>(part)); });
}

bool AchievementManager::InitFromResources(const Setup& setup, engine::Resources& resources) {
  // This text stands when no document loads; a document that is refused replaces it with the
  // parser's reason.
  std::string error = "no trophy set at \"" + std::string(kTrophySetPath) + "\"";
  std::optional<TrophyList> set;
  if (auto doc = resources.LoadJson(kTrophySetPath)) set = ParseTrophySet(*doc, &error);
  if (!set) engine::Log::Error("AchievementManager: trophy set refused: " + error + "; no trophies this run");
  // Init runs even with an empty set, so the store is in place and wins are still counted.
  Init(setup, set ? std::move(*set) : TrophyList{});
  return set.has_value();
}

void AchievementManager::Complete(Achievement* trophy) {
  // Without a store the completion could not be kept, and every later trigger would report the
  // same trophy again.
  if (!trophy || !store_ || trophy->Completed()) return;
  // Stored before the event goes out, so a listener already reads the trophy as completed, and a
  // trigger fired from inside a listener stops at the test above.
  trophy->SetCompleted(true);
  services::AnalyticsManager::LogAchievement(trophy->Id);
  OnCompleted.Invoke(*trophy);
}

void AchievementManager::TriggerFirstSingleplayerGame() { Complete(_firstSingleplayerGameAchievement); }
void AchievementManager::TriggerWinLastLeague() { Complete(_allLeaguesWinAchievement); }

void AchievementManager::TriggerFirstLose(rules::DrawMode drawMode) {
  if (drawMode == rules::DrawMode::Single) Complete(_firstLoseIn1DrawAchievement);
  else if (drawMode == rules::DrawMode::Triple) Complete(_firstLoseIn3DrawAchievement);
}

// Can be called after any purchase: it asks about the whole collection, not about the face just
// bought.
void AchievementManager::TriggerBuyCardFace() {
  if (_packsManager && _packsManager->AllFacesUnlocked()) Complete(_allCardFacesAchievement);
}
void AchievementManager::TriggerBuyCardBack() {
  if (_packsManager && _packsManager->AllBacksUnlocked()) Complete(_allCardBacksAchievement);
}
void AchievementManager::TriggerBuyBackground() {
  if (_packsManager && _packsManager->AllBackgrounds()) Complete(_allBackgroundsAchievement);
}

void AchievementManager::OnPackUnlocked(int part) {
  switch (static_cast<settings::PackPart>(part)) {
    case settings::PackPart::Front: TriggerBuyCardFace(); break;
    case settings::PackPart::Back: TriggerBuyCardBack(); break;
    case settings::PackPart::Background: TriggerBuyBackground(); break;
  }
}

void AchievementManager::TriggerLeagueWin(int leagueRank) {
  for (LeaguePromotionAchievement* t : _leaguesAchievements)
    if (t->LeagueRank == leagueRank && !t->Completed()) {
      Complete(t);
      return;
    }
}

// The counter is the member itself, passed by reference. Testing for equality is enough because it
// rises by one per win: with 9 stored, this win makes it 10 and completes the trophy whose
// WinCounts is 10.
void AchievementManager::CountWin(int& counter, const char* key, const std::vector<WinGameAchievement*>& list) {
  if (!store_) return;
  // The count stays at the largest int, as going past it would be undefined.
  if (counter < std::numeric_limits<int>::max()) ++counter;
  // Saved before the search, so a win that earns no trophy still counts.
  store_->SetInt(key, counter);
  for (WinGameAchievement* t : list)
    if (t->WinCounts == counter) {
      Complete(t);
      return;
    }
}

void AchievementManager::TriggerVsWin() { CountWin(_vsWins, kVsWinsKey, _winVsAchievements); }
void AchievementManager::TriggerSingleplayerWin() {
  CountWin(_singleplayerWins, kSingleWinsKey, _winSingleplayerAchievements);
}

const LeaguePromotionAchievement* AchievementManager::GetAchievementForPromotion(int index) const {
  // With 3 designed leagues, 0 to 2 are valid; the test for negatives also has to precede the cast
  // to an unsigned index.
  if (index < 0 || index >= static_cast<int>(_leaguesAchievements.size())) {
    engine::Log::Info("AchievementManager: no promotion trophy for league " + std::to_string(index) + " (" +
                      std::to_string(_leaguesAchievements.size()) + " designed leagues)");
    return nullptr;
  }
  return _leaguesAchievements[static_cast<std::size_t>(index)];
}

int AchievementManager::CompletedCount() const {
  // Asks the store once per trophy on each call; no total is kept that could go stale.
  return static_cast<int>(std::count_if(trophies_.begin(), trophies_.end(), [](const auto& t) { return t->Completed(); }));
}

}  // namespace flow
