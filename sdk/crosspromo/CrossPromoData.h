#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/store/SettingsStore.h"
#include "sdk/content/ContentAsset.h"

namespace velmor {

// One promotion and its per-device show budget. The counter and the versions last seen
// live in the settings store under the asset's id, so every CrossPromoData made for the
// same id shares them. Construction refills the budget when the promotion is new or
// one of its versions has risen.
class CrossPromoData {
 public:
  CrossPromoData(ContentAsset videoAsset, engine::ISettingsStore& store);

  const ContentAsset VideoAsset;
  std::optional<engine::PixelImage> StaticFrame;

  std::int32_t ShowCounter() const;
  void SetShowCounter(std::int32_t value);
  std::int64_t FileTimestamp() const;
  std::int64_t MetaTimestamp() const;

  static std::string ShowCounterKey(const std::string& id) { return "ShowCounter_" + id; }
  static std::string FileTimestampKey(const std::string& id) { return "FileTimestamp_" + id; }
  static std::string MetaTimestampKey(const std::string& id) { return "MetaTimestamp_" + id; }

 private:
  std::int64_t ReadStamp(const std::string& key) const;
  engine::ISettingsStore& store_;
};

}  // namespace velmor
