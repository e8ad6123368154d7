/*
 * Turns the trophy design document into trophy objects and keeps each one's completion flag in the
 * settings store. ParseTrophySet walks the records in document order, checks each against what
 * earlier records have used, and builds the class its kind needs; the first bad record ends the
 * parse and nothing is returned. One table of kind names serves both directions of the text
 * conversion. A parsed trophy has no store yet, so until SetStore is called it reads as not
 * completed and ignores SetCompleted.
 */
#include "flow/trophies/Achievement.h"

#include <set>
#include <utility>

namespace flow {

namespace {
struct KindName {
  TrophyKind kind;
  const char* name;
};
// A new TrophyKind needs a row here too: without one its name is refused by the parser and
// ToString gives "?".
constexpr KindName kKinds[] = {
    {TrophyKind::FirstSingleplayerGame, "FirstSingleplayerGame"},
    {TrophyKind::SingleplayerWin, "SingleplayerWin"},
    {TrophyKind::VsWin, "VsWin"},
    {TrophyKind::LeaguePromotion, "LeaguePromotion"},
    {TrophyKind::AllLeaguesWin, "AllLeaguesWin"},
    {TrophyKind::AllCardFaces, "AllCardFaces"},
    {TrophyKind::AllCardBacks, "AllCardBacks"},
    {TrophyKind::AllBackgrounds, "AllBackgrounds"},
    {TrophyKind::FirstLoseIn1Draw, "FirstLoseIn1Draw"},
    {TrophyKind::FirstLoseIn3Draw, "FirstLoseIn3Draw"},
};

// The text is dropped when the caller passed no place for it.
bool Refuse(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// True for signed and unsigned JSON integers but not for floats, so a count written as 5.0 is
// refused.
bool IsInt(const nlohmann::json& v) { return v.is_number_integer(); }
}  // namespace

const char* ToString(TrophyKind kind) {
  for (const KindName& k : kKinds)
    if (k.kind == kind) return k.name;
  return "?";
}

std::optional<TrophyKind> ParseTrophyKind(const std::string& text) {
  for (const KindName& k : kKinds)
    if (text == k.name) return k.kind;
  return std::nullopt;
}

// Any stored value other than 1, or none, reads as not completed.
bool Achievement::Completed() const { return store_ && store_->GetInt(Id, 0) == 1; }

void Achievement::SetCompleted(bool value) {
  if (value && store_) store_->SetInt(Id, 1);
}

std::optional<TrophyList> ParseTrophySet(const nlohmann::json& doc, std::string* error) {
  auto fail = [&](std::string text) -> std::optional<TrophyList> {
    Refuse(error, std::move(text));
    return std::nullopt;
  };
  // The contains tests must stay ahead of the [] reads: on a const document, [] with a missing key
  // is undefined.
  if (!doc.is_object() || !doc.contains("trophies") || !doc["trophies"].is_array())
    return fail("no \"trophies\" list");
  TrophyList list;
  std::set<int> numbers;
  std::set<std::string> ids;
  std::set<TrophyKind> oneOffs;
  std::set<int> ranks;
  int leagues = 0;
  int position = 0;
  for (const nlohmann::json& t : doc["trophies"]) {
    const std::string at = "trophy at position " + std::to_string(position++) + ": ";
    if (!t.is_object()) return fail(at + "not an object");
    // The range is tested as long long before the value is narrowed to int below; 3000000000 is
    // refused here instead of arriving as some other int.
    if (!t.contains("ID_num") || !IsInt(t["ID_num"]) || t["ID_num"].get<long long>() <= 0 ||
        t["ID_num"].get<long long>() > 1'000'000)
      return fail(at + "\"ID_num\" must be a whole number from 1");
    const int number = t["ID_num"].get<int>();
    if (!numbers.insert(number).second) return fail(at + "number " + std::to_string(number) + " repeats");
    if (!t.contains("Id") || !t["Id"].is_string() || t["Id"].get<std::string>().empty())
      return fail(at + "\"Id\" must be a non-empty text");
    const std::string id = t["Id"].get<std::string>();
    if (!ids.insert(id).second) return fail(at + "key \"" + id + "\" repeats");
    if (!t.contains("Kind") || !t["Kind"].is_string()) return fail(at + "\"Kind\" must be a text");
    const auto kind = ParseTrophyKind(t["Kind"].get<std::string>());
    if (!kind) return fail(at + "unknown kind \"" + t["Kind"].get<std::string>() + "\"");
    // Number 7 without a "Picture" gets "ui/trophies/trophy_7".
    std::string picture = "ui/trophies/trophy_" + std::to_string(number);
    if (t.contains("Picture")) {
      if (!t["Picture"].is_string()) return fail(at + "\"Picture\" must be a text");
      picture = t["Picture"].get<std::string>();
    }
    switch (*kind) {
      case TrophyKind::SingleplayerWin:
      case TrophyKind::VsWin: {
        if (!t.contains("WinCounts") || !IsInt(t["WinCounts"]) || t["WinCounts"].get<long long>() <= 0 ||
            t["WinCounts"].get<long long>() > 1'000'000'000)
          return fail(at + "\"WinCounts\" must be a whole number from 1");
        list.push_back(std::make_unique<WinGameAchievement>(*kind, number, id, picture, t["WinCounts"].get<int>()));
        break;
      }
      case TrophyKind::LeaguePromotion: {
        if (!t.contains("LeagueRank") || !IsInt(t["LeagueRank"]) || t["LeagueRank"].get<long long>() < 0 ||
            t["LeagueRank"].get<long long>() > 1'000'000)
          return fail(at + "\"LeagueRank\" must be a whole number from 0");
        const int rank = t["LeagueRank"].get<int>();
        if (!ranks.insert(rank).second) return fail(at + "league rank " + std::to_string(rank) + " repeats");
        // With ranks distinct and none below 0, comparing the largest with the count is enough to
        // prove there is no gap: ranks 0, 1, 3 give a count of 3 and a largest of 3, not 2, and
        // are refused.
        ++leagues;
        list.push_back(std::make_unique<LeaguePromotionAchievement>(number, id, picture, rank));
        break;
      }
      // The kinds without a case of their own are the one-offs, since the manager has a single
      // slot for each.
      default:
        if (!oneOffs.insert(*kind).second) return fail(at + "a second " + std::string(ToString(*kind)) + " trophy");
        list.push_back(std::make_unique<Achievement>(*kind, number, id, picture));
        break;
    }
  }
  // The promotion popup finds league r's trophy at index r.
  if (!ranks.empty() && *ranks.rbegin() != leagues - 1)
    return fail("league ranks must be 0 to " + std::to_string(leagues - 1) + ", each once");
  return list;
}

}  // namespace flow
