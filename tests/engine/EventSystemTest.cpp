/*
 * Drives the UI event system through small scenes and checks which objects it calls and in what
 * order. A test builds a World with one EventSystem and some panels, feeds in pointer, key or
 * gamepad input or a navigation source, then reads the hits, the selection, or a shared log of
 * "name:Event" lines that the components append to. Pointer events and the Send calls act at once,
 * while held directions and bound actions are picked up by World::Step, so those tests run frames.
 * The panels and components live in the World, so pointers kept beside it are good only while it
 * lives.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "tests/engine/support/UiTestScene.h"

using namespace engine;
using namespace uitest;
using PT = PointerEvent::Type;

namespace {

// Keeps the order of the hits, so comparing the result with a list of names also checks which
// object lies in front.
std::vector<std::string> Names(const std::vector<GameObject*>& objs) {
  std::vector<std::string> out;
  for (auto* o : objs) out.push_back(o->Name());
  return out;
}

// Drops lines by suffix, so ":Enter" removes both "card:Enter" and "panel:Enter", while the other
// lines keep their order. Tests of presses use it because moving the pointer over a panel also
// logs hover lines.
std::vector<std::string> Without(const std::vector<std::string>& log, std::initializer_list<const char*> drop) {
  std::vector<std::string> out;
  for (auto& s : log) {
    bool keep = true;
    for (const char* d : drop)
      if (s.ends_with(d)) keep = false;
    if (keep) out.push_back(s);
  }
  return out;
}

// back (0,0 400x400), front (100,100 200x200) above it, frontChild (front's corner 50x50).
struct HitScene {
  // Declared before the pointers that lead into it. They are plain references to objects the World
  // holds and are not deleted here.
  World world;
  GameObject* back;
  GameObject* front;
  GameObject* frontChild;
  EventSystem* es;
  HitScene() {
    es = &world.CreateObject("EventSystem")->AddComponent<EventSystem>();
    back = Panel(world, nullptr, "back", {0, 0, 400, 400});
    front = Panel(world, nullptr, "front", {100, 100, 200, 200});
    // Placed from front's corner, so it covers 100 to 150 on both axes. The usual probe at
    // (120,120) therefore lies in all three panels.
    frontChild = Panel(world, front, "frontChild", {0, 0, 50, 50});
  }
};

// One probe: setup alters a fresh HitScene, then a raycast at point must return exactly the names
// in expected, front-most first. An empty list means that nothing may be hit.
struct HitCase {
  std::string name;
  std::function<void(HitScene&)> setup;
  Vec2 point;
  std::vector<std::string> expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name when a test fails.
// Without it the parameter, which has no stream operator, would be shown as raw bytes.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class HitOrderTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitOrderTest, FrontMostFirst) {
  // Each case gets its own scene, so what one setup switches off cannot affect the next.
  HitScene s;
  GetParam().setup(s);
  EXPECT_EQ(Names(s.es->RaycastAll(GetParam().point)), GetParam().expected);
}

// A child lies in front of its parent, and a later sibling in front of an earlier one with its
// whole subtree. Switching off raycastTarget removes just that one image, so frontChild is still
// hit, whereas a group with blocksRaycasts off removes the subtree. A group that is merely not
// interactable still takes hits. Moved to (250,250) inside front, the child covers 350 to 400, so
// a probe at (360,360) finds it although front ends at 300.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitOrderTest,
    ::testing::Values(
        HitCase{"DeeperAndLaterInFront", [](HitScene&) {}, {120, 120}, {"frontChild", "front", "back"}},
        HitCase{"EarlierSiblingGoesBehind", [](HitScene& s) { s.front->SetAsFirstSibling(); },
                {120, 120}, {"back", "frontChild", "front"}},
        HitCase{"RaycastTargetOffPassesThrough",
                [](HitScene& s) { s.front->GetComponent<Image>()->raycastTarget = false; },
                {120, 120}, {"frontChild", "back"}},
        HitCase{"GroupNotBlockingHidesSubtree",
                [](HitScene& s) { s.front->AddComponent<CanvasGroup>().blocksRaycasts = false; },
                {120, 120}, {"back"}},
        HitCase{"ParentGroupNotBlockingCounts",
                [](HitScene& s) {
                  GameObject* holder = Box(s.world, nullptr, "holder", {0, 0, 1920, 1080});
                  // The flag sits on a parent of front, two levels above frontChild, so the
                  // raycast has to take groups further up the chain into account and not just one
                  // on the hit object.
                  holder->AddComponent<CanvasGroup>().blocksRaycasts = false;
                  s.front->SetParent(holder);
                },
                {120, 120}, {"back"}},
        HitCase{"NonInteractableGroupStillHit",
                [](HitScene& s) { s.front->AddComponent<CanvasGroup>().interactable = false; },
                {120, 120}, {"frontChild", "front", "back"}},
        HitCase{"ChildOutsideParentHitWithoutMask",
                [](HitScene& s) { s.frontChild->rect().anchoredPosition = {250, 250}; },
                {360, 360}, {"frontChild", "back"}},
        HitCase{"MaskClipsChildOutside",
                [](HitScene& s) {
                  s.frontChild->rect().anchoredPosition = {250, 250};
                  // Same position as in the case without a mask, but now the part of the child
                  // outside front's 100 to 300 area no longer counts, which leaves back alone at
                  // (360,360).
                  s.front->AddComponent<Mask>();
                },
                {360, 360}, {"back"}},
        HitCase{"InactiveSubtreeIgnored", [](HitScene& s) { s.front->SetActive(false); }, {120, 120}, {"back"}},
        HitCase{"ScaledToNothingIgnored", [](HitScene& s) { s.front->rect().localScale = {0, 0}; },
                {120, 120}, {"back"}},
        HitCase{"OutsideEverything", [](HitScene&) {}, {1000, 1000}, {}}),
    [](const auto& tp) { return tp.param.name; });

// ---- Pointer gestures ----

struct GestureCase {
  std::string name;
  // Sent in order to one EventSystem with no frame in between.
  std::vector<PointerEvent> events;
  std::vector<std::string> expected;  // enter/exit left out
};
void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }

class GestureTest : public ::testing::TestWithParam<GestureCase> {};

// Plays one gesture over two panels that log everything: card covers x from 0 to 100 and other
// from 200 to 300, both with y from 0 to 100.
TEST_P(GestureTest, DragThresholdAndClick) {
  World world;
  std::vector<std::string> log;
  auto& es = world.CreateObject("EventSystem")->AddComponent<EventSystem>();
  // Set here so that the cases do not depend on the default. A move by (7,6) is about 9.2 long and
  // stays a press, while one by 11 becomes a drag.
  es.dragThreshold = 10;
  Panel(world, nullptr, "card", {0, 0, 100, 100})->AddComponent<Recorder>(&log);
  Panel(world, nullptr, "other", {200, 0, 100, 100})->AddComponent<Recorder>(&log);
  for (auto& e : GetParam().events) es.OnPointer(e);
  EXPECT_EQ(Without(log, {":Enter", ":Exit"}), GetParam().expected);
}

// The move that crosses the threshold yields both BeginDrag and Drag, and each later move one more
// Drag. On release Up comes before EndDrag, and a drag suppresses the click. Events stay with the
// pressed object: dragged to x 250, over other, card still gets them. A click needs the release on
// the pressed object, and Cancel gives Up without Click. A second Down with no Up in between first
// closes the old press with card:Up, again without a click, and then starts the new one.
INSTANTIATE_TEST_SUITE_P(
    Cases, GestureTest,
    ::testing::Values(
        GestureCase{"Tap", {Ptr(PT::Down, 50, 50), Ptr(PT::Up, 50, 50)}, {"card:Down", "card:Up", "card:Click"}},
        GestureCase{"WobbleWithinThresholdStillClicks",
                    {Ptr(PT::Down, 50, 50), Ptr(PT::Move, 57, 56), Ptr(PT::Up, 57, 56)},
                    {"card:Down", "card:Up", "card:Click"}},
        GestureCase{"PastThresholdDragsWithoutClick",
                    {Ptr(PT::Down, 50, 50), Ptr(PT::Move, 61, 50), Ptr(PT::Move, 80, 50), Ptr(PT::Up, 80, 50)},
                    {"card:Down", "card:BeginDrag", "card:Drag", "card:Drag", "card:Up", "card:EndDrag"}},
        GestureCase{"DragKeepsItsTargetOverOthers",
                    {Ptr(PT::Down, 50, 50), Ptr(PT::Move, 250, 50), Ptr(PT::Up, 250, 50)},
                    {"card:Down", "card:BeginDrag", "card:Drag", "card:Up", "card:EndDrag"}},
        GestureCase{"ReleaseElsewhereIsNoClick",
                    {Ptr(PT::Down, 50, 50), Ptr(PT::Up, 500, 500)}, {"card:Down", "card:Up"}},
        GestureCase{"CancelIsNoClick", {Ptr(PT::Down, 50, 50), Ptr(PT::Cancel, 50, 50)}, {"card:Down", "card:Up"}},
        GestureCase{"LostReleaseEndsFirstPress",
                    {Ptr(PT::Down, 50, 50), Ptr(PT::Down, 250, 50), Ptr(PT::Up, 250, 50)},
                    {"card:Down", "card:Up", "other:Down", "other:Up", "other:Click"}},
        GestureCase{"PressOnNothing", {Ptr(PT::Down, 900, 900), Ptr(PT::Up, 50, 50)}, {}}),
    [](const auto& tp) { return tp.param.name; });

// ---- Bubbling and delivery ----

struct ClickOnly : Component, IPointerClickHandler {
  std::vector<std::string>* log;
  explicit ClickOnly(std::vector<std::string>* l) : log(l) {}
  // The sole handler of this component, so a test can tell whether an object counts as pressed
  // when it listens for the click but not for Down.
  void OnPointerClick(PointerEventData&) override { log->push_back(gameObject().Name() + ":Click"); }
};

// Takes the three drag events but no press or click, so the pressed object and the dragged one can
// differ within a single gesture.
struct DragOnly : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
  // Not owned; the test's log has to exist for as long as events can arrive.
  std::vector<std::string>* log;
  explicit DragOnly(std::vector<std::string>* l) : log(l) {}
  void OnBeginDrag(PointerEventData&) override { log->push_back(gameObject().Name() + ":BeginDrag"); }
  void OnDrag(PointerEventData&) override { log->push_back(gameObject().Name() + ":Drag"); }
  void OnEndDrag(PointerEventData&) override { log->push_back(gameObject().Name() + ":EndDrag"); }
};

struct EventSystemTest : ::testing::Test {
  World world;
  std::vector<std::string> log;
  // Built from world in its initialiser, so world must stay declared above it: members are
  // initialised in the order of declaration.
  EventSystem* es = &world.CreateObject("EventSystem")->AddComponent<EventSystem>();
};

// The point (50,50) hits label, the deepest panel, but neither label nor row handles events, so
// each event climbs to list.
TEST_F(EventSystemTest, EventsBubbleToNearestHandlingAncestor) {
  GameObject* list = Panel(world, nullptr, "list", {0, 0, 400, 400});
  list->AddComponent<Recorder>(&log);
  GameObject* row = Panel(world, list, "row", {0, 0, 400, 100});  // image only, no handlers
  Panel(world, row, "label", {0, 0, 100, 100});

  es->OnPointer(Ptr(PT::Down, 50, 50));
  es->OnPointer(Ptr(PT::Up, 50, 50));
  EXPECT_EQ(Without(log, {":Enter", ":Exit"}), (std::vector<std::string>{"list:Down", "list:Up", "list:Click"}));
  // The raycast result stays the object actually hit and is not replaced by the ancestor that
  // handled the event.
  EXPECT_EQ(es->Pointer().pointerCurrentRaycast->Name(), "label");
}

// Press and drag each look for their own handler up the chain, so one gesture can serve two
// objects.
TEST_F(EventSystemTest, DragFromAClickableChildGoesToTheDraggableParentAndCancelsTheClick) {
  // A button inside a scrolling list: the press is the button's, the drag the list's.
  GameObject* list = Panel(world, nullptr, "list", {0, 0, 400, 400});
  list->AddComponent<DragOnly>(&log);
  Panel(world, list, "button", {0, 0, 100, 100})->AddComponent<ClickOnly>(&log);

  es->OnPointer(Ptr(PT::Down, 50, 50));
  // The button has no Down handler; its click handler is enough to make it the pressed object.
  EXPECT_EQ(es->Pointer().pointerPress->Name(), "button");
  // Moves 40 units but stays inside the button, which ends at y 100. The release is thus still
  // over the pressed object, and only the drag can have prevented its click.
  es->OnPointer(Ptr(PT::Move, 50, 90));
  es->OnPointer(Ptr(PT::Up, 50, 90));
  EXPECT_EQ(log, (std::vector<std::string>{"list:BeginDrag", "list:Drag", "list:EndDrag"}));
}

// The popup covers 0 to 200 of the board on both axes. It still takes the hit while its group is
// not interactable, but its own handlers are skipped and the event climbs on to the board.
TEST_F(EventSystemTest, NonInteractableGroupStopsThePointerAndSilencesItsHandlers) {
  GameObject* board = Panel(world, nullptr, "board", {0, 0, 400, 400});
  board->AddComponent<Recorder>(&log);
  GameObject* popup = Panel(world, board, "popup", {0, 0, 200, 200});
  popup->AddComponent<Recorder>(&log);
  auto& group = popup->AddComponent<CanvasGroup>();
  group.interactable = false;
  auto tap = [&](float x, float y) {
    es->OnPointer(Ptr(PT::Down, x, y));
    es->OnPointer(Ptr(PT::Up, x, y));
  };
  tap(50, 50);  // on the popup: its handlers are silent, the board above the group answers
  // Outside the popup and straight on the board, so both taps must log the same three board lines.
  tap(300, 300);
  EXPECT_EQ(Without(log, {":Enter", ":Exit"}),
            (std::vector<std::string>{"board:Down", "board:Up", "board:Click", "board:Down", "board:Up", "board:Click"}));
  log.clear();
  // Takes effect on the next press with no frame in between. The board now stays silent, because
  // the popup is the nearest handler and the events go no further up.
  group.interactable = true;
  tap(50, 50);
  EXPECT_EQ(Without(log, {":Enter", ":Exit"}), (std::vector<std::string>{"popup:Down", "popup:Up", "popup:Click"}));
}

// Compares the chains of ancestors before and after a move. Going from a to b leaves panel in
// both, so panel gets neither an exit nor a second enter. Entering runs from the outermost object
// inwards, and leaving from the innermost outwards.
TEST_F(EventSystemTest, EnterAndExitOnlyForTheChangedPartOfTheChain) {
  GameObject* panel = Panel(world, nullptr, "panel", {0, 0, 400, 400});
  panel->AddComponent<Recorder>(&log);
  Panel(world, panel, "a", {0, 0, 100, 100})->AddComponent<Recorder>(&log);
  Panel(world, panel, "b", {200, 0, 100, 100})->AddComponent<Recorder>(&log);

  es->OnPointer(Ptr(PT::Move, 50, 50));
  es->OnPointer(Ptr(PT::Move, 250, 50));
  // Hits nothing, so the new chain is empty and the whole old one is left: b first, then panel.
  es->OnPointer(Ptr(PT::Move, 900, 900));
  EXPECT_EQ(log, (std::vector<std::string>{"panel:Enter", "a:Enter", "a:Exit", "b:Enter", "b:Exit", "panel:Exit"}));
}

TEST_F(EventSystemTest, DisabledSystemDeliversNothing) {
  Panel(world, nullptr, "card", {0, 0, 100, 100})->AddComponent<Recorder>(&log);
  GameObject* card = world.Find("card");
  // Select the card before disabling, so that submit and cancel would have a receiver if they were
  // let through.
  es->SetSelectedGameObject(card);
  // Removes the Select line, so that from here on a single entry means an event got past the
  // disabled system.
  log.clear();
  es->SetEnabled(false);

  es->OnPointer(Ptr(PT::Down, 50, 50));
  es->OnPointer(Ptr(PT::Up, 50, 50));
  es->OnKey({Key::Return, true});
  es->SendSubmit();
  es->SendCancel();
  // Runs a frame as well, in case a key was only noted by OnKey and would be delivered later.
  world.Step();
  // The streamed part of a GoogleTest assertion is evaluated only on failure, so front() is not
  // called on an empty log.
  EXPECT_TRUE(log.empty()) << log.front();

  es->SetEnabled(true);
  // A full tap must work again at once, with nothing left over from the presses made while
  // disabled.
  es->OnPointer(Ptr(PT::Down, 50, 50));
  es->OnPointer(Ptr(PT::Up, 50, 50));
  EXPECT_EQ(Without(log, {":Enter", ":Exit"}), (std::vector<std::string>{"card:Down", "card:Up", "card:Click"}));
}

// The log is read at the very end, so it proves that Up and EndDrag come exactly once over the
// whole sequence. The one Drag belongs to the move to x 80; the moves to 90 while disabled and to
// 95 afterwards add none.
TEST_F(EventSystemTest, DisablingMidDragEndsTheDragOnceAndLater) {
  // The receiver of a begin-drag must always get its end, or a board waits forever.
  Panel(world, nullptr, "card", {0, 0, 100, 100})->AddComponent<Recorder>(&log);
  es->OnPointer(Ptr(PT::Down, 50, 50));
  es->OnPointer(Ptr(PT::Move, 80, 50));
  es->SetEnabled(false);
  es->OnPointer(Ptr(PT::Move, 90, 50));
  es->OnPointer(Ptr(PT::Up, 90, 50));
  es->SetEnabled(true);
  // The pointer was never pressed again after enabling, so this move must not resume the old drag,
  // nor the release below end it a second time.
  es->OnPointer(Ptr(PT::Move, 95, 50));
  es->OnPointer(Ptr(PT::Up, 95, 50));
  EXPECT_EQ(Without(log, {":Enter", ":Exit"}),
            (std::vector<std::string>{"card:Down", "card:BeginDrag", "card:Drag", "card:Up", "card:EndDrag"}));
}

// Unlike disabling, destroying the card ends the gesture without Up or EndDrag, since the receiver
// is gone.
TEST_F(EventSystemTest, HandlerDestroyedMidDragIsNotCalledAgain) {
  GameObject* card = Panel(world, nullptr, "card", {0, 0, 100, 100});
  card->AddComponent<Recorder>(&log);
  es->OnPointer(Ptr(PT::Down, 50, 50));
  es->OnPointer(Ptr(PT::Move, 80, 50));
  world.Destroy(card);
  // Lets the World finish the destruction before more pointer events arrive, so the event system
  // has to notice that its drag target no longer exists.
  world.Step();
  es->OnPointer(Ptr(PT::Move, 90, 50));
  es->OnPointer(Ptr(PT::Up, 90, 50));
  EXPECT_EQ(Without(log, {":Enter", ":Exit"}), (std::vector<std::string>{"card:Down", "card:BeginDrag", "card:Drag"}));
}

// A new selection first tells the old object and then the new one. Selecting the same object again
// sends nothing.
TEST_F(EventSystemTest, SelectionSendsDeselectThenSelectAndPressElsewhereClears) {
  GameObject* a = Panel(world, nullptr, "a", {0, 0, 100, 100});
  GameObject* b = Panel(world, nullptr, "b", {200, 0, 100, 100});
  a->AddComponent<Recorder>(&log);
  b->AddComponent<Recorder>(&log);

  es->SetSelectedGameObject(a);
  es->SetSelectedGameObject(a);  // no repeat
  es->SetSelectedGameObject(b);
  EXPECT_EQ(log, (std::vector<std::string>{"a:Select", "a:Deselect", "b:Select"}));

  log.clear();
  es->OnPointer(Ptr(PT::Down, 250, 50));  // on the selection: kept
  es->OnPointer(Ptr(PT::Up, 250, 50));
  EXPECT_EQ(es->CurrentSelectedGameObject(), b);
  // The selection is dropped on the press itself, without waiting for the release.
  es->OnPointer(Ptr(PT::Down, 900, 900));  // on nothing: cleared
  EXPECT_EQ(es->CurrentSelectedGameObject(), nullptr);
  // Looks just at the last line, because the tap on b has logged its own pointer events before it.
  EXPECT_EQ(log.back(), "b:Deselect");
}

TEST_F(EventSystemTest, TheLastKindOfInputDecidesWhetherThePlayerNavigatesByKeys) {
  EXPECT_FALSE(es->NavigatingByKeys());
  KeyEvent key;
  // Key::Down names the key, while the down field below says that it was pressed.
  key.key = Key::Down;
  key.down = true;
  es->OnKey(key);
  EXPECT_TRUE(es->NavigatingByKeys());
  // Hits nothing, yet still counts as pointer input: the kind of the event matters, not its
  // target.
  es->OnPointer(Ptr(PT::Down, 900, 900));
  es->OnPointer(Ptr(PT::Up, 900, 900));
  EXPECT_FALSE(es->NavigatingByKeys());
  GamepadButtonEvent pad;
  pad.button = GamepadButton::A;
  pad.down = true;
  es->OnGamepadButton(pad);
  EXPECT_TRUE(es->NavigatingByKeys());
}

// An object marked for destruction is refused, and the refusal does not keep the old selection: a
// is deselected and nothing is selected afterwards.
TEST_F(EventSystemTest, SelectingADestroyedObjectClearsTheSelectionWithALogLine) {
  GameObject* a = Panel(world, nullptr, "a", {0, 0, 100, 100});
  a->AddComponent<Recorder>(&log);
  GameObject* gone = Panel(world, nullptr, "gone", {0, 0, 100, 100});
  es->SetSelectedGameObject(a);
  // No Step follows, so the object is still there to be named in the log line, although it is
  // already on its way out.
  world.Destroy(gone);
  // Must exist before the call below, as it has to catch the line that call writes.
  LogCapture capture;
  es->SetSelectedGameObject(gone);
  EXPECT_EQ(es->CurrentSelectedGameObject(), nullptr);
  EXPECT_TRUE(capture.Contains("Cannot select gone")) << capture.Dump();
  EXPECT_EQ(log.back(), "a:Deselect");
}

TEST_F(EventSystemTest, SubmitAndCancelGoToTheSelection) {
  GameObject* a = Panel(world, nullptr, "a", {0, 0, 100, 100});
  a->AddComponent<Recorder>(&log);
  es->SendSubmit();  // nothing selected: nobody hears it
  EXPECT_TRUE(log.empty());
  es->SetSelectedGameObject(a);
  es->OnKey({Key::Return, true});
  es->OnKey({Key::Escape, true});
  // The log is compared after a frame, so an event sent twice, once by OnKey and once by the
  // frame, would show up as an extra line.
  world.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a:Select", "a:Submit", "a:Cancel"}));
}

// ---- Navigation ----

// Buttons laid out like a small menu:
//            top (400,600)
//  left (100,300)   mid (400,300)   right (700,320)
//            low (420,0)      far (1500,300)
// A screen of its own: automatic navigation does not cross its border.
struct ScopeMarker : Component, INavigationScope {};

struct NavScene {
  World world;
  EventSystem* es;
  // Filled by name in the constructor. Cases index it directly, so a misspelt name would add a
  // null button and crash on use.
  std::map<std::string, Button*> b;
  NavScene() {
    es = &world.CreateObject("EventSystem")->AddComponent<EventSystem>();
    auto add = [&](const char* name, float x, float y) {
      // The coordinates are the lower-left corner and all buttons are 100 by 60, so mid spans x
      // 400 to 500 and y 300 to 360.
      GameObject* o = Panel(world, nullptr, name, {x, y, 100, 60});
      b[name] = &o->AddComponent<Button>();
    };
    add("top", 400, 600);
    add("left", 100, 300);
    add("mid", 400, 300);
    add("right", 700, 320);
    add("low", 420, 0);
    add("far", 1500, 300);
  }
};

// Starts from one button, sends a single move and names the button that must be selected
// afterwards.
struct NavCase {
  std::string name;
  std::function<void(NavScene&)> setup;
  std::string from;
  MoveDirection dir;
  std::string expected;  // "" = selection stays
};
void PrintTo(const NavCase& c, std::ostream* os) { *os << c.name; }

class NavigationTest : public ::testing::TestWithParam<NavCase> {};

// setup runs before the selection is made, so the starting button must still be selectable after
// it.
TEST_P(NavigationTest, PicksNearestInDirection) {
  NavScene s;
  GetParam().setup(s);
  s.es->SetSelectedGameObject(&s.b[GetParam().from]->gameObject());
  s.es->SendMove(GetParam().dir);
  std::string want = GetParam().expected.empty() ? GetParam().from : GetParam().expected;
  // Fatal on purpose, since the next line reads through the pointer.
  ASSERT_NE(s.es->CurrentSelectedGameObject(), nullptr);
  EXPECT_EQ(s.es->CurrentSelectedGameObject()->Name(), want);
}

// From mid to the right, right starts 200 past mid's edge and far 1000, so right wins; once it is
// not interactable, inactive or in another scope, the move goes on to far. low is only 20 off to
// the side and still counts as below. Explicit mode uses the given links alone: without one for Up
// the selection stays, though top is there. Up from left may go sideways to top, but with top set
// to None it stays, as right, a mere 20 higher, is not above.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationTest,
    ::testing::Values(
        NavCase{"RightTakesNearerNotFarther", [](NavScene&) {}, "mid", MoveDirection::Right, "right"},
        NavCase{"LeftFromMid", [](NavScene&) {}, "mid", MoveDirection::Left, "left"},
        NavCase{"UpFromMid", [](NavScene&) {}, "mid", MoveDirection::Up, "top"},
        NavCase{"DownFromMidSlightlyOffset", [](NavScene&) {}, "mid", MoveDirection::Down, "low"},
        NavCase{"NothingFurtherStays", [](NavScene&) {}, "far", MoveDirection::Right, ""},
        NavCase{"NonInteractableSkipped", [](NavScene& s) { s.b["right"]->SetInteractable(false); }, "mid",
                MoveDirection::Right, "far"},
        NavCase{"GroupNotInteractableSkipped",
                [](NavScene& s) { s.b["right"]->gameObject().AddComponent<CanvasGroup>().interactable = false; },
                "mid", MoveDirection::Right, "far"},
        NavCase{"InactiveSkipped", [](NavScene& s) { s.b["right"]->gameObject().SetActive(false); }, "mid",
                MoveDirection::Right, "far"},
        NavCase{"ExplicitOverridesSpace",
                [](NavScene& s) {
                  // Both lines are needed: the mode switches off the search by position, and the
                  // link then sends a move to the right down to low.
                  s.b["mid"]->navigation.mode = Navigation::Mode::Explicit;
                  s.b["mid"]->navigation.selectOnRight = s.b["low"];
                },
                "mid", MoveDirection::Right, "low"},
        NavCase{"ExplicitWithoutTargetStays",
                [](NavScene& s) { s.b["mid"]->navigation.mode = Navigation::Mode::Explicit; }, "mid",
                MoveDirection::Up, ""},
        NavCase{"HorizontalModeIgnoresVertical",
                [](NavScene& s) { s.b["mid"]->navigation.mode = Navigation::Mode::Horizontal; }, "mid",
                MoveDirection::Up, ""},
        NavCase{"OtherScopeSkipped",
                [](NavScene& s) { s.b["right"]->gameObject().AddComponent<ScopeMarker>(); }, "mid",
                MoveDirection::Right, "far"},
        NavCase{"TargetsWithNavigationNoneSkipped",
                [](NavScene& s) { s.b["top"]->navigation.mode = Navigation::Mode::None; }, "left",
                MoveDirection::Up, ""}),
    [](const auto& tp) { return tp.param.name; });

// Straight moves go to the nearest row (or column) ahead that overlaps across the move.
struct LineCase {
  // One layout and one move in it. Unlike NavCase, each case brings its own buttons, created in
  // the order listed.
  std::string name;
  std::vector<std::pair<std::string, Rect>> buttons;  // bottom-left corner, size
  std::string from;
  MoveDirection dir;
  std::string expected;  // "" = selection stays
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineNavigationTest : public ::testing::TestWithParam<LineCase> {};

// Builds the listed buttons in a new World, selects from and sends one move.
TEST_P(LineNavigationTest, PicksTheRowAhead) {
  World world;
  auto& es = world.CreateObject("EventSystem")->AddComponent<EventSystem>();
  std::map<std::string, GameObject*> objects;
  for (const auto& [name, r] : GetParam().buttons) {
    objects[name] = Panel(world, nullptr, name, r);
    objects[name]->AddComponent<Button>();
  }
  // at() throws for a name that is not in the layout, so a typo fails the case instead of
  // selecting null.
  es.SetSelectedGameObject(objects.at(GetParam().from));
  es.SendMove(GetParam().dir);
  ASSERT_NE(es.CurrentSelectedGameObject(), nullptr);
  EXPECT_EQ(es.CurrentSelectedGameObject()->Name(), GetParam().expected.empty() ? GetParam().from : GetParam().expected);
}

// A wide button over a row of two over a row of three, as a pause popup lays them out.
const std::vector<std::pair<std::string, Rect>> kPauseShape{
    {"wide", {-320, 140, 640, 120}},  {"twoL", {-320, 5, 310, 110}},   {"twoR", {10, 5, 310, 110}},
    {"threeL", {-515, -155, 330, 120}}, {"threeM", {-165, -155, 330, 120}}, {"threeR", {185, -155, 330, 120}}};
// Three columns of a table: the middle one's card sits higher than ours.
const std::vector<std::pair<std::string, Rect>> kColumns{
    {"col1", {60, 0, 100, 40}}, {"col2", {180, 200, 100, 40}}, {"col3", {300, 0, 100, 40}}};

// Down from wide, twoL and twoR overlap it by 310 each and their centres are equally far off;
// twoL, the first listed, is expected. Down from twoR (x 10 to 320), threeM overlaps by 155 and
// threeR by 135, so threeM wins. Up from threeL, twoL and wide both overlap by 135, but twoL is
// nearer. From col3, col2 is 20 away and is taken although it shares no height, while col1 in the
// same row is 140 away. A button that starts behind the current one, or surrounds it, is not
// ahead.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LineNavigationTest,
    ::testing::Values(
        LineCase{"UnderAWideButtonTheRowOfTwo", kPauseShape, "wide", MoveDirection::Down, "twoL"},
        LineCase{"BesideInTheRow", kPauseShape, "twoL", MoveDirection::Right, "twoR"},
        LineCase{"UpFromEitherOfTheTwo", kPauseShape, "twoR", MoveDirection::Up, "wide"},
        LineCase{"DownToTheMostInLineOfTheNextRow", kPauseShape, "twoR", MoveDirection::Down, "threeM"},
        LineCase{"UpFromTheSideStraightUp", kPauseShape, "threeL", MoveDirection::Up, "twoL"},
        LineCase{"NothingBelowTheLastRow", kPauseShape, "threeM", MoveDirection::Down, ""},
        LineCase{"ANearerColumnIsNotJumpedOver", kColumns, "col3", MoveDirection::Left, "col2"},
        LineCase{"AWideButtonReachingBackIsNoSideNeighbour",
                 {{"a", {0, 0, 100, 100}}, {"b", {130, 0, 100, 100}}, {"wide", {-200, 150, 800, 100}}}, "a",
                 MoveDirection::Right, "b"},
        LineCase{"ABackdropUnderEverythingIsNoNeighbour",
                 {{"backdrop", {-1000, -1000, 3000, 3000}}, {"only", {0, 0, 100, 100}}}, "only", MoveDirection::Right,
                 ""}),
    [](const auto& tp) { return tp.param.name; });

// A navigation source set by hand. Its values last until the test changes them, so submit reports
// a new press on each frame for as long as it is true.
struct ScriptedNav : INavigationSource {
  float h = 0, v = 0;
  bool submit = false;
  float Axis(std::string_view name) const override { return name == "UIHorizontal" ? h : name == "UIVertical" ? v : 0; }
  bool ButtonDown(std::string_view name) const override { return name == "UISubmit" && submit; }
};

TEST(EventSystemNavigation, HeldDirectionRepeatsAfterDelayThenAtRate) {
  World world;
  auto& es = world.CreateObject("EventSystem")->AddComponent<EventSystem>();
  ScriptedNav nav;
  es.SetNavigationSource(&nav);
  std::vector<GameObject*> row;
  // Twelve are more than the five moves made below, so the end of the row cannot be what stops a
  // repeat.
  for (int i = 0; i < 12; ++i) {
    row.push_back(Panel(world, nullptr, "b" + std::to_string(i), {i * 150.0f, 0, 100, 100}));
    row.back()->AddComponent<Button>();
  }
  es.SetSelectedGameObject(row[0]);
  nav.h = 1;
  std::vector<std::int64_t> moves;
  GameObject* last = row[0];
  for (int f = 1; f <= 45; ++f) {
    world.Step();
    if (es.CurrentSelectedGameObject() != last) {
      // Records the frame of each change, so the test checks the timing of the moves and not just
      // their number.
      moves.push_back(world.Time().FrameCount());
      last = es.CurrentSelectedGameObject();
    }
  }
  // First step at once, the next after 0.5 s, then every 0.1 s (6 frames).
  EXPECT_EQ(moves, (std::vector<std::int64_t>{1, 31, 37, 43}));

  // One frame at rest ends the hold. Had the direction stayed down, the next repeat would have
  // come at frame 49; after the release, the new push moves in frame 47, from row[4] to row[5].
  nav.h = 0;
  world.Step();
  nav.h = 1;
  world.Step();  // a fresh press moves at once
  EXPECT_EQ(es.CurrentSelectedGameObject(), row[5]);
}

TEST(EventSystemNavigation, BoundActionsDriveTheSelection) {
  World world;
  auto& es = world.CreateObject("EventSystem")->AddComponent<EventSystem>();
  InputActions actions;
  // Reads from actions, so actions has to be declared first and outlive it.
  ActionsNavigation nav(actions);
  es.SetNavigationSource(&nav);
  GameObject* a = Panel(world, nullptr, "a", {0, 0, 100, 100});
  GameObject* b = Panel(world, nullptr, "b", {300, 0, 100, 100});
  a->AddComponent<Button>();
  int clicks = 0;
  b->AddComponent<Button>().OnClick += [&] { ++clicks; };
  es.SetSelectedGameObject(a);
  auto frame = [&](Key k, bool down) {
    actions.OnKey({k, down});
    es.OnKey({k, down});  // both hear the raw stream, as the router sends it
    // The frame must run between the input and EndFrame, while the actions still hold this frame's
    // presses.
    world.Step();
    actions.EndFrame();
  };
  // The selection moves from a to b on the press, and the release in the next frame must not move
  // it again.
  frame(Key::Right, true);
  frame(Key::Right, false);
  EXPECT_EQ(es.CurrentSelectedGameObject(), b);
  frame(Key::Return, true);
  frame(Key::Return, false);
  EXPECT_EQ(clicks, 1);  // once, though the raw key and the action both saw it
}

// A push let go before the frame still moves the selection, once per push, whether the
// bound actions or the raw keys and pad drive it.
struct QuickPushCase {
  const char* name;
  bool actions;  // through the bound actions, else the raw fallback
  // Receives the router, which passes each event on to both the actions and the event system.
  std::function<void(IInputSink&)> feed;
  int selected;  // index in the row of buttons after one frame
};
void PrintTo(const QuickPushCase& c, std::ostream* os) { *os << c.name; }

class QuickPushTest : public ::testing::TestWithParam<QuickPushCase> {};

// Starts in the middle of five buttons, so two steps either way stay inside the row, and checks
// the index after one frame and again after a second.
TEST_P(QuickPushTest, MovesTheSelectionWithinOneFrame) {
  World world;
  auto& es = world.CreateObject("EventSystem")->AddComponent<EventSystem>();
  InputActions actions;
  ActionsNavigation nav(actions);
  InputRouter router;
  router.Add(&actions);
  router.Add(&es);
  // The actions get the input in both modes; this only decides whether the event system navigates
  // by them or by the raw events it heard itself.
  if (GetParam().actions) es.SetNavigationSource(&nav);
  std::vector<GameObject*> row;
  for (int i = 0; i < 5; ++i) {
    row.push_back(Panel(world, nullptr, "b" + std::to_string(i), {i * 150.0f, 0, 100, 100}));
    row.back()->AddComponent<Button>();
  }
  es.SetSelectedGameObject(row[2]);
  // Press and release both arrive before the frame, so a check of what is held during Step would
  // find nothing.
  GetParam().feed(router);
  world.Step();
  actions.EndFrame();
  EXPECT_EQ(es.CurrentSelectedGameObject(), row[static_cast<std::size_t>(GetParam().selected)]);
  world.Step();  // nothing is held: no repeat, no second move
  actions.EndFrame();
  EXPECT_EQ(es.CurrentSelectedGameObject(), row[static_cast<std::size_t>(GetParam().selected)]);
}

// A whole tap with no frame between press and release.
void TapKeyIn(IInputSink& s, Key k) {
  s.OnKey({k, true});
  s.OnKey({k, false});
}
void TapPadIn(IInputSink& s, GamepadButton b) {
  s.OnGamepadButton({b, true, 0});
  s.OnGamepadButton({b, false, 0});
}

// Taps are counted and not merged: from index 2, two to the left give 0, and right, right, left
// gives 2 + 1 + 1 - 1 = 3. Stick pushes count likewise, even when the axis is back at 0 before the
// frame.
INSTANTIATE_TEST_SUITE_P(
    Sources, QuickPushTest,
    ::testing::Values(
        QuickPushCase{"ActionsKeyTap", true, [](IInputSink& s) { TapKeyIn(s, Key::Right); }, 3},
        QuickPushCase{"ActionsTwoTaps", true, [](IInputSink& s) { TapKeyIn(s, Key::Left), TapKeyIn(s, Key::Left); }, 0},
        QuickPushCase{"ActionsThereAndBack", true,
                      [](IInputSink& s) { TapKeyIn(s, Key::Right), TapKeyIn(s, Key::Right), TapKeyIn(s, Key::Left); },
                      3},
        QuickPushCase{"ActionsPadTap", true, [](IInputSink& s) { TapPadIn(s, GamepadButton::DPadLeft); }, 1},
        QuickPushCase{"ActionsStickFlick", true,
                      [](IInputSink& s) {
                        // Out to the full and back within the same frame, which amounts to one
                        // push to the right.
                        s.OnGamepadAxis({GamepadAxisEvent::Axis::LeftX, 1.0f, 0});
                        s.OnGamepadAxis({GamepadAxisEvent::Axis::LeftX, 0.0f, 0});
                      },
                      3},
        QuickPushCase{"RawKeyTap", false, [](IInputSink& s) { TapKeyIn(s, Key::Left); }, 1},
        QuickPushCase{"RawTwoPadTaps", false,
                      [](IInputSink& s) { TapPadIn(s, GamepadButton::DPadRight), TapPadIn(s, GamepadButton::DPadRight); },
                      4}),
    [](const auto& info) { return std::string(info.param.name); });

// The early press is remembered and the key is also held, yet the first frame must make one move
// and not two.
TEST(EventSystemNavigation, APushStillHeldRepeatsOnlyAfterTheDelay) {
  World world;
  auto& es = world.CreateObject("EventSystem")->AddComponent<EventSystem>();
  InputActions actions;
  ActionsNavigation nav(actions);
  es.SetNavigationSource(&nav);
  std::vector<GameObject*> row;
  for (int i = 0; i < 6; ++i) {
    row.push_back(Panel(world, nullptr, "b" + std::to_string(i), {i * 150.0f, 0, 100, 100}));
    row.back()->AddComponent<Button>();
  }
  es.SetSelectedGameObject(row[0]);
  // Sent once; the action stays held over the following frames until a release arrives, which this
  // test never sends.
  actions.OnKey({Key::Right, true});
  world.Step();
  actions.EndFrame();
  EXPECT_EQ(es.CurrentSelectedGameObject(), row[1]);
  // Brings the count to 29 frames. The first move came in frame 1 and the delay of 0.5 s is 30
  // frames, so the repeat is due in frame 31, within the two frames run below.
  for (int f = 0; f < 28; ++f) {
    world.Step();
    actions.EndFrame();
  }
  EXPECT_EQ(es.CurrentSelectedGameObject(), row[1]);  // not before 0.5 s
  for (int f = 0; f < 2; ++f) {
    world.Step();
    actions.EndFrame();
  }
  EXPECT_EQ(es.CurrentSelectedGameObject(), row[2]);
}

TEST(EventSystemNavigation, FirstMoveWithNothingSelectedPicksTheFirstSelected) {
  World world;
  auto& es = world.CreateObject("EventSystem")->AddComponent<EventSystem>();
  GameObject* a = Panel(world, nullptr, "a", {0, 0, 100, 100});
  a->AddComponent<Button>();
  es.firstSelectedGameObject = a;
  // With no selection there is nothing to move from, so the direction is not used and the first
  // selected object is chosen.
  es.SendMove(MoveDirection::Down);
  EXPECT_EQ(es.CurrentSelectedGameObject(), a);
}

TEST(EventSystemNavigation, SubmitActionClicksTheSelectedButtonOnce) {
  World world;
  auto& es = world.CreateObject("EventSystem")->AddComponent<EventSystem>();
  ScriptedNav nav;
  es.SetNavigationSource(&nav);
  GameObject* a = Panel(world, nullptr, "a", {0, 0, 100, 100});
  int clicks = 0;
  a->AddComponent<Button>().OnClick += [&] { ++clicks; };
  es.SetSelectedGameObject(a);
  nav.submit = true;
  world.Step();
  // Cleared after one frame, because the source would otherwise report a second press.
  nav.submit = false;
  world.Step();
  EXPECT_EQ(clicks, 1);

  // Acts at once: the selection is gone with no frame in between.
  a->GetComponent<Button>()->SetInteractable(false);  // also drops the selection
  EXPECT_EQ(es.CurrentSelectedGameObject(), nullptr);
}

}  // namespace
