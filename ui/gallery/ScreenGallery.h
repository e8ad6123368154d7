#pragma once
// Shows every registered screen in turn, alone, and asks for a screenshot of each once
// its show has completed, so every screen can be looked at without playing to it.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "ui/framework/UIController.h"

namespace ui {

class ScreenGallery {
 public:
  // Called with the canvas name once the canvas is fully shown (the frame is stepped,
  // not rendered: the callback renders and saves).
  using SaveShot = std::function<void(const std::string& canvasName)>;

  ScreenGallery(engine::World& world, UIController& ui) : world_(world), ui_(ui) {}

  // Frames a show or a hide may take before the gallery gives up on it (logged).
  int maxFramesPerTransition = 600;
  // Extra frames stepped after a show completes (lets idle motion settle into a pose).
  int settleFrames = 0;

  // Every ordinary canvas of every layer, bottom layer first, in layer order. Returns
  // the names shot, in order.
  std::vector<std::string> Run(const SaveShot& save);

 private:
  bool StepUntil(const std::function<bool()>& done);

  engine::World& world_;
  UIController& ui_;
};

}  // namespace ui
