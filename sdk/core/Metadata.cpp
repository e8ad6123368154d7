/*
 * Looks metadata up by scanning the list on each call, so the first of several entries with the
 * same key wins, and builds the integer lookup on the raw text one.
 */
#include "sdk/core/Metadata.h"

#include "sdk/core/Logger.h"
#include "sdk/core/Numbers.h"

namespace velmor {

int IMetadata::GetMetadataValue(std::string_view key, int defaultValue) const {
  auto raw = GetMetadataValueRaw(key);
  if (!raw) return defaultValue;
  std::string error;
  auto value = ParseInt32(*raw, &error);
  if (!value) {
    Logger::Error("GetMetadataValue converting error: " + error);
    return defaultValue;
  }
  return *value;
}

bool MetadataView::HasMetadataKey(std::string_view key) const {
  // A null list gives the same answer as an unknown key.
  if (!_entries) return false;
  for (const auto& e : *_entries)
    if (e.Key() == key) return true;
  return false;
}

std::optional<std::string> MetadataView::GetMetadataValueRaw(std::string_view key) const {
  if (!_entries) return std::nullopt;
  for (const auto& e : *_entries)
    if (e.Key() == key) return e.Value();
  return std::nullopt;
}

}  // namespace velmor
