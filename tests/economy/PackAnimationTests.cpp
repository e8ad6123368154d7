// The animated backs: sampling a Lottie document into frames, refusing documents that
// are broken or too large, and playing the frames by name and skin.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "engine/anim2d/VectorAnimation.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "tests/engine/support/UiFakeRenderer.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestEnvironment.h"

using testsupport::StepFrames;

using engine::VectorAnimation;
using engine::VectorAnimationPlayer;

namespace {

// An 8x8 red square fading out over source frames 0..20 at 20 fps and invisible from
// then to frame 40 (2 s): at 10 fps frames 0..9 differ and 10..19 are all the same.
// The marker "tail" covers source frames 20..40.
std::string FadingSquare(const std::string& extra = "") {
  // Opacity runs from 100 at source frame 0 to 0 at frame 20. The marker's `tm` and `dr` are its
  // start and length in source frames; sampling at 10 fps halves both, so the skin starts at 10
  // and holds 10 frames. `extra` goes in just before the closing brace, so text passed there must
  // begin with a comma.
  return R"({"v":"5.7.4","fr":20,"ip":0,"op":40,"w":8,"h":8,"nm":"animation","ddd":0,"assets":[],)"
         R"("layers":[{"ddd":0,"ind":1,"ty":1,"nm":"red","sr":1,"ks":{)"
         R"("o":{"a":1,"k":[{"i":{"x":[1],"y":[1]},"o":{"x":[0],"y":[0]},"t":0,"s":[100]},{"t":20,"s":[0]}]},)"
         R"("r":{"a":0,"k":0},"p":{"a":0,"k":[4,4,0]},"a":{"a":0,"k":[4,4,0]},"s":{"a":0,"k":[100,100,100]}},)"
         R"("ao":0,"sw":8,"sh":8,"sc":"#ff0000","ip":0,"op":40,"st":0,"bm":0}],)"
         R"("markers":[{"tm":20,"cm":"tail","dr":20}])" +
         extra + "}";
}

// The same square lasting 2000 s: 20,000 frames at 10 fps.
std::string EndlessSquare() {
  std::string doc = FadingSquare();
  // find() hits the first "op", which belongs to the document; the layer's own stays at 40. The
  // count of 7 is the length of the text being replaced, so both must change together.
  return doc.replace(doc.find("\"op\":40"), 7, "\"op\":40000");
}

TEST(VectorAnimationLoad, SamplesFramesAndSharesIdenticalOnes) {
  auto a = VectorAnimation::FromJson(FadingSquare(), "square", nullptr);
  ASSERT_NE(a, nullptr);
  // The name comes from the document's "nm", not from the "square" argument, and it is the name
  // Play() expects.
  EXPECT_EQ(a->Name(), "animation");
  EXPECT_EQ(a->Width(), 8);
  // 40 source frames at 20 fps last 2 s, and 2 s sampled at 10 fps give 20 frames.
  EXPECT_EQ(a->FrameCount(), 20);
  EXPECT_DOUBLE_EQ(a->Duration(), 2.0);
  EXPECT_EQ(a->UniqueTextureCount(), 11) << "ten fading frames and one for the invisible tail";
  // The same pointer is expected, not merely equal pixels: identical frames share one sprite.
  EXPECT_EQ(a->Frame(12), a->Frame(19));
  EXPECT_NE(a->Frame(0), a->Frame(1));
  // Only distinct pictures count: 11 of 8 x 8 pixels at 4 bytes each, 2816 bytes instead of the
  // 5120 that 20 separate frames would take.
  EXPECT_EQ(a->Bytes(), 11u * 8 * 8 * 4);
  // An index outside the range is clamped to the nearest end.
  EXPECT_EQ(a->Frame(-5), a->Frame(0));
  EXPECT_EQ(a->Frame(99), a->Frame(19));

  const VectorAnimation::Skin* tail = a->FindSkin("tail");
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(tail->firstFrame, 10);
  EXPECT_EQ(tail->frameCount, 10);
  // A document without a "default" marker gets no such skin made up for it.
  EXPECT_EQ(a->FindSkin("default"), nullptr);
}

TEST(VectorAnimationLoad, FramesAreStraightAlphaRgba) {
  // Half-way through the fade rlottie gives premultiplied (128, 0, 0, 128); the texture
  // must hold full red at half alpha or a blended card back would darken.
  struct Capture final : engine::IRenderer {
    engine::Vec2 OutputSize() const override { return {}; }
    void Clear(engine::Color) override {}
    std::shared_ptr<engine::Texture> CreateTexture(const engine::PixelImage& image) override {
      // Keeps a copy in the order of creation, so while the frames still differ the position in
      // `images` is also the sampled frame number.
      images.push_back(image);
      return std::make_shared<T>();
    }
    void DrawQuad(const engine::Texture&, engine::Rect, const engine::Vec2[4], engine::Color) override {}
    void FillQuad(const engine::Vec2[4], engine::Color) override {}
    void PushClip(engine::Rect) override {}
    void PopClip() override {}
    std::shared_ptr<engine::Texture> RenderText(const engine::TextStyle&, const std::string&) override { return {}; }
    engine::Vec2 MeasureText(const engine::TextStyle&, const std::string&) override { return {}; }
    engine::PixelImage ReadPixels() override { return {}; }
    struct T final : engine::Texture {
      int Width() const override { return 8; }
      int Height() const override { return 8; }
    };
    std::vector<engine::PixelImage> images;
  } renderer;
  ASSERT_NE(VectorAnimation::FromJson(FadingSquare(), "square", &renderer), nullptr);
  // One texture for each distinct picture: indices 0 to 9 are the fade and 10 is the shared
  // invisible tail.
  ASSERT_EQ(renderer.images.size(), 11u);
  const auto& half = renderer.images[5].rgba;  // source frame 10 of the 20-frame fade
  // Byte offset of the pixel at row 4, column 4: (4 * 8 + 4) * 4 = 144. Red, green, blue and alpha
  // follow from there.
  int centre = (4 * 8 + 4) * 4;
  EXPECT_NEAR(half[centre + 3], 128, 3);
  // Dividing the colour by alpha restores it: 128 * 255 / 128 = 255. Premultiplied data left as it
  // was would give about 128 and fail.
  EXPECT_GE(half[centre + 0], 250);
  EXPECT_EQ(half[centre + 1], 0);
  EXPECT_EQ(renderer.images[0].rgba[centre + 3], 255);
  EXPECT_EQ(renderer.images[10].rgba[centre + 3], 0);
}

// A document with one reason for refusal; `fps` is the sampling rate handed to FromJson, and `why`
// must follow "refused: " in the log.
struct BadDoc {
  std::string name;
  std::string json;
  float fps;
  std::string why;
};
void PrintTo(const BadDoc& c, std::ostream* os) { *os << c.name; }

class VectorAnimationRefusal : public ::testing::TestWithParam<BadDoc> {};

TEST_P(VectorAnimationRefusal, GivesNullWithALogLine) {
  const auto& c = GetParam();
  engine::LogCapture log;
  EXPECT_EQ(VectorAnimation::FromJson(c.json, "doc", nullptr, c.fps), nullptr);
  EXPECT_TRUE(log.Contains("VectorAnimation: \"doc\" refused: " + c.why)) << log.Dump();
}

// Each document fails for the reason given beside it. "Huge" has a valid rate and an empty layer
// list, so only its size is at fault, and "SamplingZero" uses the good square, so only the rate
// is. "TextSize" shows that a number written as a string is not converted.
INSTANTIATE_TEST_SUITE_P(
    Documents, VectorAnimationRefusal,
    ::testing::Values(BadDoc{"NotJson", "{\"w\":", 10, "not a JSON object"},
                      BadDoc{"Array", "[1,2]", 10, "not a JSON object"},
                      BadDoc{"NoSize", R"({"fr":20,"op":40})", 10, "missing or bad w, h, fr or op"},
                      BadDoc{"TextSize", R"({"w":"8","h":8,"fr":20,"op":40})", 10, "missing or bad w, h, fr or op"},
                      BadDoc{"ZeroRate", R"({"w":8,"h":8,"fr":0,"op":40})", 10, "missing or bad w, h, fr or op"},
                      BadDoc{"Huge", R"({"w":100000,"h":100000,"fr":20,"op":40,"layers":[]})", 10,
                             "larger than 4096 pixels"},
                      BadDoc{"TooLong", EndlessSquare(), 10, "more than 600 frames"},
                      BadDoc{"SamplingZero", FadingSquare(), 0, "sampling rate out of range"}),
    [](const auto& p) { return p.param.name; });

// ---- player ------------------------------------------------------------------------------

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    anim = VectorAnimation::FromJson(FadingSquare(), "square", nullptr);
    // A fatal failure in SetUp() keeps GoogleTest from running the test body, so the tests can use
    // `anim` and `player` without checking them.
    ASSERT_NE(anim, nullptr);
    player = &world.CreateObject("Back")->AddComponent<VectorAnimationPlayer>();
    player->SetAnimation(anim);
  }
  engine::World world;
  std::shared_ptr<VectorAnimation> anim;
  // Not owned: the component belongs to an object in `world` and is valid as long as that object
  // is.
  VectorAnimationPlayer* player = nullptr;
};

TEST_F(PlayerTest, ShowsTheFirstFrameUntilPlayed) {
  EXPECT_EQ(player->sprite, anim->Frame(0));
  // Half a second, in which a playing animation would have reached frame 5.
  StepFrames(world, 30);
  EXPECT_EQ(player->CurrentFrame(), 0);
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(PlayerTest, LoopsByTheFrameClock) {
  ASSERT_TRUE(player->Play("animation", true));
  StepFrames(world, 6);  // 0.1 s: the second sampled frame
  EXPECT_EQ(player->CurrentFrame(), 1);
  EXPECT_EQ(player->sprite, anim->Frame(1));
  StepFrames(world, 114);  // 2.0 s in all: back to the start
  EXPECT_EQ(player->CurrentFrame(), 0);
  // 3600 frames are 60 s, exactly 30 cycles of 2 s, so time lost or gained at each wrap would show
  // up as another frame.
  StepFrames(world, 60 * 60);  // a minute later it still runs on the same cycle
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_EQ(player->CurrentFrame(), 0);
}

TEST_F(PlayerTest, OnceStopsOnTheLastFrame) {
  ASSERT_TRUE(player->Play("animation", false));
  // 200 frames are about 3.3 s, well past the 2 s length; a player that still looped would be
  // somewhere in its second cycle.
  StepFrames(world, 200);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(player->CurrentFrame(), 19);
}

TEST_F(PlayerTest, SkinRestrictsPlaybackToItsSegment) {
  ASSERT_TRUE(player->SetSkin("tail"));
  ASSERT_TRUE(player->Play("animation", true));
  // Play() moves to the start of the skin's segment at once, before any frame is stepped.
  EXPECT_EQ(player->CurrentFrame(), 10);
  // The segment has 10 frames of 0.1 s, so 60 steps wrap back to 10 and not to 0, the start of the
  // document.
  StepFrames(world, 6 * 10);  // one full segment
  EXPECT_EQ(player->CurrentFrame(), 10);
  StepFrames(world, 6 * 3);
  EXPECT_EQ(player->CurrentFrame(), 13);
}

TEST_F(PlayerTest, UnknownNameOrSkinIsRefusedWithALogLine) {
  engine::LogCapture log;
  EXPECT_FALSE(player->Play("idle"));
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_FALSE(player->SetSkin("winter"));
  EXPECT_TRUE(log.Contains("VectorAnimationPlayer: no animation named \"idle\"")) << log.Dump();
  EXPECT_TRUE(log.Contains("VectorAnimationPlayer: no skin \"winter\"")) << log.Dump();

  // A player that was never given an animation: Play() must refuse and the steps that follow must
  // leave the sprite null.
  auto& empty = world.CreateObject("Empty")->AddComponent<VectorAnimationPlayer>();
  EXPECT_FALSE(empty.Play("animation"));
  StepFrames(world, 3);
  EXPECT_EQ(empty.sprite, nullptr);
}

TEST_F(PlayerTest, ClonePlaysTheSameAnimation) {
  ASSERT_TRUE(player->Play("animation", true));
  engine::GameObject* copy = player->gameObject().Clone(nullptr);
  auto* clone = copy->GetComponent<VectorAnimationPlayer>();
  ASSERT_NE(clone, nullptr);
  // The clone shares the animation object instead of sampling the document again, and it takes
  // over the playing state.
  EXPECT_EQ(clone->Animation(), anim);
  EXPECT_TRUE(clone->IsPlaying());
}

}  // namespace

namespace {

// Animations wanted later: frames drawn on a worker at start, textures made only when a
// frame is first shown.
class VectorAnimationPrefetch : public ::testing::Test {
 protected:
  // Declared before `resources`, so the directory object outlives the Resources that read from it.
  testsupport::TempDir dir;
  std::unique_ptr<engine::Resources> resources;
  void SetUp() override {
    std::filesystem::create_directories(dir / "anims");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(dir / "anims/square.json") << FadingSquare();
    std::ofstream(dir / "anims/broken.json") << R"({"v":"5.7.4","w":8)";
    resources = std::make_unique<engine::Resources>(std::vector<std::filesystem::path>{dir.Path()});
  }
};

TEST_F(VectorAnimationPrefetch, LoadTakesTheWorkersFramesAndMakesTexturesOnlyWhenShown) {
  engine::VectorAnimationLibrary library(*resources, nullptr);
  library.Prefetch("anims/square");
  // The second request for the same path must not queue a second job, which the count below would
  // show as 2.
  library.Prefetch("anims/square");  // once is enough
  EXPECT_EQ(library.PendingCount(), 1u);

  auto a = library.Load("anims/square");
  ASSERT_NE(a, nullptr);
  // Load() takes over the worker's result, so nothing is pending afterwards.
  EXPECT_EQ(library.PendingCount(), 0u);
  // A repeated Load() returns the same object from the library.
  EXPECT_EQ(library.Load("anims/square"), a);
  ASSERT_NE(a->FindSkin("tail"), nullptr);
  EXPECT_EQ(a->FrameCount(), 20);
  EXPECT_EQ(a->UniqueTextureCount(), 11);
  EXPECT_EQ(a->UploadedTextureCount(), 0);
  EXPECT_EQ(a->Bytes(), 11u * 8 * 8 * 4) << "the frames wait in memory";

  ASSERT_NE(a->Frame(0), nullptr);
  // Frame() is what makes the texture, and only for the picture asked for.
  EXPECT_EQ(a->UploadedTextureCount(), 1);
  EXPECT_EQ(a->Frame(12), a->Frame(19)) << "the still tail shares one picture";
  EXPECT_EQ(a->UploadedTextureCount(), 2);
  // Still 2816 bytes: a picture that became a texture is neither counted twice nor dropped from
  // the sum.
  EXPECT_EQ(a->Bytes(), 11u * 8 * 8 * 4);

  // The same pictures as an animation loaded at once.
  auto direct = VectorAnimation::FromJson(FadingSquare(), "square", nullptr);
  ASSERT_NE(direct, nullptr);
  for (int f : {0, 5, 15})
    EXPECT_EQ(a->Frame(f)->texture->Width(), direct->Frame(f)->texture->Width()) << f;
}

TEST_F(VectorAnimationPrefetch, BrokenAndMissingDocumentsAreReportedAtLoad) {
  engine::LogCapture log;
  engine::VectorAnimationLibrary library(*resources, nullptr);
  library.Prefetch("anims/broken");
  library.Prefetch("anims/missing");
  // Only the broken document is pending. The missing one has no file to work on, so it is not
  // queued, and Load() is left to report it.
  EXPECT_EQ(library.PendingCount(), 1u);
  EXPECT_EQ(library.Load("anims/broken"), nullptr);
  EXPECT_TRUE(log.Contains("broken.json\" refused")) << log.Dump();
  EXPECT_EQ(library.Load("anims/missing"), nullptr);
  EXPECT_TRUE(log.Contains("no animation at \"anims/missing\"")) << log.Dump();
}

// Keeps the pixels of every texture it makes.
class KeepingRenderer : public uitest::FakeRenderer {
 public:
  // Keyed by the texture's address, which lets a test go from a sprite back to the pixels it was
  // made from.
  std::map<const engine::Texture*, engine::PixelImage> made;
  std::shared_ptr<engine::Texture> CreateTexture(const engine::PixelImage& image) override {
    auto t = FakeRenderer::CreateTexture(image);
    // Assignment replaces an older entry. That matters because `shown` serves two libraries in
    // turn, and a new texture may get the address of one freed with the first library.
    made[t.get()] = image;
    return t;
  }
};

// Frames drawn only when first shown hold nothing until then, and show the very pixels of
// frames decoded ahead, equal ones shared, whether the document was prefetched or not.
TEST_F(VectorAnimationPrefetch, FramesDrawnWhenShownMatchFramesDecodedAhead) {
  KeepingRenderer ahead, shown;
  auto direct = VectorAnimation::FromJson(FadingSquare(), "square", &ahead);
  ASSERT_NE(direct, nullptr);
  // Both ways into the library are tried with a new library each time, so the second pass cannot
  // profit from frames drawn in the first.
  for (bool prefetch : {true, false}) {
    SCOPED_TRACE(prefetch ? "prefetched" : "loaded at once");
    // The final `true` selects drawing on demand. The library of the earlier test, built without
    // it, already held 2816 bytes right after Load().
    engine::VectorAnimationLibrary library(*resources, &shown, VectorAnimation::kDefaultSampleFps, true);
    if (prefetch) library.Prefetch("anims/square");
    auto a = library.Load("anims/square");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->FrameCount(), direct->FrameCount());
    ASSERT_NE(a->FindSkin("tail"), nullptr);
    EXPECT_EQ(a->FindSkin("tail")->firstFrame, direct->FindSkin("tail")->firstFrame);
    EXPECT_EQ(a->UploadedTextureCount(), 0);
    EXPECT_EQ(a->Bytes(), 0u) << "no frame is held before one is shown";

    // The still tail first, then back to the start: out of order, and equal pictures found
    // even when the first of them was drawn long before.
    for (int f : {12, 0, 5, 19, 10, 1, 9}) {
      ASSERT_NE(a->Frame(f), nullptr) << f;
      // at() throws if a texture did not come from the renderer expected, so a mix-up cannot pass
      // as empty pixels.
      EXPECT_EQ(shown.made.at(a->Frame(f)->texture.get()).rgba, ahead.made.at(direct->Frame(f)->texture.get()).rgba)
          << "frame " << f;
    }
    EXPECT_EQ(a->Frame(12), a->Frame(19));
    EXPECT_EQ(a->Frame(10), a->Frame(19));
    EXPECT_NE(a->Frame(0), a->Frame(1));
    // Seven frames were asked for, but 12, 19 and 10 all lie in the tail and share one texture.
    EXPECT_EQ(a->UploadedTextureCount(), 5) << "frames 0, 1, 5 and 9, and one for the tail";
    // Equal pictures are recognised only once drawn, so every frame is shown before the totals are
    // compared with those decoded ahead.
    for (int f = 0; f < a->FrameCount(); ++f) ASSERT_NE(a->Frame(f), nullptr);
    EXPECT_EQ(a->UniqueTextureCount(), direct->UniqueTextureCount());
    EXPECT_EQ(a->Bytes(), direct->Bytes());
    EXPECT_EQ(a->Frame(-3), a->Frame(0));
    EXPECT_EQ(a->Frame(99), a->Frame(19));
  }
}

TEST_F(VectorAnimationPrefetch, FramesDrawnWhenShownRefuseWhatDecodingAheadRefuses) {
  engine::LogCapture log;
  // Written after `resources` was created, so this relies on files being looked up at load time
  // and not listed at construction.
  std::ofstream(dir / "anims/endless.json") << EndlessSquare();
  engine::VectorAnimationLibrary library(*resources, nullptr, VectorAnimation::kDefaultSampleFps, true);
  library.Prefetch("anims/broken");
  EXPECT_EQ(library.Load("anims/broken"), nullptr);
  EXPECT_TRUE(log.Contains("broken.json\" refused")) << log.Dump();
  // The length alone decides: 40000 source frames at 20 fps are 2000 s, or 20,000 samples against
  // a limit of 600.
  EXPECT_EQ(library.Load("anims/endless"), nullptr) << "too many frames, checked without drawing any";
  EXPECT_TRUE(log.Contains("more than 600 frames")) << log.Dump();
}

TEST_F(VectorAnimationPrefetch, ALibraryGoneBeforeItsWorkerIsSafe) {
  auto library = std::make_unique<engine::VectorAnimationLibrary>(*resources, nullptr);
  // The result is never loaded, so the worker may still be busy when the library is destroyed on
  // the next line.
  library->Prefetch("anims/square");
  library.reset();  // waits for the worker instead of leaving it writing into freed memory
  SUCCEED();
}

}  // namespace
