#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "flow/leagues/Leaderboard.h"
#include "flow/leagues/People.h"

namespace engine {
class Resources;
}

namespace flow {

// Cups per battle result and the range of opponents' scores (design data).
struct LeagueRewards {
  int cupsForWin = 30;
  int cupsForDraw = 10;
  int cupsForLose = 0;
  int minScoreToBeat = 150;  // inclusive
  int maxScoreToBeat = 450;  // exclusive
};

// The designed leagues with their cup pictures, and the rewards.
struct LeaguesDesign {
  std::vector<LeagueData> leagues;  // ranks 0 … n − 1 in order
  std::vector<std::string> cups;    // one per league
  LeagueRewards rewards;
};

// Resource paths (no extension) of the design documents.
inline constexpr const char* kPeopleDesignPath = "leagues/people";
inline constexpr const char* kLeaguesDesignPath = "leagues/leagues";

// The built-in sets the game falls back to.
PeopleDesign BuiltInPeopleDesign();
LeaguesDesign BuiltInLeaguesDesign();

// A document that does not have the documented shape is refused whole; the reason goes
// to `error`.
std::optional<PeopleDesign> ParsePeopleDesign(const nlohmann::json& doc, std::string* error = nullptr);
std::optional<LeaguesDesign> ParseLeaguesDesign(const nlohmann::json& doc, std::string* error = nullptr);

// Read from the resources; a missing or refused document gives one error line and the
// built-in set.
PeopleDesign LoadPeopleDesign(engine::Resources& resources);
LeaguesDesign LoadLeaguesDesign(engine::Resources& resources);

}  // namespace flow
