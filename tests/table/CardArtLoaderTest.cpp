// The deal's pictures loaded over frames: each part from its own design, the same art
// as a load at once, cached pictures reused, missing ones left null without a hang.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/ImageIO.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/resources/Resources.h"
#include "table/CardArt.h"
#include "tests/support/LogSettingsGuard.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// Every picture of pack p is (p + 1) * 4 wide, so a sprite tells which design it came from.
int WidthOf(int pack) { return (pack + 1) * 4; }
// Reverses WidthOf: a width of 12 gives 12 / 4 - 1 = 2. A null sprite gives -1, which is no pack's
// number, so a missing picture fails a comparison with a design instead of crashing.
int PackOf(const std::shared_ptr<engine::Sprite>& s) { return s ? s->texture->Width() / 4 - 1 : -1; }

// Writes a plain picture six pixels high, creating the folders on the way. It returns void because
// ASSERT_TRUE needs that, and a failed assertion leaves only this function, not the caller.
void Picture(const fs::path& file, int width) {
  fs::create_directories(file.parent_path());
  engine::PixelImage img;
  img.width = width;
  img.height = 6;
  // Four bytes per pixel: a width of 8 needs 8 * 6 * 4 = 192 bytes.
  img.rgba.assign(static_cast<std::size_t>(width) * 6 * 4, 200);
  ASSERT_TRUE(engine::SavePng(img, file));
}

// A resource folder with three small design packs, the special cards and the icons.
class CardArtFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs side by side out of each other's folder. A
    // parameterised test has a slash in its name, so its root lies one level deeper.
    root = fs::temp_directory_path() / ("klondike-cardart-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same id and name may have left; a folder that does not
    // exist is no error.
    fs::remove_all(root);
    const char* suits[] = {"Hearts", "Diamonds", "Spades", "Clubs"};
    // The three packs get widths 4, 8 and 12. Each holds 52 fronts, one back and four table
    // pictures, so a picture taken from the wrong pack shows in its width.
    for (int p = 0; p < 3; ++p) {
      const fs::path pack = root / "cards" / ("pack_" + std::to_string(p));
      for (const char* s : suits)
        for (int i = 0; i < 13; ++i) Picture(pack / "cards" / s / (std::to_string(i) + ".png"), WidthOf(p));
      Picture(pack / "back" / "back.png", WidthOf(p));
      for (const char* b : {"bg", "frame", "ace", "reload"})
        Picture(pack / "background" / (std::string(b) + ".png"), WidthOf(p));
    }
    // Special cards and icons belong to no pack. Their width of 8 would read as pack 1 in PackOf,
    // so the tests check only whether they are there.
    Picture(root / "cards" / "special" / "back.png", 8);
    for (const char* f : {"front_gold", "front_hint", "front_undo"})
      Picture(root / "cards" / "special" / (std::string(f) + ".png"), 8);
    for (const char* s : suits) Picture(root / "cards" / "icons" / (std::string(s) + ".png"), 8);
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path root;
};

// The three numbers in designs are the front, the back and the table, in that order.
struct DesignCase {
  const char* name;
  table::CardArtDesigns designs;
};
void PrintTo(const DesignCase& c, std::ostream* os) { *os << c.name; }

// The folder fixture already derives from ::testing::Test, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class CardArtDesignsTest : public CardArtFolder, public ::testing::WithParamInterface<DesignCase> {};

TEST_P(CardArtDesignsTest, EachPartComesFromItsOwnDesignAndNoOtherIsDecoded) {
  const table::CardArtDesigns d = GetParam().designs;
  engine::Resources res({root});
  // The table design comes last in this call, after the renderer argument, unlike its place in the
  // designs struct.
  table::CardArt art = table::CardArt::Load(res, d.front, d.back, nullptr, d.table);
  for (auto& suit : art.fronts)
    for (auto& f : suit) EXPECT_EQ(PackOf(f), d.front);
  EXPECT_EQ(PackOf(art.back.still), d.back);
  for (auto* s : {&art.background, &art.potMarker, &art.acePotMarker, &art.stockMarker})
    EXPECT_EQ(PackOf(*s), d.table);
  EXPECT_TRUE(art.specialBack.still && art.specialFronts[2] && art.icons[3]);
  // The table pictures of a back design that is not the table's are never decoded.
  if (d.back != d.table) {
    // Resource paths carry no ".png". With designs {0, 2, 0} the back comes from pack 2, and none
    // of that pack's four table pictures may be in the cache.
    const std::string b = "cards/pack_" + std::to_string(d.back) + "/background/";
    for (const char* n : {"bg", "frame", "ace", "reload"}) EXPECT_FALSE(res.CachedSprite(b + n)) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(CardArtLoader, CardArtDesignsTest,
                         ::testing::Values(DesignCase{"AllOne", {0, 0, 0}},
                                           DesignCase{"BackOfItsOwn", {0, 2, 0}},
                                           DesignCase{"ThreeDesigns", {1, 2, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

using CardArtLoaderTest = CardArtFolder;

TEST_F(CardArtLoaderTest, OverFramesGivesWhatALoadAtOnceGives) {
  // Two separate caches, so neither load can get its pictures from the other.
  engine::Resources ahead({root}), atOnce({root});
  table::CardArtLoader loader;
  loader.Start(ahead, {1, 2, 0}, nullptr);
  EXPECT_FALSE(loader.Pump(std::chrono::microseconds(0))) << "no budget makes no textures";
  EXPECT_FALSE(loader.Complete());
  int frames = 0;
  // Each turn allows 200 microseconds of work and then sleeps, which gives the decoding time to go
  // on. After 10000 turns the loop gives up and the assertion below reports it.
  while (!loader.Pump(std::chrono::microseconds(200)) && frames < 10000) {
    ++frames;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  ASSERT_TRUE(loader.Complete());
  // The extra parentheses are needed: the preprocessor would otherwise split the macro's arguments
  // at the commas inside the braces.
  EXPECT_EQ(loader.Designs(), (table::CardArtDesigns{1, 2, 0}));
  table::CardArt a = loader.Take(), b = table::CardArt::Load(atOnce, 1, 2, nullptr, 0);
  EXPECT_FALSE(loader.Started()) << "taking empties the loader";
  // Compared by pack number and not by pointer, because the two caches hold different sprite
  // objects for the same picture.
  for (int s = 0; s < 4; ++s)
    for (int i = 0; i < 13; ++i) EXPECT_EQ(PackOf(a.fronts[s][i]), PackOf(b.fronts[s][i]));
  EXPECT_EQ(PackOf(a.back.still), PackOf(b.back.still));
  EXPECT_EQ(PackOf(a.background), PackOf(b.background));
  // What it made is cached as a load by path would cache it.
  EXPECT_EQ(a.background, ahead.LoadSprite("cards/pack_0/background/bg"));
}

TEST_F(CardArtLoaderTest, CachedPicturesAreTakenAsTheyAre) {
  engine::Resources res({root});
  table::CardArt first = table::CardArt::Load(res, 0, 1, nullptr, 2);
  // Taken after the first load, whose misses are expected; the second load must leave the count
  // unchanged.
  const std::size_t misses = res.Misses();
  table::CardArtLoader loader;
  loader.Start(res, {0, 1, 2}, nullptr);
  // Complete straight after Start, without a single Pump.
  EXPECT_TRUE(loader.Complete()) << "nothing left to decode";
  table::CardArt again = loader.Take();
  // Pointers are compared here, so it must be the very same sprite and not just an equal picture.
  EXPECT_EQ(again.fronts[3][12], first.fronts[3][12]);
  EXPECT_EQ(again.background, first.background);
  EXPECT_EQ(res.Misses(), misses);
}

TEST_F(CardArtLoaderTest, MissingPicturesStayNullWithALogLineAndTheLoadEnds) {
  // Spades is the third suit, so this file belongs to fronts[2][4]. Its neighbour fronts[2][5] is
  // checked too, to show that one gap does not stop the rest.
  fs::remove(root / "cards" / "pack_1" / "cards" / "Spades" / "4.png");
  fs::remove_all(root / "cards" / "icons");
  { std::ofstream(root / "cards" / "pack_1" / "back" / "back.png") << "not a picture"; }
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleEnabled(false);
  std::vector<std::string> lines;
  // Collects the text of each log record, so the messages can be searched once the load is over.
  logs.AddSink([&](const engine::LogRecord& r) { lines.push_back(r.text); });
  engine::Resources res({root});
  table::CardArt art = table::CardArt::Load(res, 1, 1, nullptr, 1);
  EXPECT_FALSE(art.fronts[2][4]);
  EXPECT_TRUE(art.fronts[2][5]);
  // This file exists but cannot be decoded, and it ends up null just like one that is absent.
  EXPECT_FALSE(art.back.still);
  EXPECT_FALSE(art.icons[0]);
  EXPECT_EQ(PackOf(art.background), 1);
  // Looks for a part of a line, so any other text around the message does not matter.
  auto logged = [&](const std::string& what) {
    for (auto& l : lines)
      if (l.find(what) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(logged("no picture at \"cards/pack_1/cards/Spades/4\""));
  EXPECT_TRUE(logged("no picture at \"cards/icons/Hearts\""));
}

TEST_F(CardArtLoaderTest, StartingAgainDropsTheLoadUnderWay) {
  engine::Resources res({root});
  table::CardArtLoader loader;
  loader.Start(res, {0, 0, 0}, nullptr);
  // No design number here is 0, so any part left over from the first load would show up as pack 0.
  loader.Start(res, {2, 1, 1}, nullptr);
  // Take is called without Pump or a check of Complete, so it has to finish the load itself before
  // handing over the art.
  table::CardArt art = loader.Take();
  EXPECT_EQ(PackOf(art.fronts[0][0]), 2);
  EXPECT_EQ(PackOf(art.back.still), 1);
  EXPECT_EQ(PackOf(art.background), 1);
  // An empty loader gives empty art and no wait.
  EXPECT_FALSE(loader.Pump(std::chrono::milliseconds(1)));
  EXPECT_FALSE(loader.Take().background);
}

// The animated backs rendered on the workers land on their own backs, every frame made.
TEST(CardArtLoaderFrames, AnimatedBacksLandOnTheirOwnBacksEveryFrameMade) {
  auto renderer = engine::SdlRenderer::CreateHeadless(320, 240);
  if (!renderer) GTEST_SKIP() << "no software renderer here";
  const auto res = testsupport::BinaryDir() / "res";
  const auto anim = res / "cards" / "pack_0" / "back" / "animation" / "skeleton_SkeletonData.json";
  if (!fs::exists(anim)) GTEST_SKIP() << "card art not generated";
  engine::Resources resources({res}, renderer.get());
  // The renderer is passed as the fourth argument as well, where the folder tests pass null,
  // because this test needs the animated frames.
  table::CardArt art = table::CardArt::Load(resources, 0, 0, renderer.get());
  // The same animation rendered directly, as a measure of how many frames the loaded back must
  // have.
  auto here = table::RenderVectorFrames(anim.string(), *renderer, 10, 252, 360);
  ASSERT_TRUE(art.back.frames && here);
  EXPECT_EQ(art.back.frames->size(), here->size());
  ASSERT_TRUE(art.specialBack.frames);
  // The special back must have its own set of frames, not the one of the ordinary back.
  EXPECT_NE(art.specialBack.frames, art.back.frames);
  for (const auto& f : *art.back.frames) {
    // An assertion and not an expectation, since the next lines dereference the texture.
    ASSERT_TRUE(f && f->texture);
    EXPECT_EQ(f->texture->Width(), 252);
    EXPECT_EQ(f->texture->Height(), 360);
  }
}

// Equal frames of an animated back are kept once: every frame still shows its own
// pixels, and the loop's frames share a sprite exactly where their pictures are equal.
TEST(CardArtLoaderFrames, EqualFramesOfABackShareOnePicture) {
  auto renderer = engine::SdlRenderer::CreateHeadless(320, 240);
  if (!renderer) GTEST_SKIP() << "no software renderer here";
  const auto res = testsupport::BinaryDir() / "res";
  const auto anim = res / "cards" / "pack_0" / "back" / "animation" / "skeleton_SkeletonData.json";
  if (!fs::exists(anim)) GTEST_SKIP() << "card art not generated";
  // Without the last argument the result has one picture for every frame, repeats included; this
  // is the reference for the shortened list below.
  const std::vector<engine::PixelImage> every = table::RenderVectorImages(anim.string(), 10, 252, 360);
  // Maps each frame to its place in the shortened list: pictures A, A, B would be kept as A, B
  // with the map 0, 0, 1.
  std::vector<int> toDistinct;
  const std::vector<engine::PixelImage> distinct =
      table::RenderVectorImages(anim.string(), 10, 252, 360, &toDistinct);
  ASSERT_EQ(toDistinct.size(), every.size());
  ASSERT_LT(distinct.size(), every.size()) << "the back rests between its sweeps";
  // Following the map must give back each frame's exact pixels. An index out of range makes at()
  // throw, which fails the test instead of reading past the end.
  for (std::size_t k = 0; k < every.size(); ++k)
    EXPECT_EQ(distinct.at(static_cast<std::size_t>(toDistinct[k])).rgba, every[k].rgba) << "frame " << k;
  // Checks each pair once, so no picture may be kept twice, even when its repeats are far apart in
  // the loop.
  for (std::size_t a = 0; a < distinct.size(); ++a)
    for (std::size_t b = a + 1; b < distinct.size(); ++b) EXPECT_NE(distinct[a].rgba, distinct[b].rgba) << a << " " << b;

  engine::Resources resources({res}, renderer.get());
  table::CardArt art = table::CardArt::Load(resources, 0, 0, renderer.get());
  ASSERT_TRUE(art.back.frames);
  const auto& frames = *art.back.frames;
  // Sharing sprites must not shorten the loop: there is still one entry per frame.
  ASSERT_EQ(frames.size(), every.size());
  // Tested in both directions: frames with the same map entry must share a sprite, and frames with
  // different entries must not.
  for (std::size_t a = 0; a < frames.size(); ++a)
    for (std::size_t b = 0; b < frames.size(); ++b)
      EXPECT_EQ(frames[a] == frames[b], toDistinct[a] == toDistinct[b]) << a << " " << b;
  // A file that cannot be read gives no frames and no pictures.
  EXPECT_TRUE(table::RenderVectorImages((res / "no-such.json").string(), 10, 252, 360, &toDistinct).empty());
  // The map was filled by the earlier call, so finding it empty shows that a failed read clears it
  // too.
  EXPECT_TRUE(toDistinct.empty());
}

}  // namespace
