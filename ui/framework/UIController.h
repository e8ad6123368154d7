#pragma once
// The one facade the game uses for its screens: five layers, bottom to top gameplay,
// screens, popups, over-popups and extra popups, each showing canvases by name.
//
//   UIController ui(world);
//   auto* summary = ui.ShowScreen<GameSummaryViewController>(ScreenNames::kGameSummary);
//   if (summary) summary->Init(data);
//
// The typed forms return the canvas's controller when it is of the class asked for,
// else null (also when no canvas has the name). In SingleAsync mode, or when nothing is
// visible on the layer, the canvas is activated (its controller's OnEnable runs) before
// the call returns; otherwise on a later frame.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/scene/World.h"
#include "ui/framework/ShowCanvasMode.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIMasterCanvas.h"

namespace ui {

class UIController {
 public:
  // Builds the five layers in a "UI" object under parent (the world's root by default),
  // each stretched over the canvas.
  explicit UIController(engine::World& world, engine::GameObject* parent = nullptr);
  // Over existing layers (any may be null: its operations then do nothing).
  UIController(UIMasterCanvas* gameplay, UIMasterCanvas* screens, UIMasterCanvas* popups,
               UIMasterCanvas* overPopups, UIMasterCanvas* extraPopups);

  UIMasterCanvas* Layer(UILayer layer) const;
  UIMasterCanvas* LayerOf(const UICanvas& canvas) const;

  UICanvas* Show(std::string_view name, ShowCanvasMode mode = ShowCanvasMode::SingleSync) {
    return ShowOn(UILayer::Gameplay, name, mode);
  }
  UICanvas* ShowScreen(std::string_view name, ShowCanvasMode mode = ShowCanvasMode::SingleSync) {
    return ShowOn(UILayer::Screens, name, mode);
  }
  UICanvas* ShowPopup(std::string_view name, ShowCanvasMode mode = ShowCanvasMode::SingleSync) {
    return ShowOn(UILayer::Popups, name, mode);
  }
  UICanvas* ShowOverPopup(std::string_view name, ShowCanvasMode mode = ShowCanvasMode::SingleSync) {
    return ShowOn(UILayer::OverPopups, name, mode);
  }
  UICanvas* ShowExtraPopup(std::string_view name, ShowCanvasMode mode = ShowCanvasMode::SingleSync) {
    return ShowOn(UILayer::ExtraPopups, name, mode);
  }

  template <class T>
  T* Show(std::string_view name, ShowCanvasMode mode = ShowCanvasMode::SingleSync) {
    return ControllerOf<T>(Show(name, mode));
  }
  template <class T>
  T* ShowScreen(std::string_view name, ShowCanvasMode mode = ShowCanvasMode::SingleSync) {
    return ControllerOf<T>(ShowScreen(name, mode));
  }
  template <class T>
  T* ShowPopup(std::string_view name, ShowCanvasMode mode = ShowCanvasMode::SingleSync) {
    return ControllerOf<T>(ShowPopup(name, mode));
  }
  template <class T>
  T* ShowOverPopup(std::string_view name, ShowCanvasMode mode = ShowCanvasMode::SingleSync) {
    return ControllerOf<T>(ShowOverPopup(name, mode));
  }
  template <class T>
  T* ShowExtraPopup(std::string_view name, ShowCanvasMode mode = ShowCanvasMode::SingleSync) {
    return ControllerOf<T>(ShowExtraPopup(name, mode));
  }

  UICanvas* ShowOn(UILayer layer, std::string_view name, ShowCanvasMode mode);

  void HideGameplays() { HideLayer(UILayer::Gameplay); }
  void HideScreens() { HideLayer(UILayer::Screens); }
  void HidePopups() { HideLayer(UILayer::Popups); }
  void HideOverPopups() { HideLayer(UILayer::OverPopups); }
  void HideExtraPopups() { HideLayer(UILayer::ExtraPopups); }
  void HideLayer(UILayer layer);
  // All five, bottom to top.
  void HideAll();

  // Screens built in code: a canvas object of type C (UICanvas, UIAttachedCanvas or a
  // subclass) stretched over a layer. Call Register once its tree is built.
  template <class C = UICanvas>
  C& CreateCanvas(UILayer layer, std::string name);
  // Joins a built canvas (already below the layer) to it: it is hidden and wired.
  void Register(UICanvas& canvas);

  // Sound output and default click sound of every layer.
  void SetAudioSource(engine::Audio* audio);
  void SetDefaultClickClip(std::shared_ptr<engine::AudioClip> clip);

  // Some layer is still showing or hiding.
  bool IsTransitioning() const;

  template <class T>
  static T* ControllerOf(UICanvas* canvas) {
    static_assert(std::is_base_of_v<engine::Component, T>);
    return canvas ? canvas->gameObject().GetComponent<T>() : nullptr;
  }

 private:
  engine::GameObject* NewCanvasObject(UILayer layer, const std::string& name);
  void WireFocus();
  std::array<engine::Ref<UIMasterCanvas>, kLayerCount> layers_;
};

template <class C>
C& UIController::CreateCanvas(UILayer layer, std::string name) {
  static_assert(std::is_base_of_v<UICanvas, C>);
  engine::GameObject* obj = NewCanvasObject(layer, name);
  C& canvas = obj->AddComponent<C>();
  canvas.SetCanvasName(std::move(name));
  return canvas;
}

}  // namespace ui
