/*
 * Keeps the window's size and full-screen flag in the settings store; one range check guards both
 * reading and writing, so callers get a size within limits or 0 x 0.
 */
#include "settings/WindowSettings.h"

#include <string>

#include "engine/core/Log.h"

namespace settings {
namespace {
constexpr const char* kWidthKey = "WindowWidthKey";
constexpr const char* kHeightKey = "WindowHeightKey";
constexpr const char* kFullscreenKey = "WindowFullscreenKey";

bool Fits(int width, int height) {
  return width >= WindowSettings::kMinWidth && width <= WindowSettings::kMaxWidth &&
         height >= WindowSettings::kMinHeight && height <= WindowSettings::kMaxHeight;
}
}  // namespace

WindowSettings::Size WindowSettings::StoredSize() const {
  // Both keys must exist: a width without its height counts as no stored size.
  if (!store_->HasKey(kWidthKey) || !store_->HasKey(kHeightKey)) return {};
  const int w = store_->GetInt(kWidthKey, 0), h = store_->GetInt(kHeightKey, 0);
  if (!Fits(w, h)) {
    engine::Log::Warn("Stored window size " + std::to_string(w) + "x" + std::to_string(h) +
                      " refused; the window opens at its default size");
    return {};
  }
  return {w, h};
}

void WindowSettings::SetSize(int width, int height) {
  if (!Fits(width, height)) return;
  // A missing key reads as 0, below both minimums, so a first valid size never matches and is
  // written.
  if (store_->GetInt(kWidthKey, 0) == width && store_->GetInt(kHeightKey, 0) == height) return;
  engine::StoreBatch batch(*store_);
  store_->SetInt(kWidthKey, width);
  store_->SetInt(kHeightKey, height);
}

// Exactly 1 means full screen; a missing key or any other number reads as windowed.
bool WindowSettings::Fullscreen() const { return store_->GetInt(kFullscreenKey, 0) == 1; }

void WindowSettings::SetFullscreen(bool value) {
  if (Fullscreen() != value) store_->SetInt(kFullscreenKey, value ? 1 : 0);
}

}  // namespace settings
