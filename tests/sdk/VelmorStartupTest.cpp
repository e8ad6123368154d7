/*
 * Checks how the SDK obtains its configuration and what it offers afterwards. A start fetches the
 * document; a usable one replaces the stored backup, a fetch that brings no document falls back to
 * that backup, and a document that is rejected ends in failure with the backup untouched.
 * Completion is reported while the client is polled, so the tests call Initialize, poll until idle
 * and then look at results, store and log. The remaining tests cover metadata, file addresses, log
 * switches, the shared downloader and the consent dialog.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "sdk/core/LogText.h"
#include "sdk/core/Logger.h"
#include "sdk/core/TimeUtils.h"
#include "sdk/core/Velmor.h"
#include "tests/sdk/support/LoopbackServer.h"
#include "tests/sdk/support/SdkFixtures.h"

namespace {

using sdktest::LoopbackServer;

// Two valid documents with different contents, so comparing the stored text shows which of them
// the backup holds.
const std::string kGood = sdktest::Document({{1, 2, "unity_ads", "video", "3"}}, {{"show_type", "1"}, {"n", "abc"}});
const std::string kOlderGood = sdktest::Document({{9, 2, "older", "video", "1"}});
// Has to be the key under which the SDK keeps its backup; otherwise the seeded values would never
// be read.
constexpr const char* kBackupKey = "_velmor_config_backup";

// What the backup key holds before the start. None leaves the key absent.
enum class Stored { None, Good, Corrupt, Oversized };

// One row of the startup matrix: what the server answers, what was stored before, and the result,
// backup and log text that must follow.
struct StartCase {
  const char* name;
  const char* path;  // "" = refused connection
  Stored stored;
  bool completed;            // OnInitializationCompleted's value
  const char* backupAfter;   // "good", "older", "corrupt", "oversized" or "" (absent)
  const char* logFragment;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartupMatrix : public ::testing::TestWithParam<StartCase> {};

// Every row runs the same sequence: seed the backup, initialize in debug mode with a full address,
// poll, then compare the outcome.
TEST_P(StartupMatrix, FetchBackupAndFallback) {
  const auto& c = GetParam();
  LoopbackServer server(kGood, {{"/huge/config.json", sdktest::Oversized(kGood)},
                                {"/hostile/config.json", sdktest::HostileBody()}});
  // The short timeout makes the /slow route, which takes about two seconds, fail as a timeout
  // without holding up the test.
  engine::CurlHttpClient http(std::chrono::milliseconds(250));
  sdktest::VelmorRig rig(http, server.Base());
  if (c.stored == Stored::Good) rig.store.SetString(kBackupKey, kOlderGood);
  if (c.stored == Stored::Corrupt) rig.store.SetString(kBackupKey, "{broken");
  const std::string oversized = sdktest::Oversized(kOlderGood);
  if (c.stored == Stored::Oversized) rig.store.SetString(kBackupKey, oversized);

  engine::LogCapture log;
  std::vector<bool> results;
  bool adsInitializedFirst = false;
  rig.velmor->OnInitializationCompleted.Add([&](bool ok) {
    results.push_back(ok);
    // Sampled inside the callback, because a listener may use the ads manager at once. It must be
    // initialized in the failing rows too, where default behaviour applies.
    adsInitializedFirst = rig.velmor->SdkAdsManager().Initialized();
  });
  std::string url = *c.path ? server.Url(c.path) : sdktest::RefusedUrl();
  // False means that the configuration is not there yet, not that the start failed; the outcome
  // arrives later through the callback.
  EXPECT_FALSE(rig.velmor->Initialize(url, true));
  EXPECT_TRUE(results.empty()) << "completion must not come inside Initialize";
  sdktest::PollUntilIdle(http);

  // Exactly one completion is allowed, also when a failed fetch is followed by a successful read
  // of the backup.
  ASSERT_EQ(results.size(), 1u) << log.Dump();
  EXPECT_EQ(results[0], c.completed);
  EXPECT_EQ(rig.velmor->Initialized(), c.completed);
  EXPECT_TRUE(adsInitializedFirst);
  // The default text tells a missing key apart from a stored empty string.
  std::string backup = rig.store.GetString(kBackupKey, "<absent>");
  std::string expected = std::string(c.backupAfter) == "good"      ? kGood
                         : std::string(c.backupAfter) == "older"   ? kOlderGood
                         : std::string(c.backupAfter) == "corrupt"   ? "{broken"
                         : std::string(c.backupAfter) == "oversized" ? oversized
                                                                     : "<absent>";
  // Compared as a boolean so that a failure prints the two sizes and not whole documents, which
  // are very long in the oversized rows.
  EXPECT_TRUE(backup == expected) << "backup of " << backup.size() << " bytes, expected " << expected.size();
  EXPECT_TRUE(log.Contains(c.logFragment)) << log.Dump().substr(0, 4000);
  EXPECT_TRUE(log.Contains("<color=white>velmor</color>: Downloading from: " + url));

  // Whatever the server sent, the log gets a bounded, escaped account of it.
  std::size_t logged = 0;
  for (const auto& r : log.Records()) {
    logged += r.text.size();
    // Escaping text that is already escaped must change nothing, so equality means no raw control
    // or invalid bytes were left in the record. Line breaks are allowed to stay.
    EXPECT_EQ(velmor::LogSafe(r.text, velmor::LineBreaks::Keep), r.text) << "unescaped bytes in: " << r.text.substr(0, 300);
  }
  // The document's share of the log is capped by kDocumentLogBytes; the extra 4096 bytes leave
  // room for all the other lines together.
  EXPECT_LT(logged, velmor::Velmor::kDocumentLogBytes + 4096);
}

// NotFoundUsesBackup, for example, gets a 404, loads the older document, reports true and leaves
// the store as it was. NotJsonIgnoresBackup has the same backup but did receive a body, so it
// reports false. An empty body counts as no document. In HostileBytesEscaped the doubled
// backslashes search for the printed escapes, not for the bytes themselves. The first field
// becomes part of the test's name and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Loopback, StartupMatrix,
    ::testing::Values(
        StartCase{"GoodNoBackup", "/good/config.json", Stored::None, true, "good", "successfully initialized"},
        StartCase{"GoodReplacesBackup", "/good/config.json", Stored::Good, true, "good", "successfully initialized"},
        StartCase{"BadDocumentKeepsBackup", "/bad/config.json", Stored::Good, false, "older", "couldn't parse configuration json object!"},
        StartCase{"BadDocumentStoresNothing", "/bad/config.json", Stored::None, false, "", "timestamps parser error: "},
        StartCase{"NotJsonIgnoresBackup", "/notjson/config.json", Stored::Good, false, "older", "couldn't download any config. default behaviour is enabled."},
        StartCase{"EmptyBodyUsesBackup", "/empty/config.json", Stored::Good, true, "older", "Couldn't download config file, trying to reach a backup"},
        StartCase{"NotFoundUsesBackup", "/missing", Stored::Good, true, "older", "error occurred while downloading: "},
        StartCase{"ServerErrorNoBackup", "/error", Stored::None, false, "", "couldn't download any config. default behaviour is enabled."},
        StartCase{"RefusedUsesBackup", "", Stored::Good, true, "older", "Couldn't download config file, trying to reach a backup"},
        StartCase{"TimeoutUsesBackup", "/slow", Stored::Good, true, "older", "successfully initialized"},
        StartCase{"CorruptBackupFails", "/missing", Stored::Corrupt, false, "corrupt", "couldn't download any config. default behaviour is enabled."},
        StartCase{"OversizedIgnoresBackup", "/huge/config.json", Stored::Good, false, "older", "bytes is larger than the limit of "},
        StartCase{"OversizedStoresNothing", "/huge/config.json", Stored::None, false, "", "couldn't download any config. default behaviour is enabled."},
        StartCase{"OversizedBackupRefusedOffline", "", Stored::Oversized, false, "oversized", "bytes is larger than the limit of "},
        StartCase{"HostileBytesEscaped", "/hostile/config.json", Stored::Good, false, "older", "\\xc2\\x9b2J\\xff"}),
    [](const ::testing::TestParamInfo<StartCase>& p) { return std::string(p.param.name); });

// The argument good only selects the address /good/config.json. AppKey afterwards returns the id
// from the downloaded document, not the argument.
TEST(VelmorStartup, NormalModeFetchesTheAppKeysDocument) {
  LoopbackServer server(kGood);
  engine::CurlHttpClient http;
  sdktest::VelmorRig rig(http, server.Base());
  engine::LogCapture log;
  rig.velmor->Initialize("good", false);
  sdktest::PollUntilIdle(http);
  EXPECT_TRUE(log.Contains("Downloading from: " + server.Base() + "/good/config.json")) << log.Dump();
  EXPECT_TRUE(rig.velmor->Initialized());
  EXPECT_EQ(rig.velmor->AppKey(), "0123456789abcdef0123456789abcdef");
  EXPECT_TRUE(rig.velmor->IsAdTypeSupported("video"));
  // Ad types are matched with regard to case.
  EXPECT_FALSE(rig.velmor->IsAdTypeSupported("Video"));
  EXPECT_TRUE(rig.velmor->IsAdNetworkSupported("unity_ads"));
}

// The idle client completes nothing, so the second call arrives while the first fetch is
// outstanding. It must not start another one.
TEST(VelmorStartup, SecondInitializeIsIgnored) {
  sdktest::IdleHttp http;
  sdktest::VelmorRig rig(http);
  engine::LogCapture log;
  rig.velmor->Initialize("a", false);
  rig.velmor->Initialize("b", false);
  EXPECT_EQ(log.Count("Downloading from: "), 1);
}

// Metadata reads against one fed configuration.
class VelmorMetadata : public ::testing::Test {
 protected:
  // The key k appears twice and bad holds a number with trailing text, to exercise duplicates and
  // failed conversion. A failed assertion here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(rig.Feed(sdktest::Document({{1, 2, "a", "video", "1"}}, {{"k", "first"}, {"k", "second"}, {"n", "12"}, {"bad", "7x"}})));
  }
  // Declared before rig, which is constructed with it.
  sdktest::IdleHttp http;
  sdktest::VelmorRig rig{http};
};

TEST_F(VelmorMetadata, Lookups) {
  engine::LogCapture log;
  // With duplicate keys the first entry wins.
  EXPECT_EQ(rig.velmor->GetMetadataValueRaw("k"), "first");
  EXPECT_FALSE(rig.velmor->HasMetadataKey("K"));
  EXPECT_FALSE(rig.velmor->GetMetadataValueRaw("absent").has_value());
  EXPECT_EQ(rig.velmor->GetMetadataValue("absent", 60), 60);
  EXPECT_EQ(rig.velmor->GetMetadataValue("n", 0), 12);
  // Checked before the bad lookup, whose message contains the word error: a missing key gives the
  // default without any complaint.
  EXPECT_EQ(log.Count("error"), 0);
  // The default equals the leading digit of 7x, so the value alone can't tell a rejected
  // conversion from a partial one. The log line below makes the difference.
  EXPECT_EQ(rig.velmor->GetMetadataValue("bad", 7), 7);
  EXPECT_EQ(log.Count("GetMetadataValue converting error: "), 1);
}

// Only the first k changes and the second keeps its value. The unknown key z goes to the end, so
// the existing entries keep their positions.
TEST_F(VelmorMetadata, SetReplacesFirstOrAppends) {
  rig.velmor->SetMetadataValue("k", "new");
  rig.velmor->SetMetadataValue("z", "last");
  const auto& meta = rig.velmor->CurrentConfiguration()->Metadata;
  EXPECT_EQ(meta[0].Value(), "new");
  EXPECT_EQ(meta[1].Value(), "second");
  EXPECT_EQ(meta.back().Key(), "z");
}

TEST(VelmorNoConfiguration, ReadsAreSafeDefaults) {
  sdktest::IdleHttp http;
  sdktest::VelmorRig rig(http);
  engine::LogCapture log;
  EXPECT_FALSE(rig.velmor->HasMetadataKey("x"));
  EXPECT_EQ(rig.velmor->GetMetadataValue("x", 5), 5);
  // Without a configuration there is nowhere to put the value, so the call has no effect and the
  // key stays unknown.
  rig.velmor->SetMetadataValue("x", "1");
  EXPECT_FALSE(rig.velmor->HasMetadataKey("x"));
  EXPECT_EQ(rig.velmor->AppKey(), "");
  EXPECT_TRUE(rig.velmor->SupportedAdsTypes().empty());
  // The pair of -1 and an empty name is the answer when no network is available.
  EXPECT_EQ(rig.velmor->NextAdNetworkForType("video"), (velmor::SupportedAdsNetwork{-1, ""}));
}

// Both rigs have the same base. Debug mode inserts /test before the file path, and the host of the
// configuration address passed to Initialize plays no part in it.
TEST(VelmorUrls, FilePathFollowsDebugMode) {
  sdktest::IdleHttp http;
  sdktest::VelmorRig normal(http, "http://prod.example");
  normal.velmor->Initialize("k", false);
  EXPECT_EQ(normal.velmor->GetUrlFromFilePath("promo/a.png"), "http://prod.example/promo/a.png");
  sdktest::VelmorRig debug(http, "http://prod.example");
  debug.velmor->Initialize("http://x/config.json", true);
  EXPECT_EQ(debug.velmor->GetUrlFromFilePath("promo/a.png"), "http://prod.example/test/promo/a.png");
}

// The switches are static and so shared by the whole process. Each is turned back on right after
// use, because other tests look for these log lines. Switching off info lines must leave error
// lines alone.
TEST(VelmorLogger, SwitchesSilenceTheirLines) {
  engine::LogCapture log;
  velmor::Velmor::SetEnableInfoLogs(false);
  velmor::Logger::Info("info-line");
  velmor::Logger::Error("error-line");
  velmor::Velmor::SetEnableInfoLogs(true);
  velmor::Velmor::SetEnableErrorLogs(false);
  velmor::Logger::Error("error-two");
  velmor::Velmor::SetEnableErrorLogs(true);
  EXPECT_FALSE(log.Contains("info-line"));
  EXPECT_TRUE(log.Contains("<color=white>velmor</color>: error-line"));
  EXPECT_FALSE(log.Contains("error-two"));
}

TEST(VelmorTime, NowSecondsIsSixtyFourBitUnixTime) {
  auto now = velmor::TimeUtils::NowSeconds();
  EXPECT_GT(now, 1'700'000'000);
  // A 32-bit result would stop compilation here, before any test runs.
  static_assert(sizeof(now) == 8);
}

}  // namespace

namespace {

// Two listeners and two downloads, one of which fails: each listener must hear of both, and a
// failure still carries its DataId. Data is read only when Success is set.
TEST(VelmorDataDownloader, EveryListenerSeesEveryCompletion) {
  sdktest::LoopbackServer server("body");
  engine::CurlHttpClient http;
  velmor::VelmorDataDownloader downloader(http);
  std::vector<std::string> first, second;
  downloader.OnDataDownloadCompleted.Add([&](const velmor::VelmorDataDownloader::DownloadedData& d) {
    first.push_back(d.DataId + (d.Success ? ":" + *d.Data : ":failed"));
  });
  downloader.OnDataDownloadCompleted.Add([&](const velmor::VelmorDataDownloader::DownloadedData& d) { second.push_back(d.DataId); });
  downloader.Download("doc", server.Url("/good/config.json"));
  downloader.Download("gone", server.Url("/missing"));
  sdktest::PollUntilIdle(http);
  // The two transfers may finish in either order, so the results are sorted before the comparison.
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<std::string>{"doc:body", "gone:failed"}));
  EXPECT_EQ(second.size(), 2u);
}

// The SDK fetches its configuration through the same downloader that others may use. A foreign
// completion, here even a failed one, must not be mistaken for the configuration's.
TEST(VelmorDataDownloader, OtherDownloadsDoNotEndTheConfigurationFetch) {
  sdktest::LoopbackServer server(kGood);
  engine::CurlHttpClient http;
  sdktest::VelmorRig rig(http, server.Base());
  int completions = 0;
  rig.velmor->OnInitializationCompleted.Add([&](bool) { ++completions; });
  rig.velmor->DataDownloader().Download("promo", server.Url("/missing"));
  sdktest::PollUntilIdle(http);
  EXPECT_EQ(completions, 0);
  rig.velmor->Initialize(server.Url("/good/config.json"), true);
  sdktest::PollUntilIdle(http);
  EXPECT_EQ(completions, 1);
}

}  // namespace

namespace {

// The dialog service here only records what it is given. Keeping the button handler lets the test
// press buttons after ShowGdprWindow has returned, as a real dialog would.
TEST(VelmorConsentNotice, ShowsTheDialogAndOpensThePolicyOnButtonZero) {
  sdktest::IdleHttp http;
  engine::MemorySettingsStore store;
  engine::SeededRandom random;
  velmor::VelmorSettings settings;
  settings.PrivacyPolicyURL = "http://127.0.0.1/privacy";
  velmor::NativeDialog shown;
  std::function<void(int)> press;
  std::vector<std::string> opened;
  velmor::Velmor sdk(velmor::VelmorServices{
      store, random, http, settings, nullptr,
      [&](const velmor::NativeDialog& d, std::function<void(int)> onButton) {
        shown = d;
        press = std::move(onButton);
        return true;
      },
      [&](const std::string& url) { opened.push_back(url); }});
  engine::LogCapture log;
  ASSERT_TRUE(sdk.ShowGdprWindow());
  EXPECT_EQ(shown.Title, "Important");
  EXPECT_EQ(shown.FirstButton, "Privacy Policy");
  EXPECT_EQ(shown.SecondButton, "Ok");
  // The apostrophe is the typographic one, U+2019, so a plain ASCII apostrophe in the message
  // would not match.
  EXPECT_NE(shown.Message.find("We don\u2019t collect"), std::string::npos);
  // Button 1 is the second button, Ok, and opens nothing. Only button 0, Privacy Policy, leads to
  // the configured address.
  press(1);
  EXPECT_TRUE(opened.empty());
  press(0);
  EXPECT_EQ(opened, (std::vector<std::string>{"http://127.0.0.1/privacy"}));
  EXPECT_TRUE(log.Contains("OnDialogButton Pressed: 0"));
}

// A rig built without a dialog service makes ShowGdprWindow return false and log the reason.
TEST(VelmorConsentNotice, WithoutDialogServiceReportsFailure) {
  sdktest::IdleHttp http;
  sdktest::VelmorRig rig(http);
  engine::LogCapture log;
  EXPECT_FALSE(rig.velmor->ShowGdprWindow());
  EXPECT_TRUE(log.Contains("Native Messages not supported on this platform!"));
}

}  // namespace
