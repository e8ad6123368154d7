#include "sdk/configuration/ConfigurationDownloader.h"

#include "sdk/core/Logger.h"

namespace velmor {

ConfigurationDownloader::~ConfigurationDownloader() {
  if (_subscription) _downloader.OnDataDownloadCompleted.Remove(_subscription);
}

void ConfigurationDownloader::Download(const std::string& appKey) {
  DownloadFromUrl(FormatTemplate(_settings.ConfigUrlTemplate(), appKey));
}

void ConfigurationDownloader::DownloadFromUrl(const std::string& url) {
  if (!_subscription) {
    _subscription = _downloader.OnDataDownloadCompleted.Add(
        [this](const VelmorDataDownloader::DownloadedData& data) { OnDownloadCompleted(data); });
  }
  _downloader.Download(kDataId, url);
}

bool ConfigurationDownloader::LoadJson(const std::string& text, ConfigurationJson& document) {
  if (text.empty()) return false;
  std::string error;
  if (!ConfigurationJson::Read(text, document, error)) {
    Logger::Error(error);
    return false;
  }
  return true;
}

void ConfigurationDownloader::OnDownloadCompleted(const VelmorDataDownloader::DownloadedData& data) {
  if (data.DataId != kDataId) return;
  DownloadConfigResult result;
  if (data.Success && data.Data && !data.Data->empty()) {
    result.FromNetwork = true;
    result.Text = *data.Data;
  } else {
    Logger::Info("Couldn't download config file, trying to reach a backup");
    result.Text = _backup.GetLastSavedConfig();
  }
  result.Success = LoadJson(result.Text, result.Json);
  _downloader.OnDataDownloadCompleted.Remove(_subscription);
  _subscription = 0;
  OnDownloadConfigCompleted.Invoke(result);
}

}  // namespace velmor
