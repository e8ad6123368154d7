#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct HttpResponse {
  bool Ok = false;          // transfer completed and the status was below 400
  long Status = 0;          // 0 when no reply arrived
  std::string Body;
  std::string Error;        // the client's error text when !Ok
};

using HttpRequestId = std::uint64_t;

// Asynchronous GET. Completions are delivered only from Poll(), on the caller's
// thread, never from inside Get().
class IHttpClient {
 public:
  using Completion = std::function<void(const HttpResponse&)>;
  virtual ~IHttpClient() = default;
  virtual HttpRequestId Get(const std::string& url, Completion done) = 0;
  // The completion of a cancelled request never runs.
  virtual void Cancel(HttpRequestId id) = 0;
  // Advances transfers and delivers finished ones. waitMs > 0 lets tests block
  // briefly for socket activity; the frame loop passes 0.
  virtual void Poll(int waitMs = 0) = 0;
  virtual std::size_t PendingCount() const = 0;
};

// libcurl multi interface, no threads. A request that has not finished within the
// time-out fails like any network error.
class CurlHttpClient final : public IHttpClient {
 public:
  explicit CurlHttpClient(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  HttpRequestId Get(const std::string& url, Completion done) override;
  void Cancel(HttpRequestId id) override;
  void Poll(int waitMs = 0) override;
  std::size_t PendingCount() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
