/*
 * Checks how buttons and graphics answer to selection, with each test building its own small
 * world. Selection goes through the event system, and time then advances in steps so that scale
 * animations can be caught half-way as well as at their end. Submit and click handlers are called
 * directly, and the colour switch is tested apart from any selection.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "table/navigation/ButtonFeedback.h"
#include "tests/support/TestClock.h"

using testsupport::StepSeconds;

namespace {

using table::MyButton;

struct Screen {
  Screen() : world({1920, 1080}) {
    world.MakeCurrent();
    es = &world.CreateObject("EventSystem")->AddComponent<table::MyEventSystem>();
    other = world.CreateObject("Other");
    other->AddComponent<engine::Button>();
  }
  // The flag is set before the world's first step, so the button never runs a frame with the other
  // setting. Each call also overwrites `selectable`, which then belongs to the newest button.
  MyButton& AddButton(bool scaleSelect) {
    engine::GameObject* o = world.CreateObject("Button");
    o->AddComponent<engine::Image>();
    selectable = &o->AddComponent<table::UISelectable>();
    MyButton& b = o->AddComponent<MyButton>();
    b._scaleSelect = scaleSelect;
    world.Step();
    return b;
  }
  engine::World world;
  table::MyEventSystem* es = nullptr;
  engine::GameObject* other = nullptr;
  table::UISelectable* selectable = nullptr;
};

TEST(MyButton, GrowsWhileSelectedAndTellsItsSelectable) {
  Screen s;
  MyButton& b = s.AddButton(true);
  int selects = 0, deselects = 0;
  s.selectable->OnSelect.Add([&] { ++selects; });
  s.selectable->OnDeselect.Add([&] { ++deselects; });
  s.es->SetSelectedGameObject(&b.gameObject());
  StepSeconds(s.world, 0.1);
  // A value strictly between the two ends after 0.1 s shows that the scale is animated and not set
  // at once. By 0.25 s in total it must have landed on the end value.
  EXPECT_GT(b.rect().localScale.x, 1.0f);
  EXPECT_LT(b.rect().localScale.x, MyButton::kSelectedScale);
  StepSeconds(s.world, 0.15);
  EXPECT_FLOAT_EQ(b.rect().localScale.x, MyButton::kSelectedScale);
  // Leaving mid-way stops the growth and shrinks back from where it was.
  s.es->SetSelectedGameObject(s.other);
  StepSeconds(s.world, 0.25);
  EXPECT_FLOAT_EQ(b.rect().localScale.x, 1.0f);
  // Exact counts, so a notification repeated during the animation frames would fail here.
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(deselects, 1);
}

TEST(MyButton, WithoutScaleSelectKeepsItsOwnScale) {
  Screen s;
  MyButton& b = s.AddButton(false);
  // 0.8 is neither the resting 1.0 nor the larger selected scale, so both a growth and a reset to
  // 1 would show.
  b.rect().localScale = {0.8f, 0.8f};
  s.es->SetSelectedGameObject(&b.gameObject());
  StepSeconds(s.world, 0.3);
  s.es->SetSelectedGameObject(s.other);
  StepSeconds(s.world, 0.3);
  EXPECT_FLOAT_EQ(b.rect().localScale.x, 0.8f);
}

TEST(MyButton, ASubmitOrAClickSelectsTheButtonOnlyWithSelfSelect) {
  for (bool selfSelect : {true, false}) {
    for (bool click : {true, false}) {
      Screen s;
      MyButton& b = s.AddButton(true);
      b._selfSelect = selfSelect;
      int clicks = 0;
      b.OnClick.Add([&] { ++clicks; });
      // Parks the selection elsewhere, so finding the button selected later can only come from the
      // submit or click itself.
      s.es->SetSelectedGameObject(s.other);
      if (click) {
        engine::PointerEventData e;
        b.OnPointerClick(e);
      } else {
        engine::BaseEventData e;
        b.OnSubmit(e);
      }
      // The click is raised with either setting; `_selfSelect` decides only where the selection
      // ends up.
      EXPECT_EQ(clicks, 1);
      EXPECT_EQ(s.es->CurrentSelectedGameObject(), selfSelect ? &b.gameObject() : s.other)
          << "selfSelect " << selfSelect << " click " << click;
    }
  }
}

TEST(GraphicColorSwitch, ColoursItsGraphicAndFindsItWhenMissing) {
  Screen s;
  engine::GameObject* o = s.world.CreateObject("Label");
  auto& sw = o->AddComponent<table::GraphicColorSwitch>();
  sw._defaultColor = engine::Color{1, 1, 1, 1};
  sw._selectedColor = engine::Color{1, 0.5f, 0, 1};
  {
    engine::LogCapture log;
    sw.SetSelectedColor();  // no graphic yet: a line, no crash
    EXPECT_TRUE(log.Contains("has no graphic"));
  }
  auto& img = o->AddComponent<engine::Image>();
  // The earlier call found no graphic. Colouring the image now shows that a failed lookup is not
  // remembered and the switch looks again.
  sw.SetSelectedColor();
  EXPECT_EQ(img.color, sw._selectedColor);
  sw.SetDefaultColor();
  EXPECT_EQ(img.color, sw._defaultColor);
}

}  // namespace
