/*
 * Checks the two steps that turn configuration text into a Configuration: ConfigurationJson::Read
 * accepts or refuses the text as JSON, then ConfigurationParser::Parse fills the fields from it.
 * Bad timestamps or networks make Parse fail, whereas bad content or metadata is only logged and
 * the rest is still used. Further tests look at what remains after a partial failure and at the
 * number parsers, which take plain decimal text only. A last test runs thousands of damaged
 * documents through both steps.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "sdk/configuration/ConfigurationParser.h"
#include "sdk/core/Numbers.h"
#include "tests/support/LogSettingsGuard.h"

namespace {

using velmor::Configuration;
using velmor::ConfigurationJson;
using velmor::ConfigurationParser;
using velmor::ContentType;

// The fields Parse needs before anything else can succeed. The timestamps are numbers inside JSON
// strings; a bare JSON number is refused, as TimestampAsJsonNumber shows.
constexpr const char* kHeader = R"("app_id":"app","config_ts":"1","adn_ts":"2","cdn_ts":"3","meta_ts":"4")";

// Adds the comma only when something follows the header, so Doc("") is still valid JSON.
std::string Doc(const std::string& rest) { return std::string("{") + kHeader + (rest.empty() ? "" : "," + rest) + "}"; }

// Expectations for both steps. When readOk is false the test ends after Read, so parseOk and
// logFragment are not looked at in such a row.
struct ParseCase {
  const char* name;
  std::string text;
  bool readOk;
  bool parseOk;
  const char* logFragment;  // "" = no error line expected
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, ReadsAndParses) {
  const auto& c = GetParam();
  engine::LogCapture log;
  ConfigurationJson json;
  std::string error;
  ASSERT_EQ(ConfigurationJson::Read(c.text, json, error), c.readOk) << error;
  if (!c.readOk) {
    // A refused text has to come with a reason, and there is no JSON to hand to the parser.
    EXPECT_FALSE(error.empty());
    return;
  }
  Configuration config;
  EXPECT_EQ(ConfigurationParser::Parse(json, config), c.parseOk) << log.Dump();
  // The log is checked apart from the result, since a content or metadata error leaves Parse
  // returning true. With no fragment given, not a single line may contain "error".
  if (*c.logFragment) EXPECT_TRUE(log.Contains(c.logFragment)) << log.Dump();
  else EXPECT_EQ(log.Count("error"), 0) << log.Dump();
}

// The rows fall into three groups. Text that is not a JSON object fails in Read. Timestamp and
// network faults pass Read but fail Parse, for instance the id 2147483648, which is one more than
// a 32-bit int can hold. Content and metadata faults pass both and leave only their log line. When
// a field moves from one group to another, its row has to change with it.
INSTANTIATE_TEST_SUITE_P(
    Documents, ParseTable,
    ::testing::Values(
        ParseCase{"Minimal", Doc(""), true, true, ""},
        ParseCase{"EmptyObject", "{}", true, false, "timestamps parser error: "},
        ParseCase{"TopLevelArray", "[1,2]", false, false, ""},
        ParseCase{"TopLevelString", "\"x\"", false, false, ""},
        ParseCase{"TopLevelNull", "null", false, false, ""},
        ParseCase{"Truncated", "{\"app_id\":", false, false, ""},
        ParseCase{"TooDeep", std::string(200, '[') + std::string(200, ']'), false, false, ""},
        ParseCase{"TimestampAsJsonNumber", R"({"app_id":"a","config_ts":1,"adn_ts":"2","cdn_ts":"3","meta_ts":"4"})", true, false, "timestamps parser error: "},
        ParseCase{"TimestampMissing", R"({"app_id":"a","config_ts":"1","adn_ts":"2","cdn_ts":"3"})", true, false, "timestamps parser error: "},
        ParseCase{"TimestampNotInteger", R"({"app_id":"a","config_ts":"1.5","adn_ts":"2","cdn_ts":"3","meta_ts":"4"})", true, false, "timestamps parser error: "},
        ParseCase{"NetworksNotArray", Doc(R"("networks":{})"), true, false, "ads network parser error: "},
        ParseCase{"NetworkNotObject", Doc(R"("networks":[7])"), true, false, "ads network parser error: "},
        ParseCase{"WeightNotNumber", Doc(R"("networks":[{"network_id":"1","type_id":"1","network_iid":"a","type_iid":"video","weight":"heavy"}])"), true, false, "ads network parser error: "},
        ParseCase{"WeightNan", Doc(R"("networks":[{"network_id":"1","type_id":"1","network_iid":"a","type_iid":"video","weight":"nan"}])"), true, false, "ads network parser error: "},
        ParseCase{"WeightInf", Doc(R"("networks":[{"network_id":"1","type_id":"1","network_iid":"a","type_iid":"video","weight":"inf"}])"), true, false, "ads network parser error: "},
        ParseCase{"WeightWithComma", Doc(R"("networks":[{"network_id":"1","type_id":"1","network_iid":"a","type_iid":"video","weight":"1,5"}])"), true, false, "ads network parser error: "},
        ParseCase{"NetworkIdOverflows", Doc(R"("networks":[{"network_id":"2147483648","type_id":"1","network_iid":"a","type_iid":"video","weight":"1"}])"), true, false, "ads network parser error: "},
        ParseCase{"NetworkNameNotString", Doc(R"("networks":[{"network_id":"1","type_id":"1","network_iid":5,"type_iid":"video","weight":"1"}])"), true, false, "ads network parser error: "},
        ParseCase{"ContentNotArray", Doc(R"("content":"x")"), true, true, "content parse error: "},
        ParseCase{"ContentLimitBad", Doc(R"("content":[{"name":"n","type":"image","file":"f","url":"u","limit":"many"}])"), true, true, "content parse error: "},
        ParseCase{"MetaEntryNotObject", Doc(R"("meta":[1,{"key":"k","value":"v"}])"), true, true, "metadata parse error: "},
        ParseCase{"MetaNotArray", Doc(R"("meta":{"key":"k"})"), true, true, "metadata parse error: "}),
    [](const ::testing::TestParamInfo<ParseCase>& p) { return std::string(p.param.name); });

// Uses EXPECT rather than ASSERT because an ASSERT can only return from a void function. After a
// failure the caller still gets a configuration, perhaps a partly filled one.
Configuration ParseOk(const std::string& text) {
  ConfigurationJson json;
  std::string error;
  EXPECT_TRUE(ConfigurationJson::Read(text, json, error)) << error;
  Configuration config;
  EXPECT_TRUE(ConfigurationParser::Parse(json, config));
  return config;
}

TEST(ConfigurationParser, FillsEveryField) {
  // The values differ from field to field within an entry, so two swapped fields would show. The
  // id -3 checks that negative ids are taken, 9000000000 does not fit in 32 bits, and the unknown
  // key must be passed over without an error.
  Configuration c = ParseOk(Doc(R"(
    "networks":[{"network_id":"-3","type_id":"2","network_iid":"unity_ads","type_iid":"video","weight":"2.5"}],
    "content":[{"name":"crosspromo_a","type":"video","file":"p/a.mp4","url":"http://x","validto":"9000000000","limit":"3","metats":"4","filets":"5"}],
    "meta":[{"key":"show_type","value":"1"}],"unknown":{"ignored":[1,2]})"));
  EXPECT_EQ(c.ApplicationKey, "app");
  EXPECT_EQ(c.ConfigurationTimestamp, 1);
  EXPECT_EQ(c.MetadataTimestamp, 4);
  ASSERT_EQ(c.AdsNetworks.size(), 1u);
  EXPECT_EQ(c.AdsNetworks[0].Id, -3);
  EXPECT_EQ(c.AdsNetworks[0].TypeId, 2);
  EXPECT_EQ(c.AdsNetworks[0].NetworkName, "unity_ads");
  EXPECT_EQ(c.AdsNetworks[0].TypeName, "video");
  EXPECT_DOUBLE_EQ(c.AdsNetworks[0].Weight, 2.5);
  // Content is optional, so its presence is asserted before it is dereferenced.
  ASSERT_TRUE(c.Content.has_value());
  const auto& e = (*c.Content)[0];
  EXPECT_EQ(e.Type, ContentType::Video);
  EXPECT_EQ(e.ValidTo, 9000000000LL);
  EXPECT_EQ(e.Limit, 3);
  EXPECT_EQ(e.MetaTimestamp, 4);
  EXPECT_EQ(e.FileTimestamp, 5);
  ASSERT_EQ(c.Metadata.size(), 1u);
  EXPECT_EQ(c.Metadata[0].Key(), "show_type");
}

TEST(ConfigurationParser, ContentEntriesKeepWhatWasReadAndGoOn) {
  engine::LogCapture log;
  // Entry a has an unmatched type and no numbers, entry b breaks at its limit, and entry c follows
  // to show that the loop carries on after the break.
  Configuration c = ParseOk(Doc(R"("content":[
    {"name":"a","type":"Video","file":"f","url":"u"},
    {"name":"b","type":"gif","file":"g","url":"v","validto":"7","limit":"x","metats":"9","filets":"9"},
    {"name":"c","type":"image","file":"h","url":"w","filets":"2"}])"));
  ASSERT_EQ(c.Content->size(), 3u);
  const auto& a = (*c.Content)[0];
  EXPECT_EQ(a.Type, ContentType::Unknown) << "type match is case-sensitive";
  // Numbers left out of an entry stay 0 and are not an error.
  EXPECT_EQ(a.ValidTo + a.Limit + a.MetaTimestamp + a.FileTimestamp, 0);
  const auto& b = (*c.Content)[1];
  EXPECT_EQ(b.Name, "b");
  EXPECT_EQ(b.Type, ContentType::Gif);
  EXPECT_EQ(b.Url, "v");
  // Fields are read in order up to the first bad one. In entry b validto is read as 7, then the
  // limit "x" stops the entry, so metats and filets stay 0 although both hold a valid "9".
  EXPECT_EQ(b.ValidTo, 7);
  EXPECT_EQ(b.Limit, 0);
  EXPECT_EQ(b.MetaTimestamp, 0);
  EXPECT_EQ(b.FileTimestamp, 0);
  EXPECT_EQ((*c.Content)[2].FileTimestamp, 2);
  // Only entry b logs. A type that matches nothing and missing numbers pass silently.
  EXPECT_EQ(log.Count("content parse error: "), 1);
}

TEST(ConfigurationParser, AbsentListsAreEmptyAndContentIsAbsent) {
  Configuration c = ParseOk(Doc(""));
  EXPECT_TRUE(c.AdsNetworks.empty());
  EXPECT_TRUE(c.Metadata.empty());
  // Content tells "not sent" apart from an empty list, while networks and metadata do not.
  EXPECT_FALSE(c.Content.has_value());
}

TEST(ConfigurationParser, FailedNetworkKeepsEarlierEntries) {
  ConfigurationJson json;
  std::string error;
  ASSERT_TRUE(ConfigurationJson::Read(Doc(R"("networks":[
    {"network_id":"1","type_id":"1","network_iid":"a","type_iid":"video","weight":"1"},
    {"network_id":"2","type_id":"1","network_iid":"b","type_iid":"video","weight":"?"}])"), json, error));
  // The configuration is passed in by reference and is filled as parsing goes, so a false result
  // does not mean it is untouched.
  Configuration c;
  EXPECT_FALSE(ConfigurationParser::Parse(json, c));
  // Both entries are present: the second was already in the list when its weight "?" failed. Code
  // that reads the list after a failed Parse can therefore meet a half-filled last entry.
  ASSERT_EQ(c.AdsNetworks.size(), 2u);
  EXPECT_EQ(c.AdsNetworks[0].NetworkName, "a");
}

// One text with the verdict of each number parser. The two differ for 0.25, which is no integer,
// and for 2147483648, which is too large for an int but fine as a double.
struct NumberCase {
  const char* text;
  bool intOk;
  bool doubleOk;
};
// Prints the text in quotes, so that the empty text and the ones with a space at either end can be
// told apart in a failure message.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.text)); }

class NumberTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTable, AcceptsOnlyWholeDecimalText) {
  EXPECT_EQ(velmor::ParseInt32(GetParam().text).has_value(), GetParam().intOk);
  EXPECT_EQ(velmor::ParseDouble(GetParam().text).has_value(), GetParam().doubleOk);
}

// Test names may hold only letters, digits and underscores, which rules out texts such as "-7" or
// "1,5", so the cases are named by index.
INSTANTIATE_TEST_SUITE_P(Texts, NumberTable,
                         ::testing::Values(NumberCase{"42", true, true}, NumberCase{"-7", true, true},
                                           NumberCase{"+5", true, true}, NumberCase{"0.25", false, true},
                                           NumberCase{"", false, false}, NumberCase{" 5", false, false},
                                           NumberCase{"5 ", false, false}, NumberCase{"+-5", false, false},
                                           NumberCase{"2147483648", false, true}, NumberCase{"1e3", false, false},
                                           NumberCase{"nan", false, false}, NumberCase{"-inf", false, false},
                                           NumberCase{"1,5", false, false}, NumberCase{"0x10", false, false}),
                         [](const ::testing::TestParamInfo<NumberCase>& p) { return "Case" + std::to_string(p.index); });

// Mutated documents must read or fail cleanly; nothing may crash or throw.
TEST(ConfigurationParserFuzz, MutatedDocumentsNeverCrash) {
  // Holds one entry of each list, so that the edits can reach every section of the parser.
  const std::string seed = Doc(R"("networks":[{"network_id":"1","type_id":"2","network_iid":"unity_ads","type_iid":"video","weight":"3"}],
    "content":[{"name":"crosspromo_a","type":"video","file":"a","url":"u","limit":"3"}],"meta":[{"key":"show_type","value":"2"}])");
  // Mostly characters that mean something in JSON, which damages structure, numbers and keywords
  // more often than random bytes would. The last two are a control character and a byte that is
  // not valid UTF-8.
  const std::string alphabet = "{}[]\",:0123456789.-+eEnatrufls \\u\x01\xff";
  // The fixed seed makes a failing document come up again at the same iteration.
  engine::SeededRandom random(1234);
  testsupport::LogSettingsGuard logSettings;
  // Broken sections log an error each, and over 5000 documents that would flood the console.
  logSettings.SetConsoleEnabled(false);
  int parsed = 0;
  for (int i = 0; i < 5000; ++i) {
    std::string text = seed;
    int edits = random.Range(1, 8);
    // An edit removes at most one character and the seed has hundreds, so the text never becomes
    // empty and the ranges drawn from its size stay valid.
    for (int e = 0; e < edits; ++e) {
      std::size_t at = static_cast<std::size_t>(random.Range(0, static_cast<int>(text.size())));
      char c = alphabet[static_cast<std::size_t>(random.Range(0, static_cast<int>(alphabet.size())))];
      // Replaces, inserts or erases one character; each later edit works on the result of the
      // earlier ones.
      switch (random.Range(0, 3)) {
        case 0: text[at] = c; break;
        case 1: text.insert(at, 1, c); break;
        default: text.erase(at, 1); break;
      }
    }
    ConfigurationJson json;
    std::string error;
    // Being refused is a fine outcome here. Only documents that can still be read go on to the
    // parser.
    if (!ConfigurationJson::Read(text, json, error)) continue;
    Configuration config;
    parsed += ConfigurationParser::Parse(json, config) ? 1 : 0;
  }
  // Guards against a test that checks nothing: if Read refused each mutated text, the parser would
  // never run.
  EXPECT_GT(parsed, 0) << "mutations should leave some documents valid";
}

}  // namespace
