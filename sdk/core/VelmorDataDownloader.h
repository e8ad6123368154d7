#pragma once
#include <optional>
#include <string>
#include <unordered_set>

#include "engine/core/Event.h"
#include "engine/net/HttpClient.h"

namespace velmor {

// Shared HTTP GET for the SDK's parts. Every listener sees every completion and
// picks its own by DataId. Completions arrive from the HTTP client's Poll, i.e. on
// the frame that polls, never inside Download.
class VelmorDataDownloader {
 public:
  struct DownloadedData {
    std::string DataId;
    std::optional<std::string> Data;  // absent on failure
    bool Success = false;
  };

  explicit VelmorDataDownloader(engine::IHttpClient& http) : _http(http) {}
  ~VelmorDataDownloader();
  VelmorDataDownloader(const VelmorDataDownloader&) = delete;
  VelmorDataDownloader& operator=(const VelmorDataDownloader&) = delete;

  void Download(const std::string& dataId, const std::string& url);

  engine::Event<const DownloadedData&> OnDataDownloadCompleted;

 private:
  engine::IHttpClient& _http;
  std::unordered_set<engine::HttpRequestId> _pending;
};

}  // namespace velmor
