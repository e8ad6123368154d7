/*
 * Checks the content cache at two levels: ContentCacheFormat, which turns a list of assets into
 * bytes and back, and LocalContent, which keeps that list and stores it in a file. The format
 * tests write and read back samples, build files by hand, and feed in cut, damaged and random
 * buffers; a read that is not Ok must return no assets. The file tests follow an asset from
 * saving, through the temporary file, to loading by a second cache. They also cover files that
 * cannot be read, writes that fail, and lookups and updates by id.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "sdk/content/ContentCacheFormat.h"
#include "sdk/content/LocalContent.h"
#include "tests/sdk/support/ContentFixtures.h"
#include "tests/support/TestEnvironment.h"

namespace {

using velmor::ContentAsset;
using velmor::ContentCacheFormat;
using velmor::ContentType;
using Status = ContentCacheFormat::Status;

// Three assets chosen for their edges: an image whose bytes contain a zero, a video without bytes
// and with numbers at the ends of their ranges, and an asset whose bytes are present but empty.
// The explicit length 6 is needed because a plain string literal would end at the embedded zero.
std::vector<ContentAsset> Sample() {
  auto image = sdktest::Asset(sdktest::Entry("crosspromostatic_a", ContentType::Image, "promo/a.png", 7, 9),
                              std::string("\x89PNG\0\xff", 6));
  auto video = sdktest::Asset(sdktest::Entry("crosspromo_a", ContentType::Video, "promo/a.mp4", -1,
                                             INT64_MAX, "", INT32_MIN, INT64_MIN));
  auto empty = sdktest::Asset(sdktest::Entry("", ContentType::Unknown, "", 0, 0, "", 0), std::string());
  return {image, video, empty};
}

// Little-endian pieces for hand-made files.
struct Bytes {
  std::string s;
  // Appends without a length, for the magic and for payloads that are shorter than their stated
  // size. Returning the object lets the calls be chained.
  Bytes& Raw(std::string_view v) { s.append(v); return *this; }
  template <class T>
  Bytes& Int(T v) {
    // Sends out the lowest byte first whatever the byte order of the machine: the 16-bit value 4
    // becomes 04 00. Widening a negative number extends its sign, so -1 as 32 bits gives four ff
    // bytes.
    for (std::size_t i = 0; i < sizeof(T); ++i) s.push_back(static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xff));
    return *this;
  }
  // A string is a 4-byte length followed by its characters, without a closing zero: "Id" takes 6
  // bytes, 02 00 00 00 and then the two letters.
  Bytes& Str(std::string_view v) { return Int<std::uint32_t>(static_cast<std::uint32_t>(v.size())).Raw(v); }
  // The order is magic, 2-byte version, root type name, 4-byte asset count. The defaults describe
  // a good file, so a test names only the part it wants to be wrong.
  Bytes& Header(std::uint32_t count, std::string_view root = "List<ContentAsset>", std::uint16_t version = 1) {
    return Raw("VLMD").Int(version).Str(root).Int(count);
  }
};

TEST(ContentCacheFormat, RoundTripKeepsEveryFieldAndAbsentBytes) {
  auto assets = Sample();
  auto read = ContentCacheFormat::Read(ContentCacheFormat::Write(assets));
  ASSERT_EQ(read.status, Status::Ok) << read.message;
  EXPECT_EQ(read.assets, assets);
  // Absent and empty bytes are stored differently, so both are checked apart from the comparison
  // of the whole list.
  EXPECT_FALSE(read.assets[1].Bytes.has_value()) << "a video has no bytes, not empty bytes";
  ASSERT_TRUE(read.assets[2].Bytes.has_value());
  EXPECT_TRUE(read.assets[2].Bytes->empty());

  auto none = ContentCacheFormat::Read(ContentCacheFormat::Write({}));
  EXPECT_EQ(none.status, Status::Ok);
  EXPECT_TRUE(none.assets.empty());
}

TEST(ContentCacheFormat, UnknownFieldsAreSkippedAndMissingOnesDefault) {
  // One record with four fields, each made of a name, a tag byte and a value; the string and the
  // byte value also carry a presence flag before their length. "Later" and "Notes" are names the
  // reader does not know, so it has to use the tag to find where the value ends. ShowLimit stands
  // last on purpose: it reads as 5 only if both unknown values were skipped by exactly their size.
  auto file = Bytes()
                  .Header(1)
                  .Str("ContentAsset")
                  .Int<std::uint16_t>(4)
                  .Str("Later")
                  .Int<std::uint8_t>(4)
                  .Int<std::int64_t>(99)
                  .Str("Id")
                  .Int<std::uint8_t>(1)
                  .Int<std::uint8_t>(1)
                  .Str("x")
                  .Str("Notes")
                  .Int<std::uint8_t>(2)
                  .Int<std::uint8_t>(1)
                  .Str("abc")
                  .Str("ShowLimit")
                  .Int<std::uint8_t>(3)
                  .Int<std::int32_t>(5)
                  .s;
  auto read = ContentCacheFormat::Read(file);
  ASSERT_EQ(read.status, Status::Ok) << read.message;
  ASSERT_EQ(read.assets.size(), 1u);
  EXPECT_EQ(read.assets[0].Id, "x");
  EXPECT_EQ(read.assets[0].ShowLimit, 5);
  // Fields the record does not mention keep their defaults, which is how a file with fewer fields
  // stays readable.
  EXPECT_EQ(read.assets[0].Type, ContentType::Unknown);
  EXPECT_FALSE(read.assets[0].Bytes.has_value());
}

// A file that must be refused, with the status and a piece of the reason. Checking the reason
// shows that it was refused for the fault the row is about and not for an earlier one.
struct BadFile {
  const char* name;
  std::string bytes;
  Status status;
  const char* message;  // a fragment of the reason
};
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class ContentCacheBadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(ContentCacheBadFiles, RefusedWithAReasonAndNoAssets) {
  const auto& c = GetParam();
  auto read = ContentCacheFormat::Read(c.bytes);
  EXPECT_EQ(read.status, c.status);
  EXPECT_TRUE(read.assets.empty());
  EXPECT_NE(read.message.find(c.message), std::string::npos) << read.message;
}

std::string Valid() { return ContentCacheFormat::Write(Sample()); }

// The huge counts and lengths claim far more than the file holds, such as 2147483647 bytes where
// three follow, and must be refused instead of being believed. UnknownTag has eight zero bytes
// after the tag, so that the reader complains about tag 9 and not about the end of the data. A
// different root type has a status of its own, because such a file can be well formed and merely
// hold something else.
INSTANTIATE_TEST_SUITE_P(
    Hostile, ContentCacheBadFiles,
    ::testing::Values(
        BadFile{"Empty", "", Status::Failed, "bad magic"},
        BadFile{"ForeignMagic", "PK\x03\x04 a zip file", Status::Failed, "bad magic"},
        BadFile{"OtherVersion", Bytes().Header(0, "List<ContentAsset>", 2).s, Status::Failed, "version 2"},
        BadFile{"ForeignRoot", Bytes().Header(0, "Dictionary<String,Int32>").s, Status::ForeignRoot, "Dictionary"},
        BadFile{"HugeCount", Bytes().Header(0xFFFFFFFFu).s, Status::Failed, "asset count"},
        BadFile{"HugeRootLength", Bytes().Raw("VLMD").Int<std::uint16_t>(1).Int<std::uint32_t>(0xFFFFFFF0u).s,
                Status::Failed, "runs past the end"},
        BadFile{"HugeFieldCount", Bytes().Header(1).Str("ContentAsset").Int<std::uint16_t>(0xFFFF).s, Status::Failed,
                "field count"},
        BadFile{"HugeBytesLength",
                Bytes().Header(1).Str("ContentAsset").Int<std::uint16_t>(1).Str("Bytes").Int<std::uint8_t>(2)
                    .Int<std::uint8_t>(1).Int<std::uint32_t>(0x7FFFFFFF).Raw("abc").s,
                Status::Failed, "runs past the end"},
        BadFile{"OtherRecord", Bytes().Header(1).Str("UnityEngine.Texture2D").Int<std::uint16_t>(0).s, Status::Failed,
                "not a ContentAsset"},
        BadFile{"UnknownTag", Bytes().Header(1).Str("ContentAsset").Int<std::uint16_t>(1).Str("Id").Int<std::uint8_t>(9).s
                                  + std::string(8, '\0'),
                Status::Failed, "tag 9"},
        BadFile{"KnownFieldWrongTag",
                Bytes().Header(1).Str("ContentAsset").Int<std::uint16_t>(1).Str("Bytes").Int<std::uint8_t>(3)
                    .Int<std::int32_t>(1).s,
                Status::Failed, "field Bytes has tag 3"},
        BadFile{"BadPresenceFlag",
                Bytes().Header(1).Str("ContentAsset").Int<std::uint16_t>(1).Str("Id").Int<std::uint8_t>(1)
                    .Int<std::uint8_t>(7).Str("x").s,
                Status::Failed, "presence"},
        BadFile{"TrailingBytes", Valid() + "zz", Status::Failed, "2 bytes after"},
        BadFile{"CutInsideBytes", Valid().substr(0, 60), Status::Failed, "at byte"}));

TEST(ContentCacheFormat, EveryTruncationOfAValidFileFails) {
  const std::string valid = Valid();
  // Starts at the empty prefix and stops one byte short of the whole file. The asset count stands
  // in the header, so a file cut between two records is still noticed as incomplete.
  for (std::size_t n = 0; n < valid.size(); ++n) {
    auto read = ContentCacheFormat::Read(std::string_view(valid).substr(0, n));
    ASSERT_EQ(read.status, Status::Failed) << "prefix of " << n << " bytes";
    ASSERT_TRUE(read.assets.empty());
  }
}

// Random buffers and random damage to a valid file from a fixed seed: the reader must
// end without touching memory it was not given (the sanitizer build checks this).
TEST(ContentCacheFormat, RandomAndDamagedBuffersNeverCrash) {
  engine::SeededRandom random(20261225);
  const std::string valid = Valid();
  int accepted = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string buffer;
    // Odd rounds damage a valid file, even rounds use pure noise. Every second noise buffer gets a
    // correct magic and version, because without them nearly all would be turned away at the first
    // bytes and the later checks would go untried.
    if (i % 2 == 0) {
      buffer.resize(static_cast<std::size_t>(random.Range(0, 300)));
      for (auto& b : buffer) b = static_cast<char>(random.NextU32());
      // The size check keeps the replacement within the buffer, and the length 6 keeps the zero
      // byte that ends the version.
      if (i % 4 == 0 && buffer.size() >= 6) buffer.replace(0, 6, std::string("VLMD\x01\x00", 6));
    } else {
      buffer = valid;
      for (int flips = random.Range(1, 6); flips > 0; --flips)
        buffer[static_cast<std::size_t>(random.Range(0, static_cast<int>(buffer.size())))] = static_cast<char>(random.NextU32());
    }
    auto read = ContentCacheFormat::Read(buffer);
    if (read.status != Status::Ok) EXPECT_TRUE(read.assets.empty());
    else ++accepted;
    // An accepted asset cannot carry more id and payload than the input had, so a misread length
    // would show here. After a refusal the list is empty and the loop does nothing.
    for (const auto& a : read.assets) EXPECT_LE(a.Id.size() + (a.Bytes ? a.Bytes->size() : 0), buffer.size());
  }
  // Flips inside payloads (ids, bytes, numbers) leave a readable file.
  EXPECT_GT(accepted, 0);
}

// The fuzzing seeds stay what their names say as the format moves on.
TEST(ContentCacheFormat, SeedCorpusHoldsAValidAndATruncatedFile) {
  const auto corpus = testsupport::SourceDir() / "fuzz" / "corpus" / "content_cache_fuzz";
  // A missing file is read as an empty one, which the format refuses, so the assertion below stops
  // the test with a reason.
  auto valid = ContentCacheFormat::Read(engine::ReadFileText(corpus / "valid.dat").value_or(""));
  ASSERT_EQ(valid.status, Status::Ok) << valid.message;
  EXPECT_EQ(valid.assets.size(), 2u);
  EXPECT_EQ(ContentCacheFormat::Read(engine::ReadFileText(corpus / "truncated.dat").value_or("")).status, Status::Failed);
}

// --- the cache file ---

struct LoadCase {
  const char* name;
  std::string bytes;   // written as the cache file; "-" for no file
  const char* error;   // the error line's beginning, or "" for none
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LocalContentLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LocalContentLoad, UnreadableFilesGiveAnEmptyCacheAndTheirLine) {
  const auto& c = GetParam();
  testsupport::TempDir dir;
  auto file = dir / "VelmorData.dat";
  if (c.bytes != "-") sdktest::WriteBytes(file, c.bytes);
  // The constructor does the loading, so the capture has to be in place before the cache is made.
  engine::LogCapture log;
  velmor::LocalContent cache(file);
  EXPECT_TRUE(cache.Assets().empty());
  // A missing file is the normal state before the first save and logs no error. Each unreadable
  // file logs its line exactly once.
  if (*c.error) EXPECT_EQ(log.Count(c.error), 1) << log.Dump();
  else EXPECT_FALSE(log.Contains("Couldn't")) << log.Dump();
  EXPECT_FALSE(log.Contains("Loaded "));
  // The next save replaces what could not be read.
  cache.UpdateAssetsExistance(nullptr);
  // Holds for the missing file too: the save creates it. An unreadable cache is thus lost after
  // the next save, and is not kept or merged.
  EXPECT_EQ(ContentCacheFormat::Read(*engine::ReadFileText(file)).status, Status::Ok);
}

// The foreign file gets a different line from the damaged ones, following the separate ForeignRoot
// status of the format.
INSTANTIATE_TEST_SUITE_P(
    Files, LocalContentLoad,
    ::testing::Values(LoadCase{"NoFile", "-", ""},
                      LoadCase{"EmptyFile", "", "Couldn't deserialize local content: "},
                      LoadCase{"Corrupt", "VLMD\x01\x00garbage", "Couldn't deserialize local content: "},
                      LoadCase{"Truncated", Valid().substr(0, Valid().size() - 3), "Couldn't deserialize local content: "},
                      LoadCase{"Foreign", Bytes().Header(0, "Dictionary<String,Int32>").s, "Couldn't load assets from "}));

TEST(LocalContent, LoadLogsEachAssetAndSavesThroughATemporaryFile) {
  testsupport::TempDir dir;
  auto file = dir / "VelmorData.dat";
  {
    // The inner block ends the first cache before the second one opens the file, so what the
    // second sees can only come from disk.
    velmor::LocalContent cache(file);
    for (auto& a : Sample()) cache.SaveAsset(a);
    // Saving writes to the temporary name and then renames it onto the real one, so nothing may be
    // left under the temporary name afterwards.
    EXPECT_FALSE(std::filesystem::exists(dir / "VelmorData.dat.tmp"));
  }
  // Begins after the saves, so that only lines from the second cache's load are captured.
  engine::LogCapture log;
  velmor::LocalContent again(file);
  // Compares the whole list, so the order of saving must survive as well as the fields.
  EXPECT_EQ(again.Assets(), Sample());
  EXPECT_TRUE(log.Contains("Loaded 3 assets from " + file.string())) << log.Dump();
  for (const char* line : {"Asset id: crosspromostatic_a", "Asset type: Image", "Asset file path: promo/a.png",
                           "Asset bytes count: 6", "Asset timestamp: 7", "Asset target url: http://127.0.0.1/target",
                           "Asset show limit: 3", "Asset type: Video", "Asset bytes count: 0"})
    EXPECT_TRUE(log.Contains(line)) << line;
}

TEST(LocalContent, AFailedWriteIsLoggedAndTheListKept) {
  testsupport::TempDir dir;
  // A regular file stands where the cache expects its folder, so the write fails whatever rights
  // the user running the test has.
  sdktest::WriteBytes(dir / "blocker", "a file where a folder should be");
  velmor::LocalContent cache(dir / "blocker" / "VelmorData.dat");
  engine::LogCapture log;
  cache.SaveAsset(Sample()[0]);
  EXPECT_EQ(log.Count("Couldn't save local content to "), 1) << log.Dump();
  // The asset stays usable in memory even though it never reached the disk.
  ASSERT_EQ(cache.Assets().size(), 1u);
  ContentAsset got;
  EXPECT_TRUE(cache.GetAsset("crosspromostatic_a", got));
  EXPECT_EQ(got, Sample()[0]);
}

TEST(LocalContent, RenameOntoAFolderFailsAndLeavesNoTemporaryFile) {
  testsupport::TempDir dir;
  // A folder with something in it holds the cache file's name. Writing the temporary file works,
  // and it is the rename onto the folder that fails, the step this test is after.
  std::filesystem::create_directories(dir / "VelmorData.dat" / "inside");
  velmor::LocalContent cache(dir / "VelmorData.dat");
  engine::LogCapture log;
  EXPECT_FALSE(cache.Save());
  EXPECT_TRUE(log.Contains("Couldn't save local content to ")) << log.Dump();
  // The failed save has to clean up after itself, as no rename took the temporary file away.
  EXPECT_FALSE(std::filesystem::exists(dir / "VelmorData.dat.tmp"));
}

TEST(LocalContent, LookupsAndMetadataUpdates) {
  velmor::LocalContent cache({});
  auto entry = sdktest::Entry("a", ContentType::Image, "a.png", 1, 1, "http://x/1", 3);
  cache.SaveAsset(sdktest::Asset(entry, "bytes"));
  engine::LogCapture log;
  ContentAsset got;
  EXPECT_FALSE(cache.GetAsset("b", got));
  EXPECT_EQ(log.Count("Couldn't find an asset: b"), 1);
  // A failed lookup leaves the caller's asset as it was.
  EXPECT_EQ(got, ContentAsset{});

  auto newer = sdktest::Entry("a", ContentType::Gif, "b.gif", 2, 5, "http://x/2", 9, 77);
  cache.UpdateAssetMetadata(newer);
  ASSERT_TRUE(cache.GetAsset("a", got));
  // The update takes over all that the newer entry carries, including type and path, but keeps the
  // stored bytes. Fetching new bytes is a separate matter for the caller.
  EXPECT_EQ(got, sdktest::Asset(newer, "bytes"));
  // An update for an unknown id adds nothing; only SaveAsset brings new assets into the list here.
  cache.UpdateAssetMetadata(sdktest::Entry("zzz", ContentType::Image, "", 1, 1));
  EXPECT_EQ(cache.Assets().size(), 1u);
}

}  // namespace
