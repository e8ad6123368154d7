/*
 * Supplies the people, leagues and rewards that the managers run on, either from JSON documents or
 * from built-in sets. Each loader hands its document to a parser, which checks every field it
 * reads and stops at the first problem with a reason. Load then logs that reason and returns the
 * built-in set, so callers get a complete design and never a half-read one. Leagues and cup
 * pictures are built in step, with the position in the list as the rank.
 */
#include "flow/leagues/LeagueDesign.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace flow {

namespace {
constexpr std::size_t kMaxListLength = 2000;
constexpr std::size_t kMaxTextLength = 24;
// Every upper limit passed to ReadInt, this one included, fits an int, which keeps its narrowing
// cast exact.
constexpr long long kMaxCups = 100'000'000;
constexpr long long kMaxPeople = 1000;

// Lets a parser record its reason and leave in one statement; a null `error` just drops the text.
template <class T>
std::optional<T> Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return std::nullopt;
}

// Checks the form only, so a pair such as "QQ" passes. The size test comes first and guards the
// two index reads.
bool IsIsoCode(const std::string& s) {
  return s.size() == 2 && s[0] >= 'A' && s[0] <= 'Z' && s[1] >= 'A' && s[1] <= 'Z';
}

// A whole number in [lo, hi] under `key`; false when absent or otherwise.
bool ReadInt(const nlohmann::json& o, const char* key, long long lo, long long hi, int& out) {
  // The key must be known to exist before o[key] is read, as a const json object does not allow
  // reading an absent key. A number written as 30.0 is a float to the library and is refused.
  if (!o.is_object() || !o.contains(key) || !o[key].is_number_integer()) return false;
  const long long v = o[key].get<long long>();
  // A value out of range returns before `out` is touched, so the default stays there.
  if (v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

// A list of short texts; `allowEmpty` lets an entry be "" (a name without a postfix).
bool ReadTexts(const nlohmann::json& doc, const char* key, bool allowEmpty, std::vector<std::string>& out,
               std::string* error) {
  if (!doc.contains(key) || !doc[key].is_array() || doc[key].empty() || doc[key].size() > kMaxListLength) {
    if (error) *error = std::string("\"") + key + "\" must be a list of 1 to " + std::to_string(kMaxListLength) + " texts";
    return false;
  }
  // Texts are appended, and out.size() serves as the index of the failing entry, so `out` must
  // start empty. The length is counted in bytes, so an accented letter uses up more than one.
  for (const nlohmann::json& t : doc[key]) {
    if (!t.is_string() || (!allowEmpty && t.get<std::string>().empty()) || t.get<std::string>().size() > kMaxTextLength) {
      if (error)
        *error = std::string("\"") + key + "\" entry " + std::to_string(out.size()) + " must be a text of " +
                 (allowEmpty ? "0" : "1") + " to " + std::to_string(kMaxTextLength) + " bytes";
      return false;
    }
    out.push_back(t.get<std::string>());
  }
  return true;
}

Country MakeCountry(const std::string& iso) { return {iso, "ui/flags/flag_" + iso}; }
std::string DefaultCup(int rank) { return "ui/leagues/cup_" + std::to_string(rank); }
}  // namespace

// PeopleManager falls back to this set, so none of the three lists may be empty. The order matters
// too: a player who has chosen no country is shown the last one, here "US".
PeopleDesign BuiltInPeopleDesign() {
  PeopleDesign d;
  for (const char* iso : {"GB", "DE", "FR", "IT", "ES", "PL", "CZ", "US"}) d.countries.push_back(MakeCountry(iso));
  d.names = {"Mila", "Leo", "Nora", "Ivan", "Sara", "Kai", "Lena", "Omar", "Yuki", "Ana", "Finn", "Zoe"};
  d.postfixes = {"_77", "99", "_pro", "X", "_01", "_ace", "42", "_cat"};
  return d;
}

// The rewards are not set here and keep the defaults of LeagueRewards: 30, 10 and 0 cups, and
// opponents' scores from 150 up to but not including 450.
LeaguesDesign BuiltInLeaguesDesign() {
  LeaguesDesign d;
  struct Row {
    const char* name;
    int people, maxScore;
  };
  constexpr Row kRows[] = {{"league.wood", 10, 300},      {"league.stone", 10, 450},   {"league.copper", 15, 600},
                           {"league.bronze", 15, 800},    {"league.iron", 20, 1000},   {"league.silver", 20, 1300},
                           {"league.gold", 25, 1600},     {"league.platinum", 30, 2000}, {"league.emerald", 40, 2500},
                           {"league.diamond", 50, 3000}};
  int rank = 0;
  for (const Row& r : kRows) {
    // The rank comes from the row's place in the table, so inserting a row shifts the ranks and
    // default pictures of those after it, and a stored league index then means another league.
    d.leagues.push_back({r.name, rank, r.people, r.maxScore, false});
    d.cups.push_back(DefaultCup(rank));
    ++rank;
  }
  return d;
}

std::optional<PeopleDesign> ParsePeopleDesign(const nlohmann::json& doc, std::string* error) {
  if (!doc.is_object()) return Fail<PeopleDesign>(error, "not an object");
  PeopleDesign d;
  if (!doc.contains("countries") || !doc["countries"].is_array() || doc["countries"].empty() ||
      doc["countries"].size() > kMaxListLength)
    return Fail<PeopleDesign>(error, "\"countries\" must be a list of 1 to " + std::to_string(kMaxListLength));
  std::set<std::string> seen;
  for (const nlohmann::json& c : doc["countries"]) {
    // Each accepted country is added once, so the list's size is the index of the entry being
    // read.
    const std::string at = "country " + std::to_string(d.countries.size()) + ": ";
    if (!c.is_object() || !c.contains("iso") || !c["iso"].is_string() || !IsIsoCode(c["iso"].get<std::string>()))
      return Fail<PeopleDesign>(error, at + "\"iso\" must be two capital letters");
    const std::string iso = c["iso"].get<std::string>();
    if (!seen.insert(iso).second) return Fail<PeopleDesign>(error, at + "\"" + iso + "\" repeats");
    Country country = MakeCountry(iso);
    // A sprite is optional and replaces the path made from the code; one that is present but not a
    // non-empty text refuses the whole document.
    if (c.contains("sprite")) {
      if (!c["sprite"].is_string() || c["sprite"].get<std::string>().empty())
        return Fail<PeopleDesign>(error, at + "\"sprite\" must be a non-empty text");
      country.Sprite = c["sprite"].get<std::string>();
    }
    d.countries.push_back(std::move(country));
  }
  // ReadTexts has already written the reason. Names may not be empty but postfixes may, so a
  // generated name always has some text.
  if (!ReadTexts(doc, "names", false, d.names, error)) return std::nullopt;
  if (!ReadTexts(doc, "postfixes", true, d.postfixes, error)) return std::nullopt;
  return d;
}

std::optional<LeaguesDesign> ParseLeaguesDesign(const nlohmann::json& doc, std::string* error) {
  if (!doc.is_object()) return Fail<LeaguesDesign>(error, "not an object");
  LeaguesDesign d;
  // A pointer keeps a missing block apart from a present one; the null test short-circuits before
  // ReadInt would dereference it.
  const nlohmann::json* cups = doc.contains("cupsPerResult") ? &doc["cupsPerResult"] : nullptr;
  if (!cups || !ReadInt(*cups, "win", 0, 100000, d.rewards.cupsForWin) ||
      !ReadInt(*cups, "draw", 0, 100000, d.rewards.cupsForDraw) ||
      !ReadInt(*cups, "lose", -100000, 100000, d.rewards.cupsForLose))
    return Fail<LeaguesDesign>(error, "\"cupsPerResult\" must hold whole \"win\", \"draw\" (0 to 100000) and \"lose\"");
  // Equal payments pass and a loss may cost cups: 30, 10 and -5 is accepted, while 10, 20 and 0 is
  // refused.
  if (d.rewards.cupsForWin < d.rewards.cupsForDraw || d.rewards.cupsForDraw < d.rewards.cupsForLose)
    return Fail<LeaguesDesign>(error, "\"cupsPerResult\" must not pay a draw more than a win, or a loss more than a draw");
  // min and max are not compared here; when min is not below max, GetNewScoreToBeat uses min as
  // the fixed score.
  const nlohmann::json* range = doc.contains("scoreToBeat") ? &doc["scoreToBeat"] : nullptr;
  if (!range || !ReadInt(*range, "min", 0, 1'000'000, d.rewards.minScoreToBeat) ||
      !ReadInt(*range, "max", 0, 1'000'000, d.rewards.maxScoreToBeat))
    return Fail<LeaguesDesign>(error, "\"scoreToBeat\" must hold whole \"min\" and \"max\" from 0 to 1000000");
  if (!doc.contains("leagues") || !doc["leagues"].is_array() || doc["leagues"].empty() ||
      doc["leagues"].size() > kMaxListLength)
    return Fail<LeaguesDesign>(error, "\"leagues\" must be a list of 1 to " + std::to_string(kMaxListLength));
  std::set<std::string> names;
  for (const nlohmann::json& l : doc["leagues"]) {
    const int rank = static_cast<int>(d.leagues.size());
    const std::string at = "league " + std::to_string(rank) + ": ";
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (!l.is_object() || !l.contains("name") || !l["name"].is_string() ||
        l["name"].get<std::string>().rfind("league.", 0) != 0 || l["name"].get<std::string>().size() > 64)
      return Fail<LeaguesDesign>(error, at + "\"name\" must be a text key starting \"league.\"");
    const std::string name = l["name"].get<std::string>();
    if (!names.insert(name).second) return Fail<LeaguesDesign>(error, at + "\"" + name + "\" repeats");
    LeagueData league{name, rank, 0, 0, false};
    // Six is also the number of rows the leaderboard shows, so a league from a document fills them
    // all. People are read before maxCups because the step is checked once both values are in
    // place.
    if (!ReadInt(l, "people", 6, kMaxPeople, league.PeopleCount))
      return Fail<LeaguesDesign>(error, at + "\"people\" must be a whole number from 6 to " + std::to_string(kMaxPeople));
    // A step of more than 5 keeps the top entry (MaxScore − 5) above the one below it.
    if (!ReadInt(l, "maxCups", 1, kMaxCups, league.MaxScore) || league.Step() <= 5)
      return Fail<LeaguesDesign>(error, at + "\"maxCups\" must be a whole number above 5 cups per person");
    // Equal values are allowed. As the maximum never falls, the last league holds the largest one,
    // which generated leagues take over.
    if (rank > 0 && league.MaxScore < d.leagues.back().MaxScore)
      return Fail<LeaguesDesign>(error, at + "\"maxCups\" must not be below the league before");
    std::string picture = DefaultCup(rank);
    if (l.contains("picture")) {
      if (!l["picture"].is_string() || l["picture"].get<std::string>().empty())
        return Fail<LeaguesDesign>(error, at + "\"picture\" must be a non-empty text");
      picture = l["picture"].get<std::string>();
    }
    // Both lists grow together only after all checks have passed, so cups[i] belongs to
    // leagues[i].
    d.leagues.push_back(std::move(league));
    d.cups.push_back(std::move(picture));
  }
  return d;
}

namespace {
template <class T, class Parse, class BuiltIn>
T Load(engine::Resources& resources, const char* path, const char* what, Parse parse, BuiltIn builtIn) {
  // This text stands if no document is loaded; a parser that refuses one replaces it with its own
  // reason.
  std::string error = "no document at \"" + std::string(path) + "\"";
  std::optional<T> design;
  if (auto doc = resources.LoadJson(path)) design = parse(*doc, &error);
  if (design) return std::move(*design);
  engine::Log::Error(std::string("Leagues: ") + what + " refused: " + error + "; the built-in set is used");
  return builtIn();
}
}  // namespace

PeopleDesign LoadPeopleDesign(engine::Resources& resources) {
  return Load<PeopleDesign>(resources, kPeopleDesignPath, "people design", ParsePeopleDesign, BuiltInPeopleDesign);
}

LeaguesDesign LoadLeaguesDesign(engine::Resources& resources) {
  return Load<LeaguesDesign>(resources, kLeaguesDesignPath, "league design", ParseLeaguesDesign, BuiltInLeaguesDesign);
}

}  // namespace flow
