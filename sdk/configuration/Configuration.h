/*
 * Plain data passed from configuration parsing to ad selection and content code: networks, content
 * entries, metadata pairs and the timestamps. The structs check nothing themselves;
 * ConfigurationParser fills them and applies the rules.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor {

// Weighted through its Weight field (see RandomWeightedPicker).
struct AdsNetworkInfo {
  std::int32_t Id = 0;
  std::int32_t TypeId = 0;
  std::string NetworkName;
  std::string TypeName;
  double Weight = 0;
};

// The numbers are also stored in the content cache, so renumbering would change how existing
// caches are read.
enum class ContentType { Unknown = 0, Image = 1, Gif = 2, Video = 3 };

struct ContentEntry {
  std::string Name;
  ContentType Type = ContentType::Unknown;
  std::string FilePath;
  std::int64_t ValidTo = 0;
  std::int32_t Limit = 0;
  std::string Url;
  std::int64_t MetaTimestamp = 0;
  std::int64_t FileTimestamp = 0;
};

class MetadataEntry {
 public:
  MetadataEntry(std::string key, std::string value) : _key(std::move(key)), _value(std::move(value)) {}
  const std::string& Key() const { return _key; }
  const std::string& Value() const { return _value; }

 private:
  std::string _key;
  std::string _value;
};

struct Configuration {
  std::string ApplicationKey;
  std::int64_t ConfigurationTimestamp = 0;
  std::int64_t AdsNetworksTimestamp = 0;
  std::int64_t ContentTimestamp = 0;
  std::int64_t MetadataTimestamp = 0;
  std::vector<AdsNetworkInfo> AdsNetworks;
  // A "content" value that is not an array also leaves this absent, while an empty array gives a
  // present, empty list.
  std::optional<std::vector<ContentEntry>> Content;  // absent when the document has none
  std::vector<MetadataEntry> Metadata;
};

}  // namespace velmor
