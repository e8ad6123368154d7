#pragma once
// A world with the five layers, and small builders for canvases and elements, for the
// frame-stepped tests of the screen framework.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/game/InputSystem.h"
#include "engine/scene/World.h"
#include "tests/support/TestClock.h"
#include "ui/framework/UIButton.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"
#include "ui/framework/UIElement.h"

namespace screentest {

using ui::UIElement;
using State = ui::UIElement::State;

// An element that slides in and out over the given durations (0: animation off).
inline void Slide(UIElement& e, float in, float out) {
  e.EnableAnimationsIn = in > 0;
  e.AnimationsIn.BaseAnimationSlide.Enabled = in > 0;
  e.AnimationsIn.BaseAnimationSlide.Duration = in;
  e.AnimationsIn.BaseAnimationSlide.HiddenElementOffset = {0, -500};
  e.EnableAnimationsOut = out > 0;
  e.AnimationsOut.BaseAnimationSlide.Enabled = out > 0;
  e.AnimationsOut.BaseAnimationSlide.Duration = out;
  e.AnimationsOut.BaseAnimationSlide.HiddenElementOffset = {0, -500};
}

class ScreenFixture : public ::testing::Test {
 protected:
  engine::World world;
  ui::UIController ui{world};

  // A canvas on a layer with `elements` sliding children, registered (so hidden).
  template <class C = ui::UICanvas>
  C& MakeCanvas(ui::UILayer layer, const std::string& name, int elements = 1, float in = 0.5f, float out = 0.5f) {
    C& c = ui.CreateCanvas<C>(layer, name);
    for (int i = 0; i < elements; ++i) Slide(AddElement(c, name + "/e" + std::to_string(i)), in, out);
    ui.Register(c);
    return c;
  }
  template <class T = UIElement>
  T& AddElement(ui::UICanvas& c, const std::string& name) {
    engine::GameObject* obj = c.gameObject().CreateChild(name);
    return obj->AddComponent<T>();
  }
  static UIElement& First(ui::UICanvas& c) { return *c.Elements().front(); }
  static bool Active(const ui::UICanvas& c) { return c.gameObject().ActiveSelf(); }

  void Step(int frames = 1) { testsupport::StepFrames(world, frames); }
  // Frames stepped until pred holds (-1 if it never did within max).
  int StepUntil(const std::function<bool()>& pred, int max = 600) {
    for (int i = 1; i <= max; ++i) {
      world.Step();
      if (pred()) return i;
    }
    return -1;
  }
  void Settle() { StepUntil([&] { return !ui.IsTransitioning(); }); }
  static bool GateOpen() { return engine::InputSystem::AllowInput(); }
};

}  // namespace screentest
