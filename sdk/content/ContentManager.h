#pragma once
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "sdk/content/ContentDownloader.h"
#include "sdk/content/LocalContent.h"

namespace velmor {

// Keeps the cache in step with the configuration's content list: prunes what is no
// longer listed, downloads what is new or newer, refreshes changed descriptions, and
// raises OnContentDownloaded once when all of it has ended.
class ContentManager {
 public:
  ContentManager(std::optional<std::vector<ContentEntry>> content, VelmorDataDownloader& downloader,
                 ContentDownloader::UrlForPath urlForPath, std::filesystem::path cacheFile);

  void Process();
  bool GetAsset(const std::string& id, ContentAsset& asset) const { return _localContent.GetAsset(id, asset); }
  std::vector<ContentAsset> GetAllAssets() const { return _localContent.GetAllAssets(); }
  bool IsReady() const { return _isReady; }
  const LocalContent& Local() const { return _localContent; }

  engine::Event<> OnContentDownloaded;

 private:
  void OnAssetDownloadCompleted(const ContentAsset& asset, bool success);

  std::optional<std::vector<ContentEntry>> _content;
  ContentDownloader _downloader;
  LocalContent _localContent;
  bool _isReady = false;
  bool processed_ = false;
  int _assetsToDownloadCount = 0;
  engine::Subscription assetSubscription_;
};

}  // namespace velmor
