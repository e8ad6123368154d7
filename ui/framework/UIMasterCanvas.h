#pragma once
// One of the five layers: its canvases, at most one of them visible at a time, and the
// transitions between them. Cancellation is per layer: a show or HideAll stops the
// layer's own routines where they stand.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Routine.h"
#include "engine/scene/GameObject.h"
#include "ui/framework/ShowCanvasMode.h"
#include "ui/framework/UICanvas.h"

namespace ui {

class UIMasterCanvas : public engine::Component {
 public:
  // Finds the canvases below the layer. Canvases new to it join the layer: they get
  // their layer, are hidden (every screen starts hidden) and their controller is wired
  // to their notifications. Runs when the layer first becomes active; run it again
  // after adding canvases.
  void SetUp();

  // The first ordinary canvas of that name; null (with the error line) when none.
  UICanvas* Show(std::string_view name) { return Show(name, ShowCanvasMode::SingleSync); }
  UICanvas* Show(std::string_view name, ShowCanvasMode mode);
  void HideAll();

  void PlayAudioClip(const std::shared_ptr<engine::AudioClip>& clip);
  // The layer's sound output (falls back to the world's Audio service) and click sound.
  void SetAudioSource(engine::Audio* audio) { audio_ = audio; }
  void SetDefaultClip(std::shared_ptr<engine::AudioClip> clip) { defaultClip_ = std::move(clip); }
  const std::shared_ptr<engine::AudioClip>& DefaultClip() const { return defaultClip_; }

  UICanvas* Find(std::string_view name) const;
  std::vector<UICanvas*> Canvases() const;
  std::vector<UIAttachedCanvas*> AttachedCanvases() const;
  // Ordinary canvases active now.
  std::vector<UICanvas*> Visible() const;
  // Some routine of this layer (a show or a hide) is still running.
  bool IsTransitioning() const;

  // Runs when one of its canvases has finished showing or hiding (the controller moves
  // keyboard focus to the top screen from here).
  std::function<void()> onSettled;

 protected:
  void Awake() override { SetUp(); }
  void OnDestroy() override { StopRoutines(); }

 private:
  engine::Routine ShowRoutine(engine::Ref<UICanvas> target, ShowCanvasMode mode);
  engine::Routine HideRoutine(engine::Ref<UICanvas> canvas, engine::Ref<UICanvas> next);
  void ShowAttached(UIAttachedCanvas& canvas);
  void Run(engine::Routine routine);
  void StopRoutines();

  std::vector<engine::Ref<UICanvas>> canvases_;
  std::vector<engine::Ref<UIAttachedCanvas>> attached_;
  std::vector<engine::RoutineHandle> routines_;
  engine::Audio* audio_ = nullptr;
  std::shared_ptr<engine::AudioClip> defaultClip_;
};

}  // namespace ui
