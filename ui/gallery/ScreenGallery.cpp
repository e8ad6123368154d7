/*
 * Walks the layers from index 0 upwards and, for each canvas, hides everything, shows it alone,
 * steps the world until the show ends and passes its name to the save callback. A canvas with
 * IGalleryPages then goes through its further pages the same way, without being hidden in between.
 * A timeout is only logged and the shot is still taken, while a canvas that refuses to show or is
 * destroyed is left out.
 */
#include "ui/gallery/ScreenGallery.h"

#include "engine/core/Log.h"

namespace ui {

// The condition is tested before each step, so one that already holds costs no frame. With a limit
// of 600 the world is stepped at most 600 times, and the last return still counts a condition met
// by the final step.
bool ScreenGallery::StepUntil(const std::function<bool()>& done) {
  for (int i = 0; i < maxFramesPerTransition; ++i) {
    if (done()) return true;
    world_.Step();
  }
  return done();
}

std::vector<IGalleryPages*> ScreenGallery::PagesOf(UICanvas& canvas) {
  std::vector<IGalleryPages*> out;
  if (auto* pages = canvas.gameObject().GetComponent<IGalleryPages>()) out.push_back(pages);
  return out;
}

std::vector<std::string> ScreenGallery::Run(const SaveShot& save) {
  std::vector<std::string> shot;
  for (int l = 0; l < kLayerCount; ++l) {
    UIMasterCanvas* layer = ui_.Layer(static_cast<UILayer>(l));
    if (!layer) continue;
    for (UICanvas* canvas : layer->Canvases()) {
      if (stopRequested && stopRequested()) return shot;
      const std::string name = canvas->CanvasName();
      ui_.HideAll();
      if (!StepUntil([&] { return !ui_.IsTransitioning(); }))
        engine::Log::Warn("ScreenGallery: screens still hiding before " + name);
      engine::Ref<UICanvas> ref(canvas);
      if (!layer->Show(name, ShowCanvasMode::SingleSync)) continue;
      // A canvas destroyed while showing also ends the wait; the test below then skips it.
      if (!StepUntil([&] { return !ref || ref->IsShown(); }))
        engine::Log::Warn("ScreenGallery: " + name + " did not finish showing");
      if (!ref) continue;
      for (int i = 0; i < settleFrames; ++i) world_.Step();
      engine::Log::Info("ScreenGallery: " + name);
      if (save) save(name);
      shot.push_back(name);
      for (IGalleryPages* pages : PagesOf(*canvas)) {
        for (const std::string& page : pages->GalleryPages()) {
          if (stopRequested && stopRequested()) return shot;
          pages->ShowGalleryPage(page);
          if (!StepUntil([&] { return !ref || pages->GalleryPageShown(); }))
            engine::Log::Warn("ScreenGallery: " + name + " did not finish showing " + page);
          if (!ref) break;
          for (int i = 0; i < settleFrames; ++i) world_.Step();
          const std::string pageShot = name + kPageSeparator + page;
          engine::Log::Info("ScreenGallery: " + pageShot);
          if (save) save(pageShot);
          shot.push_back(pageShot);
        }
      }
    }
  }
  ui_.HideAll();
  StepUntil([&] { return !ui_.IsTransitioning(); });
  return shot;
}

}  // namespace ui
