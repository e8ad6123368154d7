/*
 * Runs the curl-backed HTTP client against a loopback server and checks what its completions
 * receive. Get only queues a request and returns an id. The completion runs later, while
 * PollUntilIdle drives the client on the test's own thread of control, so results are read after
 * that call. A table covers good replies, HTTP errors and requests that get no reply. Single tests
 * cover cancelling, starting a request from a completion, and a reply that is too large.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/net/HttpClient.h"
#include "tests/sdk/support/LoopbackServer.h"

namespace {

using engine::CurlHttpClient;
using engine::HttpResponse;

struct HttpCase {
  const char* name;
  // A function rather than a string, because the server's address exists only once the test body
  // has built the server.
  std::string (*url)(const sdktest::LoopbackServer&);
  bool ok;
  // 0 when no HTTP reply arrived: refused, timed out or a scheme that is not accepted.
  long status;
  const char* body;
};
void PrintTo(const HttpCase& c, std::ostream* os) { *os << c.name; }

class HttpClientCases : public ::testing::TestWithParam<HttpCase> {};

TEST_P(HttpClientCases, ReportsOutcome) {
  sdktest::LoopbackServer server("{\"k\":\"v\"}");
  // Short, so that the /slow row ends by timeout; the other server rows must answer within it too.
  CurlHttpClient client(std::chrono::milliseconds(300));
  std::vector<HttpResponse> got;
  client.Get(GetParam().url(server), [&](const HttpResponse& r) { got.push_back(r); });
  ASSERT_TRUE(got.empty()) << "completion must never run inside Get";
  sdktest::PollUntilIdle(client);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Ok, GetParam().ok);
  EXPECT_EQ(got[0].Status, GetParam().status);
  EXPECT_EQ(got[0].Body, GetParam().body);
  // Error text is expected exactly when Ok is false, so a 404 carries one although the exchange
  // itself worked.
  EXPECT_EQ(got[0].Error.empty(), GetParam().ok);
}

INSTANTIATE_TEST_SUITE_P(
    Loopback, HttpClientCases,
    ::testing::Values(
        HttpCase{"Ok", [](const sdktest::LoopbackServer& s) { return s.Url("/good/config.json"); }, true, 200, "{\"k\":\"v\"}"},
        HttpCase{"EmptyBody", [](const sdktest::LoopbackServer& s) { return s.Url("/empty/config.json"); }, true, 200, ""},
        HttpCase{"NotFound", [](const sdktest::LoopbackServer& s) { return s.Url("/missing"); }, false, 404, ""},
        HttpCase{"ServerError", [](const sdktest::LoopbackServer& s) { return s.Url("/error"); }, false, 500, ""},
        HttpCase{"Refused", [](const sdktest::LoopbackServer&) { return sdktest::RefusedUrl(); }, false, 0, ""},
        HttpCase{"SlowerThanTimeout", [](const sdktest::LoopbackServer& s) { return s.Url("/slow"); }, false, 0, ""},
        HttpCase{"UnsupportedScheme", [](const sdktest::LoopbackServer&) { return std::string("file:///etc/passwd"); }, false, 0, ""}),
    [](const ::testing::TestParamInfo<HttpCase>& p) { return std::string(p.param.name); });

TEST(HttpClient, CancelledRequestNeverCompletes) {
  sdktest::LoopbackServer server("x");
  CurlHttpClient client;
  int calls = 0;
  auto id = client.Get(server.Url("/good/config.json"), [&](const HttpResponse&) { ++calls; });
  // The different weights tell the outcomes apart: 10 means only the cancelled request stayed
  // silent, 11 that both completed, 1 that the wrong one was dropped.
  client.Get(server.Url("/good/config.json"), [&](const HttpResponse&) { calls += 10; });
  client.Cancel(id);
  sdktest::PollUntilIdle(client);
  EXPECT_EQ(calls, 10);
}

TEST(HttpClient, RequestStartedFromCompletionRunsOnALaterPoll) {
  sdktest::LoopbackServer server("x");
  CurlHttpClient client;
  std::vector<std::string> order;
  client.Get(server.Url("/good/config.json"), [&](const HttpResponse&) {
    order.push_back("first");
    // Get is called while the client is still delivering a completion; "second-failed" before
    // "first-returned" would mean the inner completion ran nested.
    client.Get(server.Url("/missing"), [&](const HttpResponse& r) { order.push_back(r.Ok ? "ok" : "second-failed"); });
    order.push_back("first-returned");
  });
  sdktest::PollUntilIdle(client);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "first-returned", "second-failed"}));
}

}  // namespace

namespace {

TEST(HttpClient, OversizedReplyIsRefused) {
  sdktest::LoopbackServer server;
  server.Server().Get("/huge", [](const httplib::Request&, httplib::Response& res) {
    // One byte more than 32 MiB (33,554,432 + 1), so the reply is refused and none of the partial
    // body is handed over.
    res.set_content(std::string((32u << 20) + 1, 'x'), "application/octet-stream");
  });
  engine::CurlHttpClient client;
  std::vector<engine::HttpResponse> got;
  client.Get(server.Url("/huge"), [&](const engine::HttpResponse& r) { got.push_back(r); });
  sdktest::PollUntilIdle(client);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(got[0].Ok);
  EXPECT_TRUE(got[0].Body.empty());
}

}  // namespace
