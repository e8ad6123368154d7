/*
 * Brings the cache up to date with the configured list in a single pass. Process prunes first,
 * then sorts the entries into downloads, description updates and those left alone; each completion
 * saves a successful asset and counts down. A failed download is counted too, so the ready event
 * is still raised and readiness does not mean that every asset is present.
 */
#include "sdk/content/ContentManager.h"

#include "sdk/core/Logger.h"

namespace velmor {

ContentManager::ContentManager(std::optional<std::vector<ContentEntry>> content, VelmorDataDownloader& downloader,
                               ContentDownloader::UrlForPath urlForPath, std::filesystem::path cacheFile)
    : _content(std::move(content)), _downloader(downloader, std::move(urlForPath)), _localContent(std::move(cacheFile)) {
  OnContentDownloaded.Add([this] { _isReady = true; });
}

void ContentManager::Process() {
  if (processed_) {
    // A second pass would attach a second completion handler and count twice.
    Logger::Error("ContentManager.Process was already called; ignored");
    return;
  }
  processed_ = true;
  _localContent.UpdateAssetsExistance(_content ? &*_content : nullptr);
  if (!_content) {
    OnContentDownloaded.Invoke();
    return;
  }
  std::vector<const ContentEntry*> toDownload;
  const auto& assets = _localContent.Assets();
  for (const auto& entry : *_content) {
    const ContentAsset* cached = nullptr;
    for (const auto& a : assets) {
      if (a.Id == entry.Name) {
        cached = &a;
        break;
      }
    }
    // With a cached file time of 100 and metadata time of 5, an entry at 120 is downloaded again,
    // while one at 100 with metadata time 6 only gets its description replaced.
    if (!cached || cached->FileTimestamp < entry.FileTimestamp) toDownload.push_back(&entry);
    else if (cached->MetaTimestamp < entry.MetaTimestamp) _localContent.UpdateAssetMetadata(entry);
  }
  if (toDownload.empty()) {
    OnContentDownloaded.Invoke();
    return;
  }
  // Count and subscription must precede the requests, because a video completes inside
  // DownloadAsset: two videos take the count from 2 to 0 within the loop.
  _assetsToDownloadCount = static_cast<int>(toDownload.size());
  Logger::Info("Downloading " + std::to_string(_assetsToDownloadCount));
  assetSubscription_ = _downloader.OnAssetDownloadCompleted.Subscribe(
      [this](const ContentAsset& asset, bool success) { OnAssetDownloadCompleted(asset, success); });
  for (const ContentEntry* entry : toDownload) _downloader.DownloadAsset(*entry);
}

void ContentManager::OnAssetDownloadCompleted(const ContentAsset& asset, bool success) {
  if (_assetsToDownloadCount <= 0) return;
  if (success) _localContent.SaveAsset(asset);
  if (--_assetsToDownloadCount == 0) OnContentDownloaded.Invoke();
}

}  // namespace velmor
