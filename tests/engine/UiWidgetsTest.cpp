/*
 * Drives images, masks, buttons, toggles, scroll views and input fields as a running program
 * would, then checks what they report and draw. Pointer, key and text events enter through an
 * EventSystem, World::Step advances a frame, and a render leaves quads and clips in the fake
 * renderer to be read back. Canvas rectangles have y growing upward from the bottom-left, but
 * recorded quads are in pixels with y growing downward, so a box 50 high at the canvas bottom
 * appears at y 1030 of 1080. The fixtures keep plain pointers to objects in their own world, valid
 * only as long as that world.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "tests/engine/support/UiFakeRenderer.h"
#include "tests/engine/support/UiTestScene.h"

using namespace engine;
using namespace uitest;
using PT = PointerEvent::Type;

namespace {

// The image carries a size but no pixel data, which is enough here because the checks concern
// geometry alone. At 2 pixels per unit, a 16-pixel border becomes 8 canvas units.
std::shared_ptr<Sprite> MakeSprite(FakeRenderer& r, int w, int h, Sprite::Border border = {}) {
  PixelImage img;
  img.width = w;
  img.height = h;
  auto s = Sprite::FromTexture(r.CreateTexture(img), 2.0f);
  s->border = border;
  return s;
}

// ---- Image ----

struct SliceCase {
  // Also the test's name suffix, so letters and digits only, with no repeats.
  std::string name;
  Vec2 size;
  Sprite::Border border;
  bool fillCenter;
  // The local rectangle is in canvas units with y up, the uv in source pixels with y down. The
  // bottom row therefore comes first yet samples y 48 to 64 of the 64-pixel texture.
  std::vector<Image::Slice> expected;  // bottom row first, left to right
};
void PrintTo(const SliceCase& c, std::ostream* os) { *os << c.name; }

class NineSliceTest : public ::testing::TestWithParam<SliceCase> {};

// ComputeSlices is a pure calculation on sprite and rectangle, so no world or frame is needed. The
// count is asserted before the loop because the loop indexes the expected list by the same
// position.
TEST_P(NineSliceTest, Quads) {
  FakeRenderer r;
  auto sprite = MakeSprite(r, 64, 64, GetParam().border);  // borders in pixels, 2 pixels per unit
  Rect local{0, 0, GetParam().size.x, GetParam().size.y};
  auto slices = Image::ComputeSlices(*sprite, local, GetParam().fillCenter);
  ASSERT_EQ(slices.size(), GetParam().expected.size());
  for (std::size_t i = 0; i < slices.size(); ++i) {
    EXPECT_EQ(slices[i].local, GetParam().expected[i].local) << "quad " << i;
    EXPECT_EQ(slices[i].uv, GetParam().expected[i].uv) << "quad " << i;
  }
}

// For a 100 × 50 box, the 8-unit borders leave a middle of 84 × 34 units, sampled from the 32 × 32
// pixels between the borders. In the 10 × 10 box two borders would need 16 units, so each is cut
// to 5 while its uv stays 16 pixels; the empty middle row and column give no quads, leaving four.
// Zero borders are dropped the same way.
INSTANTIATE_TEST_SUITE_P(
    Cases, NineSliceTest,
    ::testing::Values(
        SliceCase{"AllNine", {100, 50}, {16, 16, 16, 16}, true,
                  {{{0, 0, 8, 8}, {0, 48, 16, 16}},
                   {{8, 0, 84, 8}, {16, 48, 32, 16}},
                   {{92, 0, 8, 8}, {48, 48, 16, 16}},
                   {{0, 8, 8, 34}, {0, 16, 16, 32}},
                   {{8, 8, 84, 34}, {16, 16, 32, 32}},
                   {{92, 8, 8, 34}, {48, 16, 16, 32}},
                   {{0, 42, 8, 8}, {0, 0, 16, 16}},
                   {{8, 42, 84, 8}, {16, 0, 32, 16}},
                   {{92, 42, 8, 8}, {48, 0, 16, 16}}}},
        SliceCase{"HollowFrame", {100, 50}, {16, 16, 16, 16}, false,
                  {{{0, 0, 8, 8}, {0, 48, 16, 16}},
                   {{8, 0, 84, 8}, {16, 48, 32, 16}},
                   {{92, 0, 8, 8}, {48, 48, 16, 16}},
                   {{0, 8, 8, 34}, {0, 16, 16, 32}},
                   {{92, 8, 8, 34}, {48, 16, 16, 32}},
                   {{0, 42, 8, 8}, {0, 0, 16, 16}},
                   {{8, 42, 84, 8}, {16, 0, 32, 16}},
                   {{92, 42, 8, 8}, {48, 0, 16, 16}}}},
        // Smaller than its borders: the corners shrink to meet, no negative middle.
        SliceCase{"SmallerThanBorders", {10, 10}, {16, 16, 16, 16}, true,
                  {{{0, 0, 5, 5}, {0, 48, 16, 16}},
                   {{5, 0, 5, 5}, {48, 48, 16, 16}},
                   {{0, 5, 5, 5}, {0, 0, 16, 16}},
                   {{5, 5, 5, 5}, {48, 0, 16, 16}}}},
        SliceCase{"LeftBorderOnly", {100, 50}, {16, 0, 0, 0}, true,
                  {{{0, 0, 8, 50}, {0, 0, 16, 64}}, {{8, 0, 92, 50}, {16, 0, 48, 64}}}}),
    [](const auto& tp) { return tp.param.name; });

struct DrawFixture {
  World world;
  std::shared_ptr<FakeRenderer> renderer = std::make_shared<FakeRenderer>();
  DrawFixture() { world.Register<IRenderer>(renderer); }
  // Clearing first makes a quad count cover one frame. The clip list is not cleared here, so
  // MaskTest counts clips after its first frame only.
  void Render() {
    renderer->quads.clear();
    RenderContext ctx(*renderer, world.CanvasSize());
    world.Render(ctx);
  }
};

TEST(ImageTest, SlicedImageDrawsNineQuadsSimpleDrawsOne) {
  DrawFixture f;
  auto sprite = MakeSprite(*f.renderer, 64, 64, {16, 16, 16, 16});
  GameObject* o = Box(f.world, nullptr, "panel", {0, 0, 100, 50});
  auto& img = o->AddComponent<Image>(sprite, Image::Type::Sliced);
  f.Render();
  EXPECT_EQ(f.renderer->quads.size(), 9u);
  // Type is read at draw time: the same component goes from nine quads to one on the next frame,
  // with no rebuild call.
  img.type = Image::Type::Simple;
  f.Render();
  ASSERT_EQ(f.renderer->quads.size(), 1u);
  EXPECT_EQ(FakeRenderer::Bounds(f.renderer->quads[0]), (Rect{0, 1030, 100, 50}));
}

TEST(ImageTest, NativeSizeAndPreservedAspect) {
  DrawFixture f;
  auto sprite = MakeSprite(*f.renderer, 200, 100);  // 100 × 50 units at 2 pixels per unit
  GameObject* o = Box(f.world, nullptr, "pic", {0, 0, 10, 10});
  auto& img = o->AddComponent<Image>(sprite);
  img.SetNativeSize();
  EXPECT_EQ(o->Size(), (Vec2{100, 50}));

  // The 2:1 picture in a square box of 100 fits at 100 × 50. Centring it would put its top at
  // pixel 1005; hanging it on the pivot gives 1030.
  o->rect().sizeDelta = {100, 100};
  img.preserveAspect = true;
  f.Render();
  ASSERT_EQ(f.renderer->quads.size(), 1u);
  // Pivot at the bottom-left: the picture keeps that corner and its 2:1 shape.
  EXPECT_EQ(FakeRenderer::Bounds(f.renderer->quads[0]), (Rect{0, 1030, 100, 50}));
}

// Groups multiply with each other and with the graphic's own colour: 0.5 × 0.5 × 0.8 = 0.2. The
// order of components on an object must not matter, since the inner group is added after its
// image.
TEST(CanvasGroupTest, AlphaMultipliesDownTheTreeIncludingItsOwnObject) {
  DrawFixture f;
  GameObject* outer = Box(f.world, nullptr, "outer", {0, 0, 400, 400});
  outer->AddComponent<CanvasGroup>().alpha = 0.5f;
  GameObject* inner = Box(f.world, outer, "inner", {0, 0, 200, 200});
  auto& img = inner->AddComponent<Image>();
  img.color = Color{1, 1, 1, 0.8f};
  inner->AddComponent<CanvasGroup>().alpha = 0.5f;  // after the image: still applies to it
  Panel(f.world, nullptr, "outside", {500, 0, 10, 10});
  f.Render();
  ASSERT_EQ(f.renderer->quads.size(), 2u);
  EXPECT_NEAR(f.renderer->quads[0].tint.a, 0.2f, 1e-5f);
  EXPECT_NEAR(f.renderer->quads[1].tint.a, 1.0f, 1e-5f);  // the group's push ended with its subtree

  // The quad left is "outside"; the inner image is skipped altogether, not submitted with a tint
  // of zero.
  outer->GetComponent<CanvasGroup>()->alpha = 0;
  f.Render();
  EXPECT_EQ(f.renderer->quads.size(), 1u);  // nothing drawn at zero opacity
}

// The clip covers the view's box in pixels, its top at 1080 - 100 - 100 = 880. A depth of zero
// after the frame means each push was popped; otherwise "after" would be clipped as well.
TEST(MaskTest, ClipsItsChildrenOnly) {
  DrawFixture f;
  GameObject* view = Panel(f.world, nullptr, "view", {100, 100, 200, 100});
  view->AddComponent<Mask>();
  Panel(f.world, view, "item", {0, 0, 50, 50});
  Panel(f.world, nullptr, "after", {0, 0, 10, 10});
  f.Render();
  ASSERT_EQ(f.renderer->clips.size(), 1u);
  EXPECT_EQ(f.renderer->clips[0], (Rect{100, 880, 200, 100}));
  EXPECT_EQ(f.renderer->clipDepth, 0);
  EXPECT_EQ(f.renderer->quads.size(), 3u);

  // Hiding the mask's own graphic removes just that quad; the child and the later panel are still
  // drawn.
  view->GetComponent<Mask>()->showMaskGraphic = false;
  f.Render();
  EXPECT_EQ(f.renderer->quads.size(), 2u);
}

// ---- Buttons and toggles ----

TEST(ButtonTest, StatesTintTheGraphicAndOnlyAnInteractableButtonClicks) {
  World world;
  auto& es = world.CreateObject("EventSystem")->AddComponent<EventSystem>();
  GameObject* o = Panel(world, nullptr, "button", {0, 0, 100, 100});
  auto& button = o->AddComponent<Button>();
  int clicks = 0;
  button.OnClick += [&] { ++clicks; };
  // No target graphic is assigned in this test, so the tint checks also show that the button picks
  // up the Image on its own object. The tint goes to transitionTint and leaves the image's own
  // colour alone.
  Image* img = o->GetComponent<Image>();
  using S = Selectable::SelectionState;

  EXPECT_EQ(button.CurrentState(), S::Normal);
  es.OnPointer(Ptr(PT::Move, 50, 50));
  EXPECT_EQ(button.CurrentState(), S::Highlighted);
  EXPECT_EQ(img->transitionTint, button.colors.highlightedColor);
  es.OnPointer(Ptr(PT::Down, 50, 50));
  EXPECT_EQ(button.CurrentState(), S::Pressed);
  EXPECT_EQ(img->transitionTint, button.colors.pressedColor);
  es.OnPointer(Ptr(PT::Up, 50, 50));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button.CurrentState(), S::Highlighted);
  // The pointer leaves before the object is selected, because hovering would show Highlighted and
  // hide the Selected state.
  es.OnPointer(Ptr(PT::Move, 500, 500));
  es.SetSelectedGameObject(o);
  EXPECT_EQ(button.CurrentState(), S::Selected);

  // The flag sits on a CanvasGroup, not on the button, and the state is read after a step.
  // Disabled then replaces Selected, and a full press and release adds no click.
  o->AddComponent<CanvasGroup>().interactable = false;
  world.Step();
  EXPECT_EQ(button.CurrentState(), S::Disabled);
  EXPECT_EQ(img->transitionTint, button.colors.disabledColor);
  es.OnPointer(Ptr(PT::Down, 50, 50));
  es.OnPointer(Ptr(PT::Up, 50, 50));
  EXPECT_EQ(clicks, 1);
}

// The listener captures a local of whoever registered it, so copying it would make the clone run
// the original's handlers. References inside the copied object have to move the other way:
// targetGraphic must name the clone's Image, or pressing the clone would tint the original.
TEST(ButtonTest, ACloneHasNoListenersOfTheOriginal) {
  World world;
  GameObject* o = Panel(world, nullptr, "button", {0, 0, 100, 100});
  int clicks = 0;
  o->AddComponent<Button>().OnClick += [&] { ++clicks; };
  GameObject* copy = o->Clone(nullptr);
  Button* b = copy->GetComponent<Button>();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->OnClick.Empty());
  EXPECT_EQ(b->targetGraphic, copy->GetComponent<Image>());
}

TEST(ToggleTest, ClickFlipsAndShowsTheCheckmark) {
  World world;
  auto& es = world.CreateObject("EventSystem")->AddComponent<EventSystem>();
  GameObject* o = Panel(world, nullptr, "toggle", {0, 0, 100, 100});
  GameObject* check = Box(world, o, "check", {10, 10, 20, 20});
  auto& img = check->AddComponent<Image>();
  img.raycastTarget = false;
  auto& t = o->AddComponent<Toggle>();
  t.graphic = &img;
  // The toggle is put in a known off state before the listener is attached, so the first value
  // seen comes from the click.
  t.SetIsOnWithoutNotify(false);
  std::vector<bool> seen;
  t.OnValueChanged += [&](bool v) { seen.push_back(v); };
  es.OnPointer(Ptr(PT::Down, 50, 50));
  es.OnPointer(Ptr(PT::Up, 50, 50));
  EXPECT_TRUE(t.IsOn());
  EXPECT_TRUE(check->ActiveSelf());
  t.SetIsOn(true);  // no change, no notice
  // Setting the value from code notifies just as a click does, provided the value really changes.
  // The checkmark is shown and hidden by activating its object.
  t.SetIsOn(false);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_FALSE(check->ActiveSelf());
}

// ---- Scroll view ----

struct ScrollFixture {
  World world;
  EventSystem* es;
  ScrollRect* scroll;
  GameObject* content;
  // The content is 2000 units high in a 400-unit view, which leaves 1600 to scroll. It hangs by
  // its top edge, so its anchored y is 0 at the top of the list and rises to 1600 at the bottom.
  ScrollFixture(ScrollRect::MovementType type = ScrollRect::MovementType::Elastic) {
    es = &world.CreateObject("EventSystem")->AddComponent<EventSystem>();
    GameObject* view = Panel(world, nullptr, "view", {0, 0, 400, 400});
    view->AddComponent<Mask>();
    scroll = &view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = type;
    // A tall list hung from the view's top edge.
    content = world.CreateObject("content", view);
    content->rect().anchorMin = content->rect().anchorMax = {0, 1};
    content->rect().pivot = {0, 1};
    content->rect().sizeDelta = {400, 2000};
    content->rect().anchoredPosition = {0, 0};
    content->AddComponent<Image>();
    scroll->content = content;
    scroll->viewport = view;
    // Content and viewport are assigned before this first step, so the scroll view never runs a
    // frame without them.
    world.Step();
  }
  float Y() const { return content->rect().anchoredPosition.y; }
  // Drags upward by `perFrame` units for `frames` frames, then lets go.
  void Fling(float perFrame, int frames, float y = 100) {
    // A drag starts only once the pointer is more than 10 units from the press. With 10 a frame
    // from 100, the move to 110 is not enough and the one to 120 starts it, so the content then
    // follows from 120 to 300: 180 units, not 200.
    es->OnPointer(Ptr(PT::Down, 200, y));
    for (int i = 0; i < frames; ++i) {
      y += perFrame;
      es->OnPointer(Ptr(PT::Move, 200, y));
      // One step for each move gives the scroll view a frame over which to measure speed: 10 units
      // a frame is about 600 units a second.
      world.Step();
    }
    // No step follows the release, so a test sees the position and velocity exactly as the pointer
    // let go.
    es->OnPointer(Ptr(PT::Up, 200, y));
  }
};

TEST(ScrollRectTest, MomentumCarriesOnAndDecaysToRest) {
  ScrollFixture f;
  f.Fling(10, 20);
  float released = f.Y();
  // The content followed the pointer from where the drag began (past the 10-unit threshold).
  EXPECT_NEAR(released, 180, 0.01f);
  float speed = f.scroll->Velocity().y;
  EXPECT_GT(speed, 300);  // about 600 units/s

  std::vector<float> speeds;
  // The cap of 600 steps keeps the test from hanging if the velocity never reaches zero. The
  // comparison is exact, so the decay has to end at zero and not merely approach it.
  for (int i = 0; i < 600 && f.scroll->Velocity().y != 0; ++i) {
    f.world.Step();
    speeds.push_back(f.scroll->Velocity().y);
  }
  EXPECT_GT(f.Y(), released + 100);  // it kept going after the release
  for (std::size_t i = 1; i < speeds.size(); ++i) ASSERT_LE(speeds[i], speeds[i - 1]);
  EXPECT_EQ(f.scroll->Velocity().y, 0);
  float rest = f.Y();
  f.world.Step();
  EXPECT_EQ(f.Y(), rest);
}

TEST(ScrollRectTest, StopMovementStopsAtOnce) {
  ScrollFixture f;
  f.Fling(10, 20);
  // One step of coasting comes first, so the stop interrupts a movement already under way. The
  // content is well inside its range, so no spring moves it afterwards either.
  f.world.Step();
  f.scroll->StopMovement();
  float y = f.Y();
  for (int i = 0; i < 10; ++i) f.world.Step();
  EXPECT_EQ(f.Y(), y);
  EXPECT_EQ(f.scroll->Velocity(), (Vec2{0, 0}));
}

TEST(ScrollRectTest, ElasticEdgeStretchesLessThanThePullAndSpringsBack) {
  ScrollFixture f;
  // The pointer ends at y -100, below the view, and the drag still holds: once begun, it does not
  // depend on the pointer staying inside.
  f.Fling(-10, 20);  // pull the top of the list down, past its edge, by 200
  EXPECT_LT(f.Y(), 0);
  EXPECT_GT(f.Y(), -200);  // rubber band: less than the pointer moved
  for (int i = 0; i < 120; ++i) f.world.Step();
  EXPECT_NEAR(f.Y(), 0, 0.5f);
}

TEST(ScrollRectTest, ClampedNeverLeavesTheRange) {
  ScrollFixture f(ScrollRect::MovementType::Clamped);
  f.Fling(100, 30);  // far past the bottom end (range 1600)
  EXPECT_NEAR(f.Y(), 1600, 0.01f);
  for (int i = 0; i < 60; ++i) f.world.Step();
  EXPECT_NEAR(f.Y(), 1600, 0.01f);
  EXPECT_NEAR(f.scroll->VerticalNormalizedPosition(), 0, 1e-4f);  // at the bottom
  // The normalised position runs opposite to the anchored y: 1 is the top, 0 the bottom, and 0.5
  // gives (1 - 0.5) × 1600 = 800.
  f.scroll->SetVerticalNormalizedPosition(1);
  EXPECT_NEAR(f.Y(), 0, 0.01f);
  f.scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(f.Y(), 800, 0.01f);
}

TEST(ScrollRectTest, ATapOnAnItemInsideStillClicksIt) {
  ScrollFixture f;
  // Measured from the bottom-left of the 2000-unit content, the item is its top 100 units, which
  // show at y 300 to 400 in the view. The tap at 350 therefore lands on it, and its drift of 3 and
  // 2 units stays below the drag threshold.
  GameObject* item = Panel(f.world, f.content, "item", {0, 1900, 400, 100});
  item->rect().anchorMin = item->rect().anchorMax = {0, 0};
  int clicks = 0;
  item->AddComponent<Button>().OnClick += [&] { ++clicks; };
  f.es->OnPointer(Ptr(PT::Down, 200, 350));
  f.es->OnPointer(Ptr(PT::Up, 203, 352));
  EXPECT_EQ(clicks, 1);
  f.Fling(10, 5, 310);  // a drag from the same item scrolls instead
  EXPECT_EQ(clicks, 1);
  // The drag starts at 330 and ends at 360, hence 30. By then the item covers 330 to 430, so the
  // release is still over it; it is the drag that cancels the click.
  EXPECT_NEAR(f.Y(), 30, 0.01f);
}

// ---- Input field ----

struct FieldFixture {
  World world;
  std::shared_ptr<FakeRenderer> renderer = std::make_shared<FakeRenderer>();
  EventSystem* es;
  InputField* field;
  int changes = 0;
  std::vector<std::string> ends;
  FieldFixture() {
    world.Register<IRenderer>(renderer);
    es = &world.CreateObject("EventSystem")->AddComponent<EventSystem>();
    GameObject* box = Panel(world, nullptr, "field", {0, 0, 300, 40});
    GameObject* textObj = Box(world, box, "text", {0, 0, 300, 40});
    auto& text = textObj->AddComponent<Text>("", 10.0f);  // 10 units a character
    GameObject* ph = Box(world, box, "placeholder", {0, 0, 300, 40});
    ph->AddComponent<Text>("Enter name...", 10.0f);
    field = &box->AddComponent<InputField>();
    field->textComponent = &text;
    field->placeholder = ph;
    // Both listeners capture this fixture, so it must stay where it was built: a copied or moved
    // one would leave them writing to the old object.
    field->OnValueChanged += [this](const std::string&) { ++changes; };
    field->OnEndEdit += [this](const std::string& s) { ends.push_back(s); };
  }
  // The whole string arrives as one text event, so typing several characters counts as a single
  // change.
  void Type(const std::string& s) { es->OnText({s}); }
  void Press(Key k, bool shift = false, bool ctrl = false) {
    KeyEvent e;
    e.key = k;
    e.shift = shift;
    e.ctrl = ctrl;
    es->OnKey(e);
  }
};

// A limit of 0 means no limit. The caret and the limit count characters, not bytes, and selected
// is the text still selected once the steps are done.
struct EditCase {
  std::string name;
  std::string initial;
  int limit;
  std::function<void(FieldFixture&)> steps;
  std::string text;
  int caret;
  std::string selected;
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class InputFieldEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(InputFieldEditTest, Sequence) {
  FieldFixture f;
  // The limit is set before the text because the text is cut as it is assigned: "abcdefgh" with a
  // limit of 3 becomes "abc". Selecting the object then focuses the field with the caret at the
  // end, where the steps begin.
  f.field->characterLimit = GetParam().limit;
  f.field->SetTextWithoutNotify(GetParam().initial);
  f.es->SetSelectedGameObject(&f.field->gameObject());
  ASSERT_TRUE(f.field->IsFocused());
  GetParam().steps(f);
  EXPECT_EQ(f.field->GetText(), GetParam().text);
  EXPECT_EQ(f.field->CaretPosition(), GetParam().caret);
  EXPECT_EQ(f.field->SelectedText(), GetParam().selected);
  // The visible label has to follow the field's own text after every kind of edit.
  EXPECT_EQ(f.field->textComponent->text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputFieldEditTest,
    ::testing::Values(
        EditCase{"TypeAndBackspace", "", 0, [](auto& f) { f.Type("hello"); f.Press(Key::Backspace); }, "hell", 4, ""},
        EditCase{"InsertInTheMiddle", "", 0,
                 [](auto& f) {
                   // Typing leaves the caret at 3, two Lefts bring it to 1, and inserting two
                   // characters moves it to 3.
                   f.Type("hlo");
                   f.Press(Key::Left);
                   f.Press(Key::Left);
                   f.Type("el");
                 },
                 "hello", 3, ""},
        EditCase{"ShiftArrowsSelectTypingReplaces", "hello", 0,
                 [](auto& f) {
                   // The caret goes from 5 to 3 while the other end stays at 5, so "lo" is
                   // selected and typing replaces it.
                   f.Press(Key::Left, true);
                   f.Press(Key::Left, true);
                   f.Type("p!");
                 },
                 "help!", 5, ""},
        EditCase{"ShiftHomeSelectsToStart", "hello", 0, [](auto& f) { f.Press(Key::Home, true); }, "hello", 0,
                 "hello"},
        EditCase{"ArrowWithoutShiftCollapsesSelection", "hello", 0,
                 [](auto& f) {
                   f.Press(Key::Home, true);
                   // A plain arrow goes to the matching end of the selection, here 5, instead of
                   // stepping one place from the caret at 0.
                   f.Press(Key::Right);
                 },
                 "hello", 5, ""},
        EditCase{"DeleteForwardAtStart", "abc", 0,
                 [](auto& f) {
                   f.Press(Key::Home);
                   f.Press(Key::Delete);
                 },
                 "bc", 0, ""},
        EditCase{"BackspaceAtStartDoesNothing", "ab", 0,
                 [](auto& f) {
                   f.Press(Key::Home);
                   f.Press(Key::Backspace);
                 },
                 "ab", 0, ""},
        EditCase{"BackspaceDeletesSelection", "abcdef", 0,
                 [](auto& f) {
                   f.Press(Key::Left, true);
                   f.Press(Key::Left, true);
                   // With "ef" selected, one Backspace removes the selection and nothing before
                   // it.
                   f.Press(Key::Backspace);
                 },
                 "abcd", 4, ""},
        EditCase{"CharacterLimitCutsTyping", "", 5, [](auto& f) { f.Type("abcdefg"); }, "abcde", 5, ""},
        EditCase{"LimitStillAllowsReplacingASelection", "abcde", 5,
                 [](auto& f) {
                   // Ctrl+A selects all five characters. They are about to go, so they do not
                   // count against the limit and "xy" fits in a full field.
                   f.Press(Key::A, false, true);
                   f.Type("xy");
                 },
                 "xy", 2, ""},
        EditCase{"MultiByteCharactersCountAsOne", "", 0,
                 [](auto& f) {
                   // Each of these characters takes three bytes in UTF-8; Backspace has to remove
                   // all three, or the text would end in a broken sequence.
                   f.Type("日本語");
                   f.Press(Key::Backspace);
                 },
                 "日本", 2, ""},
        EditCase{"ControlCharactersFiltered", "", 0, [](auto& f) { f.Type("a\nb\tc"); }, "abc", 3, ""},
        EditCase{"InitialTextCutToLimit", "abcdefgh", 3, [](auto&) {}, "abc", 3, ""}),
    [](const auto& tp) { return tp.param.name; });

TEST(InputFieldTest, EndEditOnReturnAndEscapeRestoresTheStartingText) {
  FieldFixture f;
  f.field->SetTextWithoutNotify("Player");
  f.es->SetSelectedGameObject(&f.field->gameObject());
  f.Type("1");
  f.Press(Key::Return);
  EXPECT_FALSE(f.field->IsFocused());
  EXPECT_EQ(f.ends, (std::vector<std::string>{"Player1"}));

  // The text to restore is taken when an edit begins, so Escape returns to "Player1" from the
  // finished edit and not to the first "Player".
  f.field->ActivateInputField();
  f.Type("xyz");
  f.Press(Key::Escape);
  EXPECT_EQ(f.field->GetText(), "Player1");
  EXPECT_EQ(f.ends.back(), "Player1");
  EXPECT_EQ(f.changes, 3);  // "Player1", "Player1xyz", back to "Player1"
}

TEST(InputFieldTest, PressingElsewhereEndsTheEdit) {
  FieldFixture f;
  Panel(f.world, nullptr, "elsewhere", {500, 500, 100, 100});
  f.es->OnPointer(Ptr(PT::Down, 10, 10));
  f.es->OnPointer(Ptr(PT::Up, 10, 10));
  ASSERT_TRUE(f.field->IsFocused());
  f.Type("ab");
  // The press alone ends the edit, with no release needed, and the text typed so far is kept and
  // reported.
  f.es->OnPointer(Ptr(PT::Down, 550, 550));
  EXPECT_FALSE(f.field->IsFocused());
  EXPECT_EQ(f.ends, (std::vector<std::string>{"ab"}));
  f.Type("c");  // no longer listening
  EXPECT_EQ(f.field->GetText(), "ab");
}

TEST(InputFieldTest, PointerPlacesTheCaretAndDragSelects) {
  FieldFixture f;
  f.field->SetTextWithoutNotify("abcdef");
  f.es->OnPointer(Ptr(PT::Down, 21, 20));  // nearest boundary: after "ab"
  EXPECT_EQ(f.field->CaretPosition(), 2);
  f.es->OnPointer(Ptr(PT::Move, 38, 20));
  // Offset 49 is nearest to boundary 5. The selection runs from the pressed boundary 2, not from
  // 38 where the drag passed its threshold, so it holds "cde".
  f.es->OnPointer(Ptr(PT::Move, 49, 20));
  f.es->OnPointer(Ptr(PT::Up, 49, 20));
  EXPECT_EQ(f.field->SelectedText(), "cde");
  f.Type("X");
  EXPECT_EQ(f.field->GetText(), "abXf");
}

// The button to the right is a target that Right could navigate to, and the caret is already at
// the end of the text. The step after the key gives navigation its chance, yet the field stays
// selected. The placeholder depends on the text being empty, not on focus: it returns while the
// field is still being edited.
TEST(InputFieldTest, ArrowsEditInsteadOfNavigatingAndPlaceholderFollowsText) {
  FieldFixture f;
  GameObject* other = Panel(f.world, nullptr, "other", {400, 0, 100, 40});
  other->AddComponent<Button>();
  EXPECT_TRUE(f.field->placeholder->ActiveSelf());
  f.es->SetSelectedGameObject(&f.field->gameObject());
  f.Type("ab");
  EXPECT_FALSE(f.field->placeholder->ActiveSelf());
  f.Press(Key::Right);
  f.world.Step();
  EXPECT_EQ(f.es->CurrentSelectedGameObject(), &f.field->gameObject());
  f.Press(Key::Backspace);
  f.Press(Key::Backspace);
  EXPECT_TRUE(f.field->placeholder->ActiveSelf());
}

}  // namespace
