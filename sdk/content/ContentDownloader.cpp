/*
 * Turns content entries into finished assets through a downloader whose completion event also
 * carries other callers' answers. A request is queued together with its entry, and the completion
 * handler finds that entry again by name, because its details are needed to build the asset. An
 * entry leaves the queue on its first answer, whether that is a success, a failure or an oversized
 * body.
 */
#include "sdk/content/ContentDownloader.h"

#include "sdk/core/Logger.h"

namespace velmor {

ContentDownloader::ContentDownloader(VelmorDataDownloader& downloader, UrlForPath urlForPath)
    : downloader_(downloader), urlForPath_(std::move(urlForPath)) {
  subscription_ = downloader_.OnDataDownloadCompleted.Subscribe(
      [this](const VelmorDataDownloader::DownloadedData& data) { OnDownloadedData(data); });
}

void ContentDownloader::DownloadAsset(const ContentEntry& info) {
  if (info.Type == ContentType::Video) {
    // Videos are streamed by whoever plays them; only their description is cached.
    OnAssetDownloadCompleted.Invoke(CreateContentAsset(info, std::nullopt), true);
    return;
  }
  // Queued before Download runs, so an answer delivered during that call still finds its entry.
  _downloadingContent.push_back(info);
  downloader_.Download(info.Name, urlForPath_(info.FilePath));
}

void ContentDownloader::OnDownloadedData(const VelmorDataDownloader::DownloadedData& data) {
  auto it = _downloadingContent.begin();
  while (it != _downloadingContent.end() && it->Name != data.DataId) ++it;
  if (it == _downloadingContent.end()) return;
  ContentEntry entry = std::move(*it);
  // Removed before listeners are invoked, so one that starts another download meets a consistent
  // list.
  _downloadingContent.erase(it);

  if (!data.Success || !data.Data) {
    Logger::Error("Failed while downloading file");
    OnAssetDownloadCompleted.Invoke(ContentAsset{}, false);
    return;
  }
  Logger::Info("Downloaded " + std::to_string(data.Data->size()) + " bytes");
  if (data.Data->size() > kMaxAssetBytes) {
    Logger::Error("Failed while downloading file: " + std::to_string(data.Data->size()) + " bytes is more than " +
                  std::to_string(kMaxAssetBytes));
    OnAssetDownloadCompleted.Invoke(ContentAsset{}, false);
    return;
  }
  OnAssetDownloadCompleted.Invoke(CreateContentAsset(entry, *data.Data), true);
}

}  // namespace velmor
