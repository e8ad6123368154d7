// Checks of the card art generator: the catalogue it refuses, and the resource
// folder the build made from the shipped catalogue (layout, sizes, animation, sounds).
#include <gtest/gtest.h>
#include <rlottie.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <set>
#include <sys/wait.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/platform/ImageIO.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The test target itself carries the build folders.
fs::path BuildDir() { return KLONDIKE_BINARY_DIR; }
// The tests start the built program as a separate process, so they see the exit code and messages
// that any other caller would get.
fs::path Generator() { return BuildDir() / "tools" / "cardgen" / "cardgen"; }
fs::path Res() { return BuildDir() / "res"; }

// exitCode is -1 when there was no normal exit to report, so it can't be mistaken for one of the
// generator's own codes.
struct RunResult {
  int exitCode;
  std::string output;
};

// args reaches the shell as written, so callers put single quotes round each path. The 2>&1 sends
// error lines down the same pipe as normal output, which lets the tests search r.output for them.
RunResult RunGenerator(const std::string& args) {
  std::string cmd = "'" + Generator().string() + "' " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  // fgets stops after 511 characters, so a longer line arrives in pieces; appending them in order
  // joins it again.
  std::array<char, 512> buf{};
  while (p && fgets(buf.data(), buf.size(), p)) out += buf.data();
  // pclose waits for the child, so it must come after the pipe is read to its end. It returns a
  // wait status, not an exit code, and WEXITSTATUS extracts the code. A failed popen leaves -1,
  // which doesn't count as a normal exit either.
  int status = p ? pclose(p) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A file that can't be opened gives an empty string rather than an error. The readers built on
// this turn that into a failing value: PngSize gives {0, 0}, ReadWav gives zeros and the JSON
// parse in SetUp gives a discarded document.
std::string ReadAll(const fs::path& file) {
  std::ifstream f(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Holds just the fields the generator demands of a pack. The refusal cases start from it and spoil
// one thing, so the expected error can only come from that change.
json Pack(int id, const char* type = "Normal") {
  return {{"ID", id}, {"PackType", type}, {"CardFacePrice", 100}, {"CardBackPrice", 50},
          {"BackgroundPrice", 70}};
}

// Takes the size from the PNG header without decoding the picture. The 8-byte signature and the
// first chunk's length and type fill 16 bytes, then width and height follow as 4 bytes each, hence
// the minimum of 24. A missing or foreign file gives {0, 0}, which matches no expected size.
std::pair<int, int> PngSize(const fs::path& file) {
  std::string b = ReadAll(file);
  if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
  // PNG numbers are big-endian: 1920 is stored as 00 00 07 80, and 7 * 256 + 128 gives it back.
  // The uint8_t casts matter because char may be signed, and a byte such as 0x80 would then spread
  // its sign bit over the higher bytes.
  auto be = [&b](size_t at) {
    return (uint8_t(b[at]) << 24) | (uint8_t(b[at + 1]) << 16) | (uint8_t(b[at + 2]) << 8) | uint8_t(b[at + 3]);
  };
  return {static_cast<int>(be(16)), static_cast<int>(be(20))};
}

// ---- catalogue refusal ----

struct RefusalCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique in the table.
  std::string name;
  std::string text;
  std::string expected;  // fragment of the error line
};
// googletest finds this by argument lookup and prints the short name in place of the whole
// catalogue text.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// The inner pair of braces forms one key and value, so the result is an object of the form
// {"packs": [...]}.
std::string Doc(json packs) { return json{{"packs", std::move(packs)}}.dump(); }

class CatalogueRefusal : public testing::TestWithParam<RefusalCase> {};

// The output folder and the stamp are paths that don't exist beforehand, so finding either one
// afterwards shows that the generator wrote something before it had finished checking the
// catalogue.
TEST_P(CatalogueRefusal, ExitsWithClearErrorAndWritesNothing) {
  testsupport::TempDir dir;
  std::ofstream(dir / "catalogue.json") << GetParam().text;
  RunResult r = RunGenerator("--catalogue '" + (dir / "catalogue.json").string() + "' --out '" +
                    (dir / "res").string() + "' --stamp '" + (dir / "stamp").string() + "'");
  // A refused catalogue has its own exit code, 2; the icon test with missing fonts expects 3. Keep
  // the two apart when adding new failures.
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("catalogue refused"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(GetParam().expected), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(dir / "res"));
  EXPECT_FALSE(fs::exists(dir / "stamp"));
}

// Works on its own copy of the pack and either replaces a field or adds one. "Back" and "Face" are
// added this way, as Pack leaves them out.
json WithField(json pack, const char* key, json value) {
  pack[key] = std::move(value);
  return pack;
}
json Without(json pack, const char* key) {
  pack.erase(key);
  return pack;
}

// An ID must equal the pack's index, so IDs 0 and 2 fail at position 1, where 1 is due. NegativeId
// spoils the first pack instead of the second, so position 0 has to be checked as well. The
// expected texts are fragments of the generator's messages and must change together with them.
INSTANTIATE_TEST_SUITE_P(
    Cardgen, CatalogueRefusal,
    testing::Values(
        RefusalCase{"IdSkipsAPosition", Doc({Pack(0), Pack(2)}),
                    "pack at position 1: ID 2 does not equal its catalogue position 1"},
        RefusalCase{"DuplicateId", Doc({Pack(0), Pack(0)}), "ID 0 does not equal its catalogue position 1"},
        RefusalCase{"NegativeId", Doc({Pack(-1), Pack(1)}), "ID -1 does not equal"},
        RefusalCase{"IdAsText", Doc({Pack(0), WithField(Pack(1), "ID", "1")}), "missing integer ID"},
        RefusalCase{"UnknownType", Doc({Pack(0), Pack(1, "Gold")}), "PackType must be"},
        RefusalCase{"MissingPrice", Doc({Pack(0), Without(Pack(1), "CardBackPrice")}),
                    "missing CardBackPrice"},
        RefusalCase{"NegativePrice", Doc({Pack(0), WithField(Pack(1), "BackgroundPrice", -5)}),
                    "BackgroundPrice must be a whole number"},
        RefusalCase{"BadColour", Doc({Pack(0), WithField(Pack(1), "Back", {{"Base", "#12345"}})}),
                    "Base is not a \"#rrggbb\" colour"},
        RefusalCase{"UnknownFaceStyle", Doc({Pack(0), WithField(Pack(1), "Face", {{"Style", "cubist"}})}),
                    "unknown Face.Style"},
        RefusalCase{"OnePackOnly", Doc({Pack(0)}), "at least two packs"},
        RefusalCase{"NoPacksArray", R"({"pack": []})", "needs a \"packs\" array"},
        RefusalCase{"NotJson", "{\"packs\": [", "not valid JSON"}),
    [](const testing::TestParamInfo<RefusalCase>& c) { return c.param.name; });

// With --check-only the generator needs neither an output folder nor a stamp. The small catalogue
// uses each of Normal, DailyReward and Premium once, so it also shows that all three types are
// accepted.
TEST(CardgenCatalogue, AcceptsMinimalCatalogueAndTheShippedOne) {
  testsupport::TempDir dir;
  std::ofstream(dir / "c.json") << Doc({Pack(0), Pack(1, "DailyReward"), Pack(2, "Premium")});
  RunResult minimal = RunGenerator("--check-only --catalogue '" + (dir / "c.json").string() + "'");
  EXPECT_EQ(minimal.exitCode, 0) << minimal.output;
  RunResult shipped = RunGenerator("--check-only --catalogue '" +
                          (fs::path(KLONDIKE_SOURCE_DIR) / "assets/packs/catalogue.json").string() + "'");
  EXPECT_EQ(shipped.exitCode, 0) << shipped.output;
}

// ---- the shipped catalogue and the generated folder ----

class GeneratedResources : public testing::Test {
 protected:
  void SetUp() override {
    // With exceptions turned off, a missing or broken catalogue gives a discarded value instead of
    // a throw. The fatal assertion in SetUp then keeps the test body from running on it.
    catalogue_ = json::parse(ReadAll(Res() / "cards" / "catalogue.json"), nullptr, false);
    ASSERT_FALSE(catalogue_.is_discarded()) << "build the generated_assets target first";
  }
  json catalogue_;
};

TEST_F(GeneratedResources, CatalogueHasTheRequiredMixOfPacks) {
  // catalogue_ isn't const, so a missing "packs" key turns into null with size 0 and the next
  // assertion stops the test. That assertion is fatal because the loops below index into the
  // packs.
  const json& packs = catalogue_["packs"];
  ASSERT_GE(packs.size(), 10u);
  int daily = 0, premium = 0;
  for (size_t i = 0; i < packs.size(); ++i) {
    EXPECT_EQ(packs[i]["ID"], static_cast<int>(i));
    // Each comparison adds 0 or 1, so the sums are counts of packs.
    daily += packs[i]["PackType"] == "DailyReward";
    premium += packs[i]["PackType"] == "Premium";
  }
  EXPECT_GE(daily, 3);
  EXPECT_GE(premium, 1);
  // The first two are owned by everyone, so nothing may charge for them.
  for (int i = 0; i < 2; ++i)
    for (const char* price : {"CardFacePrice", "CardBackPrice", "BackgroundPrice"})
      EXPECT_EQ(packs[i][price], 0) << "pack " << i << " " << price;
}

struct Piece {
  std::string path;  // under cards/pack_{i}/, without extension
  int w, h;
};

TEST_F(GeneratedResources, EveryPackHasEveryPieceAtItsPathAndSize) {
  // These six pieces and the 52 faces added below make 58 pictures for each pack.
  std::vector<Piece> pieces = {{"background/bg", 1920, 1080},    {"background/bg_small", 384, 216},
                               {"background/ace", 252, 360},     {"background/reload", 252, 360},
                               {"background/frame", 252, 360},   {"back/back", 252, 360}};
  // Faces are numbered 0 to 12 within a suit, so a file name is the rank's index and not the
  // number printed on the card.
  for (const char* suit : {"Hearts", "Diamonds", "Spades", "Clubs"})
    for (int r = 0; r < 13; ++r) pieces.push_back({std::string("cards/") + suit + "/" + std::to_string(r), 252, 360});
  for (size_t i = 0; i < catalogue_["packs"].size(); ++i) {
    fs::path dir = Res() / "cards" / ("pack_" + std::to_string(i));
    // A missing picture shows up here as size {0, 0}, so existence needs no check of its own.
    for (const Piece& p : pieces)
      EXPECT_EQ(PngSize(dir / (p.path + ".png")), std::make_pair(p.w, p.h)) << dir / p.path;
    EXPECT_TRUE(fs::exists(dir / "back/animation/skeleton_SkeletonData.json"));
    // The sheets are for people: beside the resource folder, never in what the game loads.
    EXPECT_TRUE(fs::exists(BuildDir() / "contact-sheets" / ("pack_" + std::to_string(i) + ".png")));
  }
  EXPECT_FALSE(fs::exists(Res() / "contact"));
}

// Whole files go into sets, where equal contents collapse into one entry: ten packs with two
// identical backs give 9 instead of 10. One face, the back and the small background stand for each
// pack's style.
TEST_F(GeneratedResources, PacksDifferInFacesBacksAndTables) {
  std::set<std::string> faces, backs, tables;
  const size_t n = catalogue_["packs"].size();
  for (size_t i = 0; i < n; ++i) {
    fs::path dir = Res() / "cards" / ("pack_" + std::to_string(i));
    faces.insert(ReadAll(dir / "cards/Hearts/12.png"));
    backs.insert(ReadAll(dir / "back/back.png"));
    tables.insert(ReadAll(dir / "background/bg_small.png"));
  }
  EXPECT_EQ(faces.size(), n);
  EXPECT_EQ(backs.size(), n);
  EXPECT_EQ(tables.size(), n);
}

// These pictures have no fixed size here; a width above 0 only shows that the file exists and has
// a PNG header.
TEST_F(GeneratedResources, SharedPicturesExist) {
  for (const char* p : {"cards/icons/Hearts", "cards/icons/Diamonds", "cards/icons/Spades", "cards/icons/Clubs",
                        "cards/special/front_gold", "cards/special/front_hint", "cards/special/front_undo",
                        "cards/special/back", "ui/rewards/gold", "ui/rewards/hint", "ui/rewards/undo",
                        "ui/rewards/pack", "ui/shop/hidden", "ui/daily/gold", "ui/daily/hint", "ui/daily/undo"})
    EXPECT_GT(PngSize(Res() / (std::string(p) + ".png")).first, 0) << p;
}

// ---- animated backs ----

class AnimatedBack : public testing::TestWithParam<std::string> {};

TEST_P(AnimatedBack, LoadsInRlottieAndTheShimmerMoves) {
  fs::path file = Res() / GetParam();
  auto anim = rlottie::Animation::loadFromFile(file.string());
  ASSERT_TRUE(anim) << file;
  size_t w = 0, h = 0;
  anim->size(w, h);
  EXPECT_EQ(w, 252u);
  EXPECT_EQ(h, 360u);
  // With a single frame, the resting and the sweeping picture below would be the same one and the
  // comparison would mean nothing.
  ASSERT_GT(anim->totalFrame(), 1u);
  // Each call renders into a fresh buffer, so frames can be compared without one drawing over
  // another. The stride is in bytes, hence w * 4 for 32-bit pixels.
  auto render = [&](size_t frame) {
    std::vector<uint32_t> px(w * h);
    rlottie::Surface s(px.data(), w, h, w * 4);
    anim->renderSync(frame, s);
    return px;
  };
  // The last frame serves as the resting back and the one a quarter of the way in as the shimmer;
  // the animation must show its sweep at that point.
  auto rest = render(anim->totalFrame() - 1), sweep = render(anim->totalFrame() / 4);
  size_t opaque = 0, changed = 0;
  for (size_t i = 0; i < rest.size(); ++i) {
    // Alpha is the top byte of the pixel. Of the 252 * 360 = 90720 pixels, more than 81648 must be
    // nearly solid and more than 4536 must differ between the two frames.
    opaque += (rest[i] >> 24) >= 250;  // rlottie draws images at 253, not 255
    changed += rest[i] != sweep[i];
  }
  EXPECT_GT(opaque, w * h * 9 / 10) << "the embedded back picture is not drawn";
  EXPECT_GT(changed, w * h / 20) << "the shimmer does not show";
  // The loop starts and ends on the plain back so it repeats without a jump.
  EXPECT_EQ(render(0), rest);

  json doc = json::parse(ReadAll(file));
  // Lottie keeps the animation's name in "nm" and a marker's name in "cm". Neither changes what is
  // drawn, so the render checks above would miss a wrong one.
  EXPECT_EQ(doc["nm"], "animation");
  EXPECT_EQ(doc["markers"][0]["cm"], "default");
}

INSTANTIATE_TEST_SUITE_P(Cardgen, AnimatedBack,
                         testing::Values("cards/pack_0/back/animation/skeleton_SkeletonData.json",
                                         "cards/pack_9/back/animation/skeleton_SkeletonData.json",
                                         "cards/special/animation/skeleton_SkeletonData.json"),
                         [](const testing::TestParamInfo<std::string>& c) {
                           // The number is the place in the list and not the pack: pack_9 runs
                           // under the name Pack1. File paths can't serve as names because of
                           // their slashes and dots.
                           return c.index == 2 ? std::string("Special") : "Pack" + std::to_string(c.index);
                         });

// ---- sounds ----

struct Wav {
  // The zeros stay when ReadWav rejects a file, so the first check on the channel count already
  // fails.
  int channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> samples;
};

// Expects the plain 44-byte header, with the format chunk straight after "WAVE" and the sample
// data straight after that. It doesn't search for chunks, so a generator that adds one before the
// samples would break the fixed offsets.
Wav ReadWav(const fs::path& file) {
  std::string b = ReadAll(file);
  Wav w;
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0) return w;
  // WAV numbers are little-endian: the rate 44100 is stored as 44 AC 00 00, and 0x44 + 0xAC * 256
  // = 68 + 44032.
  auto u16 = [&b](size_t at) { return uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8); };
  auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
  w.channels = u16(22);
  w.rate = static_cast<int>(u32(24));
  w.bits = u16(34);
  // Takes the smaller of the announced and the actual length, so a header that promises too much
  // can't make the copy run past the end of the file.
  size_t bytes = std::min<size_t>(u32(40), b.size() - 44);
  w.samples.resize(bytes / 2);
  // Copies the bytes unchanged, which gives the right values on a little-endian machine because
  // WAV samples are stored that way.
  std::memcpy(w.samples.data(), b.data() + 44, w.samples.size() * 2);
  return w;
}

// Only sounds listed here are checked one by one, so a new one must be added. The list has to stay
// above the suite that reads it, as both are set up in file order at program start, and the
// entries double as test names.
const std::vector<std::string> kSounds = {"card_flip_0", "card_flip_1", "card_flip_2", "card_move_0", "card_move_1",
                               "card_move_2", "shake", "shuffle", "game_start", "win", "coin",
                               "leaderboard_scroll", "leaderboard_bump", "no_moves", "button_click",
                               "music_loop"};

class SoundFile : public testing::TestWithParam<std::string> {};

TEST_P(SoundFile, IsAudibleMono16BitWithoutClicksAtTheEdges) {
  Wav w = ReadWav(Res() / "sounds" / (GetParam() + ".wav"));
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.rate, 44100);
  EXPECT_EQ(w.bits, 16);
  // Fatal, because front() and back() below need samples to exist.
  ASSERT_GT(w.samples.size(), 1000u);
  int peak = 0;
  // Widening to int leaves room for the magnitude of -32768, which is 32768, so a sample at either
  // end of the range fails the clipping check.
  for (int16_t s : w.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 3000) << "too quiet";
  EXPECT_LT(peak, 32767) << "clipped";
  if (GetParam() == "music_loop") {
    // At 44100 samples a second, the 30-second minimum means at least 1323000 samples.
    double seconds = static_cast<double>(w.samples.size()) / w.rate;
    EXPECT_GE(seconds, 30);
    EXPECT_LE(seconds, 60);
    // Seamless: the jump from the last sample back to the first is no larger
    // than the steps inside the track.
    int maxStep = 0;
    for (size_t i = 1; i < w.samples.size(); ++i) maxStep = std::max(maxStep, std::abs(w.samples[i] - w.samples[i - 1]));
    EXPECT_LE(std::abs(w.samples.front() - w.samples.back()), maxStep);
  } else {
    // A sound that begins or ends far from zero makes the speaker jump, heard as a click; 200 is
    // under one percent of full scale.
    EXPECT_LT(std::abs(w.samples.front()), 200);
    EXPECT_LT(std::abs(w.samples.back()), 200);
  }
}

INSTANTIATE_TEST_SUITE_P(Cardgen, SoundFile, testing::ValuesIn(kSounds),
                         [](const testing::TestParamInfo<std::string>& c) { return c.param; });

// The limit also binds the music: 16-bit mono at 44100 Hz takes 88200 bytes a second, so a loop of
// about 47 seconds would fill the four megabytes alone, well before the 60 seconds allowed above.
TEST(CardgenSounds, AllTogetherStayUnderFourMegabytes) {
  uintmax_t total = 0;
  std::error_code ec;
  // The error code keeps a missing folder from throwing; the loop then runs zero times and the
  // assertion after it reports the reason.
  for (const auto& e : fs::directory_iterator(Res() / "sounds", ec)) total += e.file_size();
  ASSERT_FALSE(ec) << ec.message();
  EXPECT_GT(total, 0u);
  EXPECT_LT(total, 4u * 1024 * 1024);
}

// ---- application icons ----

namespace icons {

const int kSizes[] = {48, 64, 128, 192, 256, 512};

// Pixels lie row by row, four bytes each with alpha last: in a 48-pixel-wide icon, (1, 1) has its
// alpha at (48 + 1) * 4 + 3 = 199. There is no range check, so x and y must lie inside the
// picture.
uint8_t AlphaAt(const engine::PixelImage& im, int x, int y) {
  return im.rgba[(static_cast<size_t>(y) * im.width + x) * 4 + 3];
}

TEST(CardgenIcons, DrawsEverySizeOpaqueInsideWithRoundedCorners) {
  testsupport::TempDir dir;
  RunResult r = RunGenerator("--icons '" + dir.Path().string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::set<std::string> distinct;
  for (int n : kSizes) {
    // Adds the icon size to failure messages from this pass, which otherwise would not tell which
    // size went wrong.
    SCOPED_TRACE(n);
    fs::path file = dir / ("klondike-" + std::to_string(n) + ".png");
    auto im = engine::LoadImageFile(file);
    ASSERT_TRUE(im.has_value());
    ASSERT_EQ(im->width, n);
    ASSERT_EQ(im->height, n);
    // The felt fills the square up to its rounded corners: a menu shows no holes in it.
    for (auto [x, y] : {std::pair{n / 2, n / 2}, {n / 8, n / 2}, {n / 2, n / 8}, {n * 7 / 8, n * 7 / 8}})
      EXPECT_EQ(AlphaAt(*im, x, y), 255) << x << "," << y;
    // Two opposite corners must be fully transparent, which a plain square icon would fail.
    EXPECT_EQ(AlphaAt(*im, 0, 0), 0);
    EXPECT_EQ(AlphaAt(*im, n - 1, n - 1), 0);
    // The build ships the same pictures.
    EXPECT_EQ(ReadAll(BuildDir() / "icons" / file.filename()), ReadAll(file));
    distinct.insert(ReadAll(file));
  }
  EXPECT_EQ(distinct.size(), std::size(kSizes));
}

// Besides the separate exit code, this holds the generator to leaving no output folder behind when
// it can't open its fonts.
TEST(CardgenIcons, MissingFontsStopTheRunAndWriteNothing) {
  testsupport::TempDir dir;
  RunResult r = RunGenerator("--icons '" + (dir / "out").string() + "' --fonts '" + (dir / "none").string() + "'");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.output.find("cannot open font"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(dir / "out"));
}

}  // namespace icons

}  // namespace
