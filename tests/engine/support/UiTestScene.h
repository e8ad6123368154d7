/*
 * Builds small UI scenes for tests and records the events that reach them. Boxes are laid out from
 * plain rectangles, and panels add an image that a pointer can hit. A recorder component on an
 * object appends its events to a log that the test owns. Several recorders may write to the same
 * log, which then also shows the order of events across objects. Pointer input for such a scene is
 * made from just a type and a position.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace uitest {

// A box placed by its bottom-left corner inside its parent (canvas units, y up).
inline engine::GameObject* Box(engine::World& w, engine::GameObject* parent, const std::string& name,
                               engine::Rect r) {
  engine::GameObject* o = w.CreateObject(name, parent);
  auto& t = o->rect();
  // Both anchors and the pivot share the bottom-left corner, so anchoredPosition is that corner's
  // offset and sizeDelta is the size itself: {10, 20, 100, 50} spans x 10 to 110 and y 20 to 70.
  t.anchorMin = t.anchorMax = {0, 0};
  t.pivot = {0, 0};
  t.anchoredPosition = {r.x, r.y};
  t.sizeDelta = {r.w, r.h};
  return o;
}

// Same with a hit-testable image on it.
inline engine::GameObject* Panel(engine::World& w, engine::GameObject* parent, const std::string& name,
                                 engine::Rect r) {
  engine::GameObject* o = Box(w, parent, name, r);
  o->AddComponent<engine::Image>();
  return o;
}

// Writes "object:Event" for every pointer and selection event it receives.
struct Recorder : engine::Component,
                  engine::IPointerDownHandler,
                  engine::IPointerUpHandler,
                  engine::IPointerClickHandler,
                  engine::IBeginDragHandler,
                  engine::IDragHandler,
                  engine::IEndDragHandler,
                  engine::IPointerEnterHandler,
                  engine::IPointerExitHandler,
                  engine::ISelectHandler,
                  engine::IDeselectHandler,
                  engine::ISubmitHandler,
                  engine::ICancelHandler {
  // Not owned: it must not be null and must outlive the recorder, since each event writes through
  // it.
  std::vector<std::string>* log;
  explicit Recorder(std::vector<std::string>* l) : log(l) {}
  // The name is read when the event arrives, so objects sharing a log need distinct names to be
  // told apart.
  void Put(const char* what) { log->push_back(gameObject().Name() + ":" + what); }
  void OnPointerDown(engine::PointerEventData&) override { Put("Down"); }
  void OnPointerUp(engine::PointerEventData&) override { Put("Up"); }
  void OnPointerClick(engine::PointerEventData&) override { Put("Click"); }
  void OnBeginDrag(engine::PointerEventData&) override { Put("BeginDrag"); }
  void OnDrag(engine::PointerEventData&) override { Put("Drag"); }
  void OnEndDrag(engine::PointerEventData&) override { Put("EndDrag"); }
  void OnPointerEnter(engine::PointerEventData&) override { Put("Enter"); }
  void OnPointerExit(engine::PointerEventData&) override { Put("Exit"); }
  void OnSelect(engine::BaseEventData&) override { Put("Select"); }
  void OnDeselect(engine::BaseEventData&) override { Put("Deselect"); }
  void OnSubmit(engine::BaseEventData&) override { Put("Submit"); }
  void OnCancel(engine::BaseEventData&) override { Put("Cancel"); }
};

// Fields not set here keep the defaults of PointerEvent.
inline engine::PointerEvent Ptr(engine::PointerEvent::Type t, float x, float y) {
  engine::PointerEvent e;
  e.type = t;
  e.position = {x, y};
  return e;
}

}  // namespace uitest
