#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/configuration/Configuration.h"

namespace velmor {

// One cached content item. Video items carry no bytes: they are streamed from the server.
struct ContentAsset {
  std::string Id;
  ContentType Type = ContentType::Unknown;
  std::string FilePath;
  std::optional<std::string> Bytes;
  std::int64_t FileTimestamp = 0;
  std::int64_t MetaTimestamp = 0;
  std::string TargetUrl;
  std::int32_t ShowLimit = 0;
  std::int64_t ValidTo = 0;

  bool operator==(const ContentAsset&) const = default;
};

ContentAsset CreateContentAsset(const ContentEntry& entry, std::optional<std::string> bytes);
// "Unknown", "Image", "Gif" or "Video".
std::string_view ContentTypeName(ContentType type);

}  // namespace velmor
