#pragma once
#include <filesystem>
#include <vector>

#include "sdk/content/ContentAsset.h"

namespace velmor {

// The content cache: every asset, in insertion order, kept in one file that is
// rewritten whole on every change. With no file (an empty path) it lives in memory only.
class LocalContent {
 public:
  // A cache file larger than this is not read: no content list comes near it.
  static constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

  // Loads the file; any file that cannot be read leaves the cache empty.
  explicit LocalContent(std::filesystem::path file);

  const std::vector<ContentAsset>& Assets() const { return _assets; }
  const std::filesystem::path& File() const { return file_; }

  void SaveAsset(ContentAsset asset);
  bool GetAsset(const std::string& id, ContentAsset& asset) const;
  std::vector<ContentAsset> GetAllAssets() const { return _assets; }
  void UpdateAssetMetadata(const ContentEntry& entry);
  // No list: clears everything. Either way the file is saved, unless it already holds
  // exactly this list (nothing pruned since the last load or save).
  void UpdateAssetsExistance(const std::vector<ContentEntry>* entries);

  // Writes the whole list through a temporary file renamed over the old one, so a
  // failed write leaves the previous file whole. False (logged) when it fails.
  bool Save();

 private:
  void Load();

  std::filesystem::path file_;
  std::vector<ContentAsset> _assets;
  bool fileInSync_ = false;  // the file holds exactly _assets
};

}  // namespace velmor
