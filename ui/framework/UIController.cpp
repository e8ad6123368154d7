/*
 * Forwards show, hide and sound calls to five layer components and leaves the transitions to them,
 * so it stores nothing about what is visible. Both constructors end in WireFocus, which hooks each
 * layer's settled callback so that focus is looked at again after a show or hide. A canvas built
 * in code gets its object from NewCanvasObject and goes through Register once its tree is
 * complete, because Register makes the layer scan what is there.
 */
#include "ui/framework/UIController.h"

#include "engine/core/Log.h"
#include "ui/framework/ScreenFocus.h"

namespace ui {
namespace {
// Entry i names layers_[i], and Layer() casts a UILayer to the same index, so this order has to
// follow the enum.
constexpr const char* kLayerNames[kLayerCount] = {"GameplayCanvas", "ScreenCanvas", "PopupsCanvas",
                                                  "OverPopupsCanvas", "ExtraPopupsCanvas"};
}

UIController::UIController(engine::World& world, engine::GameObject* parent) {
  engine::GameObject* root = world.CreateObject("UI", parent);
  root->rect().Stretch();
  for (int i = 0; i < kLayerCount; ++i) {
    engine::GameObject* obj = root->CreateChild(kLayerNames[i]);
    obj->rect().Stretch();
    layers_[i] = &obj->AddComponent<UIMasterCanvas>();
  }
  WireFocus();
}

UIController::UIController(UIMasterCanvas* gameplay, UIMasterCanvas* screens, UIMasterCanvas* popups,
                           UIMasterCanvas* overPopups, UIMasterCanvas* extraPopups)
    : layers_{engine::Ref<UIMasterCanvas>(gameplay), engine::Ref<UIMasterCanvas>(screens),
              engine::Ref<UIMasterCanvas>(popups), engine::Ref<UIMasterCanvas>(overPopups),
              engine::Ref<UIMasterCanvas>(extraPopups)} {
  WireFocus();
}

void UIController::WireFocus() {
  // The layers may outlive this facade: the callback holds its own references.
  auto layers = layers_;
  // Ends up as the world of the last non-null layer. With five null layers it stays null and no
  // cancel fallback is registered.
  engine::World* world = nullptr;
  for (auto& l : layers_)
    if (UIMasterCanvas* m = l.get()) {
      // onSettled holds a single function, so wiring a second controller over the same layers
      // replaces this callback.
      m->onSettled = [layers] { FocusTopScreen(layers); };
      world = &m->world();
    }
  if (world)
    world->Register<engine::ICancelFallback>(
        std::make_shared<TopScreenCancel>(std::vector<engine::Ref<UIMasterCanvas>>(layers.begin(), layers.end())));
}

UIMasterCanvas* UIController::Layer(UILayer layer) const {
  int i = static_cast<int>(layer);
  // A value outside the enum gives null, the same answer as an empty layer, so callers need only
  // one check.
  if (i < 0 || i >= kLayerCount) return nullptr;
  return layers_[i].get();
}

UIMasterCanvas* UIController::LayerOf(const UICanvas& canvas) const {
  for (const auto& l : layers_)
    if (UIMasterCanvas* m = l.get(); m && canvas.gameObject().IsDescendantOf(&m->gameObject())) return m;
  return nullptr;
}

UICanvas* UIController::ShowOn(UILayer layer, std::string_view name, ShowCanvasMode mode) {
  UIMasterCanvas* m = Layer(layer);
  if (!m) {
    // The text matches the one in UIMasterCanvas::Show, so this log line can mean a null layer as
    // well as an unknown name.
    engine::Log::Error("Couldn't find canvas by name: " + std::string(name));
    return nullptr;
  }
  return m->Show(name, mode);
}

void UIController::HideLayer(UILayer layer) {
  if (UIMasterCanvas* m = Layer(layer)) m->HideAll();
}

void UIController::HideAll() {
  for (int i = 0; i < kLayerCount; ++i) HideLayer(static_cast<UILayer>(i));
}

engine::GameObject* UIController::NewCanvasObject(UILayer layer, const std::string& name) {
  UIMasterCanvas* m = Layer(layer);
  engine::GameObject* parent = m ? &m->gameObject() : nullptr;
  if (!parent) engine::Log::Error("UIController: no layer for canvas " + name);
  // CreateCanvas returns a reference, so an object is made even without a layer: it goes into the
  // current world, which must exist, with no parent.
  engine::World* world = parent ? &parent->world() : engine::World::Current();
  engine::GameObject* obj = world->CreateObject(name, parent);
  obj->rect().Stretch();
  return obj;
}

void UIController::Register(UICanvas& canvas) {
  UIMasterCanvas* m = LayerOf(canvas);
  if (!m) {
    engine::Log::Error("UIController: canvas " + canvas.CanvasName() + " is not below a layer");
    return;
  }
  // This rescans the whole layer, but canvases that already have a MasterCanvas are neither hidden
  // nor wired again, so those on show stay up.
  m->SetUp();
}

void UIController::SetAudioSource(engine::Audio* audio) {
  for (auto& l : layers_)
    if (auto* m = l.get()) m->SetAudioSource(audio);
}

void UIController::SetDefaultClickClip(std::shared_ptr<engine::AudioClip> clip) {
  for (auto& l : layers_)
    if (auto* m = l.get()) m->SetDefaultClip(clip);
}

bool UIController::IsTransitioning() const {
  for (const auto& l : layers_)
    if (auto* m = l.get(); m && m->IsTransitioning()) return true;
  return false;
}

}  // namespace ui
