/*
 * Builds a cache record from a configuration entry and optional file bytes, and names content
 * types as text. The copy changes some field names, such as Url to TargetUrl, and checks no
 * values.
 */
#include "sdk/content/ContentAsset.h"

namespace velmor {

ContentAsset CreateContentAsset(const ContentEntry& entry, std::optional<std::string> bytes) {
  ContentAsset a;
  a.Id = entry.Name;
  a.Type = entry.Type;
  a.FilePath = entry.FilePath;
  a.Bytes = std::move(bytes);
  a.FileTimestamp = entry.FileTimestamp;
  a.MetaTimestamp = entry.MetaTimestamp;
  a.TargetUrl = entry.Url;
  a.ShowLimit = entry.Limit;
  a.ValidTo = entry.ValidTo;
  return a;
}

std::string_view ContentTypeName(ContentType type) {
  switch (type) {
    case ContentType::Image: return "Image";
    case ContentType::Gif: return "Gif";
    case ContentType::Video: return "Video";
    // Leads to the shared return, which also covers a value outside the enum.
    case ContentType::Unknown: break;
  }
  return "Unknown";
}

}  // namespace velmor
