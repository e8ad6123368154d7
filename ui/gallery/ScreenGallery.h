#pragma once
// Shows every registered screen in turn, alone, and asks for a screenshot of each once
// its show has completed, so every screen can be looked at without playing to it.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "ui/framework/UIController.h"

namespace ui {

// A screen with pages of its own (tabs): after its first shot the gallery shows each
// further page and takes one more, named "<canvas>-<page>".
class IGalleryPages {
 public:
  virtual ~IGalleryPages() = default;
  // The pages after the one the screen opens on.
  virtual std::vector<std::string> GalleryPages() const = 0;
  virtual void ShowGalleryPage(const std::string& page) = 0;
  // The page switch has finished.
  virtual bool GalleryPageShown() const = 0;
};

class ScreenGallery {
 public:
  static constexpr char kPageSeparator = '-';
  // The canvas a shot shows ("Cards-Backs" -> "Cards").
  static std::string CanvasOf(const std::string& shotName) { return shotName.substr(0, shotName.find(kPageSeparator)); }

  // Called with the shot's name (the canvas name, or CanvasOf it for a page) once the canvas is fully shown (the frame is stepped,
  // not rendered: the callback renders and saves).
  using SaveShot = std::function<void(const std::string& canvasName)>;

  ScreenGallery(engine::World& world, UIController& ui) : world_(world), ui_(ui) {}

  // Frames a show or a hide may take before the gallery gives up on it (logged).
  int maxFramesPerTransition = 600;
  // Extra frames stepped after a show completes (lets idle motion settle into a pose).
  int settleFrames = 0;
  // Asked before each screen and page; true ends the run there (a signal to quit).
  std::function<bool()> stopRequested;

  // Every ordinary canvas of every layer, bottom layer first, in layer order. Returns
  // the names shot, in order.
  std::vector<std::string> Run(const SaveShot& save);

 private:
  static std::vector<IGalleryPages*> PagesOf(UICanvas& canvas);
  bool StepUntil(const std::function<bool()>& done);

  engine::World& world_;
  UIController& ui_;
};

}  // namespace ui
