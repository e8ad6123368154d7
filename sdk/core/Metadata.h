#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/configuration/Configuration.h"

namespace velmor {

// Read access to the configuration's key/value metadata.
class IMetadata {
 public:
  virtual ~IMetadata() = default;
  virtual bool HasMetadataKey(std::string_view key) const = 0;
  // The first entry's value; absent when there is none.
  virtual std::optional<std::string> GetMetadataValueRaw(std::string_view key) const = 0;

  // Absent → defaultValue silently; not a 32-bit decimal → logged, defaultValue.
  int GetMetadataValue(std::string_view key, int defaultValue) const;
};

// Metadata over a list that may be absent (no configuration yet).
class MetadataView final : public IMetadata {
 public:
  explicit MetadataView(const std::vector<MetadataEntry>* entries = nullptr) : _entries(entries) {}
  void Reset(const std::vector<MetadataEntry>* entries) { _entries = entries; }
  bool HasMetadataKey(std::string_view key) const override;
  std::optional<std::string> GetMetadataValueRaw(std::string_view key) const override;

 private:
  const std::vector<MetadataEntry>* _entries;
};

}  // namespace velmor
