// The build settings' servers moved onto another one (the browser page's own origin):
// each address keeps its path and takes the new scheme, host and port; a bad origin
// changes nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "sdk/core/VelmorSettings.h"

namespace {

// An origin, whether it is accepted, and the three addresses expected afterwards. For a refused
// origin these repeat the starting values.
struct ServeFromCase {
  const char* name;
  std::string origin;
  bool accepted;
  std::string production, test, privacy;  // after the move
};
void PrintTo(const ServeFromCase& c, std::ostream* os) { *os << c.name << " (" << c.origin << ")"; }

class ServeFromTest : public ::testing::TestWithParam<ServeFromCase> {};

// The starting addresses cover a bare host, a path, and a path with query and fragment, so that
// each part is seen to survive the move.
TEST_P(ServeFromTest, MovesEachAddressKeepingItsPath) {
  velmor::VelmorSettings s;
  s.ProductionBaseUrl = "http://127.0.0.1:8080";
  s.TestBaseUrl = "http://127.0.0.1:8080/test";
  s.PrivacyPolicyURL = "http://127.0.0.1:8080/privacy.html?lang=en#top";
  const ServeFromCase& c = GetParam();
  // ServeFrom and IsServerOrigin must give the same verdict, so a caller can test an origin
  // without changing any settings.
  EXPECT_EQ(s.ServeFrom(c.origin), c.accepted);
  EXPECT_EQ(velmor::IsServerOrigin(c.origin), c.accepted);
  EXPECT_EQ(s.ProductionBaseUrl, c.production);
  EXPECT_EQ(s.TestBaseUrl, c.test);
  EXPECT_EQ(s.PrivacyPolicyURL, c.privacy);
  // What the SDK downloads from follows.
  EXPECT_EQ(velmor::FormatTemplate(s.ConfigUrlTemplate(), "k"), c.production + "/k/config.json");
}

// Must equal the scheme, host and port set in the test body, since refused cases expect them
// unchanged.
const std::string kOld = "http://127.0.0.1:8080";
INSTANTIATE_TEST_SUITE_P(
    Origins, ServeFromTest,
    ::testing::Values(
        ServeFromCase{"OtherPort", "http://127.0.0.1:41234", true, "http://127.0.0.1:41234",
                      "http://127.0.0.1:41234/test", "http://127.0.0.1:41234/privacy.html?lang=en#top"},
        ServeFromCase{"HttpsWithTrailingSlash", "https://cards.example/", true, "https://cards.example",
                      "https://cards.example/test", "https://cards.example/privacy.html?lang=en#top"},
        ServeFromCase{"WithAPath", "http://127.0.0.1:8000/web", false, kOld, kOld + "/test",
                      kOld + "/privacy.html?lang=en#top"},
        ServeFromCase{"NotHttp", "file:///srv", false, kOld, kOld + "/test", kOld + "/privacy.html?lang=en#top"},
        ServeFromCase{"NoHost", "http://", false, kOld, kOld + "/test", kOld + "/privacy.html?lang=en#top"},
        ServeFromCase{"WithCredentials", "http://user@host", false, kOld, kOld + "/test",
                      kOld + "/privacy.html?lang=en#top"},
        ServeFromCase{"Empty", "", false, kOld, kOld + "/test", kOld + "/privacy.html?lang=en#top"}),
    [](const ::testing::TestParamInfo<ServeFromCase>& p) { return std::string(p.param.name); });

TEST(ServeFromTest, AnAddressTheSettingsLeftEmptyStaysEmpty) {
  velmor::VelmorSettings s;
  s.ProductionBaseUrl = "http://a:1";
  EXPECT_TRUE(s.ServeFrom("http://b:2"));
  EXPECT_EQ(s.ProductionBaseUrl, "http://b:2");
  EXPECT_EQ(s.TestBaseUrl, "");
  EXPECT_EQ(s.PrivacyPolicyURL, "");
}

}  // namespace
