// The league design documents: the shipped ones, the refusals of malformed or hostile
// ones, and the built-in sets a refused document falls back to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"
#include "flow/leagues/LeagueDesign.h"
#include "tests/support/LogSettingsGuard.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;
using namespace flow;

namespace {

// Reads from the source tree, so the test sees the document as it is checked in. json::parse
// throws on a missing or malformed file, which fails the calling test before any expectation runs.
json Shipped(const char* name) {
  std::ifstream in(testsupport::SourceDir() / "assets/leagues" / name);
  return json::parse(in);
}

// Gives only the "texts" object, copied out of the temporary document. Without that key the result
// is null, and contains() on null is false, so each name lookup in the tests would fail rather
// than crash.
json EnglishTexts() {
  std::ifstream in(testsupport::SourceDir() / "assets/i18n/en.json");
  return json::parse(in)["texts"];
}

// The sizes are lower bounds, so adding countries, names or postfixes needs no change here. A new
// country does need its text in en.json under NameKey().
TEST(ShippedLeagueDesign, PeopleHaveThirtyCountriesWithNamesAndFlags) {
  std::string error;
  const auto d = ParsePeopleDesign(Shipped("people.json"), &error);
  ASSERT_TRUE(d) << error;
  EXPECT_GE(d->countries.size(), 30u);
  EXPECT_GE(d->names.size(), 30u);
  EXPECT_GE(d->postfixes.size(), 20u);
  const json texts = EnglishTexts();
  for (const Country& c : d->countries) {
    EXPECT_TRUE(texts.contains(c.NameKey())) << c.NameKey();
    // The shipped countries must use the default picture path made from the code, for example "CZ"
    // gives "ui/flags/flag_CZ". The parser also takes a "sprite" of its own, but a shipped one
    // that differs fails here.
    EXPECT_EQ(c.Sprite, "ui/flags/flag_" + c.Key);
  }
}

// Holds the shipped leagues to stricter rules than the parser does, so a document can parse well
// and still fail this test.
TEST(ShippedLeagueDesign, TenLeaguesRisingWithTextsAndCups) {
  std::string error;
  const auto d = ParseLeaguesDesign(Shipped("leagues.json"), &error);
  ASSERT_TRUE(d) << error;
  ASSERT_GE(d->leagues.size(), 10u);
  // cups runs parallel to leagues, one entry for each index. This is an ASSERT because the loop
  // below indexes cups with the league's index.
  ASSERT_EQ(d->cups.size(), d->leagues.size());
  const json texts = EnglishTexts();
  for (std::size_t i = 0; i < d->leagues.size(); ++i) {
    const LeagueData& l = d->leagues[i];
    // The rank is the place in the document counted from 0, so moving a league changes its rank
    // and the cup path expected for it.
    EXPECT_EQ(l.Rank, static_cast<int>(i));
    EXPECT_GE(l.PeopleCount, 6);
    EXPECT_FALSE(l.IsDummy);
    EXPECT_TRUE(texts.contains(l.Name)) << l.Name;
    if (i > 0) {
      // The maximum must rise strictly from league to league, while the number of people may stay
      // the same.
      EXPECT_GT(l.MaxScore, d->leagues[i - 1].MaxScore);
      EXPECT_GE(l.PeopleCount, d->leagues[i - 1].PeopleCount);
    }
    EXPECT_EQ(d->cups[i], "ui/leagues/cup_" + std::to_string(i));
  }
  // Both comparisons are strict. A score range whose ends are equal is accepted by the parser, yet
  // it is not allowed in the shipped document.
  EXPECT_GT(d->rewards.cupsForWin, d->rewards.cupsForDraw);
  EXPECT_LT(d->rewards.minScoreToBeat, d->rewards.maxScoreToBeat);
}

// A refused document is replaced by the built-in set, whose names are looked up in the same texts.
// A built-in country or league without an entry in en.json would show up only after such a
// fallback, so it is checked here.
TEST(ShippedLeagueDesign, TheBuiltInSetsNeedNoMoreTextsThanTheShippedOnes) {
  const json texts = EnglishTexts();
  for (const Country& c : BuiltInPeopleDesign().countries) EXPECT_TRUE(texts.contains(c.NameKey())) << c.Key;
  for (const LeagueData& l : BuiltInLeaguesDesign().leagues) EXPECT_TRUE(texts.contains(l.Name)) << l.Name;
}

// The generator draws a flag per country and a cup per league into the generated folder.
TEST(ShippedLeagueDesign, EveryFlagAndCupIsGenerated) {
  // The pictures are looked for in the build tree, so the generator must have run before this
  // test. Sprite and cup paths carry no extension, which is why ".png" is added below.
  const std::filesystem::path res = testsupport::BinaryDir() / "res";
  const auto people = ParsePeopleDesign(Shipped("people.json"));
  const auto leagues = ParseLeaguesDesign(Shipped("leagues.json"));
  ASSERT_TRUE(people && leagues);
  for (const Country& c : people->countries)
    EXPECT_TRUE(std::filesystem::exists(res / (c.Sprite + ".png"))) << c.Sprite;
  for (const std::string& cup : leagues->cups) EXPECT_TRUE(std::filesystem::exists(res / (cup + ".png"))) << cup;
}

// One refused people document. It must still be valid JSON, because the test parses it before
// handing it to the design parser. The reason is matched as a substring, so the wording around it
// may change freely.
struct Refusal {
  const char* what;
  const char* document;
  const char* reason;  // part of the error text
};
// GoogleTest finds this overload by the argument's type and prints the case name in place of the
// raw bytes of the struct.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }
// GoogleTest takes only letters, digits and underscores in a parameter name, and the names must
// differ within a suite. "lower-case code" becomes "lower_case_code". The cast is needed because
// isalnum is undefined for negative char values.
std::string CaseName(const ::testing::TestParamInfo<Refusal>& info) {
  std::string n = info.param.what;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

// One entry in each list is enough for a document to be accepted. The tests below change or use
// this text, so it has to stay valid.
const char* const kPeopleOk = R"({"countries": [{"iso": "CZ"}], "names": ["Mila"], "postfixes": ["_77"]})";

class RefusedPeople : public ::testing::TestWithParam<Refusal> {};
// Checks the reason as well as the refusal. Otherwise a case could pass because some other rule
// turned the document down.
TEST_P(RefusedPeople, WithItsReason) {
  std::string error;
  EXPECT_FALSE(ParsePeopleDesign(json::parse(GetParam().document), &error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}
// Each object here breaks one rule and keeps the other lists valid, so the expected reason is the
// one that applies. Entries are counted from 0 in the error text, as in "country 0". The overlong
// name has 26 letters.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedPeople,
    ::testing::Values(
        Refusal{"a list", R"([1, 2])", "not an object"},
        Refusal{"no countries", R"({"names": ["a"], "postfixes": ["b"]})", "\"countries\""},
        Refusal{"empty countries", R"({"countries": [], "names": ["a"], "postfixes": ["b"]})", "\"countries\""},
        Refusal{"lower-case code", R"({"countries": [{"iso": "cz"}], "names": ["a"], "postfixes": ["b"]})", "two capital"},
        Refusal{"long code", R"({"countries": [{"iso": "CZE"}], "names": ["a"], "postfixes": ["b"]})", "two capital"},
        Refusal{"numeric code", R"({"countries": [{"iso": 42}], "names": ["a"], "postfixes": ["b"]})", "two capital"},
        Refusal{"country not an object", R"({"countries": ["CZ"], "names": ["a"], "postfixes": ["b"]})", "country 0"},
        Refusal{"repeated code", R"({"countries": [{"iso": "CZ"}, {"iso": "CZ"}], "names": ["a"], "postfixes": ["b"]})",
                "repeats"},
        Refusal{"empty sprite", R"({"countries": [{"iso": "CZ", "sprite": ""}], "names": ["a"], "postfixes": ["b"]})",
                "\"sprite\""},
        Refusal{"no names", R"({"countries": [{"iso": "CZ"}], "postfixes": ["b"]})", "\"names\""},
        Refusal{"empty name", R"({"countries": [{"iso": "CZ"}], "names": [""], "postfixes": ["b"]})", "\"names\" entry 0"},
        Refusal{"name not a text", R"({"countries": [{"iso": "CZ"}], "names": [null], "postfixes": ["b"]})", "\"names\""},
        Refusal{"name too long", R"({"countries": [{"iso": "CZ"}], "names": ["abcdefghijklmnopqrstuvwxyz"], "postfixes": ["b"]})",
                "\"names\" entry 0"},
        Refusal{"postfixes an object", R"({"countries": [{"iso": "CZ"}], "names": ["a"], "postfixes": {"a": 1}})",
                "\"postfixes\""}),
    CaseName);

// An empty postfix is accepted, although an empty name is refused in the table above. The second
// document also shows that a given "sprite" replaces the default path, and that a "flag" key
// holding a list does not cause a refusal.
TEST(AcceptedPeople, TheSmallestDocumentAndAnEmptyPostfix) {
  auto d = ParsePeopleDesign(json::parse(kPeopleOk));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->countries[0].Sprite, "ui/flags/flag_CZ");
  d = ParsePeopleDesign(json::parse(R"({"countries": [{"iso": "CZ", "sprite": "x/y", "flag": []}],
                                        "names": ["a"], "postfixes": [""]})"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->countries[0].Sprite, "x/y");
  EXPECT_EQ(d->postfixes, std::vector<std::string>{""});
}

// Only the names are replaced, by 5000 one-letter entries; countries and postfixes stay those of
// the accepted document. The error pointer is left out, which the parser allows.
TEST(RefusedPeopleSize, AHugeListIsRefused) {
  json doc = json::parse(kPeopleOk);
  doc["names"] = json::array();
  for (int i = 0; i < 5000; ++i) doc["names"].push_back("n");
  EXPECT_FALSE(ParsePeopleDesign(doc));
}

// Built on one good league so that each case breaks one thing.
std::string Leagues(const std::string& cups, const std::string& range, const std::string& leagues) {
  // The three parts are spliced in as raw JSON text, so a case can pass "null", "{}" or "[]" for a
  // whole section. Each part must be valid JSON by itself.
  return "{\"cupsPerResult\": " + cups + ", \"scoreToBeat\": " + range + ", \"leagues\": " + leagues + "}";
}
// These three parts together make an accepted document. The results keep the order the parser asks
// for: win 30, draw 10, lose 0.
const std::string kCups = R"({"win": 30, "draw": 10, "lose": 0})";
const std::string kRange = R"({"min": 100, "max": 300})";
const std::string kLeague = R"([{"name": "league.a", "people": 10, "maxCups": 1000}])";

// The document is a std::string because Leagues() builds it at run time; a plain pointer into that
// temporary would dangle once the table is made.
struct LeagueRefusal {
  const char* what;
  std::string document;
  const char* reason;
};
void PrintTo(const LeagueRefusal& r, std::ostream* os) { *os << r.what; }

class RefusedLeagues : public ::testing::TestWithParam<LeagueRefusal> {};
TEST_P(RefusedLeagues, WithItsReason) {
  std::string error;
  EXPECT_FALSE(ParseLeaguesDesign(json::parse(GetParam().document), &error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}
// The results must not rise from win to draw to loss. For "step of five", 59 cups over 10 people
// give 59 / 10 = 5 in whole numbers, which is refused under "maxCups". Five people are refused
// too, while the shipped leagues start from at least 6. The "huge win" of 1e12 does not fit a
// 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedLeagues,
    ::testing::Values(
        LeagueRefusal{"text", R"("leagues")", "not an object"},
        LeagueRefusal{"no cups", Leagues("null", kRange, kLeague), "\"cupsPerResult\""},
        LeagueRefusal{"fractional win", Leagues(R"({"win": 2.5, "draw": 1, "lose": 0})", kRange, kLeague), "\"cupsPerResult\""},
        LeagueRefusal{"huge win", Leagues(R"({"win": 1e12, "draw": 1, "lose": 0})", kRange, kLeague), "\"cupsPerResult\""},
        LeagueRefusal{"draw above win", Leagues(R"({"win": 5, "draw": 10, "lose": 0})", kRange, kLeague), "more than a win"},
        LeagueRefusal{"loss above draw", Leagues(R"({"win": 30, "draw": 10, "lose": 20})", kRange, kLeague), "more than a draw"},
        LeagueRefusal{"no range", Leagues(kCups, "{}", kLeague), "\"scoreToBeat\""},
        LeagueRefusal{"negative minimum", Leagues(kCups, R"({"min": -1, "max": 10})", kLeague), "\"scoreToBeat\""},
        LeagueRefusal{"text maximum", Leagues(kCups, R"({"min": 1, "max": "10"})", kLeague), "\"scoreToBeat\""},
        LeagueRefusal{"no leagues", Leagues(kCups, kRange, "[]"), "\"leagues\""},
        LeagueRefusal{"leagues an object", Leagues(kCups, kRange, "{}"), "\"leagues\""},
        LeagueRefusal{"plain name", Leagues(kCups, kRange, R"([{"name": "Wood", "people": 10, "maxCups": 1000}])"),
                      "\"league.\""},
        LeagueRefusal{"repeated name",
                      Leagues(kCups, kRange,
                              R"([{"name": "league.a", "people": 10, "maxCups": 1000},
                                  {"name": "league.a", "people": 10, "maxCups": 1000}])"),
                      "repeats"},
        LeagueRefusal{"five people", Leagues(kCups, kRange, R"([{"name": "league.a", "people": 5, "maxCups": 1000}])"),
                      "\"people\""},
        LeagueRefusal{"million people",
                      Leagues(kCups, kRange, R"([{"name": "league.a", "people": 1000000, "maxCups": 1000}])"), "\"people\""},
        LeagueRefusal{"no maximum", Leagues(kCups, kRange, R"([{"name": "league.a", "people": 10}])"), "\"maxCups\""},
        LeagueRefusal{"step of five", Leagues(kCups, kRange, R"([{"name": "league.a", "people": 10, "maxCups": 59}])"),
                      "\"maxCups\""},
        LeagueRefusal{"falling maximum",
                      Leagues(kCups, kRange,
                              R"([{"name": "league.a", "people": 10, "maxCups": 1000},
                                  {"name": "league.b", "people": 10, "maxCups": 900}])"),
                      "below the league before"},
        LeagueRefusal{"picture a number",
                      Leagues(kCups, kRange, R"([{"name": "league.a", "people": 10, "maxCups": 1000, "picture": 3}])"),
                      "\"picture\""},
        LeagueRefusal{"league a number", Leagues(kCups, kRange, "[7]"), "league 0"}),
    [](const auto& info) {
      // Blanks are the only characters in these names that GoogleTest would reject, so replacing
      // them is enough. A new name with a hyphen would need the fuller CaseName above.
      std::string n = info.param.what;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

// Minimum and maximum are both 300 here, so the parser does not demand a range with any width.
// Code that draws a score from it has to cope with equal ends.
TEST(AcceptedLeagues, AnEmptyScoreRangeIsAllowedAndLeftToTheDraw) {
  const auto d = ParseLeaguesDesign(json::parse(Leagues(kCups, R"({"min": 300, "max": 300})", kLeague)));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->rewards.minScoreToBeat, 300);
  EXPECT_EQ(d->leagues[0].Name, "league.a");
  // The league gives no "picture", so its cup path comes from its index, 0.
  EXPECT_EQ(d->cups[0], "ui/leagues/cup_0");
}

// Gives each test an empty resource folder and gathers the text of Error records in errors. The
// sink captures this fixture, so it must not be called after the fixture is gone.
struct LoadFixture : ::testing::Test {
  testsupport::TempDir dir;
  testsupport::LogSettingsGuard logs;
  std::vector<std::string> errors;
  void SetUp() override {
    // Most of these tests provoke errors on purpose; with the console off they do not clutter the
    // test output.
    logs.SetConsoleEnabled(false);
    logs.AddSink([this](const engine::LogRecord& r) {
      if (r.level == engine::LogLevel::Error) errors.push_back(r.text);
    });
    // An ofstream does not create folders. Without this, Write() would fail silently and the tests
    // would see missing files instead of bad ones.
    std::filesystem::create_directories(dir / "leagues");
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // loader reads it.
  void Write(const char* name, const std::string& text) { std::ofstream(dir / "leagues" / name) << text; }
};

struct BadFile {
  const char* what;
  const char* text;
};
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.what; }

class LoadRefused : public LoadFixture, public ::testing::WithParamInterface<BadFile> {};
// Both loaders get the same bad text and must still return a usable set. The sizes stand in for
// comparing the whole built-in sets.
TEST_P(LoadRefused, OneErrorLineAndTheBuiltInSets) {
  Write("people.json", GetParam().text);
  Write("leagues.json", GetParam().text);
  engine::Resources resources({dir.Path()});
  const PeopleDesign people = LoadPeopleDesign(resources);
  const LeaguesDesign leagues = LoadLeaguesDesign(resources);
  EXPECT_EQ(people.countries.size(), BuiltInPeopleDesign().countries.size());
  EXPECT_EQ(leagues.leagues.size(), BuiltInLeaguesDesign().leagues.size());
  // Only lines with both the prefix and the fallback wording count, so other Error records do not
  // disturb the total. rfind with position 0 tests for a prefix.
  const int refusals = static_cast<int>(std::count_if(errors.begin(), errors.end(), [](const std::string& e) {
    return e.rfind("Leagues: ", 0) == 0 && e.find("the built-in set is used") != std::string::npos;
  }));
  EXPECT_EQ(refusals, 2) << "one line for each document";
}
// The texts fail at different stages: the first breaks off inside a list, while "null" is valid
// JSON and is refused only because it is no object.
INSTANTIATE_TEST_SUITE_P(Table, LoadRefused,
                         ::testing::Values(BadFile{"not JSON", "{\"countries\": [1, "}, BadFile{"empty", ""},
                                           BadFile{"binary", "\x01\x02\xff\xfe"},
                                           BadFile{"deeply nested", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"},
                                           BadFile{"null", "null"}),
                         [](const auto& info) {
                           std::string n = info.param.what;
                           for (char& c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

// Nothing is written here, so the file itself is absent. The ASSERT comes first because back() on
// an empty vector is undefined.
TEST_F(LoadFixture, AMissingDocumentIsNamed) {
  engine::Resources resources({dir.Path()});
  EXPECT_EQ(LoadLeaguesDesign(resources).leagues.size(), BuiltInLeaguesDesign().leagues.size());
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("leagues/leagues"), std::string::npos) << errors.back();
}

TEST_F(LoadFixture, TheShippedDocumentsLoadFromTheAssets) {
  engine::Resources resources({testsupport::SourceDir() / "assets"});
  EXPECT_GE(LoadPeopleDesign(resources).countries.size(), 30u);
  EXPECT_GE(LoadLeaguesDesign(resources).leagues.size(), 10u);
  // The sizes alone would not prove that the files were used, since the built-in leagues also
  // number at least ten. No logged error means no fallback took place.
  EXPECT_TRUE(errors.empty());
}

}  // namespace
