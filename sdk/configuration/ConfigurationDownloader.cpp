/*
 * Requests the configuration document through the shared downloader and reports the outcome
 * through OnDownloadConfigCompleted. DownloadFromUrl subscribes and starts the transfer;
 * OnDownloadCompleted picks the received body or the backup, parses it, unsubscribes and then
 * notifies. A non-empty body that fails to parse is reported as a failure, without trying the
 * backup.
 */
#include "sdk/configuration/ConfigurationDownloader.h"

#include "sdk/core/Logger.h"

namespace velmor {

ConfigurationDownloader::~ConfigurationDownloader() {
  // The handler captures this, so it must not outlive the object.
  if (_subscription) _downloader.OnDataDownloadCompleted.Remove(_subscription);
}

void ConfigurationDownloader::Download(const std::string& appKey) {
  DownloadFromUrl(FormatTemplate(_settings.ConfigUrlTemplate(), appKey));
}

void ConfigurationDownloader::DownloadFromUrl(const std::string& url) {
  // A call made while one is pending reuses the subscription; a second one would handle the same
  // completion twice.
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
  std::string stored;
  const std::string* text = &stored;
  if (data.Success && data.Data && !data.Data->empty()) {
    result.FromNetwork = true;
    text = &*data.Data;
  } else {
    Logger::Info("Couldn't download config file, trying to reach a backup");
    stored = _backup.GetLastSavedConfig();
  }
  result.Success = LoadJson(*text, result.Json);
  // Only a text that was read is kept (and so can become the backup); a refused one may be huge.
  if (result.Success) result.Text = result.FromNetwork ? *text : std::move(stored);
  // Unsubscribing comes before Invoke, so a listener can start another download from its callback
  // and get a fresh subscription.
  _downloader.OnDataDownloadCompleted.Remove(_subscription);
  _subscription = 0;
  OnDownloadConfigCompleted.Invoke(result);
}

}  // namespace velmor
