#pragma once
#include "engine/store/SettingsStore.h"

namespace settings {

// The desktop window as the player left it: its size when not full screen, and whether it
// was full screen. Read once at start, written when the player changes either.
class WindowSettings {
 public:
  static constexpr int kMinWidth = 320, kMinHeight = 240, kMaxWidth = 7680, kMaxHeight = 4320;

  explicit WindowSettings(engine::ISettingsStore& store) : store_(&store) {}

  struct Size {
    int width = 0, height = 0;
  };
  // The stored size, or none (0 x 0) when nothing was stored; a stored size outside
  // kMin..kMax is refused with a log line and reads as none.
  Size StoredSize() const;
  void SetSize(int width, int height);
  bool Fullscreen() const;
  void SetFullscreen(bool value);

 private:
  engine::ISettingsStore* store_;
};

}  // namespace settings
