#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "sdk/content/ContentAsset.h"

namespace velmor {

// The cache file's encoding: self-describing records with the fields by name.
//   file   = "VLMD" u16 version, str rootType, u32 count, count x asset
//   asset  = str "ContentAsset", u16 fieldCount, fieldCount x (str name, u8 tag, payload)
//   str    = u32 length + UTF-8 bytes; integers little-endian
//   tags   1 text and 2 bytes (u8 present, then a str when present), 3 int32, 4 int64
// A reader skips fields it does not know by their tag, so later versions can add fields;
// a missing field keeps its default.
struct ContentCacheFormat {
  static constexpr std::string_view Magic = "VLMD";
  static constexpr std::uint16_t Version = 1;
  static constexpr std::string_view ListType = "List<ContentAsset>";
  static constexpr std::string_view AssetType = "ContentAsset";

  enum class Status { Ok, ForeignRoot, Failed };
  struct ReadResult {
    Status status = Status::Failed;
    std::vector<ContentAsset> assets;
    std::string message;  // why reading failed, or the foreign root's type name
  };

  // Never reads past `bytes` and never reserves more than the bytes left could hold.
  static ReadResult Read(std::string_view bytes);
  static std::string Write(const std::vector<ContentAsset>& assets);
};

}  // namespace velmor
