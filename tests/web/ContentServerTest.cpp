// The development content server serving the page beside the SDK's folder, over real
// HTTP on the loopback: a precompressed X.gz goes, as it is, to a client that takes gzip,
// with the type and length of what is sent; anything else gets the file itself; a
// revalidation gets 304; paths that climb out of the folder are refused.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& file, const std::string& bytes) {
  // Lets a name such as app/config.json create its folder. The stream is a temporary and closes at
  // the end of its statement, so the file is complete before its time is read or it is served.
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// The server as a child process on a port of its own choosing, stopped with the fixture.
class ContentServerTest : public ::testing::Test {
 protected:
  // Runs once for each suite built on this fixture, so the tests of a suite share one server and
  // one set of files, and none of them may change those files.
  static void SetUpTestSuite() {
    site_ = new testsupport::TempDir;
    root_ = new testsupport::TempDir;
    const fs::path site = site_->Path();
    Write(site / "index.html", "<!doctype html>page");
    Write(site / "game.js", std::string(4000, 'j'));
    // Not a real gzip stream, only its two leading bytes and a readable tag. The server has to
    // pass it on without unpacking it, and the tag shows which copy was sent.
    Write(site / "game.js.gz", "\x1f\x8bGZ-OF-JS");
    Write(site / "game.wasm", std::string(3000, 'w'));
    Write(site / "game.wasm.gz", "\x1f\x8bGZ-OF-WASM");
    Write(site / "more.data", std::string(5000, 'd'));  // pictures: no copy compresses
    Write(site / "old.js", "new text");
    Write(site / "old.js.gz", "\x1f\x8bSTALE");
    // Dated against old.js itself rather than the clock, so the copy is one hour older than its
    // source however fast the files were written.
    fs::last_write_time(site / "old.js.gz", fs::last_write_time(site / "old.js") - std::chrono::hours(1));
    // The same path exists in both folders with different text, so the answer shows which folder
    // is searched first.
    Write(root_->Path() / "app/config.json", "{\"sdk\":1}");
    Write(site / "app/config.json", "{\"page\":1}");

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const std::string tool = KLONDIKE_BINARY_DIR "/tools/contentserver/contentserver";
    pid_ = fork();
    if (pid_ == 0) {
      // The server's standard output goes into the pipe, where the parent reads the port that was
      // chosen for --port 0.
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      execl(tool.c_str(), tool.c_str(), "--root", root_->Path().c_str(), "--site", site.c_str(), "--port", "0",
            static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit ends the child without running the exit handlers or
      // flushing the buffers it copied from the test process.
      _exit(127);
    }
    // With the parent's write end closed, a child that dies early ends the stream and fgets
    // returns null instead of waiting for ever. Waiting for the start line also makes a sleep
    // unnecessary.
    close(out[1]);
    // "contentserver: serving ... on http://127.0.0.1:PORT/"
    FILE* lines = fdopen(out[0], "r");
    char line[1024] = {};
    ASSERT_NE(fgets(line, sizeof line, lines), nullptr) << "no start line from " << tool;
    const char* at = std::strstr(line, "127.0.0.1:");
    ASSERT_NE(at, nullptr) << line;
    port_ = std::atoi(at + 10);
    ASSERT_GT(port_, 0) << line;
  }
  static void TearDownTestSuite() {
    // pid_ is -1 before the fork and after a failed one, and kill(-1, ...) would signal every
    // process the user may signal. waitpid then makes sure that the server has ended before its
    // folders are let go.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    delete site_;
    delete root_;
  }

  static httplib::Result Get(const std::string& path, httplib::Headers headers = {}) {
    // A new client for each request, so no connection is carried over. The result is empty when
    // the request itself fails, so callers test it before reading a status.
    httplib::Client client("127.0.0.1", port_);
    client.set_decompress(false);  // the bytes as sent
    return client.Get(path.c_str(), headers);
  }
  // Reads from the site folder only; files of the SDK folder are compared with literal text
  // instead.
  static std::string Read(const std::string& name) {
    std::ifstream f(site_->Path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }

  static testsupport::TempDir* site_;
  static testsupport::TempDir* root_;
  static pid_t pid_;
  static int port_;
};
testsupport::TempDir* ContentServerTest::site_ = nullptr;
testsupport::TempDir* ContentServerTest::root_ = nullptr;
pid_t ContentServerTest::pid_ = -1;
int ContentServerTest::port_ = 0;

struct ServeCase {
  std::string name;
  std::string path;
  std::string acceptEncoding;  // none sent when empty
  std::string bodyFrom;        // the site's file whose bytes come back
  bool gzip;                   // sent with Content-Encoding: gzip
  std::string type;
};
void PrintTo(const ServeCase& c, std::ostream* os) { *os << c.name; }

class ContentServerServe : public ContentServerTest, public ::testing::WithParamInterface<ServeCase> {};

TEST_P(ContentServerServe, SendsTheRightBytesWithTheirEncodingTypeAndLength) {
  const ServeCase& c = GetParam();
  httplib::Headers headers;
  if (!c.acceptEncoding.empty()) headers.emplace("Accept-Encoding", c.acceptEncoding);
  auto res = Get(c.path, headers);
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, Read(c.bodyFrom));
  // A missing header reads as an empty string, so the plain cases also check that no encoding is
  // declared.
  EXPECT_EQ(res->get_header_value("Content-Encoding"), c.gzip ? "gzip" : "");
  EXPECT_EQ(res->get_header_value("Content-Type"), c.type);
  // The length is that of the bytes sent: 10 for game.js.gz, not the 4000 of game.js.
  EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(Read(c.bodyFrom).size()));
  EXPECT_EQ(res->get_header_value("Cross-Origin-Embedder-Policy"), "require-corp") << "the page's threads need it";
}

// The type follows the path asked for, even when the .gz copy is sent. A weight of 0.5 still
// accepts gzip, while a weight of 0 refuses it.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentServerServe,
    ::testing::Values(
        ServeCase{"ScriptToABrowser", "/game.js", "gzip, deflate, br", "game.js.gz", true, "text/javascript"},
        ServeCase{"WasmToABrowser", "/game.wasm", "br, gzip", "game.wasm.gz", true, "application/wasm"},
        ServeCase{"GzipWithAWeight", "/game.js", "deflate, gzip;q=0.5", "game.js.gz", true, "text/javascript"},
        ServeCase{"NoAcceptEncoding", "/game.js", "", "game.js", false, "text/javascript"},
        ServeCase{"GzipRefusedByWeightZero", "/game.js", "gzip;q=0, br", "game.js", false, "text/javascript"},
        ServeCase{"OnlyOtherEncodings", "/game.wasm", "br, deflate", "game.wasm", false, "application/wasm"},
        ServeCase{"NoCompressedCopy", "/more.data", "gzip", "more.data", false, "application/octet-stream"},
        ServeCase{"StaleCopyIsNotSent", "/old.js", "gzip", "old.js", false, "text/javascript"},
        ServeCase{"TheFolderIsItsPage", "/", "gzip", "index.html", false, "text/html"}),
    [](const ::testing::TestParamInfo<ServeCase>& p) { return p.param.name; });

TEST_F(ContentServerTest, ARevalidationOfAnUnchangedFileGetsNotModifiedAndAnOlderCopyTheFile) {
  auto first = Get("/game.js", {{"Accept-Encoding", "gzip"}});
  ASSERT_TRUE(first);
  const std::string date = first->get_header_value("Last-Modified");
  ASSERT_FALSE(date.empty());
  // Sends the server's own date back unchanged, so the file counts as not modified since then.
  auto again = Get("/game.js", {{"Accept-Encoding", "gzip"}, {"If-Modified-Since", date}});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 304);
  EXPECT_TRUE(again->body.empty());
  auto older = Get("/game.js", {{"If-Modified-Since", "Mon, 01 Jan 2001 00:00:00 GMT"}});
  ASSERT_TRUE(older);
  EXPECT_EQ(older->status, 200);
  EXPECT_EQ(older->body, Read("game.js"));
  // A date that cannot be read is no ground for a 304; the request is answered like one without
  // the header.
  auto garbled = Get("/game.js", {{"If-Modified-Since", "yesterday"}});
  ASSERT_TRUE(garbled);
  EXPECT_EQ(garbled->status, 200);
}

TEST_F(ContentServerTest, TheSdkFolderComesFirstAndMissingOrClimbingPathsAreRefused) {
  auto sdk = Get("/app/config.json");
  ASSERT_TRUE(sdk);
  EXPECT_EQ(sdk->body, "{\"sdk\":1}");
  // /app/ exists but has no index.html to stand for it, and %2e%2e is ".." in escaped form. Either
  // refusal status will do.
  for (const char* path : {"/nothing.js", "/app/", "/../index.html", "/%2e%2e/index.html", "/a/../../x"}) {
    auto res = Get(path, {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(res) << path;
    EXPECT_TRUE(res->status == 400 || res->status == 404) << path << ": " << res->status;
  }
}

}  // namespace
