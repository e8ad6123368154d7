// Where a pack's pictures are looked up, what a missing one gives, and that every pack
// of the shipped catalogue finds all of its pictures in the generated resource folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "economy/packs/GameplayBackground.h"
#include "economy/packs/PacksManager.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "tests/support/TestEnvironment.h"

using economy::Pack;
using economy::PacksManager;
using economy::PackType;
using rules::CardColor;

namespace {

// Records every lookup; answers with a 1x1 picture unless the path is listed as missing.
class RecordingSource final : public economy::IPackResources {
 public:
  std::shared_ptr<engine::Sprite> LoadSprite(std::string_view path) override {
    // Recorded before the check for missing paths, so failed lookups count as well.
    paths.emplace_back(path);
    if (std::find(missing.begin(), missing.end(), std::string(path)) != missing.end()) return nullptr;
    // Makes a new sprite on every call, so two lookups never return the same pointer.
    return engine::Sprite::FromTexture(std::make_shared<Tex>());
  }
  std::shared_ptr<engine::VectorAnimation> LoadAnimation(std::string_view path) override {
    paths.emplace_back(path);
    // Animations are only recorded; a null answer is enough for the tests that check paths.
    return nullptr;
  }
  struct Tex final : engine::Texture {
    int Width() const override { return 1; }
    int Height() const override { return 1; }
  };
  std::vector<std::string> paths;
  // Full paths, compared exactly; LoadSprite() returns null for those listed here.
  std::vector<std::string> missing;
};

// A getter and the path it must ask for; `get` hides the different return types of the getters
// behind a bool.
struct PathCase {
  std::string name;
  std::function<bool(const Pack&)> get;  // true when it returned something
  std::string path;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class PackPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PackPathTest, LooksUpItsPathOnEveryCall) {
  const auto& c = GetParam();
  RecordingSource src;
  Pack pack(4, PackType::Normal);
  pack.SetResources(&src);
  // The result is ignored, since the animation getter gets null from this source anyway. What
  // counts is the recorded path.
  c.get(pack);
  c.get(pack);
  EXPECT_EQ(src.paths, (std::vector<std::string>{c.path, c.path})) << "the pack keeps nothing between calls";
}

// Ranks start at zero, so the ace is 0 and the king 12. The file name does not always match the
// getter: GetExtra() looks for "reload". The double negation turns a returned pointer into the
// bool that `get` needs.
INSTANTIATE_TEST_SUITE_P(
    Getters, PackPathTest,
    ::testing::Values(
        PathCase{"KingOfHearts", [](const Pack& p) { return !!p.GetCardFront(CardColor::Hearts, 12); },
                 "cards/pack_4/cards/Hearts/12"},
        PathCase{"AceOfClubs", [](const Pack& p) { return !!p.GetCardFront(CardColor::Clubs, 0); },
                 "cards/pack_4/cards/Clubs/0"},
        PathCase{"Background", [](const Pack& p) { return !!p.GetBackground(); }, "cards/pack_4/background/bg"},
        PathCase{"BackgroundSmall", [](const Pack& p) { return !!p.GetBackgroundSmall(); },
                 "cards/pack_4/background/bg_small"},
        PathCase{"Ace", [](const Pack& p) { return !!p.GetAce(); }, "cards/pack_4/background/ace"},
        PathCase{"Extra", [](const Pack& p) { return !!p.GetExtra(); }, "cards/pack_4/background/reload"},
        PathCase{"Frame", [](const Pack& p) { return !!p.GetFrame(); }, "cards/pack_4/background/frame"},
        PathCase{"BackSprite", [](const Pack& p) { return !!p.GetBackSprite(); }, "cards/pack_4/back/back"},
        PathCase{"BackAnimation", [](const Pack& p) { return !!p.GetBackAnimation(); },
                 "cards/pack_4/back/animation/skeleton_SkeletonData"}),
    [](const auto& p) { return p.param.name; });

TEST(PackPictures, DictionaryHoldsThirteenFrontsPerSuitInRankOrder) {
  RecordingSource src;
  Pack pack(2, PackType::Normal);
  pack.SetResources(&src);
  auto all = pack.GetCardsDictionary();
  ASSERT_EQ(all.size(), 4u);
  for (auto& [suit, fronts] : all) EXPECT_EQ(fronts.size(), 13u) << rules::ToString(suit);
  ASSERT_EQ(src.paths.size(), 52u);
  EXPECT_EQ(src.paths[0], "cards/pack_2/cards/Hearts/0");
  // The index is the suit's position times 13 plus the rank: 12 is the last heart, 13 the first
  // diamond, and 3 * 13 + 12 = 51 the last club.
  EXPECT_EQ(src.paths[12], "cards/pack_2/cards/Hearts/12");
  EXPECT_EQ(src.paths[13], "cards/pack_2/cards/Diamonds/0");
  EXPECT_EQ(src.paths[51], "cards/pack_2/cards/Clubs/12");
}

TEST(PackPictures, MissingPicturesGiveNullWithALogLine) {
  RecordingSource src;
  src.missing = {"cards/pack_3/cards/Spades/5", "cards/pack_3/background/bg"};
  Pack pack(3, PackType::Normal);
  pack.SetResources(&src);
  engine::LogCapture log;
  auto spades = pack.GetCardsFronts(CardColor::Spades);
  ASSERT_EQ(spades.size(), 13u) << "a missing front keeps its slot, so ranks stay aligned";
  // Only slot 5 is null. If the missing front were skipped, the six would move into its place and
  // be drawn as another rank.
  EXPECT_EQ(spades[5], nullptr);
  EXPECT_NE(spades[6], nullptr);
  EXPECT_EQ(pack.GetBackground(), nullptr);
  EXPECT_TRUE(log.Contains("Pack 3: no picture at \"cards/pack_3/cards/Spades/5\"")) << log.Dump();
  EXPECT_TRUE(log.Contains("Pack 3: no picture at \"cards/pack_3/background/bg\"")) << log.Dump();

  // A pack without SetResources() has nowhere to look, and its getters must give null instead of
  // following a null source.
  Pack unbound(1, PackType::Normal);
  EXPECT_EQ(unbound.GetAce(), nullptr);
  EXPECT_EQ(unbound.GetBackAnimation(), nullptr);
}

TEST(PackPictures, RankOrSuitOutOfRangeIsRefusedWithoutALookup) {
  RecordingSource src;
  Pack pack(0, PackType::Normal);
  pack.SetResources(&src);
  engine::LogCapture log;
  // 13 is the first rank past the king, so this pins the upper bound exactly.
  EXPECT_EQ(pack.GetCardFront(CardColor::Hearts, 13), nullptr);
  EXPECT_EQ(pack.GetCardFront(CardColor::Hearts, -1), nullptr);
  EXPECT_EQ(pack.GetCardFront(static_cast<CardColor>(7), 0), nullptr);
  // The range check comes before the path is built, so the source never sees a request for a card
  // that does not exist.
  EXPECT_TRUE(src.paths.empty());
  EXPECT_EQ(log.Count("Pack 0: no card front"), 3) << log.Dump();
}

TEST(PackPictures, CatalogueWidePicturesAndTheirErrors) {
  RecordingSource src;
  engine::MemorySettingsStore store;
  PacksManager m(store, &src);
  m.GetIcon(CardColor::Diamonds);
  m.GetSpecialCardFrontForType(rules::SpecialCardType::Undo);
  m.GetSpecialCardBack();
  m.GetSpecialCardAnimatedBack();
  // Four calls and four paths in call order, which also shows that building the manager looks
  // nothing up.
  EXPECT_EQ(src.paths, (std::vector<std::string>{"cards/icons/Diamonds", "cards/special/front_undo",
                                                 "cards/special/back",
                                                 "cards/special/animation/skeleton_SkeletonData"}));
  engine::LogCapture log;
  EXPECT_EQ(m.GetIcon(static_cast<CardColor>(4)), nullptr);
  EXPECT_EQ(m.GetSpecialCardFrontForType(static_cast<rules::SpecialCardType>(-1)), nullptr);
  // Still the four lookups from above: the two bad values were refused before they reached the
  // source.
  EXPECT_EQ(src.paths.size(), 4u);
  EXPECT_TRUE(log.Contains("PacksManager: no icon for suit 4")) << log.Dump();
  EXPECT_TRUE(log.Contains("PacksManager: no special-card front for type -1")) << log.Dump();
}

TEST(PackPictures, PacksFollowTheManagersSourceWhenItChanges) {
  RecordingSource first, second;
  engine::MemorySettingsStore store;
  PacksManager m(store, &first);
  ASSERT_TRUE(m.SetPacks({Pack(0, PackType::Normal), Pack(1, PackType::Premium)}));
  // The packs were handed over while `first` was bound, so the manager has to pass the new source
  // on to packs it already holds.
  m.SetResources(&second);
  m.GetPack(1)->GetFrame();
  // Empty also because SetPacks() itself loads no pictures.
  EXPECT_TRUE(first.paths.empty());
  EXPECT_EQ(second.paths, (std::vector<std::string>{"cards/pack_1/background/frame"}));
}

TEST(GameplayBackgroundTest, SetReplacesThePictureAndNullKeepsIt) {
  engine::World world;
  auto* obj = world.CreateObject("Background");
  auto& bg = obj->AddComponent<economy::GameplayBackground>();
  // Two separate sprites, so comparing pointers tells which of them is set.
  auto a = engine::Sprite::FromTexture(std::make_shared<RecordingSource::Tex>());
  auto b = engine::Sprite::FromTexture(std::make_shared<RecordingSource::Tex>());
  bg.Set(a);
  EXPECT_EQ(bg.Current(), a);
  bg.Set(b);
  EXPECT_EQ(bg.Current(), b);
  engine::LogCapture log;
  // Null is refused with a log line and the old picture stays, so a failed lookup cannot blank the
  // table.
  bg.Set(nullptr);
  EXPECT_EQ(bg.Current(), b);
  EXPECT_TRUE(log.Contains("GameplayBackground: no picture given")) << log.Dump();
  // The sprite must also have reached the Image on the same object, which is what gets drawn;
  // Current() alone would not show that.
  EXPECT_EQ(obj->GetComponent<engine::Image>()->sprite, b);
}

// ---- the shipped catalogue against the generated folder ---------------------------------------

class ShippedCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stops here with the folder's path in the message, since without it each later check would
    // fail for a less obvious reason.
    ASSERT_TRUE(std::filesystem::exists(res / "cards")) << "generated folder missing: " << res;
    ASSERT_TRUE(packs.LoadCatalogueFromResources(resources));
    packs.LoadProducts();
  }
  // The order of these members matters: each is built from the ones above it, `resources` from the
  // folder, `source` from `resources`, and `packs` from `store` and `source`. They are destroyed
  // in reverse, so no reference outlives its target.
  std::filesystem::path res = testsupport::BinaryDir() / "res";
  engine::Resources resources{{res}};
  // No renderer is given, so frames can be counted and measured without a window.
  economy::ResourcesPackSource source{resources, nullptr};
  engine::MemorySettingsStore store;
  PacksManager packs{store, &source};
};

TEST_F(ShippedCatalogue, EveryPackLoadsAllItsPictures) {
  ASSERT_GE(packs.PackCount(), 10);
  engine::LogCapture log;
  for (int i = 0; i < packs.PackCount(); ++i) {
    SCOPED_TRACE("pack " + std::to_string(i));
    const Pack* p = packs.GetPack(i);
    ASSERT_NE(p, nullptr);
    for (auto& [suit, fronts] : p->GetCardsDictionary())
      for (auto& f : fronts) {
        // Fatal, because the next lines dereference the sprite.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->texture->Width(), 252);
        EXPECT_EQ(f->texture->Height(), 360);
      }
    for (auto& s : {p->GetBackground(), p->GetBackgroundSmall(), p->GetAce(), p->GetExtra(), p->GetFrame(),
                    p->GetBackSprite()})
      EXPECT_NE(s, nullptr);
    EXPECT_EQ(p->GetBackground()->texture->Width(), 1920);
    auto anim = p->GetBackAnimation();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->Name(), "animation");
    EXPECT_NE(anim->FindSkin("default"), nullptr);
    EXPECT_EQ(anim->FrameCount(), 30) << "3 s sampled at 10 fps";
    EXPECT_EQ(anim->Width(), 252);
    // Lets go of pictures between packs so that the whole catalogue is not held at once. `anim` is
    // still referenced here, so this pack's animation can be dropped only on a later turn.
    resources.ReleaseUnused();
    // Animations have a cache of their own, which the call above does not empty.
    source.Animations().ReleaseUnused();
  }
  EXPECT_FALSE(log.Contains("no picture")) << log.Dump();
}

TEST_F(ShippedCatalogue, PreloadFillsTheCachesTheGettersUse) {
  const Pack& pack = *packs.GetPack(3);
  // 52 card fronts, six single pictures and one animation make 59. The return value counts only
  // what was newly loaded, hence 0 on the second call.
  EXPECT_EQ(source.Preload(pack), 52 + 6 + 1);
  EXPECT_EQ(source.Preload(pack), 0) << "what is held is not loaded twice";
  // Taken after preloading, so a getter that asks for a path the preload did not cover raises the
  // number.
  auto misses = resources.Misses();
  auto fronts = pack.GetCardsDictionary();
  auto table = pack.GetBackground();
  auto back = pack.GetBackAnimation();
  EXPECT_EQ(resources.Misses(), misses) << "every getter found its picture preloaded";
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->texture->Width(), 1920);
  // Equal pointers: the dictionary and the single getter are served from the same cached sprite.
  EXPECT_EQ(fronts[CardColor::Clubs][12], pack.GetCardFront(CardColor::Clubs, 12));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->FrameCount(), 30);

  // The five pictures nobody holds, and the catalogue document read at set-up.
  EXPECT_EQ(source.ReleaseUnused(), 5 + 1) << "only what is still referenced stays";
  // These three locals are the last holders. Until they are dropped, the cache has to keep the
  // fronts, the background and the animation.
  fronts.clear();
  table.reset();
  back.reset();
  // With the five pictures released before, these 54 make up the 59 that were preloaded; the
  // remaining one of the earlier six was the catalogue document.
  EXPECT_EQ(source.ReleaseUnused(), 52 + 1 + 1);
  // The full 59 again, so nothing of the pack had stayed behind in either cache.
  EXPECT_EQ(source.Preload(pack), 59);
}

TEST_F(ShippedCatalogue, CatalogueWidePicturesExist) {
  // Opened after SetUp(), so messages from loading the catalogue do not count against the empty
  // log expected at the end.
  engine::LogCapture log;
  for (CardColor c : {CardColor::Hearts, CardColor::Diamonds, CardColor::Spades, CardColor::Clubs})
    EXPECT_NE(packs.GetIcon(c), nullptr) << rules::ToString(c);
  for (auto t : {rules::SpecialCardType::Gold, rules::SpecialCardType::Hint, rules::SpecialCardType::Undo})
    EXPECT_NE(packs.GetSpecialCardFrontForType(t), nullptr) << rules::ToString(t);
  EXPECT_NE(packs.GetSpecialCardBack(), nullptr);
  auto anim = packs.GetSpecialCardAnimatedBack();
  ASSERT_NE(anim, nullptr);
  EXPECT_GT(anim->FrameCount(), 1);
  EXPECT_TRUE(log.Records().empty()) << log.Dump();
}

TEST_F(ShippedCatalogue, FirstRunOwnsTheFirstTwoAndThePremiumPacks) {
  for (int i = 0; i < packs.PackCount(); ++i) {
    // `store` starts empty, so this is the state of a new player: packs 0 and 1 are owned by
    // position and the others only if premium. Face, back and background are unlocked separately,
    // so each is checked.
    bool owned = i < 2 || packs.GetPack(i)->Type() == PackType::Premium;
    EXPECT_EQ(packs.IsCardFaceUnlocked(i), owned) << i;
    EXPECT_EQ(packs.IsCardBackUnlocked(i), owned) << i;
    EXPECT_EQ(packs.IsBackgroundUnlocked(i), owned) << i;
  }
}

}  // namespace
