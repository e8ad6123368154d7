#pragma once
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "engine/net/HttpClient.h"

namespace sdktest {

// cpp-httplib server on 127.0.0.1 with an ephemeral port, running on its own thread.
// Routes every test uses:
//   /good/config.json, /bad/config.json (JSON that does not parse as a configuration),
//   /notjson/config.json, /empty/config.json, /missing (404), /error (500), /slow (2 s),
// plus the fixed bodies a test passes in `extra` (path -> body).
class LoopbackServer {
 public:
  explicit LoopbackServer(std::string goodDocument = {}, std::map<std::string, std::string> extra = {})
      : good_(std::move(goodDocument)), extra_(std::move(extra)) {
    for (const auto& [path, body] : extra_) {
      server_.Get(path, [&body = body](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/json");
      });
    }
    server_.Get("/good/config.json", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(good_, "application/json");
    });
    server_.Get("/bad/config.json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"app_id":"x","config_ts":"oops"})", "application/json");
    });
    server_.Get("/notjson/config.json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>not json</html>", "text/html");
    });
    server_.Get("/empty/config.json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("", "application/json");
    });
    server_.Get("/error", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      for (int i = 0; i < 40 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      res.set_content("late", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    stopping_ = true;
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string Url(const std::string& path) const { return Base() + path; }
  httplib::Server& Server() { return server_; }

 private:
  httplib::Server server_;
  std::string good_;
  std::map<std::string, std::string> extra_;
  int port_ = 0;
  std::thread thread_;
  volatile bool stopping_ = false;
};

// A loopback port with nothing listening: bound once to learn a free port, then closed.
inline std::string RefusedUrl() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  int port = ntohs(addr.sin_port);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(port) + "/config.json";
}

// Polls until no transfer is pending or the limit passes.
template <class Client>
inline void PollUntilIdle(Client& client, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (client.PendingCount() > 0 && std::chrono::steady_clock::now() < end) client.Poll(10);
  client.Poll(0);
}

}  // namespace sdktest
