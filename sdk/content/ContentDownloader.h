#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "sdk/content/ContentAsset.h"
#include "sdk/core/VelmorDataDownloader.h"

namespace velmor {

// Fetches content files over the shared data downloader. It answers only the downloads
// it asked for: another part's completion on the same downloader is not one of its own.
class ContentDownloader {
 public:
  using UrlForPath = std::function<std::string(const std::string& filePath)>;
  // A body larger than this is refused: no promotion still comes near it.
  static constexpr std::size_t kMaxAssetBytes = 16u << 20;

  ContentDownloader(VelmorDataDownloader& downloader, UrlForPath urlForPath);

  void DownloadAsset(const ContentEntry& info);

  engine::Event<const ContentAsset&, bool> OnAssetDownloadCompleted;

 private:
  void OnDownloadedData(const VelmorDataDownloader::DownloadedData& data);

  VelmorDataDownloader& downloader_;
  UrlForPath urlForPath_;
  std::vector<ContentEntry> _downloadingContent;  // requested and not yet answered
  engine::Subscription subscription_;
};

}  // namespace velmor
