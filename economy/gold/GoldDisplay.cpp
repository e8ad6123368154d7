/*
 * Shows one balance on many labels, either at once or by counting up or down to it. Constructors
 * and the destructor keep a shared registry current, and the static calls walk it to reach each
 * display. Each display holds a single tween handle, killed before any new value is written.
 */
#include "economy/gold/GoldDisplay.h"

#include <algorithm>
#include <string>

#include "economy/gold/Gold.h"
#include "engine/anim/TweenManager.h"

namespace economy {
namespace {

// Built on first use, so the list exists before the first display registers.
std::vector<GoldDisplay*>& Registry() {
  static std::vector<GoldDisplay*> instances;
  return instances;
}

}  // namespace

GoldDisplay::GoldDisplay() { Registry().push_back(this); }

// The label reference and the count are not copied, so a copy falls back to the Text on its own
// object.
GoldDisplay::GoldDisplay(const GoldDisplay& other) : engine::Component(other), _value(other._value) {
  Registry().push_back(this);
}

GoldDisplay::~GoldDisplay() {
  // The count's callback points at this display.
  _count.Kill();
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<GoldDisplay*>& GoldDisplay::Instances() { return Registry(); }

engine::Text* GoldDisplay::Label() {
  if (engine::Text* t = _text.get()) return t;
  return gameObject().GetComponent<engine::Text>();
}

void GoldDisplay::Write(int value) {
  if (engine::Text* t = Label()) t->SetText(std::to_string(value));
}

void GoldDisplay::ShowNow(int value) {
  _count.Kill();
  _value = value;
  Write(value);
}

void GoldDisplay::CountTo(int from, int to, float delay) {
  _count.Kill();
  Write(from);
  _value = to;
  _count = world()
               .Tweens()
               .Counter(from, to, kCountSeconds, [this](int v) { Write(v); })
               .SetDelay(std::max(0.0f, delay))
               .SetTarget(this, engine::TweenProperty::Counter);
}

void GoldDisplay::UpdateInstances(int newValue) {
  // A copy: a label setter could create or destroy displays.
  std::vector<GoldDisplay*> all = Registry();
  // Checking the live registry skips a display that an earlier ShowNow destroyed.
  for (GoldDisplay* d : all)
    if (std::find(Registry().begin(), Registry().end(), d) != Registry().end()) d->ShowNow(newValue);
}

void GoldDisplay::AnimInstances(int from, int to, float animDelay) {
  std::vector<GoldDisplay*> all = Registry();
  for (GoldDisplay* d : all)
    if (std::find(Registry().begin(), Registry().end(), d) != Registry().end()) d->CountTo(from, to, animDelay);
}

void GoldDisplay::OnEnable() {
  int amount = Gold::Instance().Amount();
  // During a count from 190 to 240 _value is already 240, so with 240 stored the count runs on.
  if (IsCounting() && _value == amount) return;
  ShowNow(amount);
}

void GoldDisplay::OnDestroy() { _count.Kill(); }

}  // namespace economy
