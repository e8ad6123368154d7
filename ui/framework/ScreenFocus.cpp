#include "ui/framework/ScreenFocus.h"

#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "ui/framework/UIButton.h"

namespace ui {

engine::GameObject* FirstSelectableIn(const engine::GameObject& root) {
  std::vector<engine::Selectable*> found;
  root.GetComponentsInChildren(found, false);
  // A screen's buttons come before plain hit areas such as a backdrop that closes it.
  engine::GameObject* fallback = nullptr;
  for (engine::Selectable* s : found) {
    if (!s->IsActiveAndEnabled() || !s->IsInteractable()) continue;
    if (s->gameObject().GetComponent<UIButton>()) return &s->gameObject();
    if (!fallback) fallback = &s->gameObject();
  }
  return fallback;
}

void FocusTopScreen(std::span<const engine::Ref<UIMasterCanvas>> layers) {
  if (layers.empty()) return;
  engine::EventSystem* es = nullptr;
  for (const auto& l : layers)
    if (UIMasterCanvas* m = l.get()) {
      es = engine::EventSystem::ForWorld(m->world());
      break;
    }
  if (!es || es->AlreadySelecting()) return;
  engine::GameObject* selected = es->CurrentSelectedGameObject();

  for (std::size_t i = layers.size(); i-- > 1;) {  // the gameplay layer (0) navigates itself
    const UIMasterCanvas* m = layers[i].get();
    if (!m) continue;
    for (UICanvas* c : m->Visible()) {
      if (!c->IsUp()) continue;
      auto* controller = c->gameObject().GetComponent<UIViewControllerBase>();
      if (controller && !controller->TakesFocus()) continue;
      if (selected && selected->ActiveInHierarchy() && selected->IsDescendantOf(&c->gameObject())) return;
      engine::GameObject* target = c->RememberedFocus();
      if (!target && controller) target = controller->FirstSelected();
      if (!target || !target->ActiveInHierarchy()) target = FirstSelectableIn(c->gameObject());
      if (!target) continue;  // nothing to press here: look lower
      // The screen below gets this selection back when this one closes.
      if (selected && selected->ActiveInHierarchy())
        for (const auto& l : layers)
          if (const UIMasterCanvas* below = l.get())
            for (UICanvas* d : below->Visible())
              if (d != c && selected->IsDescendantOf(&d->gameObject())) d->RememberFocus(selected);
      // The next key press starts here; a player already on keys is moved at once.
      es->firstSelectedGameObject = target;
      if (es->NavigatingByKeys())
        es->SetSelectedGameObject(target);
      else if (selected)
        es->SetSelectedGameObject(nullptr);
      return;
    }
  }
  // Nothing above the game: let go of a selection stranded on a screen that went down.
  if (!selected) return;
  bool aboveGame = false;
  for (const auto& l : layers.subspan(1))
    if (const UIMasterCanvas* m = l.get(); m && selected->IsDescendantOf(&m->gameObject())) aboveGame = true;
  if (aboveGame || !selected->ActiveInHierarchy()) es->SetSelectedGameObject(nullptr);
}

UICanvas* TopScreen(std::span<const engine::Ref<UIMasterCanvas>> layers) {
  for (std::size_t i = layers.size(); i-- > 0;) {
    const UIMasterCanvas* m = layers[i].get();
    if (!m) continue;
    for (UICanvas* c : m->Visible())
      if (c->IsUp()) return c;
  }
  return nullptr;
}

engine::GameObject* TopScreenCancel::CancelTarget() const {
  UICanvas* top = TopScreen(layers_);
  return top ? &top->gameObject() : nullptr;
}

}  // namespace ui
