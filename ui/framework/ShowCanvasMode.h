#pragma once

namespace ui {

// How a layer takes its visible canvas away when another one is shown.
enum class ShowCanvasMode {
  SingleSync = 0,   // hide the visible canvases one after another, then show the new one
  SingleAsync = 1,  // hide them and show the new one at the same time
};

// The five layers of screens, in drawing order from bottom to top.
enum class UILayer { Gameplay = 0, Screens = 1, Popups = 2, OverPopups = 3, ExtraPopups = 4 };
inline constexpr int kLayerCount = 5;

}  // namespace ui
