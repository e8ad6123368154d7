/*
 * Collects the canvases below a layer and runs their transitions as routines kept in one list,
 * which a new Show or HideAll stops first. Ordinary canvases are found by name, while attached
 * panels come and go with the canvases that list them. ShowRoutine hides what is visible,
 * activates the target and brings in its panels; HideRoutine spares the panels the next canvas
 * also lists. Visibility is read from the objects' active flags, so canvases left up by a stopped
 * transition are still found and hidden by the next one.
 */
#include "ui/framework/UIMasterCanvas.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace ui {
namespace {

// The handlers are added to the canvas's events, so a second call for the same canvas would make
// each notification arrive twice. SetUp prevents that through MasterCanvas.
void Wire(UICanvas& canvas, UIMasterCanvas& layer) {
  // The controller hears first, so a screen that places its own focus keeps it.
  if (auto* controller = canvas.gameObject().GetComponent<UIViewControllerBase>()) {
    engine::Ref<UIViewControllerBase> ref(controller);
    canvas.OnInAnimationStart += [ref] { if (auto* c = ref.get()) c->OnInAnimationStart(); };
    canvas.OnInAnimationEnd += [ref] { if (auto* c = ref.get()) c->OnInAnimationEnd(); };
    canvas.OnOutAnimationStart += [ref] { if (auto* c = ref.get()) c->OnOutAnimationStart(); };
    canvas.OnOutAnimationEnd += [ref] { if (auto* c = ref.get()) c->OnOutAnimationEnd(); };
  }
  engine::Ref<UIMasterCanvas> owner(&layer);
  auto settled = [owner] {
    // onSettled is looked up when the event fires, so it may be assigned after the canvases are
    // wired, as UIController does.
    if (UIMasterCanvas* m = owner.get(); m && m->onSettled) m->onSettled();
  };
  canvas.OnInAnimationEnd += settled;
  canvas.OnOutAnimationEnd += settled;
}

}  // namespace

void UIMasterCanvas::SetUp() {
  std::vector<UICanvas*> found;
  // The true takes in inactive objects; without it a rescan would lose the canvases that are
  // hidden at that moment.
  gameObject().GetComponentsInChildren<UICanvas>(found, true);
  canvases_.clear();
  attached_.clear();
  for (UICanvas* c : found) {
    if (auto* a = dynamic_cast<UIAttachedCanvas*>(c))
      attached_.emplace_back(a);
    else
      canvases_.emplace_back(c);
    // A set MasterCanvas marks a canvas that has already joined, so running SetUp again refreshes
    // the lists without hiding or rewiring it.
    if (c->MasterCanvas) continue;
    c->MasterCanvas = this;
    c->gameObject().SetActive(false);
    Wire(*c, *this);
  }
}

UICanvas* UIMasterCanvas::Find(std::string_view name) const {
  // Hashed once here and handed to each HasName call in the search.
  const std::size_t hash = UICanvas::HashName(name);
  for (const auto& r : canvases_)
    if (UICanvas* c = r.get(); c && c->HasName(name, hash)) return c;
  return nullptr;
}

std::vector<UICanvas*> UIMasterCanvas::Canvases() const {
  std::vector<UICanvas*> out;
  for (const auto& r : canvases_)
    if (UICanvas* c = r.get()) out.push_back(c);
  return out;
}

std::vector<UIAttachedCanvas*> UIMasterCanvas::AttachedCanvases() const {
  std::vector<UIAttachedCanvas*> out;
  for (const auto& r : attached_)
    if (UIAttachedCanvas* c = r.get()) out.push_back(c);
  return out;
}

std::vector<UICanvas*> UIMasterCanvas::Visible() const {
  std::vector<UICanvas*> out;
  // ActiveSelf ignores the parents, so a canvas still counts as visible when the layer above it is
  // switched off. One that is being hidden counts until it is deactivated.
  for (const auto& r : canvases_)
    if (UICanvas* c = r.get(); c && c->gameObject().ActiveSelf()) out.push_back(c);
  return out;
}

bool UIMasterCanvas::IsTransitioning() const {
  return std::any_of(routines_.begin(), routines_.end(), [](const auto& h) { return h.IsRunning(); });
}

UICanvas* UIMasterCanvas::Show(std::string_view name, ShowCanvasMode mode) {
  UICanvas* canvas = Find(name);
  if (!canvas) {
    engine::Log::Error("Couldn't find canvas by name: " + std::string(name));
    return nullptr;
  }
  // Comes after the lookup, so an unknown name leaves the current transition running.
  StopRoutines();
  Run(ShowRoutine(engine::Ref<UICanvas>(canvas), mode));
  return canvas;
}

void UIMasterCanvas::HideAll() {
  StopRoutines();
  // Visible() returns a separate list, so a hide that finishes at once does not disturb the loop.
  // The empty next canvas means that no attached panel is spared.
  for (UICanvas* c : Visible()) Run(HideRoutine(engine::Ref<UICanvas>(c), {}));
}

void UIMasterCanvas::PlayAudioClip(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!clip) return;
  engine::Audio* audio = audio_ ? audio_ : world().Resolve<engine::Audio>();
  if (audio) audio->PlayOneShot(clip);
}

void UIMasterCanvas::Run(engine::Routine routine) {
  std::erase_if(routines_, [](const engine::RoutineHandle& h) { return !h.IsRunning(); });
  engine::RoutineHandle h = world().Routines().Start(std::move(routine));
  // ShowRoutine calls Run itself while Start is executing it, so routines_ may have grown since
  // the cleanup above. This handle joins after those.
  if (h.IsRunning()) routines_.push_back(h);
}

void UIMasterCanvas::StopRoutines() {
  auto handles = std::move(routines_);
  routines_.clear();
  for (auto& h : handles) h.Stop();
}

void UIMasterCanvas::ShowAttached(UIAttachedCanvas& canvas) {
  canvas.gameObject().SetActive(true);
  Run(canvas.Show());
}

engine::Routine UIMasterCanvas::ShowRoutine(engine::Ref<UICanvas> target, ShowCanvasMode mode) {
  std::vector<engine::Ref<UICanvas>> visible;
  for (UICanvas* c : Visible()) visible.emplace_back(c);

  // An async re-show of the visible canvas must not hide it at the same time: the hide
  // would deactivate it right after it is shown. It is simply shown again.
  std::vector<engine::Ref<UICanvas>> toHide;
  for (const auto& v : visible)
    if (mode == ShowCanvasMode::SingleSync || v.get() != target.get()) toHide.push_back(v);

  // SingleSync waits for each hide in turn before the target appears, and a canvas shown again is
  // hidden first. Otherwise the hides are only started, and old and new overlap.
  if (mode == ShowCanvasMode::SingleSync) {
    for (const auto& v : toHide)
      if (UICanvas* c = v.get(); c && c->gameObject().ActiveSelf()) co_await HideRoutine(v, target);
  } else {
    for (const auto& v : toHide) Run(HideRoutine(v, target));
  }

  // The target may have been destroyed while the hides were awaited.
  UICanvas* canvas = target.get();
  if (!canvas) co_return;
  canvas->gameObject().SetActive(true);
  // Activation runs the controller's OnEnable, which may destroy the canvas, so the reference is
  // checked again.
  if (!target.get()) co_return;

  // A panel that is already up (kept by the canvas going away, or by another layer)
  // is left alone so it does not flicker; any other is brought in with the canvas.
  for (UIAttachedCanvas* a : canvas->AttachedCanvases())
    if (!a->IsUp()) ShowAttached(*a);

  // Awaited so that this routine, and with it IsTransitioning, lasts until the canvas has finished
  // showing.
  co_await canvas->Show();
}

engine::Routine UIMasterCanvas::HideRoutine(engine::Ref<UICanvas> canvas, engine::Ref<UICanvas> next) {
  UICanvas* c = canvas.get();
  if (!c) co_return;
  UICanvas* n = next.get();
  // If this canvas lists panels P and Q and the next one lists Q, only P is hidden. It gets its
  // own routine and leaves alongside the canvas.
  for (UIAttachedCanvas* a : c->AttachedCanvases())
    if ((!n || !n->Lists(a)) && a->gameObject().ActiveSelf()) Run(a->Hide());
  co_await c->Hide();
}

}  // namespace ui
