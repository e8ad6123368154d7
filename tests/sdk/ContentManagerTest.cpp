/*
 * Runs a ContentManager against a loopback HTTP server and a cache file in a temporary directory,
 * then compares what was requested, what was saved and how often the content event was raised.
 * ContentRig holds these parts for one test. A test seeds the cache file first and then builds the
 * manager, which reads the file during construction. It then calls Process, followed by Poll where
 * transfers have to finish. Saved results are read back from the file through the cache format's
 * own reader.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <ostream>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "sdk/content/ContentCacheFormat.h"
#include "sdk/content/ContentManager.h"
#include "sdk/core/VelmorDataDownloader.h"
#include "tests/sdk/support/ContentFixtures.h"
#include "tests/sdk/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using sdktest::Entry;
using velmor::ContentAsset;
using velmor::ContentEntry;
using velmor::ContentType;

// A content server on the loopback that serves /files/<name> with a fixed body per
// name, 404 for /files/missing*, and counts the requests.
struct ContentRig {
  ContentRig() : http(std::chrono::seconds(5)), downloader(http) {
    server.Server().Get(R"(/files/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      {
        // httplib runs handlers on its own threads while the test thread reads the list, so both
        // sides take this lock.
        std::lock_guard lock(mutex);
        requested.push_back(req.path);
      }
      std::string name = req.matches[1];
      if (name.starts_with("missing")) {
        res.status = 404;
        return;
      }
      res.set_content("body of " + name, "application/octet-stream");
    });
  }

  // The URL builder and the event handler capture this rig, so the manager must not outlive it.
  // The tests declare the rig first, which destroys it last.
  std::unique_ptr<velmor::ContentManager> Manager(std::optional<std::vector<ContentEntry>> content) {
    auto m = std::make_unique<velmor::ContentManager>(
        std::move(content), downloader, [this](const std::string& path) { return server.Url("/files/" + path); },
        cacheFile());
    // Attached before the caller can run Process, so raises inside Process are counted as well as
    // those during Poll.
    m->OnContentDownloaded.Add([this] { ++events; });
    return m;
  }
  std::filesystem::path cacheFile() const { return dir / "VelmorData.dat"; }
  void Seed(const std::vector<ContentAsset>& assets) {
    sdktest::WriteBytes(cacheFile(), velmor::ContentCacheFormat::Write(assets));
  }
  // An empty result does not prove a good file: a missing file gives an empty list too, and the
  // status from Read is dropped.
  std::vector<ContentAsset> OnDisk() const {
    auto text = engine::ReadFileText(cacheFile());
    return text ? velmor::ContentCacheFormat::Read(*text).assets : std::vector<ContentAsset>{};
  }
  std::vector<std::string> Requested() {
    std::lock_guard lock(mutex);
    return requested;
  }
  void Poll() { sdktest::PollUntilIdle(http); }

  testsupport::TempDir dir;
  sdktest::LoopbackServer server;
  engine::CurlHttpClient http;
  velmor::VelmorDataDownloader downloader;
  std::mutex mutex;
  std::vector<std::string> requested;
  int events = 0;
};

const ContentEntry kImage = Entry("crosspromostatic_a", ContentType::Image, "a.png", 5, 5);

// One cached state and the outcome it must lead to. metadataReplaced matters only when downloads
// is false, because a download replaces the fields along with the bytes.
struct CacheCase {
  const char* name;
  std::int64_t cachedFileTs, cachedMetaTs;  // cached asset "crosspromostatic_a" (file ts < 0: none)
  bool downloads;
  bool metadataReplaced;
};
void PrintTo(const CacheCase& c, std::ostream* os) { *os << c.name; }

class ContentCacheTable : public ::testing::TestWithParam<CacheCase> {};

TEST_P(ContentCacheTable, CachedStateAgainstConfiguredState) {
  const auto& c = GetParam();
  ContentRig rig;
  ContentAsset cached;
  if (c.cachedFileTs >= 0) {
    // The type and path differ from kImage, so the file shows whether the descriptive fields were
    // replaced or left alone.
    auto old = Entry(kImage.Name, ContentType::Gif, "old.gif", c.cachedFileTs, c.cachedMetaTs, "http://old/", 1, 9);
    cached = sdktest::Asset(old, std::string("cached bytes"));
    rig.Seed({cached});
  }
  auto manager = rig.Manager(std::vector<ContentEntry>{kImage});
  manager->Process();
  rig.Poll();

  EXPECT_EQ(rig.events, 1);
  EXPECT_TRUE(manager->IsReady());
  auto disk = rig.OnDisk();
  ASSERT_EQ(disk.size(), 1u);
  if (c.downloads) {
    EXPECT_EQ(rig.Requested(), std::vector<std::string>{"/files/a.png"});
    EXPECT_EQ(disk[0], sdktest::Asset(kImage, std::string("body of a.png")));
  } else if (c.metadataReplaced) {
    EXPECT_TRUE(rig.Requested().empty());
    EXPECT_EQ(disk[0], sdktest::Asset(kImage, std::string("cached bytes"))) << "descriptive fields new, bytes kept";
  } else {
    EXPECT_TRUE(rig.Requested().empty());
    EXPECT_EQ(disk[0], cached);
  }
}

// The configured stamps are 5 and 5. A cached file stamp of 4 is lower, so the file is fetched
// even though its meta stamp is 9. With file 5 and meta 4 just the descriptive fields are behind,
// so the bytes stay and nothing is requested. At 6 and 5, or 5 and 5, the cache is left as it is.
// Absent uses -1, which skips the seeding.
INSTANTIATE_TEST_SUITE_P(Stamps, ContentCacheTable,
                         ::testing::Values(CacheCase{"Absent", -1, 0, true, false},
                                           CacheCase{"FileStampLower", 4, 9, true, false},
                                           CacheCase{"FileEqualMetaHigher", 5, 4, false, true},
                                           CacheCase{"CachedFileHigherMetaEqual", 6, 5, false, false},
                                           CacheCase{"BothEqual", 5, 5, false, false}));

// The configuration lists kept and the image, so gone and gone2 must leave the file during
// Process, while the event waits for the image.
TEST(ContentManager, UnlistedAssetsArePrunedAndSavedBeforeAnyDownload) {
  ContentRig rig;
  auto kept = Entry("kept", ContentType::Image, "kept.png", 1, 1);
  rig.Seed({sdktest::Asset(Entry("gone", ContentType::Image, "gone.png", 1, 1), std::string("x")),
            sdktest::Asset(kept, std::string("k")),
            sdktest::Asset(Entry("gone2", ContentType::Video, "gone2.mp4", 1, 1))});
  auto manager = rig.Manager(std::vector<ContentEntry>{kept, kImage});
  manager->Process();
  // Downloads have only started: the file already holds the pruned list.
  EXPECT_EQ(rig.OnDisk(), std::vector<ContentAsset>{sdktest::Asset(kept, std::string("k"))});
  EXPECT_EQ(rig.events, 0);
  rig.Poll();
  EXPECT_EQ(rig.events, 1);
  EXPECT_EQ(rig.OnDisk().size(), 2u);
}

TEST(ContentManager, NoContentEmptiesTheFileAndRaisesInsideProcess) {
  ContentRig rig;
  rig.Seed({sdktest::Asset(kImage, std::string("x"))});
  auto manager = rig.Manager(std::nullopt);
  manager->Process();
  EXPECT_EQ(rig.events, 1);
  EXPECT_TRUE(manager->IsReady());
  // Existence is checked first because OnDisk is empty for a missing file too. The status below
  // then tells a valid empty cache from damaged data.
  ASSERT_TRUE(std::filesystem::exists(rig.cacheFile()));
  EXPECT_TRUE(rig.OnDisk().empty());
  EXPECT_EQ(velmor::ContentCacheFormat::Read(*engine::ReadFileText(rig.cacheFile())).status,
            velmor::ContentCacheFormat::Status::Ok);
}

TEST(ContentManager, ThreeDownloadsOneFailingRaiseOnceAfterTheThird) {
  ContentRig rig;
  std::vector<ContentEntry> content{Entry("one", ContentType::Image, "one.png", 1, 1),
                                    Entry("two", ContentType::Image, "missing.png", 1, 1),
                                    Entry("three", ContentType::Gif, "three.gif", 1, 1)};
  auto manager = rig.Manager(content);
  int completions = 0;
  bool raisedEarly = false;
  // Watches for the event at the end of each transfer. On the third completion it may already have
  // been raised, depending on handler order, so only the first two count as early. The flag
  // latches, so a later call cannot hide an early raise.
  rig.downloader.OnDataDownloadCompleted.Add([&](const auto&) {
    ++completions;
    raisedEarly = raisedEarly || (completions < 3 && rig.events > 0);
  });
  engine::LogCapture log;
  manager->Process();
  EXPECT_TRUE(log.Contains("Downloading 3")) << log.Dump();
  EXPECT_EQ(rig.events, 0);
  rig.Poll();
  EXPECT_EQ(completions, 3);
  EXPECT_FALSE(raisedEarly);
  EXPECT_EQ(rig.events, 1);
  EXPECT_EQ(log.Count("Failed while downloading file"), 1);
  // Saved in the order the transfers end, which the server decides.
  auto disk = rig.OnDisk();
  ASSERT_EQ(disk.size(), 2u);
  if (disk[0].Id != "one") std::swap(disk[0], disk[1]);
  EXPECT_EQ(disk[0], sdktest::Asset(content[0], std::string("body of one.png")));
  EXPECT_EQ(disk[1], sdktest::Asset(content[2], std::string("body of three.gif")));
}

// Videos are saved with their fields but no bytes and are not requested. With nothing to wait for,
// the event comes before Process returns, so there is no Poll.
TEST(ContentManager, VideoOnlyContentIsSavedWithoutBytesInsideProcess) {
  ContentRig rig;
  std::vector<ContentEntry> content{Entry("crosspromo_a", ContentType::Video, "a.mp4", 1, 1),
                                    Entry("crosspromo_b", ContentType::Video, "b.mp4", 1, 1)};
  auto manager = rig.Manager(content);
  manager->Process();
  EXPECT_EQ(rig.events, 1);
  EXPECT_EQ(rig.http.PendingCount(), 0u);
  EXPECT_TRUE(rig.Requested().empty());
  EXPECT_EQ(rig.OnDisk(), (std::vector<ContentAsset>{sdktest::Asset(content[0]), sdktest::Asset(content[1])}));
}

// The downloader is shared, so its completion event also reports transfers the manager did not ask
// for. Three transfers run here and one belongs to the manager; counting the others could raise
// the event too soon.
TEST(ContentManager, CompletionsItDidNotRequestAreNotCounted) {
  ContentRig rig;
  auto manager = rig.Manager(std::vector<ContentEntry>{kImage});
  // Another part of the SDK downloads on the same downloader: one fails, one succeeds.
  rig.downloader.Download("_velmor_config", rig.server.Url("/missing"));
  rig.downloader.Download("someone_else", rig.server.Url("/files/other"));
  manager->Process();
  int raisedWithImageMissing = 0;
  // Looks for the image at the moment of the event, since after Poll an early raise would no
  // longer show.
  manager->OnContentDownloaded.Add([&] {
    ContentAsset a;
    if (!manager->Local().GetAsset(kImage.Name, a)) ++raisedWithImageMissing;
  });
  rig.Poll();
  EXPECT_EQ(rig.events, 1);
  EXPECT_EQ(raisedWithImageMissing, 0);
  EXPECT_EQ(rig.OnDisk().size(), 1u);
}

// Parent steps, an absolute path and a backslash in server names must stay plain data inside the
// cache file, so a recursive walk finds that file alone.
TEST(ContentManager, TheCacheFileIsTheOnlyFileWhateverTheServerNames) {
  ContentRig rig;
  std::vector<ContentEntry> content{Entry("../../escape", ContentType::Image, "../x.png", 1, 1),
                                    Entry("/etc/passwd", ContentType::Image, "y.png", 1, 1),
                                    Entry("a/b\\c", ContentType::Video, "../../v.mp4", 1, 1)};
  auto manager = rig.Manager(content);
  manager->Process();
  rig.Poll();
  EXPECT_EQ(rig.events, 1);
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(rig.dir.Path()))
    files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"VelmorData.dat"});
  // The climbing path leaves the server's files and is refused there.
  EXPECT_EQ(rig.OnDisk().size(), 2u);
}

// A cache that cannot be read counts as empty: construction logs the failure, then the image is
// fetched and the file rewritten with it.
TEST(ContentManager, UnreadableCacheDownloadsEverythingAgain) {
  ContentRig rig;
  sdktest::WriteBytes(rig.cacheFile(), "VLMD\x01\x00\xff\xff\xff\xff");
  engine::LogCapture log;
  auto manager = rig.Manager(std::vector<ContentEntry>{kImage});
  EXPECT_TRUE(log.Contains("Couldn't deserialize local content: ")) << log.Dump();
  manager->Process();
  rig.Poll();
  EXPECT_EQ(rig.Requested().size(), 1u);
  EXPECT_EQ(rig.OnDisk().size(), 1u);
}

}  // namespace
