/*
 * Tests how CrossPromoManager picks a promotion, keeps its show budget and decodes its still
 * picture. Runs owns the settings store, the clock and the random source, and each call to Run
 * builds a new manager over them, so counters and stamps written in one run are read in the next.
 * Within a run, FeedWithAssets sets the budgets, Ready tells whether a promotion was found, and
 * GetPromoData hands it out and spends one show.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/store/SettingsStore.h"
#include "sdk/crosspromo/CrossPromoManager.h"
#include "tests/sdk/support/ContentFixtures.h"
#include "tests/support/TestEnvironment.h"

namespace {

using sdktest::Entry;
using velmor::ContentAsset;
using velmor::ContentType;
using velmor::CrossPromoManager;

constexpr std::int64_t kNow = 1'800'000'000;

// The defaults give stamps of 1 and a validTo of 0, which sets no end: such a promotion is still
// eligible at kNow.
ContentAsset Promo(const std::string& id, int limit, std::int64_t fileTs = 1, std::int64_t metaTs = 1,
                   std::int64_t validTo = 0, std::string url = "http://127.0.0.1/target") {
  return sdktest::Asset(Entry(id, ContentType::Video, id + ".mp4", fileTs, metaTs, std::move(url), limit, validTo));
}

// One run of the SDK: a manager over a store that outlives it, on an injected clock and
// random source.
struct Runs {
  // The handler is attached before the feed so that a raise during FeedWithAssets is counted. The
  // clock lambda reads now at call time, so a test can move time between runs.
  std::unique_ptr<CrossPromoManager> Run(const std::vector<ContentAsset>& assets) {
    auto m = std::make_unique<CrossPromoManager>(store, random, [this] { return now; });
    m->OnInitialized.Add([this] { ++initialized; });
    m->FeedWithAssets(assets);
    return m;
  }
  // The fallback of -999 marks a counter that was not written, which 0 or -1 could not do because
  // both are real counter values.
  int Counter(const std::string& id) const { return store.GetInt("ShowCounter_" + id, -999); }

  engine::MemorySettingsStore store;
  engine::ScriptedRandom random{0};
  std::int64_t now = kNow;
  int initialized = 0;
};

// The feed writes 3 and four shows take it to 2, 1, 0 and -1: the promotion chosen for a run is
// still handed out after its budget is gone. The next run sees the same stamps, does not refill,
// and finds nothing to show.
TEST(CrossPromo, LimitThreeCountsDownEachShowAndIsSpentNextRun) {
  Runs runs;
  auto first = runs.Run({Promo("crosspromo_a", 3)});
  ASSERT_TRUE(first->Ready());
  EXPECT_EQ(runs.Counter("crosspromo_a"), 3);
  for (int expected : {2, 1, 0, -1}) {
    auto* data = first->GetPromoData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->VideoAsset.Id, "crosspromo_a");
    EXPECT_EQ(runs.Counter("crosspromo_a"), expected);
  }
  EXPECT_EQ(runs.store.GetString("FileTimestamp_crosspromo_a", ""), "1");
  EXPECT_EQ(runs.store.GetString("MetaTimestamp_crosspromo_a", ""), "1");

  auto second = runs.Run({Promo("crosspromo_a", 3)});
  EXPECT_FALSE(second->Ready());
  EXPECT_EQ(second->GetPromoData(), nullptr);
  EXPECT_EQ(runs.initialized, 2) << "raised with or without a promotion";
}

struct RefillCase {
  const char* name;
  std::int64_t firstTs;         // the first run's file and meta stamps
  std::int64_t fileTs, metaTs;  // the second run's stamps
  const char* storedFile;       // what the store holds for the file stamp before the second run ("" keeps it)
  bool refilled;
};
void PrintTo(const RefillCase& c, std::ostream* os) { *os << c.name; }

class CrossPromoRefill : public ::testing::TestWithParam<RefillCase> {};

// Two shows bring a budget of 2 down to 0 in the first run. In the second run the counter is
// either refilled to 2, which makes the manager ready, or stays at 0.
TEST_P(CrossPromoRefill, BudgetRefillsWhenAVersionRises) {
  const auto& c = GetParam();
  Runs runs;
  auto first = runs.Run({Promo("crosspromo_a", 2, c.firstTs, c.firstTs)});
  first->GetPromoData();
  first->GetPromoData();
  ASSERT_EQ(runs.Counter("crosspromo_a"), 0);
  if (*c.storedFile) runs.store.SetString("FileTimestamp_crosspromo_a", c.storedFile);
  auto second = runs.Run({Promo("crosspromo_a", 2, c.fileTs, c.metaTs)});
  EXPECT_EQ(second->Ready(), c.refilled);
  EXPECT_EQ(runs.Counter("crosspromo_a"), c.refilled ? 2 : 0);
}

// Going from 5 to 6 in either stamp refills the budget, while equal or lower stamps keep the spent
// counter. A stored stamp of 5x does not parse as a number, so it does not count as seen and the
// budget is refilled.
INSTANTIATE_TEST_SUITE_P(Versions, CrossPromoRefill,
                         ::testing::Values(RefillCase{"Unchanged", 5, 5, 5, "", false},
                                           RefillCase{"FileRaised", 5, 6, 5, "", true},
                                           RefillCase{"MetaRaised", 5, 5, 6, "", true},
                                           RefillCase{"Lowered", 5, 4, 4, "", false},
                                           RefillCase{"StoredStampUnreadable", 5, 5, 5, "5x", true},
                                           // Stamps of 0 never count as seen: the budget is per run.
                                           RefillCase{"NoStampsInTheConfiguration", 0, 0, 0, "", true}));

TEST(CrossPromo, ExpiredLimitZeroAndNonVideoAssetsAreNeverChosen) {
  Runs runs;
  std::vector<ContentAsset> assets{
      Promo("crosspromo_expired", 5, 1, 1, kNow),
      Promo("crosspromo_zero", 0),
      sdktest::Asset(Entry("crosspromo_picture", ContentType::Image, "p.png", 1, 1, "http://x/", 4), std::string("x")),
      sdktest::Asset(Entry("crosspromo_anim", ContentType::Gif, "p.gif", 1, 1, "http://x/", 4), std::string("x")),
      Promo("CrossPromo_case", 5),
  };
  // The four values spread over the 32-bit range from lowest to highest, so an ineligible asset
  // wrongly kept as a candidate would have a chance to be picked wherever it stands in the list.
  for (std::uint32_t r : {0u, 0x55555555u, 0xAAAAAAAAu, 0xFFFFFFFFu}) {
    runs.random.Set(r);
    auto m = runs.Run(assets);
    EXPECT_FALSE(m->Ready());
  }
  EXPECT_EQ(runs.Counter("crosspromo_expired"), 5) << "an expired promotion is still refilled";
  EXPECT_EQ(runs.Counter("crosspromo_picture"), -999) << "not a promotion: no budget";
  EXPECT_EQ(runs.Counter("CrossPromo_case"), -999);

  runs.now = kNow - 1;
  EXPECT_TRUE(runs.Run(assets)->Ready()) << "valid until the second before ValidTo";
}

// The spent promotion has a limit of 0 and is left out, which leaves two candidates. The lowest
// random value must give the first and the highest the last, without running past the end. The
// first run spends one show, so crosspromo_a is at 2 and still a candidate in the second.
TEST(CrossPromo, TheRandomSourcePicksAmongCandidatesUniformly) {
  Runs runs;
  std::vector<ContentAsset> assets{Promo("crosspromo_a", 3), Promo("crosspromo_spent", 0), Promo("crosspromo_b", 3)};
  runs.random.Set(0);
  EXPECT_EQ(runs.Run(assets)->GetPromoData()->VideoAsset.Id, "crosspromo_a");
  runs.random.Set(0xFFFFFFFFu);
  EXPECT_EQ(runs.Run(assets)->GetPromoData()->VideoAsset.Id, "crosspromo_b");
}

// Showing crosspromo_a takes it from 3 to 2, then the click sets it and crosspromo_b to 0 because
// they share a URL. crosspromo_c has another URL and keeps its 3.
TEST(CrossPromo, AClickSpendsEveryPromotionWithTheSameTarget) {
  Runs runs;
  auto m = runs.Run({Promo("crosspromo_a", 3, 1, 1, 0, "http://one/"), Promo("crosspromo_b", 3, 1, 1, 0, "http://one/"),
                     Promo("crosspromo_c", 3, 1, 1, 0, "http://two/")});
  auto* data = m->GetPromoData();
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->VideoAsset.Id, "crosspromo_a");
  m->CrossPromoAdClicked(data);
  EXPECT_EQ(runs.Counter("crosspromo_a"), 0);
  EXPECT_EQ(runs.Counter("crosspromo_b"), 0);
  EXPECT_EQ(runs.Counter("crosspromo_c"), 3);
  EXPECT_TRUE(m->Ready());

  engine::LogCapture log;
  m->CrossPromoAdClicked(nullptr);
  EXPECT_EQ(log.Count("Cross Promo Data in CrossPromoAdClicked function is null"), 1);
  EXPECT_EQ(runs.Counter("crosspromo_c"), 3);
}

// A PNG starts with an 8-byte signature, then the length and type of the header chunk, 4 bytes
// each, so the width is at offset 16 and the height at 20, both big-endian. 100000 is 0x000186A0
// and is written as 00 01 86 A0. The input needs at least 24 bytes.
std::string PngWithClaimedSize(std::string png, std::uint32_t w, std::uint32_t h) {
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>((w >> (24 - 8 * i)) & 0xff);
    png[20 + i] = static_cast<char>((h >> (24 - 8 * i)) & 0xff);
  }
  return png;
}

struct StillCase {
  const char* name;
  const char* stillId;
  ContentType type;
  int bytes;  // 0 valid PNG, 1 garbage, 2 PNG claiming 100000 x 100000, 3 none, 4 truncated PNG, 5 valid JPEG header only
  bool decoded;
};
void PrintTo(const StillCase& c, std::ostream* os) { *os << c.name; }

class CrossPromoStill : public ::testing::TestWithParam<StillCase> {};

TEST_P(CrossPromoStill, DecodedOnlyFromAnImageWithinLimits) {
  const auto& c = GetParam();
  testsupport::TempDir dir;
  const std::string png = sdktest::PngBytes(dir / "s.png", 6, 4);
  ASSERT_FALSE(png.empty());
  std::optional<std::string> bytes;
  switch (c.bytes) {
    case 0: bytes = png; break;
    case 1: bytes = std::string("\x89PNG\r\n\x1a\n but nothing after it"); break;
    case 2: bytes = PngWithClaimedSize(png, 100000, 100000); break;
    case 4: bytes = png.substr(0, png.size() / 2); break;
    // The length is given because the literal holds zero bytes, and the constructor without a
    // length would stop at the first one.
    case 5: bytes = std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x10\x00\x10", 11); break;
    default: break;
  }
  Runs runs;
  engine::LogCapture log;
  auto m = runs.Run({Promo("crosspromo_a", 3), sdktest::Asset(Entry(c.stillId, c.type, "s", 1, 1), bytes)});
  auto* data = m->GetPromoData();
  ASSERT_NE(data, nullptr);
  // Fatal on a mismatch, so the frame is not dereferenced below when it is absent. The promotion
  // itself is served in either case.
  ASSERT_EQ(data->StaticFrame.has_value(), c.decoded);
  if (c.decoded) {
    EXPECT_EQ(data->StaticFrame->width, 6);
    EXPECT_EQ(data->StaticFrame->height, 4);
    EXPECT_EQ(data->StaticFrame->rgba.size(), 6u * 4u * 4u);
  }
  EXPECT_TRUE(log.Records().empty()) << "a still that does not decode is not logged: " << log.Dump();
}

// A still belongs to the promotion with the same suffix, so crosspromostatic_b is ignored for
// crosspromo_a although its PNG is valid. The Gif row carries the same valid bytes and is refused
// for its type alone.
INSTANTIATE_TEST_SUITE_P(
    Stills, CrossPromoStill,
    ::testing::Values(StillCase{"Png", "crosspromostatic_a", ContentType::Image, 0, true},
                      StillCase{"OtherPromotionsStill", "crosspromostatic_b", ContentType::Image, 0, false},
                      StillCase{"GifType", "crosspromostatic_a", ContentType::Gif, 0, false},
                      StillCase{"Garbage", "crosspromostatic_a", ContentType::Image, 1, false},
                      StillCase{"HugeClaimedSize", "crosspromostatic_a", ContentType::Image, 2, false},
                      StillCase{"NoBytes", "crosspromostatic_a", ContentType::Image, 3, false},
                      StillCase{"TruncatedPng", "crosspromostatic_a", ContentType::Image, 4, false},
                      StillCase{"JpegHeaderOnly", "crosspromostatic_a", ContentType::Image, 5, false}));

}  // namespace
