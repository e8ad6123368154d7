#pragma once
// The trophies: designer records whose completion lives in the settings store under
// each trophy's own key (1 = completed) and is never undone.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/store/SettingsStore.h"

namespace flow {

// What earns a trophy; the trophy set names one per record.
enum class TrophyKind {
  FirstSingleplayerGame,
  SingleplayerWin,  // WinCounts single-player wins
  VsWin,            // WinCounts versus wins
  LeaguePromotion,  // promoted from the league of rank LeagueRank
  AllLeaguesWin,
  AllCardFaces,
  AllCardBacks,
  AllBackgrounds,
  FirstLoseIn1Draw,
  FirstLoseIn3Draw,
};
const char* ToString(TrophyKind kind);
std::optional<TrophyKind> ParseTrophyKind(const std::string& text);

class Achievement {
 public:
  Achievement(TrophyKind kind, int idNum, std::string id, std::string hiResSprite)
      : ID_num(idNum), Id(std::move(id)), HiResSprite(std::move(hiResSprite)), kind_(kind) {}
  virtual ~Achievement() = default;

  int ID_num = 0;
  std::string Id;           // settings key of the completion; the name analytics gets
  std::string HiResSprite;  // resource path of the trophy's picture

  TrophyKind Kind() const { return kind_; }
  // "ui_trophy_{ID_num}": the text that says how it is earned; "…_name" is its title.
  std::string TextKey() const { return "ui_trophy_" + std::to_string(ID_num); }
  std::string NameKey() const { return TextKey() + "_name"; }

  // Read from the store on every get; without a store it reads as not completed.
  bool Completed() const;
  // True stores 1; false does nothing (a completion is never undone).
  void SetCompleted(bool value);
  void SetStore(engine::ISettingsStore* store) { store_ = store; }

 private:
  TrophyKind kind_;
  engine::ISettingsStore* store_ = nullptr;
};

class WinGameAchievement : public Achievement {
 public:
  WinGameAchievement(TrophyKind kind, int idNum, std::string id, std::string sprite, int winCounts)
      : Achievement(kind, idNum, std::move(id), std::move(sprite)), WinCounts(winCounts) {}
  int WinCounts = 0;
};

class LeaguePromotionAchievement : public Achievement {
 public:
  LeaguePromotionAchievement(int idNum, std::string id, std::string sprite, int leagueRank)
      : Achievement(TrophyKind::LeaguePromotion, idNum, std::move(id), std::move(sprite)), LeagueRank(leagueRank) {}
  int LeagueRank = 0;
};

using TrophyList = std::vector<std::unique_ptr<Achievement>>;

// The trophy set in screen order. A document with an unknown kind, a repeated number or
// key, a missing count, a second trophy of a one-off kind, or league ranks that are not
// 0 … n − 1 each once is refused whole; the reason goes to `error`.
std::optional<TrophyList> ParseTrophySet(const nlohmann::json& doc, std::string* error = nullptr);

}  // namespace flow
