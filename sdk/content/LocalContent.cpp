/*
 * Keeps the cached assets in a vector and mirrors them to one file. Construction loads the file;
 * later changes are made in the vector first and then written out by Save. A flag tells whether
 * file and vector agree, which lets the pruning pass skip a needless write or repeat one that
 * failed.
 */
#include "sdk/content/LocalContent.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "sdk/content/ContentCacheFormat.h"
#include "sdk/core/LogText.h"
#include "sdk/core/Logger.h"

namespace velmor {

LocalContent::LocalContent(std::filesystem::path file) : file_(std::move(file)) { Load(); }

// Every early return leaves the list empty and fileInSync_ false, so the next pruning pass writes
// a new file even if it removes nothing.
void LocalContent::Load() {
  if (file_.empty()) return;
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  const std::string path = file_.string();
  auto size = std::filesystem::file_size(file_, ec);
  if (ec) {
    Logger::Error("Couldn't deserialize local content: " + ec.message());
    return;
  }
  // Checked before the buffer is allocated, since the whole file is read into memory at once.
  if (size > kMaxFileBytes) {
    Logger::Error("Couldn't deserialize local content: the file holds " + std::to_string(size) + " bytes");
    return;
  }
  std::ifstream in(file_, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    Logger::Error("Couldn't deserialize local content: cannot read " + path);
    return;
  }
  auto result = ContentCacheFormat::Read(bytes);
  switch (result.status) {
    case ContentCacheFormat::Status::Failed:
      Logger::Error("Couldn't deserialize local content: " + result.message);
      return;
    case ContentCacheFormat::Status::ForeignRoot:
      Logger::Error("Couldn't load assets from " + path);
      return;
    case ContentCacheFormat::Status::Ok: break;
  }
  _assets = std::move(result.assets);
  fileInSync_ = true;
  Logger::Info("Loaded " + std::to_string(_assets.size()) + " assets from " + path);
  for (const auto& a : _assets) {
    // Ids, paths and addresses come from the file's bytes, so they are escaped and shortened
    // before logging.
    Logger::Info("Asset id: " + LogExcerpt(a.Id));
    Logger::Info("Asset type: " + std::string(ContentTypeName(a.Type)));
    Logger::Info("Asset file path: " + LogExcerpt(a.FilePath));
    Logger::Info("Asset bytes count: " + std::to_string(a.Bytes ? a.Bytes->size() : 0));
    Logger::Info("Asset timestamp: " + std::to_string(a.FileTimestamp));
    Logger::Info("Asset target url: " + LogExcerpt(a.TargetUrl));
    Logger::Info("Asset show limit: " + std::to_string(a.ShowLimit));
  }
}

bool LocalContent::Save() {
  if (file_.empty()) return true;
  // Cleared up front, so each failure return below leaves the file marked as out of date.
  fileInSync_ = false;
  const std::string bytes = ContentCacheFormat::Write(_assets);
  std::filesystem::path temp = file_;
  temp += ".tmp";
  std::error_code ec;
  // An error here is not tested; a folder that could not be made shows up as a failed open just
  // below.
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may fail only when flushed, so the stream is tested after this. The enclosing
    // block closes the file before the rename, which some platforms refuse for an open file.
    out.flush();
    if (!out) {
      Logger::Error("Couldn't save local content to " + file_.string() + ": cannot write " + temp.string());
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, file_, ec);
  if (ec) {
    Logger::Error("Couldn't save local content to " + file_.string() + ": " + ec.message());
    std::filesystem::remove(temp, ec);
    return false;
  }
  fileInSync_ = true;
  return true;
}

// An asset with a known id is replaced where it stands and keeps its position; a new id goes to
// the end.
void LocalContent::SaveAsset(ContentAsset asset) {
  Logger::Info("Saving: " + LogExcerpt(asset.Id));
  bool replaced = false;
  for (auto& a : _assets) {
    if (a.Id == asset.Id) {
      a = std::move(asset);
      replaced = true;
      break;
    }
  }
  if (!replaced) _assets.push_back(std::move(asset));
  Save();
}

bool LocalContent::GetAsset(const std::string& id, ContentAsset& asset) const {
  for (const auto& a : _assets) {
    if (a.Id == id) {
      asset = a;
      return true;
    }
  }
  Logger::Error("Couldn't find an asset: " + LogExcerpt(id));
  // Reset on failure, so the caller does not go on using what the variable held before.
  asset = ContentAsset{};
  return false;
}

void LocalContent::UpdateAssetMetadata(const ContentEntry& entry) {
  for (auto& a : _assets) {
    if (a.Id != entry.Name) continue;
    // The bytes move out of the old element and back in through the new one, so a changed
    // description needs no download. An unknown id changes nothing and writes nothing.
    a = CreateContentAsset(entry, std::move(a.Bytes));
    Save();
    return;
  }
}

void LocalContent::UpdateAssetsExistance(const std::vector<ContentEntry>* entries) {
  std::size_t before = _assets.size();
  if (!entries) {
    _assets.clear();
  } else {
    // Going backwards, an erase shifts only elements already checked: removing index 1 of 3 moves
    // index 2 down, and the next one tested is 0. The test before the decrement ends the loop at
    // zero without wrapping the unsigned index.
    for (std::size_t i = _assets.size(); i-- > 0;) {
      bool listed = false;
      for (const auto& e : *entries) {
        if (e.Name == _assets[i].Id) {
          listed = true;
          break;
        }
      }
      if (!listed) _assets.erase(_assets.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // Rewriting an unchanged list would only cost a full write of every asset's bytes.
  if (_assets.size() != before || !fileInSync_) Save();
}

}  // namespace velmor
