/*
 * Keeps a promotion's show budget and last seen versions in the settings store, and on
 * construction refills the budget to ShowLimit unless both stored versions are at least the
 * asset's.
 */
#include "sdk/crosspromo/CrossPromoData.h"

#include <charconv>

namespace velmor {

CrossPromoData::CrossPromoData(ContentAsset videoAsset, engine::ISettingsStore& store)
    : VideoAsset(std::move(videoAsset)), store_(store) {
  const std::int64_t file = FileTimestamp();
  const std::int64_t meta = MetaTimestamp();
  // A stamp of 0 means nothing usable is stored, so it counts as unseen. Stored 5 and 7 against an
  // asset's 5 and 8 also refills, as 7 is below 8.
  bool seen = file >= VideoAsset.FileTimestamp && meta >= VideoAsset.MetaTimestamp && file != 0 && meta != 0;
  if (seen) return;
  SetShowCounter(VideoAsset.ShowLimit);
  store_.SetString(FileTimestampKey(VideoAsset.Id), std::to_string(VideoAsset.FileTimestamp));
  store_.SetString(MetaTimestampKey(VideoAsset.Id), std::to_string(VideoAsset.MetaTimestamp));
}

std::int32_t CrossPromoData::ShowCounter() const { return store_.GetInt(ShowCounterKey(VideoAsset.Id), 0); }

void CrossPromoData::SetShowCounter(std::int32_t value) { store_.SetInt(ShowCounterKey(VideoAsset.Id), value); }

std::int64_t CrossPromoData::FileTimestamp() const { return ReadStamp(FileTimestampKey(VideoAsset.Id)); }

std::int64_t CrossPromoData::MetaTimestamp() const { return ReadStamp(MetaTimestampKey(VideoAsset.Id)); }

std::int64_t CrossPromoData::ReadStamp(const std::string& key) const {
  std::string text = store_.GetString(key, "");
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be a number: 12x stops early and reads as 0.
  return ec == std::errc() && ptr == end && !text.empty() ? value : 0;
}

}  // namespace velmor
