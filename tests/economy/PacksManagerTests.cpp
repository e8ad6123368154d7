// The design catalogue: which catalogues are refused, what LoadProducts unlocks, what
// each unlock operation stores, and the out-of-range lookups that must not crash.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "economy/packs/PacksManager.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

using economy::Pack;
using economy::PacksManager;
using economy::PackType;
using nlohmann::json;

namespace {

// Builds one pack entry as a JSON object. The default prices differ from each other and from zero,
// so a pack made with them is not free and a mix-up between two price fields shows. The type is
// plain text so that a case can pass a word no PackType has, while an ID of the wrong kind has to
// be written out by hand.
json PackJson(int id, const char* type, int face = 100, int back = 50, int bg = 70) {
  // Every inner pair starts with a string, which is what makes nlohmann::json read this brace list
  // as an object and not as an array of arrays.
  return {{"ID", id}, {"PackType", type}, {"CardFacePrice", face}, {"CardBackPrice", back}, {"BackgroundPrice", bg}};
}

// Positions 0..7: N N N D N D P N (N Normal, D DailyReward, P Premium).
json FixtureCatalogue() {
  // The outer pair becomes an object with the single key "packs". The inner list holds objects,
  // not pairs, so it stays an array. Packs 0 and 1 cost nothing and are therefore owned from the
  // first run.
  return {{"packs",
           {PackJson(0, "Normal", 0, 0, 0), PackJson(1, "Normal", 0, 0, 0), PackJson(2, "Normal"),
            PackJson(3, "DailyReward"), PackJson(4, "Normal"), PackJson(5, "DailyReward"), PackJson(6, "Premium"),
            PackJson(7, "Normal")}}};
}

// A counting store, so tests can assert exactly which keys were written.
class RecordingStore final : public engine::ISettingsStore {
 public:
  std::int32_t GetInt(std::string_view key, std::int32_t def) const override { return inner.GetInt(key, def); }
  // Notes the write and then passes it on, so a later LoadProducts on the same store reads back
  // what was stored.
  void SetInt(std::string_view key, std::int32_t value) override {
    writes[std::string(key)] = value;
    inner.SetInt(key, value);
  }
  std::string GetString(std::string_view key, std::string_view def) const override { return inner.GetString(key, def); }
  // Text writes and deletions are passed on without a note, so a comparison of writes speaks about
  // integers alone.
  void SetString(std::string_view key, std::string_view value) override { inner.SetString(key, value); }
  bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
  void DeleteKey(std::string_view key) override { inner.DeleteKey(key); }

  // Public so that a test can put values in place directly; values seeded this way never appear in
  // writes.
  engine::MemorySettingsStore inner;
  // Holds the last value per key. Writing a key twice leaves one entry, so the map tells which
  // keys were stored but not how often.
  std::map<std::string, int> writes;
};

// Asks one of the three IsXUnlocked queries for each position and joins the answers into a string,
// position 0 first. "11000010" means that packs 0, 1 and 6 are unlocked. The loop stays inside
// PackCount, so it never asks for a position outside the catalogue.
std::string Flags(const PacksManager& m, bool (PacksManager::*is)(int) const) {
  std::string s;
  for (int i = 0; i < m.PackCount(); ++i) s += (m.*is)(i) ? '1' : '0';
  return s;
}

// A manager in the state it has after start-up: store seeded, catalogue accepted, products loaded.
// The store is declared before the manager because the manager is constructed from it.
struct Loaded {
  RecordingStore store;
  PacksManager packs{store};
  explicit Loaded(const std::map<std::string, int>& stored = {}) {
    // Seeding goes to the inner store and comes before LoadProducts, so the values count as left
    // over from an earlier run.
    for (auto& [k, v] : stored) store.inner.SetInt(k, v);
    // EXPECT and not ASSERT, because the ASSERT macros return from the function and cannot be used
    // in a constructor.
    EXPECT_TRUE(packs.LoadCatalogue(FixtureCatalogue()));
    packs.LoadProducts();
  }
};

// ---- catalogue -------------------------------------------------------------------------

struct CatalogueCase {
  // Becomes the suffix of the test's name, so it must be unique within the table and made of
  // letters and digits.
  std::string name;
  // A function, so the document is built when the case runs and not when the table is registered.
  std::function<json()> doc;
  std::string error;  // empty: accepted
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const CatalogueCase& c, std::ostream* os) { *os << c.name; }

class CatalogueTest : public ::testing::TestWithParam<CatalogueCase> {};

// Loads a good catalogue first and then the one under test, so that a refusal has something to
// leave untouched.
TEST_P(CatalogueTest, AcceptsOnlyWellFormedCataloguesAndKeepsThePreviousOne) {
  const auto& c = GetParam();
  RecordingStore store;
  PacksManager m(store);
  ASSERT_TRUE(m.LoadCatalogue(FixtureCatalogue()));
  engine::LogCapture log;
  bool ok = m.LoadCatalogue(c.doc());
  // For accepted documents the return value is all that is checked; their pack counts differ, from
  // one to eight.
  if (c.error.empty()) {
    EXPECT_TRUE(ok) << log.Dump();
    return;
  }
  EXPECT_FALSE(ok);
  EXPECT_TRUE(log.Contains("PacksManager: catalogue refused: " + c.error)) << log.Dump();
  // The refused documents hold two packs at most, so a count of 8 can only come from the fixture
  // loaded first.
  EXPECT_EQ(m.PackCount(), 8) << "a refused catalogue must not replace the one in use";
}

// The expected text may be just the start of the reason, as in IdMissing and TypeAsNumber. Mind
// the braces when adding a case: the value of "packs" needs one pair for the array and, for a pack
// written by hand, another for the object inside it.
INSTANTIATE_TEST_SUITE_P(
    Documents, CatalogueTest,
    ::testing::Values(
        CatalogueCase{"Valid", [] { return FixtureCatalogue(); }, ""},
        CatalogueCase{"PricesAndNameOptional",
                      [] { return json{{"packs", {{{"ID", 0}, {"PackType", "Premium"}}}}}; }, ""},
        CatalogueCase{"IdNotPosition",
                      [] { return json{{"packs", {PackJson(0, "Normal"), PackJson(2, "Normal")}}}; },
                      "pack at position 1: ID 2 does not equal its catalogue position 1"},
        CatalogueCase{"IdMissing", [] { return json{{"packs", {{{"PackType", "Normal"}}}}}; },
                      "pack at position 0: ID is missing"},
        CatalogueCase{"IdText", [] { return json{{"packs", {{{"ID", "0"}, {"PackType", "Normal"}}}}}; },
                      "pack at position 0: ID is missing or not a whole number"},
        CatalogueCase{"UnknownType", [] { return json{{"packs", {PackJson(0, "Gift")}}}; },
                      "pack at position 0: PackType is missing or unknown"},
        CatalogueCase{"TypeAsNumber", [] { return json{{"packs", {{{"ID", 0}, {"PackType", 2}}}}}; },
                      "pack at position 0: PackType"},
        CatalogueCase{"NegativePrice", [] { return json{{"packs", {PackJson(0, "Normal", -1)}}}; },
                      "pack at position 0: CardFacePrice -1 is out of range"},
        CatalogueCase{"PriceOverflowsInt",
                      [] {
                        json p = PackJson(0, "Normal");
                        // The number fits the 64-bit integer of the JSON library but not an int.
                        // Cut down to 32 bits it would become 705032704, a positive value that a
                        // test for negative prices alone would let through.
                        p["BackgroundPrice"] = 5'000'000'000LL;
                        return json{{"packs", {p}}};
                      },
                      "pack at position 0: BackgroundPrice 5000000000 is out of range"},
        CatalogueCase{"PriceFractional",
                      [] {
                        json p = PackJson(0, "Normal");
                        // Reading 1.5 as an int would quietly give 1, so the kind of number has to
                        // be checked before it is converted.
                        p["CardBackPrice"] = 1.5;
                        return json{{"packs", {p}}};
                      },
                      "pack at position 0: CardBackPrice is not a whole number"},
        CatalogueCase{"NameNotText",
                      [] {
                        json p = PackJson(0, "Normal");
                        // Name may be left out, as PackJson does, but when it is present it has to
                        // be text.
                        p["Name"] = 3;
                        return json{{"packs", {p}}};
                      },
                      "pack at position 0: Name is not a text"},
        CatalogueCase{"EntryNotObject", [] { return json{{"packs", {1}}}; }, "pack at position 0: not an object"},
        CatalogueCase{"NoPackList", [] { return json{{"pack", json::array()}}; }, "no \"packs\" list"},
        CatalogueCase{"NotAnObject", [] { return json::array(); }, "no \"packs\" list"}),
    [](const auto& p) { return p.param.name; });

// Packs handed over directly go through the same position rule as packs read from JSON.
TEST(PacksManagerCatalogue, SetPacksRefusesIdsThatAreNotPositions) {
  RecordingStore store;
  PacksManager m(store);
  engine::LogCapture log;
  EXPECT_FALSE(m.SetPacks({Pack(0, PackType::Normal), Pack(3, PackType::Normal)}));
  EXPECT_TRUE(log.Contains("pack at position 1: ID 3 does not equal its catalogue position 1")) << log.Dump();
  // Pack 0 is valid on its own, yet it is not kept: the list is taken as a whole or not at all.
  EXPECT_EQ(m.PackCount(), 0);
}

TEST(PacksManagerCatalogue, ParsedPacksCarryTypeAndPrices) {
  auto packs = PacksManager::ParseCatalogue(FixtureCatalogue());
  // The result has to be tested before it is dereferenced, since a refused document yields no
  // packs.
  ASSERT_TRUE(packs);
  ASSERT_EQ(packs->size(), 8u);
  // Position 6 is the single Premium pack and carries the default prices 100, 50 and 70, so a
  // swapped price or a type fixed to Normal would fail here.
  const Pack& p = (*packs)[6];
  EXPECT_EQ(p.ID(), 6);
  EXPECT_EQ(p.Type(), PackType::Premium);
  EXPECT_EQ(p.CardFacePrice(), 100);
  EXPECT_EQ(p.CardBackPrice(), 50);
  EXPECT_EQ(p.BackgroundPrice(), 70);
}

TEST(PacksManagerCatalogue, GetPacksKeepsCatalogueOrderAndGetPackRefusesOutsideIt) {
  Loaded f;
  std::vector<int> daily;
  for (const Pack* p : f.packs.GetPacks(PackType::DailyReward)) daily.push_back(p->ID());
  EXPECT_EQ(daily, (std::vector<int>{3, 5}));
  EXPECT_EQ(f.packs.GetPacks(PackType::Premium).size(), 1u);

  // The valid lookup of position 7 must stay silent, so the two misses, 8 just past the end and -1
  // before the start, account for both expected lines.
  engine::LogCapture log;
  EXPECT_EQ(f.packs.GetPack(7)->ID(), 7);
  EXPECT_EQ(f.packs.GetPack(8), nullptr);
  EXPECT_EQ(f.packs.GetPack(-1), nullptr);
  EXPECT_EQ(log.Count("PacksManager: no pack at position"), 2) << log.Dump();
}

// ---- LoadProducts ------------------------------------------------------------------------

struct ProductsCase {
  std::string name;
  // Keys are a part name followed by the position, such as CardFaceKey4; the value 1 means
  // unlocked.
  std::map<std::string, int> stored;
  std::string faces, backs, backgrounds;  // one flag per position
};
void PrintTo(const ProductsCase& c, std::ostream* os) { *os << c.name; }

class LoadProductsTest : public ::testing::TestWithParam<ProductsCase> {};

// The three parts are compared separately, which shows that a stored key changes its own part and
// leaves the other two alone.
TEST_P(LoadProductsTest, UnlocksFreePremiumAndStoredOnes) {
  const auto& c = GetParam();
  Loaded f(c.stored);
  EXPECT_EQ(Flags(f.packs, &PacksManager::IsCardFaceUnlocked), c.faces);
  EXPECT_EQ(Flags(f.packs, &PacksManager::IsCardBackUnlocked), c.backs);
  EXPECT_EQ(Flags(f.packs, &PacksManager::IsBackgroundUnlocked), c.backgrounds);
  // Free and Premium packs are worked out again at each load, so nothing about them needs storing.
  EXPECT_TRUE(f.store.writes.empty()) << "loading must write nothing back";
}

// The common pattern "11000010" is what a player owns without any stored key: free packs 0 and 1
// and Premium pack 6. In OnlyOneCountsAsUnlocked the values 2 and -1 leave the backs at that
// pattern, while the 1 for background 3 turns it into "11010010". A stored 0 does not take away a
// free or Premium part.
INSTANTIATE_TEST_SUITE_P(
    Stores, LoadProductsTest,
    ::testing::Values(
        ProductsCase{"FirstRun", {}, "11000010", "11000010", "11000010"},
        ProductsCase{"BoughtFaceOfPack4", {{"CardFaceKey4", 1}}, "11001010", "11000010", "11000010"},
        ProductsCase{"DailyDeckOfPack5",
                     {{"CardFaceKey5", 1}, {"CardBackKey5", 1}, {"BackgroundKey5", 1}},
                     "11000110", "11000110", "11000110"},
        ProductsCase{"OnlyOneCountsAsUnlocked",
                     {{"CardBackKey7", 2}, {"CardBackKey2", -1}, {"BackgroundKey3", 1}},
                     "11000010", "11000010", "11010010"},
        ProductsCase{"KeysOutsideTheCatalogueIgnored", {{"CardFaceKey8", 1}, {"CardFaceKey-1", 1}},
                     "11000010", "11000010", "11000010"},
        ProductsCase{"StoredZeroOnFreePackStillOwned", {{"CardFaceKey0", 0}, {"CardBackKey6", 0}},
                     "11000010", "11000010", "11000010"}),
    [](const auto& p) { return p.param.name; });

// Makes two unlocks on pack 4 that differ in persistence, then loads again. The back returns
// because its key was stored; the face has no key and is locked again.
TEST(PacksManagerProducts, ReloadingStartsFromTheStoreAgain) {
  Loaded f;
  f.packs.SetUnlockedCardFace(4, /*persistent=*/false);
  f.packs.SetUnlockedCardBack(4, /*persistent=*/true);
  f.packs.LoadProducts();
  EXPECT_FALSE(f.packs.IsCardFaceUnlocked(4)) << "a non-persistent unlock lasts only for the run";
  EXPECT_TRUE(f.packs.IsCardBackUnlocked(4));
}

// ---- unlock operations ---------------------------------------------------------------------

struct UnlockCase {
  std::string name;
  std::function<void(PacksManager&)> act;
  // The complete set of expected keys; an operation that should store nothing has an empty map.
  std::map<std::string, int> writes;
  std::string faces, backs, backgrounds;
  bool logs = false;
};
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }

class UnlockTest : public ::testing::TestWithParam<UnlockCase> {};

// The operation runs on a first-run state, so any difference from "11000010" in the three flag
// strings is its own doing.
TEST_P(UnlockTest, SetsFlagsAndStoresExactlyTheKeys) {
  const auto& c = GetParam();
  Loaded f;
  engine::LogCapture log;
  c.act(f.packs);
  // Comparing whole maps catches a missing key, an extra key and a wrong value alike.
  EXPECT_EQ(f.store.writes, c.writes);
  EXPECT_EQ(Flags(f.packs, &PacksManager::IsCardFaceUnlocked), c.faces);
  EXPECT_EQ(Flags(f.packs, &PacksManager::IsCardBackUnlocked), c.backs);
  EXPECT_EQ(Flags(f.packs, &PacksManager::IsBackgroundUnlocked), c.backgrounds);
  // Checked in both directions: a refused operation must log and a successful one must not.
  EXPECT_EQ(log.Contains("PacksManager: cannot unlock"), c.logs) << log.Dump();
}

// AllOfOneType expects six keys, three parts for each of the DailyReward packs 3 and 5. Unlocking
// the face of free pack 0 changes no flag but still stores its key. For positions 8 and -1 nothing
// is stored, even though persistence was asked for.
INSTANTIATE_TEST_SUITE_P(
    Operations, UnlockTest,
    ::testing::Values(
        UnlockCase{"FacePersistent", [](PacksManager& m) { m.SetUnlockedCardFace(4, true); },
                   {{"CardFaceKey4", 1}}, "11001010", "11000010", "11000010"},
        UnlockCase{"BackPersistent", [](PacksManager& m) { m.SetUnlockedCardBack(7, true); },
                   {{"CardBackKey7", 1}}, "11000010", "11000011", "11000010"},
        UnlockCase{"BackgroundPersistent", [](PacksManager& m) { m.SetUnlockedBackground(2, true); },
                   {{"BackgroundKey2", 1}}, "11000010", "11000010", "11100010"},
        UnlockCase{"NotPersistentStoresNothing", [](PacksManager& m) { m.SetUnlockedCardFace(3, false); },
                   {}, "11010010", "11000010", "11000010"},
        UnlockCase{"WholePack", [](PacksManager& m) { m.SetPackUnlocked(5, true); },
                   {{"CardFaceKey5", 1}, {"CardBackKey5", 1}, {"BackgroundKey5", 1}},
                   "11000110", "11000110", "11000110"},
        UnlockCase{"AllOfOneType", [](PacksManager& m) { m.UnlockAll(true, PackType::DailyReward); },
                   {{"CardFaceKey3", 1}, {"CardBackKey3", 1}, {"BackgroundKey3", 1},
                    {"CardFaceKey5", 1}, {"CardBackKey5", 1}, {"BackgroundKey5", 1}},
                   "11010110", "11010110", "11010110"},
        UnlockCase{"UnlockingAnOwnedPartRestoresIt", [](PacksManager& m) { m.SetUnlockedCardFace(0, true); },
                   {{"CardFaceKey0", 1}}, "11000010", "11000010", "11000010"},
        UnlockCase{"PastTheEnd", [](PacksManager& m) { m.SetPackUnlocked(8, true); },
                   {}, "11000010", "11000010", "11000010", true},
        UnlockCase{"Negative", [](PacksManager& m) { m.SetUnlockedCardBack(-1, true); },
                   {}, "11000010", "11000010", "11000010", true}),
    [](const auto& p) { return p.param.name; });

// The catalogue alone is not enough: until LoadProducts has run, even free pack 0 reads as locked
// and unlock requests are refused.
TEST(PacksManagerUnlock, BeforeLoadProductsNothingIsUnlockedOrStored) {
  RecordingStore store;
  PacksManager m(store);
  ASSERT_TRUE(m.LoadCatalogue(FixtureCatalogue()));
  engine::LogCapture log;
  // Position 2 is valid in the catalogue, so the refusal comes from the missing LoadProducts call
  // and not from the range.
  m.SetUnlockedCardFace(2, true);
  EXPECT_TRUE(store.writes.empty());
  EXPECT_FALSE(m.IsCardFaceUnlocked(0));
  EXPECT_FALSE(m.AllFacesUnlocked());
  EXPECT_TRUE(log.Contains("PacksManager: cannot unlock the card face of pack 2")) << log.Dump();
}

// ---- queries -----------------------------------------------------------------------------

struct RangeCase {
  std::string name;
  bool (PacksManager::*is)(int) const;
  int index;
  // The words for the part in the expected log line, for example "no card back at position 8".
  const char* part;
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class OutOfRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(OutOfRangeTest, ReturnsFalseWithALogLine) {
  const auto& c = GetParam();
  Loaded f;
  // With Premium pack 6 already owned, these two calls unlock everything in the catalogue. A false
  // answer can then come only from the range check and not from a part that happens to be locked.
  f.packs.UnlockAll(false, PackType::Normal);
  f.packs.UnlockAll(false, PackType::DailyReward);
  engine::LogCapture log;
  EXPECT_FALSE((f.packs.*c.is)(c.index));
  EXPECT_TRUE(log.Contains(std::string("PacksManager: no ") + c.part + " at position " + std::to_string(c.index)))
      << log.Dump();
}

// Position 8 is the first one past the end. INT_MIN and INT_MAX are there for range checks that
// would overflow when they calculate with the index.
INSTANTIATE_TEST_SUITE_P(
    Indices, OutOfRangeTest,
    ::testing::Values(RangeCase{"FacePastEnd", &PacksManager::IsCardFaceUnlocked, 8, "card face"},
                      RangeCase{"FaceNegative", &PacksManager::IsCardFaceUnlocked, -1, "card face"},
                      RangeCase{"BackPastEnd", &PacksManager::IsCardBackUnlocked, 8, "card back"},
                      RangeCase{"BackIntMin", &PacksManager::IsCardBackUnlocked, INT_MIN, "card back"},
                      RangeCase{"BackgroundPastEnd", &PacksManager::IsBackgroundUnlocked, 8, "background"},
                      RangeCase{"BackgroundIntMax", &PacksManager::IsBackgroundUnlocked, INT_MAX, "background"}),
    [](const auto& p) { return p.param.name; });

// Packs 0, 1 and 6 are owned from the start, which leaves faces 2, 3, 4, 5 and 7. The loop unlocks
// the first four and the answer must stay false until 7 follows.
TEST(PacksManagerQueries, AllUnlockedTurnsTrueWithTheLastPartOnly) {
  Loaded f;
  for (int i : {2, 3, 4, 5}) {
    f.packs.SetUnlockedCardFace(i, false);
    EXPECT_FALSE(f.packs.AllFacesUnlocked()) << "after face " << i;
  }
  f.packs.SetUnlockedCardFace(7, false);
  EXPECT_TRUE(f.packs.AllFacesUnlocked());
  EXPECT_FALSE(f.packs.AllBacksUnlocked()) << "each part is counted on its own";
  EXPECT_FALSE(f.packs.AllBackgrounds());

  // Premium needs no call here because LoadProducts has already unlocked pack 6.
  for (PackType t : {PackType::Normal, PackType::DailyReward}) f.packs.UnlockAll(false, t);
  EXPECT_TRUE(f.packs.AllBacksUnlocked());
  EXPECT_TRUE(f.packs.AllBackgrounds());
}

// An empty list is a valid catalogue, unlike a missing one. A plain loop looking for a locked part
// would find none and answer true, so the empty case needs its own rule.
TEST(PacksManagerQueries, AnEmptyCatalogueOwnsNothingAndAllUnlockedIsFalse) {
  RecordingStore store;
  PacksManager m(store);
  ASSERT_TRUE(m.LoadCatalogue(json{{"packs", json::array()}}));
  m.LoadProducts();
  EXPECT_FALSE(m.AllFacesUnlocked());
  EXPECT_FALSE(m.AllBacksUnlocked());
  EXPECT_FALSE(m.AllBackgrounds());
}

TEST(PacksManagerQueries, UnlocksSurviveARestartThroughTheStore) {
  engine::MemorySettingsStore store;
  {
    // This manager is gone at the end of the block, so whatever the second one knows must have
    // come through the store.
    PacksManager m(store);
    ASSERT_TRUE(m.LoadCatalogue(FixtureCatalogue()));
    m.LoadProducts();
    m.SetPackUnlocked(5, true);
    m.SetUnlockedCardFace(4, true);
  }
  PacksManager again(store);
  ASSERT_TRUE(again.LoadCatalogue(FixtureCatalogue()));
  again.LoadProducts();
  // Packs 0, 1 and 6 are owned anyway, and 4 and 5 come from the store. The backs lack position 4
  // because only the face of that pack was unlocked.
  EXPECT_EQ(Flags(again, &PacksManager::IsCardFaceUnlocked), "11001110");
  EXPECT_EQ(Flags(again, &PacksManager::IsCardBackUnlocked), "11000110");
}

}  // namespace
