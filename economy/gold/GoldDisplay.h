#pragma once
#include <memory>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace economy {

// A label showing the gold balance. Every display registers itself while it exists, so
// a change of the balance reaches all of them. A display runs at most one count: a new
// count or an immediate update kills the running one first, so two overlapping changes
// can never leave a stale number behind.
class GoldDisplay : public engine::Component {
 public:
  static constexpr float kCountSeconds = 0.5f;

  GoldDisplay();
  GoldDisplay(const GoldDisplay& other);
  GoldDisplay& operator=(const GoldDisplay&) = delete;
  ~GoldDisplay() override;
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<GoldDisplay>(*this); }

  // The label; without one the Text on the display's object is used.
  void SetText(engine::Text* text) { _text = text; }

  // The balance shown, or counted towards.
  int Value() const { return _value; }
  bool IsCounting() const { return _count.IsActive(); }
  void ShowNow(int value);
  // Shows from, then counts to `to` over kCountSeconds after delay seconds.
  void CountTo(int from, int to, float delay);

  static void UpdateInstances(int newValue);
  static void AnimInstances(int from, int to, float animDelay);
  static const std::vector<GoldDisplay*>& Instances();

 protected:
  // Shows the stored balance, unless a running count already ends on it.
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Write(int value);
  engine::Text* Label();

  engine::Ref<engine::Text> _text;
  int _value = 0;
  engine::TweenHandle _count;
};

}  // namespace economy
