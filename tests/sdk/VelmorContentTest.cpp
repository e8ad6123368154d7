/*
 * Drives the SDK's content and cross-promotion code through complete launches: a loopback server
 * supplies the configuration and the files, and the tests check callback order, requested paths,
 * log lines and asset bytes. Launches given the same temporary folder act as successive runs of
 * one app, so what an earlier one stored decides what a later one downloads. Tests that need no
 * transfer use an idle client and hand the configuration over with Feed. The parameterised suites
 * at the end cover which promotion targets reach the browser callback and how a content file path
 * becomes an address.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <ostream>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "sdk/content/ContentCacheFormat.h"
#include "sdk/core/Velmor.h"
#include "tests/sdk/support/ContentFixtures.h"
#include "tests/sdk/support/LoopbackServer.h"
#include "tests/sdk/support/SdkFixtures.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A configuration listing a promotion video and its still, whose path needs escaping.
std::string ContentDocument(const std::string& fileTs = "1") {
  // The base document carries one ad network entry and the content list is added to it afterwards.
  // fileTs goes into both entries, so raising it marks the video and the still as changed
  // together, while metats stays at 1.
  auto doc = nlohmann::json::parse(sdktest::Document({{1, 2, "unity_ads", "video", "1"}}));
  doc["content"] = {
      {{"name", "crosspromo_a"}, {"type", "video"}, {"file", "promo/a.mp4"}, {"url", "https://example.org/a"},
       {"limit", "3"}, {"metats", "1"}, {"filets", fileTs}},
      {{"name", "crosspromostatic_a"}, {"type", "image"}, {"file", "promo/still a#1.png"}, {"url", ""},
       {"metats", "1"}, {"filets", fileTs}}};
  return doc.dump();
}

// One run of the app against a server and a cache folder, recording the order of the SDK's events
// and the addresses it asks to open. http is declared before rig because members are built in
// declaration order and rig's constructor receives it. The callbacks capture this, so a Launch
// must stay at one address while its SDK is alive.
struct Launch {
  Launch(const std::string& base, const std::filesystem::path& dir)
      : http(std::chrono::seconds(5)), rig(http, base, dir, [this](const std::string& url) { opened.push_back(url); }) {
    rig.velmor->OnContentDownloaded.Add([this] { order.push_back("content"); });
    rig.velmor->OnCrossPromoReady.Add([this] { order.push_back("crosspromo"); });
    rig.velmor->OnInitializationCompleted.Add([this](bool ok) { order.push_back(ok ? "init:true" : "init:false"); });
  }
  engine::CurlHttpClient http;
  sdktest::VelmorRig rig;
  std::vector<std::string> order;
  std::vector<std::string> opened;
};

// Three launches share one cache folder: the first fills it, the second must find nothing to fetch
// beyond the configuration, and the third runs after the server has stopped.
TEST(VelmorContent, FirstLaunchDownloadsSecondDownloadsNothingOfflineUsesTheCache) {
  testsupport::TempDir dir;
  testsupport::TempDir scratch;
  const std::string png = sdktest::PngBytes(scratch / "s.png", 8, 5);
  // The route handler below runs on a server thread, so it appends to the list under a lock.
  std::mutex mutex;
  std::vector<std::string> stills;
  // Kept outside the server's scope so that the offline launch can use the same address after the
  // server is destroyed.
  std::string base;
  {
    sdktest::LoopbackServer server(ContentDocument());
    // The /test prefix comes from debug mode, which Initialize's second argument turns on. The
    // pattern would match the video's path as well, so a request for it would show up in the list.
    server.Server().Get(R"(/test/promo/(.*))", [&](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      stills.push_back(req.path);
      res.set_content(png, "image/png");
    });
    base = server.Base();
    {
      Launch first(base, dir.Path());
      first.rig.velmor->Initialize(server.Url("/good/config.json"), true);
      sdktest::PollUntilIdle(first.http);
      // Initialization completes first here because the still has to be downloaded before the
      // content counts as ready.
      EXPECT_EQ(first.order, (std::vector<std::string>{"init:true", "content", "crosspromo"}));
      // The server hands over the path already decoded, so the expected text has a plain space and
      // #. A # sent unescaped would have started a fragment and never reached the server. The
      // single entry also shows that the video was not requested.
      ASSERT_EQ(stills, std::vector<std::string>{"/test/promo/still a#1.png"}) << "the path is escaped on the way";
      ASSERT_TRUE(first.rig.velmor->CrossPromoInitialized());
      auto* promo = first.rig.velmor->GetPromoData();
      ASSERT_NE(promo, nullptr);
      ASSERT_TRUE(promo->StaticFrame.has_value());
      EXPECT_EQ(promo->StaticFrame->width, 8);
      EXPECT_TRUE(first.rig.velmor->OpenCrossPromoTarget(promo));
      EXPECT_EQ(first.opened, std::vector<std::string>{"https://example.org/a"});
    }
    // The first launch has been destroyed by its scope, so this one can know the content only from
    // the folder.
    Launch second(base, dir.Path());
    engine::LogCapture log;
    second.rig.velmor->Initialize(server.Url("/good/config.json"), true);
    sdktest::PollUntilIdle(second.http);
    EXPECT_EQ(stills.size(), 1u) << "nothing changed, nothing downloaded";
    // The one remaining download line is the configuration itself, which is fetched on every
    // launch.
    EXPECT_EQ(log.Count("Downloading from: "), 1) << log.Dump();
    EXPECT_TRUE(log.Contains("Loaded 2 assets from "));
    // With nothing to download, content and promotion are ready before initialization reports
    // completion, the reverse of the first launch. Listeners therefore can't rely on one fixed
    // order.
    EXPECT_EQ(second.order, (std::vector<std::string>{"content", "crosspromo", "init:true"}));
  }
  // The server is gone; the stored configuration still lists the same content.
  Launch offline(base, dir.Path());
  // Feed passes the document in directly. With the server stopped, the still's bytes can come only
  // from the cache folder.
  offline.rig.Feed(ContentDocument());
  velmor::ContentAsset still;
  ASSERT_TRUE(offline.rig.velmor->GetAsset("crosspromostatic_a", still));
  EXPECT_EQ(still.Bytes, png);
  EXPECT_TRUE(offline.rig.velmor->CrossPromoInitialized());
}

// The development server's folder and configuration as shipped: its promotions arrive,
// their stills decode, and a second launch fetches nothing but the configuration.
TEST(VelmorContent, TheDevelopmentContentIsListedServedAndCached) {
  const auto demo = testsupport::SourceDir() / "assets" / "velmor" / "demo";
  // In normal mode the app key is a path segment of the configuration address,
  // base/key/config.json, so the mounted folder needs a directory of this name.
  const std::string appKey = "5e5144ccd441f09a00e1b2f4a6f9d628";
  sdktest::LoopbackServer server;
  ASSERT_TRUE(server.Server().set_mount_point("/", demo.string()));
  testsupport::TempDir dir;
  // The temporary folder lives outside the loop, so the second pass starts with the cache the
  // first one wrote.
  for (int run = 0; run < 2; ++run) {
    Launch launch(server.Base(), dir.Path());
    engine::LogCapture log;
    launch.rig.velmor->Initialize(appKey, false);
    sdktest::PollUntilIdle(launch.http);
    ASSERT_EQ(launch.order.size(), 3u) << log.Dump();
    // The first run logs the configuration and two files, although four assets are listed; the
    // second run logs the configuration alone.
    EXPECT_EQ(log.Count("Downloading from: "), run == 0 ? 3 : 1) << log.Dump();
    EXPECT_EQ(log.Count("Failed while downloading file"), 0);
    auto assets = launch.rig.velmor->Content()->GetAllAssets();
    EXPECT_EQ(assets.size(), 4u);
    auto* promo = launch.rig.velmor->GetPromoData();
    ASSERT_NE(promo, nullptr);
    EXPECT_TRUE(promo->VideoAsset.Id.starts_with("crosspromo_"));
    ASSERT_TRUE(promo->StaticFrame.has_value()) << promo->VideoAsset.Id;
    // A positive width shows that the still was decoded and not merely downloaded.
    EXPECT_GT(promo->StaticFrame->width, 0);
    // The video is not cached; it streams from the server.
    EXPECT_FALSE(promo->VideoAsset.Bytes.has_value());
  }
}

// The cache holds the still with file stamp 1 and the configuration lists stamp 2. The metadata
// stamp is 1 on both sides, so the file stamp alone must trigger the download.
TEST(VelmorContent, ARaisedFileStampDownloadsAgain) {
  testsupport::TempDir dir;
  int hits = 0;
  sdktest::LoopbackServer server(ContentDocument("2"));
  // No /test prefix here: this launch is fed its configuration and never enters debug mode.
  server.Server().Get(R"(/promo/(.*))", [&](const httplib::Request&, httplib::Response& res) {
    ++hits;
    res.set_content("new", "image/png");
  });
  // The cache file has to exist before the Launch is built, so that the SDK finds the old bytes
  // when it reads the folder.
  sdktest::WriteBytes(dir / "VelmorData.dat",
                      velmor::ContentCacheFormat::Write({sdktest::Asset(
                          sdktest::Entry("crosspromostatic_a", velmor::ContentType::Image, "promo/still a#1.png", 1, 1),
                          std::string("old"))}));
  Launch launch(server.Base(), dir.Path());
  launch.rig.Feed(ContentDocument("2"));
  sdktest::PollUntilIdle(launch.http);
  // The video's stamp is 2 as well and its path matches the same route, so one hit means that only
  // the still was fetched.
  EXPECT_EQ(hits, 1);
  velmor::ContentAsset still;
  ASSERT_TRUE(launch.rig.velmor->GetAsset("crosspromostatic_a", still));
  EXPECT_EQ(still.Bytes, std::string("new"));
  // The promotion is announced last because it waits for the replaced still.
  EXPECT_EQ(launch.order.back(), "crosspromo");
}

TEST(VelmorContent, WithoutAStartThereIsNoContentOrPromotion) {
  sdktest::IdleHttp http;
  sdktest::VelmorRig rig(http);
  engine::LogCapture log;
  EXPECT_FALSE(rig.velmor->IsContentManagerReady());
  EXPECT_FALSE(rig.velmor->CrossPromoInitialized());
  velmor::ContentAsset asset;
  EXPECT_FALSE(rig.velmor->GetAsset("x", asset));
  EXPECT_EQ(rig.velmor->GetPromoData(), nullptr);
  rig.velmor->CrossPromoAdClicked(nullptr);
  // The capture started before the first query, so the count of 2 covers all the calls above
  // together.
  EXPECT_EQ(log.Count("Couldn't access CrossPromoManager, probably Velmor is not initialized!"), 2);

  // A configuration with no content: the manager exists, its cache is empty, no promotion.
  std::vector<std::string> order;
  rig.velmor->OnContentDownloaded.Add([&] { order.push_back("content"); });
  rig.velmor->OnCrossPromoReady.Add([&] { order.push_back("crosspromo"); });
  rig.velmor->OnInitializationCompleted.Add([&](bool) { order.push_back("init"); });
  ASSERT_TRUE(rig.Feed(sdktest::Document({{1, 2, "unity_ads", "video", "1"}})));
  // OnCrossPromoReady fires even though there is no promotion, so a listener still has to ask
  // CrossPromoInitialized, which stays false below.
  EXPECT_EQ(order, (std::vector<std::string>{"content", "crosspromo", "init"}));
  EXPECT_TRUE(rig.velmor->IsContentManagerReady());
  EXPECT_FALSE(rig.velmor->CrossPromoInitialized());
}

// A promotion address and whether it may be opened. The flag stands for both
// OpenCrossPromoTarget's return value and the number of calls to the browser callback.
struct UrlCase {
  const char* name;
  const char* target;
  bool opened;
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }

class PromotionTarget : public ::testing::TestWithParam<UrlCase> {};

TEST_P(PromotionTarget, OnlyWebAddressesReachTheBrowser) {
  const auto& c = GetParam();
  sdktest::IdleHttp http;
  std::vector<std::string> opened;
  sdktest::VelmorRig rig(http, "http://127.0.0.1:1", {}, [&](const std::string& url) { opened.push_back(url); });
  auto doc = nlohmann::json::parse(sdktest::Document({}));
  doc["content"] = {{{"name", "crosspromo_x"}, {"type", "video"}, {"file", "x.mp4"}, {"url", c.target},
                     {"limit", "1"}, {"metats", "1"}, {"filets", "1"}}};
  ASSERT_TRUE(rig.Feed(doc.dump()));
  auto* promo = rig.velmor->GetPromoData();
  ASSERT_NE(promo, nullptr);
  // Started after the feed, so the refusal line can only come from the attempt to open the target.
  engine::LogCapture log;
  EXPECT_EQ(rig.velmor->OpenCrossPromoTarget(promo), c.opened);
  EXPECT_EQ(opened.size(), c.opened ? 1u : 0u);
  if (!c.opened) {
    EXPECT_TRUE(log.Contains("refused to open a promotion target")) << log.Dump();
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, PromotionTarget,
                         ::testing::Values(UrlCase{"Http", "http://example.org/app", true},
                                           UrlCase{"Https", "https://example.org/app?id=1", true},
                                           UrlCase{"Script", "javascript:alert(1)", false},
                                           UrlCase{"LocalFile", "file:///etc/passwd", false},
                                           UrlCase{"ShellTail", "http://example.org/;$(reboot) x", false},
                                           UrlCase{"Empty", "", false},
                                           UrlCase{"StoreScheme", "market://details?id=x", false}));

struct PathCase {
  const char* name;
  const char* path;
  const char* url;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class ContentAddress : public ::testing::TestWithParam<PathCase> {};

// The address is the base, a slash and the escaped path. No Initialize is needed, and without
// debug mode the production base is used.
TEST_P(ContentAddress, FilePathIsPercentEncodedExceptSlashAndUnreserved) {
  sdktest::IdleHttp http;
  sdktest::VelmorRig rig(http, "http://cdn.example");
  EXPECT_EQ(rig.velmor->GetUrlFromFilePath(GetParam().path), GetParam().url);
}

// Escaping works byte by byte with upper-case hex: the two UTF-8 bytes c3 a9 become %C3%A9. A
// percent sign is escaped too, so 100% gives 100%25, and a path that was already encoded would be
// encoded a second time. Slashes pass through and keep the folders apart.
INSTANTIATE_TEST_SUITE_P(
    Paths, ContentAddress,
    ::testing::Values(PathCase{"Plain", "promo/A-z_0.9~x.png", "http://cdn.example/promo/A-z_0.9~x.png"},
                      PathCase{"Space", "promo/a b.png", "http://cdn.example/promo/a%20b.png"},
                      PathCase{"QueryAndFragment", "a?x=1#f", "http://cdn.example/a%3Fx%3D1%23f"},
                      PathCase{"PercentItself", "100%.png", "http://cdn.example/100%25.png"},
                      PathCase{"Utf8", "\xc3\xa9t\xc3\xa9.png", "http://cdn.example/%C3%A9t%C3%A9.png"},
                      PathCase{"BackslashAndControl", "a\\b\n", "http://cdn.example/a%5Cb%0A"},
                      PathCase{"AuthorityTrick", "@evil.example/x", "http://cdn.example/%40evil.example/x"}));

}  // namespace
