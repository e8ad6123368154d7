#pragma once
// Every canvas name the game shows, in one place: callers name screens only through
// these constants, so a typo is a compile error rather than a "Couldn't find canvas" line.
#include <array>
#include <string_view>

#include "ui/framework/ShowCanvasMode.h"

namespace ui::ScreenNames {

// Screens layer.
inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kCards = "Cards";
inline constexpr const char* kShop = "Shop";
inline constexpr const char* kTrophy = "Trophy";
inline constexpr const char* kNoMoves = "NoMoves";
inline constexpr const char* kAutoSolveOption = "AutoSolveOption";
inline constexpr const char* kGameSummary = "GameSummary";
inline constexpr const char* kVsGameLeaderboard = "VsGameLeaderboard";
inline constexpr const char* kVsWin = "VsWin";
inline constexpr const char* kVsDraw = "VsDraw";
inline constexpr const char* kVsLose = "VsLose";
// Popups layer.
inline constexpr const char* kOptions = "Options";
inline constexpr const char* kPlayChoice = "PlayChoice";
inline constexpr const char* kDailyRewards = "DailyRewards";
inline constexpr const char* kPause = "Pause";
// Over-popups layer.
inline constexpr const char* kAreYouSure = "AreYouSure";
inline constexpr const char* kVsBattleIntro = "VS_Battle_Intro";
inline constexpr const char* kPointsInfo = "PointsInfo";
inline constexpr const char* kStatistics = "Statistics";
inline constexpr const char* kTrophyDetails = "TrophyDetails";
inline constexpr const char* kHowToPlay = "HowToPlay";
inline constexpr const char* kPrivacyPolicy = "PrivacyPolicy";
// Extra popups layer.
inline constexpr const char* kId = "Id";
inline constexpr const char* kSomethingWentWrong = "SomethingWentWrong";
inline constexpr const char* kProgressNotSaved = "ProgressNotSaved";

// The shared side panels (attached canvases); never shown by name.
inline constexpr const char* kGoldView = "GoldView";
inline constexpr const char* kScoreView = "ScoreView";
inline constexpr const char* kRankingView = "RankingView";
inline constexpr const char* kScrollingBackground = "ScrollingBackground";

// Where each named screen lives and how the game shows it.
struct Entry {
  const char* name;
  UILayer layer;
  ShowCanvasMode mode;
};

inline constexpr std::array<Entry, 25> kAll{{
    {kMenu, UILayer::Screens, ShowCanvasMode::SingleAsync},
    {kCards, UILayer::Screens, ShowCanvasMode::SingleAsync},
    {kShop, UILayer::Screens, ShowCanvasMode::SingleAsync},
    {kTrophy, UILayer::Screens, ShowCanvasMode::SingleAsync},
    {kVsGameLeaderboard, UILayer::Screens, ShowCanvasMode::SingleAsync},
    {kVsWin, UILayer::Screens, ShowCanvasMode::SingleSync},
    {kVsDraw, UILayer::Screens, ShowCanvasMode::SingleSync},
    {kVsLose, UILayer::Screens, ShowCanvasMode::SingleSync},
    {kOptions, UILayer::Popups, ShowCanvasMode::SingleSync},
    {kPlayChoice, UILayer::Popups, ShowCanvasMode::SingleSync},
    {kDailyRewards, UILayer::Popups, ShowCanvasMode::SingleSync},
    {kPause, UILayer::Popups, ShowCanvasMode::SingleSync},
    {kNoMoves, UILayer::Screens, ShowCanvasMode::SingleSync},
    {kAutoSolveOption, UILayer::Screens, ShowCanvasMode::SingleSync},
    {kAreYouSure, UILayer::OverPopups, ShowCanvasMode::SingleSync},
    {kGameSummary, UILayer::Screens, ShowCanvasMode::SingleSync},
    {kVsBattleIntro, UILayer::OverPopups, ShowCanvasMode::SingleAsync},
    {kPointsInfo, UILayer::OverPopups, ShowCanvasMode::SingleSync},
    {kId, UILayer::ExtraPopups, ShowCanvasMode::SingleSync},
    {kStatistics, UILayer::OverPopups, ShowCanvasMode::SingleSync},
    {kTrophyDetails, UILayer::OverPopups, ShowCanvasMode::SingleSync},
    {kHowToPlay, UILayer::OverPopups, ShowCanvasMode::SingleSync},
    {kPrivacyPolicy, UILayer::OverPopups, ShowCanvasMode::SingleSync},
    {kSomethingWentWrong, UILayer::ExtraPopups, ShowCanvasMode::SingleSync},
    {kProgressNotSaved, UILayer::ExtraPopups, ShowCanvasMode::SingleSync},
}};

// The table entry for a name, or null for a name the game never shows by name.
inline const Entry* Find(std::string_view name) {
  for (const Entry& e : kAll)
    if (name == e.name) return &e;
  return nullptr;
}

}  // namespace ui::ScreenNames
