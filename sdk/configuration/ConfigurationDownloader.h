#pragma once
#include <string>

#include "engine/core/Event.h"
#include "sdk/configuration/ConfigurationBackup.h"
#include "sdk/configuration/ConfigurationJson.h"
#include "sdk/core/VelmorDataDownloader.h"
#include "sdk/core/VelmorSettings.h"

namespace velmor {

// Fetches the configuration document once, falling back to the stored copy when the
// transfer fails. It does not store anything itself: the facade stores a document
// from the network only after it has parsed, so a bad document never replaces the
// last good one.
class ConfigurationDownloader {
 public:
  struct DownloadConfigResult {
    bool Success = false;
    ConfigurationJson Json;
    bool FromNetwork = false;  // false when the stored copy was used
    std::string Text;          // the document text when it was read, else empty
  };

  static constexpr const char* kDataId = "_velmor_config";

  ConfigurationDownloader(VelmorDataDownloader& downloader, ConfigurationBackup& backup,
                          const VelmorSettings& settings)
      : _downloader(downloader), _backup(backup), _settings(settings) {}
  ~ConfigurationDownloader();
  ConfigurationDownloader(const ConfigurationDownloader&) = delete;
  ConfigurationDownloader& operator=(const ConfigurationDownloader&) = delete;

  void Download(const std::string& appKey);
  void DownloadFromUrl(const std::string& url);

  engine::Event<const DownloadConfigResult&> OnDownloadConfigCompleted;

 private:
  void OnDownloadCompleted(const VelmorDataDownloader::DownloadedData& data);
  static bool LoadJson(const std::string& text, ConfigurationJson& document);

  VelmorDataDownloader& _downloader;
  ConfigurationBackup& _backup;
  const VelmorSettings& _settings;
  engine::Event<>::Id _subscription = 0;
};

}  // namespace velmor
