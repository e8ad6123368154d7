/*
 * Drives a headless Application over a World and checks ticks, drawing, input and screenshots from
 * the outside. The fixture starts the app on the world and adds a component that counts its
 * updates, so the ticks that really ran can be read from the world's side. StepFrames runs a given
 * number of ticks, while Advance takes elapsed microseconds and returns how many ticks they paid
 * for. Injected input waits for the next tick, where OnFrame hooks can observe it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/ImageIO.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/World.h"
#include "tests/support/Golden.h"
#include "tests/support/TestEnvironment.h"

namespace engine {
namespace {

class Counter : public Component {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

class Fill : public Component {
 public:
  void Render(RenderContext& ctx) override {
    ctx.FillRect(gameObject().LocalToWorld(), gameObject().LocalRect(), Color(0, 1, 0));
  }
};

ApplicationOptions Headless(int cap = 4) {
  ApplicationOptions o;
  o.headless = true;
  o.audio = false;
  // 160 by 90 has the canvas's 16:9 shape, so one output pixel covers 12 canvas units both ways.
  o.width = 160;
  o.height = 90;
  o.maxStepsPerFrame = cap;
  return o;
}

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here makes gtest skip the test body, so counter is not dereferenced while
    // null.
    ASSERT_TRUE(app.Start(world));
    counter = &world.CreateObject("counter")->AddComponent<Counter>();
  }
  // Declared before the app, so it is destroyed after it.
  World world;
  Application app{Headless()};
  Counter* counter = nullptr;
};

TEST_F(ApplicationTest, HeadlessTargetFitsTheCanvas) {
  EXPECT_TRUE(app.IsHeadless());
  EXPECT_EQ(app.Renderer().OutputSize(), Vec2(160, 90));
  EXPECT_EQ(world.CanvasSize(), Vec2(1920, 1080));
}

TEST_F(ApplicationTest, InjectedFramesAreExactWorldSteps) {
  int hooks = 0;
  app.OnFrame += [&](const FrameTime&) { ++hooks; };
  app.StepFrames(60);
  EXPECT_EQ(counter->updates, 60);
  EXPECT_EQ(hooks, 60);
  EXPECT_EQ(world.Time().FrameCount(), 60);
  // Sixty ticks of 16 666 µs would give only 999 960, so the exact million shows that rounding
  // does not build up.
  EXPECT_EQ(world.Time().NowMicros(), 1'000'000);
}

TEST_F(ApplicationTest, WallTimeAccumulatesIntoWholeTicks) {
  EXPECT_EQ(app.Advance(10'000), 0);
  EXPECT_EQ(app.Advance(7'000), 1);  // 17 ms covers the first 16 666 µs tick
  EXPECT_EQ(app.Pending(), 334);
  // The 334 µs left over make 33 667 with these, enough for two ticks but not a third.
  EXPECT_EQ(app.Advance(33'333), 2);
  EXPECT_EQ(counter->updates, 3);
}

TEST_F(ApplicationTest, LongStallCatchesUpAtMostTheCapThenDropsTheRest) {
  // Five seconds are worth about 300 ticks; four run and the remainder is discarded, not kept as
  // pending time.
  EXPECT_EQ(app.Advance(5'000'000), 4);
  EXPECT_EQ(app.Pending(), 0);
  EXPECT_EQ(app.Advance(16'667), 1);  // back to one tick a frame, no backlog replayed
  EXPECT_EQ(counter->updates, 5);
}

TEST_F(ApplicationTest, DrawsOnlyWhenTheWorldIsDirty) {
  app.StepFrames(1);
  auto drawn = app.RenderedFrames();
  EXPECT_GE(drawn, 1);
  app.StepFrames(10);
  EXPECT_EQ(app.RenderedFrames(), drawn);  // still screen
  world.MarkDirty();
  app.StepFrames(3);
  // The first draw uses up the mark, so the other two steps draw nothing.
  EXPECT_EQ(app.RenderedFrames(), drawn + 1);
  // A long stall drawing nothing new stays at one draw at most.
  world.MarkDirty();
  app.Advance(1'000'000);
  EXPECT_EQ(app.RenderedFrames(), drawn + 2);
}

TEST_F(ApplicationTest, InjectedKeyIsDownInExactlyOneStep) {
  std::vector<bool> seen;
  // ButtonDown is read inside each step because it reports the press itself, while Button below
  // stays true until the release.
  app.OnFrame += [&](const FrameTime&) { seen.push_back(app.Actions().ButtonDown("Undo")); };
  app.InjectKey(KeyEvent{Key::Z, true, false, false, true});
  app.StepFrames(3);
  EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(app.Actions().Button("Undo"));
  app.InjectKey(KeyEvent{Key::Z, false});
  app.StepFrames(1);
  EXPECT_FALSE(app.Actions().Button("Undo"));
}

TEST_F(ApplicationTest, InputArrivingBetweenTicksWaitsForTheNextOne) {
  std::vector<bool> seen;
  app.OnFrame += [&](const FrameTime&) { seen.push_back(app.Actions().ButtonDown("Hint")); };
  app.InjectGamepadButton(GamepadButtonEvent{GamepadButton::Y, true, 0});
  // Too short for a tick, so no hook runs and the press has to be kept. The next call brings the
  // total to 45 000 µs, two ticks, and only the first sees it.
  EXPECT_EQ(app.Advance(5'000), 0);
  EXPECT_EQ(app.Advance(40'000), 2);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

struct RecordingSink : IInputSink {
  std::vector<PointerEvent> pointers;
  std::vector<std::string> texts;
  void OnPointer(const PointerEvent& e) override { pointers.push_back(e); }
  void OnText(const TextInputEvent& e) override { texts.push_back(e.utf8); }
};

TEST_F(ApplicationTest, InjectedPointerAndTextReachTheSinksInOrder) {
  RecordingSink sink;
  app.Input().Add(&sink);
  app.InjectPointer(PointerEvent{PointerEvent::Type::Down, {100, 200}});
  app.InjectPointer(PointerEvent{PointerEvent::Type::Up, {110, 210}});
  app.InjectText(TextInputEvent{"é"});
  app.StepFrames(1);
  ASSERT_EQ(sink.pointers.size(), 2u);
  EXPECT_EQ(sink.pointers[0].type, PointerEvent::Type::Down);
  EXPECT_EQ(sink.pointers[1].position, Vec2(110, 210));
  EXPECT_EQ(sink.texts, std::vector<std::string>{"é"});
  // The sink was added by address and dies with this test body, before the fixture's app does.
  app.Input().Remove(&sink);
}

TEST_F(ApplicationTest, ScreenshotShowsTheScene) {
  testsupport::TempDir dir;
  GameObject* o = world.CreateObject("quad");
  // Anchors and pivot at zero pin the quad to the bottom-left corner, with sizeDelta as its full
  // size.
  o->rect().anchorMin = o->rect().anchorMax = o->rect().pivot = {0, 0};
  o->rect().sizeDelta = {960, 540};  // the bottom-left quarter
  o->AddComponent<Fill>();
  // No step runs after the quad is built, so the shot itself has to bring it into the picture.
  ASSERT_TRUE(app.Screenshot(dir / "shot.png"));
  auto img = LoadImageFile(dir / "shot.png");
  ASSERT_TRUE(img);
  // Picks the second of four bytes per pixel. Rows count from the top, so the quad fills x 0 to 79
  // and y 45 to 89: (10, 80) is inside, (100, 80) is right of it and (10, 10) above it.
  auto green = [&](int x, int y) { return img->rgba[(static_cast<std::size_t>(y) * img->width + x) * 4 + 1]; };
  EXPECT_EQ(green(10, 80), 255);
  EXPECT_EQ(green(100, 80), 0);
  EXPECT_EQ(green(10, 10), 0);
  testsupport::ExpectMatchesGolden(*img, "engine/ApplicationTest_ScreenshotShowsTheScene",
                                   testsupport::BinaryDir() / "screens");
}

TEST(ApplicationBindings, MalformedBindingsFileStillGivesWorkingActions) {
  testsupport::TempDir dir;
  std::ofstream(dir / "b.json") << "{";
  // The capture must exist before the app, whose constructor already reads the bindings and logs
  // the complaint.
  LogCapture log;
  ApplicationOptions o = Headless();
  o.bindingsFile = dir / "b.json";
  Application app(o);
  EXPECT_TRUE(log.Contains("is malformed"));
  app.Actions().OnKey(KeyEvent{Key::Return});
  EXPECT_TRUE(app.Actions().ButtonDown("UISubmit"));
}

}  // namespace
}  // namespace engine
