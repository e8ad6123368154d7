// The browser's copy of the resource folder: an opaque picture becomes a JPEG that the
// loader finds in place of the PNG, a picture with transparency and every other file are
// copied as they are, a stale PNG does not shadow its JPEG, and bad arguments are refused.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Both paths hang off the build folder, so the tool and the resources must already be there when
// these tests run.
fs::path Tool() { return fs::path(KLONDIKE_BINARY_DIR) / "tools" / "respack" / "respack"; }
fs::path Res() { return fs::path(KLONDIKE_BINARY_DIR) / "res"; }

// Runs the tool through the shell and returns its exit code, or -1 when it could not be started or
// did not exit normally. The text of args goes into the command as it is, so callers put their own
// quotes around paths.
int RunTool(const std::string& args, std::string* output = nullptr) {
  std::string cmd = "'" + Tool().string() + "' " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 512> buf{};
  std::string out;
  while (p && fgets(buf.data(), buf.size(), p)) out += buf.data();
  // pclose waits for the tool and gives a wait status, not the exit code, which is why the macros
  // below have to unpack it.
  int status = p ? pclose(p) : -1;
  if (output) *output = out;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as an empty string, so the size check on the JPEG also fails
// when no JPEG was written.
std::string ReadAll(const fs::path& file) {
  std::ifstream f(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class RespackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folders; the
    // removal clears what an earlier process with the same id left.
    root_ = fs::temp_directory_path() / ("klondike-respack-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    in_ = root_ / "in";
    // Only named here, not created: the tool has to cope with an output folder that does not
    // exist.
    out_ = root_ / "out";
    fs::create_directories(in_ / "background");
    // A table (opaque) and a card face (rounded, transparent corners) as the generator drew them.
    fs::copy_file(Res() / "cards" / "pack_0" / "background" / "bg.png", in_ / "background" / "bg.png");
    // This one lies at the top of the input and the table in a subfolder, so both levels are
    // walked.
    fs::copy_file(Res() / "cards" / "pack_0" / "cards" / "Hearts" / "0.png", in_ / "face.png");
    std::ofstream(in_ / "catalogue.json") << "{\"packs\": []}\n";
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
  fs::path in_, out_;
};

TEST_F(RespackTest, OpaquePicturesBecomeJpegAndTheRestIsCopied) {
  std::string log;
  ASSERT_EQ(RunTool("'" + in_.string() + "' '" + out_.string() + "'", &log), 0) << log;
  const std::string jpg = ReadAll(out_ / "background" / "bg.jpg");
  ASSERT_GE(jpg.size(), 3u);
  EXPECT_EQ(jpg.substr(0, 3), std::string("\xFF\xD8\xFF")) << "not a JPEG";
  EXPECT_LT(jpg.size(), fs::file_size(in_ / "background" / "bg.png") / 2) << "the JPEG saves little";
  EXPECT_FALSE(fs::exists(out_ / "background" / "bg.png")) << "the loader would take the PNG first";
  EXPECT_EQ(ReadAll(out_ / "face.png"), ReadAll(in_ / "face.png")) << "transparency would be lost as JPEG";
  EXPECT_FALSE(fs::exists(out_ / "face.jpg"));
  EXPECT_EQ(ReadAll(out_ / "catalogue.json"), ReadAll(in_ / "catalogue.json"));
}

TEST_F(RespackTest, APngLeftFromAnEarlierCopyIsRemoved) {
  fs::create_directories(out_ / "background");
  // Sits at the very path where a plain copy would put the input's PNG, next to the JPEG of this
  // run.
  std::ofstream(out_ / "background" / "bg.png") << "stale";
  ASSERT_EQ(RunTool("'" + in_.string() + "' '" + out_.string() + "'"), 0);
  EXPECT_FALSE(fs::exists(out_ / "background" / "bg.png"));
  EXPECT_TRUE(fs::exists(out_ / "background" / "bg.jpg"));
}

struct BadArgs {
  const char* name;
  const char* args;  // after IN OUT; "-" alone means no OUT at all
  int exitCode;
};
void PrintTo(const BadArgs& b, std::ostream* os) { *os << b.name; }

// The fixture already derives from Test, so the parameter comes in through WithParamInterface.
class RespackArgsTest : public RespackTest, public ::testing::WithParamInterface<BadArgs> {};

TEST_P(RespackArgsTest, IsRefusedAndWritesNothing) {
  const BadArgs& b = GetParam();
  // For "--quality 0" this builds 'in' 'out' --quality 0; for "-" it builds 'in' alone.
  std::string args = std::string(b.args) == "-" ? "'" + in_.string() + "'"
                                                  : "'" + in_.string() + "' '" + out_.string() + "' " + b.args;
  std::string log;
  EXPECT_EQ(RunTool(args, &log), b.exitCode) << log;
  EXPECT_FALSE(log.empty()) << "a refusal says why";
  EXPECT_FALSE(fs::exists(out_ / "background" / "bg.jpg"));
}

// Bad arguments end with exit code 2, while an input folder that is missing ends with 1, so a
// caller can tell them apart.
INSTANTIATE_TEST_SUITE_P(All, RespackArgsTest,
                         ::testing::Values(BadArgs{"NoOutputFolder", "-", 2}, BadArgs{"QualityZero", "--quality 0", 2},
                                           BadArgs{"QualityOver100", "--quality 101", 2},
                                           BadArgs{"UnknownOption", "--fast", 2}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RespackTest, AMissingInputFolderFails) {
  std::string log;
  EXPECT_EQ(RunTool("'" + (root_ / "nowhere").string() + "' '" + out_.string() + "'", &log), 1);
  EXPECT_NE(log.find("not a folder"), std::string::npos) << log;
}

}  // namespace
