/*
 * Checks how Resources finds, decodes, caches and releases pictures, text, JSON and sound clips,
 * using real files in a temporary folder. The fixture fills two root folders before each test,
 * with picture sizes and pixel values chosen so that a result shows which file it came from. Tests
 * load by path without an extension, then look at the returned pointer and the cached count. The
 * failure tests start a log capture before loading, because the message is part of what they
 * expect.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "engine/core/Log.h"
#include "engine/platform/ImageIO.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/resources/Resources.h"
#include "tests/support/TestEnvironment.h"

namespace engine {
namespace {

void WriteFile(const std::filesystem::path& p, const std::string& body) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << body;
}

void WritePng(const std::filesystem::path& p, int w, int h, std::uint8_t red) {
  std::filesystem::create_directories(p.parent_path());
  // All bytes are 255, so the picture is opaque white except for the red of its first pixel, which
  // marks the file.
  PixelImage img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 255)};
  img.rgba[0] = red;
  ASSERT_TRUE(SavePng(img, p));
}

// 16-bit stereo at 8000 Hz: 32000 bytes a second.
void WriteWav(const std::filesystem::path& p, std::uint32_t dataBytes) {
  std::string s = "RIFF0000WAVEfmt ";
  // WAV numbers are little-endian, so the low byte goes first whatever the byte order of the
  // machine.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
  };
  // The format chunk: 16 bytes long, PCM, 2 channels, 8000 frames a second, 32000 bytes a second,
  // 4 bytes a frame, 16 bits a sample. The values must agree: 2 channels of 2 bytes make 4, and
  // 8000 times 4 makes 32000.
  u32(16), u16(1), u16(2), u32(8000), u32(32000), u16(4), u16(16);
  s += "data";
  u32(dataBytes);
  s.append(dataBytes, '\0');
  WriteFile(p, s);
}

// Two roots as in the game: the generated folder first, then the authored assets.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WritePng(generated / "cards/back.png", 4, 2, 10);
    WritePng(authored / "cards/back.png", 8, 8, 20);  // shadowed by the generated one
    WritePng(authored / "icons/gold.png", 2, 2, 30);
    WriteFile(authored / "rules/table.csv", "a,b\n1,2\n");
    WriteFile(authored / "data/good.json", R"({"x": 3})");
    WriteFile(authored / "data/bad.json", R"({"x": )");
    WriteWav(authored / "sounds/click.wav", 16000);
  }
  // Members are built in this order, so the folder must come before the paths made from it, and
  // those before res. As res is built before SetUp writes the files, lookups have to happen at
  // load time.
  testsupport::TempDir dir;
  std::filesystem::path generated = dir / "res";
  std::filesystem::path authored = dir / "assets";
  Resources res{{generated, authored}};
};

TEST_F(ResourcesTest, FirstRootWinsAndExtensionIsFound) {
  auto back = res.LoadSprite("cards/back");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->texture->Width(), 4);
  EXPECT_EQ(back->NativeSize(), Vec2(2, 1));  // two source pixels per canvas unit
  auto gold = res.LoadSprite("icons/gold");
  ASSERT_NE(gold, nullptr);
  EXPECT_EQ(gold->texture->Width(), 2);
  auto csv = res.LoadText("rules/table");
  ASSERT_NE(csv, nullptr);
  EXPECT_EQ(*csv, "a,b\n1,2\n");
  auto json = res.LoadJson("data/good");
  ASSERT_NE(json, nullptr);
  EXPECT_EQ((*json)["x"], 3);
  auto clip = res.LoadClip("sounds/click");
  ASSERT_NE(clip, nullptr);
  // 16000 data bytes at 32000 bytes a second last half a second, here in microseconds.
  EXPECT_EQ(clip->Duration(), 500'000);
}

TEST_F(ResourcesTest, SecondLoadIsACacheHit) {
  auto a = res.LoadSprite("cards/back");
  auto b = res.LoadSprite("cards/back");
  // Compares pointers, so this passes only if both loads share one sprite object, not two equal
  // ones.
  EXPECT_EQ(a, b);
  EXPECT_EQ(res.Hits(), 1u);
  EXPECT_EQ(res.Misses(), 1u);
  // The same path as another kind is a different item.
  EXPECT_EQ(res.LoadText("cards/back"), nullptr);
}

TEST_F(ResourcesTest, ReleaseUnusedFreesOnlyWhatNothingHolds) {
  auto heldSprite = res.LoadSprite("cards/back");
  // Only the texture is kept and the sprite pointer is dropped at once. The entry must still count
  // as in use, or a later load would make a second texture for the same picture.
  std::shared_ptr<Texture> heldTexture = res.LoadSprite("icons/gold")->texture;
  res.LoadText("rules/table");
  res.LoadClip("sounds/click");
  EXPECT_EQ(res.CachedCount(), 4u);
  // The text and the clip were never held, so they go; the two pictures stay.
  EXPECT_EQ(res.ReleaseUnused(), 2);
  EXPECT_EQ(res.CachedCount(), 2u);
  EXPECT_EQ(res.LoadSprite("cards/back"), heldSprite);
  EXPECT_EQ(res.LoadSprite("icons/gold")->texture, heldTexture);
  heldSprite.reset();
  heldTexture.reset();
  // With both holders reset, the remaining two entries can be freed.
  EXPECT_EQ(res.ReleaseUnused(), 2);
  EXPECT_EQ(res.CachedCount(), 0u);
}

TEST_F(ResourcesTest, UploadsToTheRendererWhenOneIsGiven) {
  auto r = SdlRenderer::CreateHeadless(8, 8);
  // The renderer is declared first so that it outlives the Resources and the textures made through
  // it.
  Resources gpu({generated, authored}, r.get());
  auto s = gpu.LoadSprite("cards/back");
  ASSERT_NE(s, nullptr);
  r->Clear(Color::Black());
  // The quad is 4 by 2, the size of the generated picture, so one source pixel lands on one screen
  // pixel. Byte 0 is then the red of the marked pixel and byte 4 that of its white neighbour.
  Vec2 c[4] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
  r->DrawQuad(*s->texture, s->uv, c, Color::White());
  PixelImage img = r->ReadPixels();
  EXPECT_EQ(img.rgba[0], 10);
  EXPECT_EQ(img.rgba[4], 255);
}

struct BadPathCase {
  const char* name;
  std::string path;
  int kind;  // 0 sprite, 1 text, 2 json, 3 clip
  const char* logLine;
};
// Found by GoogleTest through argument lookup, so a failure prints the case name instead of raw
// bytes.
void PrintTo(const BadPathCase& c, std::ostream* os) { *os << c.name; }

class ResourcesBadPath : public ResourcesTest, public ::testing::WithParamInterface<BadPathCase> {};

TEST_P(ResourcesBadPath, GivesNullWithALogLine) {
  const auto& c = GetParam();
  LogCapture log;
  bool null = false;
  switch (c.kind) {
    case 0: null = res.LoadSprite(c.path) == nullptr; break;
    case 1: null = res.LoadText(c.path) == nullptr; break;
    case 2: null = res.LoadJson(c.path) == nullptr; break;
    default: null = res.LoadClip(c.path) == nullptr; break;
  }
  EXPECT_TRUE(null);
  EXPECT_TRUE(log.Contains(c.logLine)) << log.Dump();
  // A failed load must leave no entry behind, otherwise a null could be served from the cache
  // later.
  EXPECT_EQ(res.CachedCount(), 0u);
}

// ParentEscape points from the first root to a picture that does exist, so its null comes from the
// refusal and not from a missing file. NotAPicture names a file that exists only as text, which a
// sprite lookup must pass over.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResourcesBadPath,
    ::testing::Values(BadPathCase{"MissingPicture", "cards/nothing", 0, "Resources: no picture at \"cards/nothing\""},
                      BadPathCase{"MissingSound", "sounds/none", 3, "Resources: no sound at \"sounds/none\""},
                      BadPathCase{"MalformedJson", "data/bad", 2, "Resources: malformed JSON in"},
                      BadPathCase{"ParentEscape", "../assets/icons/gold", 0, "Resources: refused the path"},
                      BadPathCase{"Absolute", "/etc/passwd", 1, "Resources: refused the path"},
                      BadPathCase{"Empty", "", 1, "Resources: refused the path"},
                      BadPathCase{"NotAPicture", "rules/table", 0, "Resources: no picture at"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(ResourcesTest, CorruptPictureGivesNullAndIsNotCached) {
  // The extension is right, so the lookup succeeds and the failure comes from decoding.
  WriteFile(authored / "cards/broken.png", "not a png at all");
  LogCapture log;
  EXPECT_EQ(res.LoadSprite("cards/broken"), nullptr);
  EXPECT_TRUE(log.Contains("Cannot decode image"));
  EXPECT_EQ(res.CachedCount(), 0u);
}

// Many pictures at once, decoded in parallel: the same sprites, cache and failures as one
// by one, in the order asked.
TEST_F(ResourcesTest, ABatchLoadsLikeOneByOne) {
  // Widths run from 3 to 22, all different, so a picture put in the wrong slot shows up by its
  // width.
  for (int i = 0; i < 20; ++i) WritePng(authored / ("faces/" + std::to_string(i) + ".png"), 3 + i, 2, static_cast<std::uint8_t>(i));
  WriteFile(authored / "faces/broken.png", "not a png at all");
  auto cached = res.LoadSprite("icons/gold");
  // One cached, one corrupt and one missing path come first, so face i is expected at index 3 + i
  // and the failures must keep their slots as nulls.
  std::vector<std::string> paths{"icons/gold", "faces/broken", "faces/missing"};
  for (int i = 0; i < 20; ++i) paths.push_back("faces/" + std::to_string(i));
  LogCapture log;
  auto sprites = res.LoadSprites(paths);
  ASSERT_EQ(sprites.size(), paths.size());
  EXPECT_EQ(sprites[0], cached);
  EXPECT_EQ(sprites[1], nullptr);
  EXPECT_EQ(sprites[2], nullptr);
  EXPECT_TRUE(log.Contains("Cannot decode image")) << log.Dump();
  for (int i = 0; i < 20; ++i) {
    const auto& s = sprites[static_cast<std::size_t>(3 + i)];
    ASSERT_NE(s, nullptr) << i;
    EXPECT_EQ(s->texture->Width(), 3 + i) << "each picture lands in its own slot";
    EXPECT_EQ(res.LoadSprite("faces/" + std::to_string(i)), s) << "and in the cache";
  }
  // Twenty faces plus the gold icon; the two failures add nothing.
  EXPECT_EQ(res.CachedCount(), 21u);
}

}  // namespace
}  // namespace engine
