// Layers, modes, attached panels, unknown names and interrupted transitions, stepped
// frame by frame.
#include <algorithm>
#include <map>
#include <ostream>

#include "tests/ui/ScreenFixture.h"
#include "ui/framework/ScreenNames.h"

namespace ui {
// Lives in namespace ui because GoogleTest finds PrintTo through the namespace of the printed
// type.
void PrintTo(ShowCanvasMode mode, std::ostream* os) {
  *os << (mode == ShowCanvasMode::SingleSync ? "Sync" : "Async");
}
}  // namespace ui

namespace screentest {
namespace {

using ui::ShowCanvasMode;
using ui::UILayer;
namespace names = ui::ScreenNames;

// Also forms the suffix of the parameterised test names, so it must stay unique for each mode and
// hold only letters, digits or underscores.
std::string ModeName(ShowCanvasMode m) { return m == ShowCanvasMode::SingleSync ? "Sync" : "Async"; }

// Counts of a canvas's four notifications.
struct Counts {
  int inStart = 0, inEnd = 0, outStart = 0, outEnd = 0;
  // The handlers capture this and are not removed again, so the object must stay where it is while
  // the canvas can notify. A copy made later would stay at the old numbers. Counting begins here,
  // which is why tests call it after any setup they want left out.
  void Watch(ui::UICanvas& c) {
    c.OnInAnimationStart += [this] { ++inStart; };
    c.OnInAnimationEnd += [this] { ++inEnd; };
    c.OnOutAnimationStart += [this] { ++outStart; };
    c.OnOutAnimationEnd += [this] { ++outEnd; };
  }
};

// --- Switching screens: what each mode does with the visible one --------------------

struct SwitchCase {
  ShowCanvasMode mode;
  bool menuActiveAtOnce;  // activated inside the call
  // Counted in steps after the call; 0 means that it was already active when ShowScreen returned.
  int menuActivatedAt;    // frame at which Menu is first active
  int menuShownAt;        // frame at which its show completes
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << ModeName(c.mode); }

// The parameter comes in as a second base, so the same fixture serves both TEST_P and plain TEST_F
// tests. The plain ones have no parameter and must not call GetParam.
class SwitchTest : public ScreenFixture, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTest, VisibleScreenLeavesAsTheModeSays) {
  const SwitchCase& p = GetParam();
  auto& cards = MakeCanvas(UILayer::Screens, names::kCards);
  auto& menu = MakeCanvas(UILayer::Screens, names::kMenu);
  // Cards is fully shown before anything is measured, so the frame counts below start at the
  // switch itself.
  ui.ShowScreen(names::kCards);
  Settle();
  Counts menuCounts;
  menuCounts.Watch(menu);

  // The target canvas is returned at once in both modes, even in Sync, where it is not active yet.
  ASSERT_EQ(ui.ShowScreen(names::kMenu, p.mode), &menu);
  EXPECT_EQ(First(cards).ElementState(), State::AnimatingOut);
  EXPECT_EQ(Active(menu), p.menuActiveAtOnce);
  if (p.menuActiveAtOnce) {
    EXPECT_EQ(First(menu).ElementState(), State::AnimatingIn);
  }

  // -1 stands for "not seen yet". The 200-frame cap ends the loop when a show never completes;
  // shownAt then stays at -1 and fails the comparison below.
  int activatedAt = p.menuActiveAtOnce ? 0 : -1, shownAt = -1;
  for (int f = 1; f <= 200 && shownAt < 0; ++f) {
    Step();
    if (activatedAt < 0 && Active(menu)) {
      activatedAt = f;
      // Sync: the menu comes in only once the cards screen is gone.
      EXPECT_FALSE(Active(cards)) << "frame " << f;
    }
    if (menuCounts.inEnd == 1) shownAt = f;
  }
  // In Sync the cards screen takes 31 frames to leave, Menu is activated at 31 and needs 31 more,
  // which gives 62. In Async both start inside the call, so Menu is active at 0 and shown at 31.
  EXPECT_EQ(activatedAt, p.menuActivatedAt);
  EXPECT_EQ(shownAt, p.menuShownAt);
  EXPECT_FALSE(Active(cards));
  EXPECT_EQ(First(cards).ElementState(), State::Hidden);
  EXPECT_TRUE(GateOpen());
}

// 0.5 s slides: 30 frames of animation, then one frame for the canvas to see it.
INSTANTIATE_TEST_SUITE_P(Modes, SwitchTest,
                         ::testing::Values(SwitchCase{ShowCanvasMode::SingleSync, false, 31, 62},
                                           SwitchCase{ShowCanvasMode::SingleAsync, true, 0, 31}),
                         [](const auto& tp) { return ModeName(tp.param.mode); });

TEST_F(SwitchTest, PopupLeavesTheScreenAndHidePopupsTakesOnlyPopups) {
  auto& menu = MakeCanvas(UILayer::Screens, names::kMenu);
  auto& options = MakeCanvas(UILayer::Popups, names::kOptions);
  ui.ShowScreen(names::kMenu, ShowCanvasMode::SingleAsync);
  Settle();
  ui.ShowPopup(names::kOptions);
  Settle();
  EXPECT_TRUE(Active(menu));
  EXPECT_TRUE(Active(options));
  // An active canvas may still be animating; Idle shows that the screen is at rest and the popup
  // has not set it moving.
  EXPECT_EQ(First(menu).ElementState(), State::Idle);

  ui.HidePopups();
  Settle();
  EXPECT_FALSE(Active(options));
  EXPECT_TRUE(Active(menu));
  EXPECT_EQ(First(menu).ElementState(), State::Idle);
}

TEST_F(SwitchTest, HideAllTakesEveryLayerAway) {
  auto& menu = MakeCanvas(UILayer::Screens, names::kMenu);
  auto& options = MakeCanvas(UILayer::Popups, names::kOptions);
  auto& id = MakeCanvas(UILayer::ExtraPopups, names::kId);
  // The three shows are started back to back without settling. Each goes to its own layer, so none
  // of them replaces another.
  ui.ShowScreen(names::kMenu);
  ui.ShowPopup(names::kOptions);
  ui.ShowExtraPopup(names::kId);
  Settle();
  ui.HideAll();
  Settle();
  EXPECT_FALSE(Active(menu) || Active(options) || Active(id));
  EXPECT_TRUE(GateOpen());
}

// --- Attached panels ------------------------------------------------------------------

class AttachedTest : public ScreenFixture, public ::testing::WithParamInterface<ShowCanvasMode> {};

// Menu and Cards both list the gold panel and Shop does not, so the walk Menu, Cards, Shop covers
// showing it, keeping it and taking it away.
TEST_P(AttachedTest, SharedPanelStaysAndLeavesWithTheLastScreenListingIt) {
  auto& gold = MakeCanvas<ui::UIAttachedCanvas>(UILayer::Screens, names::kGoldView);
  auto& menu = MakeCanvas(UILayer::Screens, names::kMenu);
  auto& cards = MakeCanvas(UILayer::Screens, names::kCards);
  auto& shop = MakeCanvas(UILayer::Screens, names::kShop);
  menu.AddAttachedCanvas(gold);
  cards.AddAttachedCanvas(gold);
  Counts goldCounts;
  goldCounts.Watch(gold);

  ui.ShowScreen(names::kMenu, GetParam());
  Settle();
  ASSERT_TRUE(Active(gold));
  ASSERT_EQ(goldCounts.inEnd, 1);

  ui.ShowScreen(names::kCards, GetParam());
  // Checked at every frame, because a short replay would be over by the end and leave the same
  // final state. 100 frames cover a whole Sync change, which takes 62 with these slides.
  for (int f = 0; f < 100; ++f) {
    Step();
    ASSERT_EQ(First(gold).ElementState(), State::Idle) << "frame " << f;
  }
  EXPECT_TRUE(Active(cards));
  EXPECT_EQ(goldCounts.inStart, 1) << "the shared panel was replayed";
  EXPECT_EQ(goldCounts.outStart, 0);

  // No screen that lists the panel remains, so it must now leave, and do so exactly once.
  ui.ShowScreen(names::kShop, GetParam());
  Settle();
  EXPECT_TRUE(Active(shop));
  EXPECT_FALSE(Active(gold));
  EXPECT_EQ(goldCounts.outEnd, 1);
}

TEST_P(AttachedTest, AttachedCanvasIsNeverShownByNameNorCountsAsVisible) {
  MakeCanvas<ui::UIAttachedCanvas>(UILayer::Screens, names::kGoldView);
  // Has to exist before the call whose message it is to catch.
  engine::LogCapture log;
  // The canvas is registered on this very layer under this name, yet the lookup must treat it as
  // unknown because it is an attached one.
  EXPECT_EQ(ui.ShowScreen(names::kGoldView, GetParam()), nullptr);
  EXPECT_TRUE(log.Contains("Couldn't find canvas by name: GoldView"));
  EXPECT_TRUE(ui.Layer(UILayer::Screens)->Visible().empty());
}

TEST_P(AttachedTest, PanelWhoseHideWasCutShortIsBroughtBack) {
  auto& gold = MakeCanvas<ui::UIAttachedCanvas>(UILayer::Screens, names::kGoldView);
  auto& menu = MakeCanvas(UILayer::Screens, names::kMenu);
  MakeCanvas(UILayer::Screens, names::kShop);
  menu.AddAttachedCanvas(gold);
  ui.ShowScreen(names::kMenu, GetParam());
  Settle();
  ui.ShowScreen(names::kShop, GetParam());  // starts taking the gold panel away
  // Five frames into a slide of 30, the panel is still on its way out. Finding it active would not
  // be reason enough to skip its show: it has to be turned round and end Idle.
  Step(5);
  ui.ShowScreen(names::kMenu, GetParam());  // cuts that hide short
  Settle();
  EXPECT_TRUE(Active(gold));
  EXPECT_EQ(First(gold).ElementState(), State::Idle);
}

INSTANTIATE_TEST_SUITE_P(Modes, AttachedTest,
                         ::testing::Values(ShowCanvasMode::SingleSync, ShowCanvasMode::SingleAsync),
                         [](const auto& tp) { return ModeName(tp.param); });

// --- Names that no canvas of the layer carries -------------------------------------------

struct UnknownCase {
  const char* label;
  // Each case wraps one operation in its plain and its typed form, so a single test body covers
  // them all.
  std::function<ui::UICanvas*(ui::UIController&, std::string_view)> show;
  std::function<ui::UIViewControllerBase*(ui::UIController&, std::string_view)> showTyped;
  const char* name;
};
void PrintTo(const UnknownCase& c, std::ostream* os) { *os << c.label; }

class UnknownNameTest : public ScreenFixture, public ::testing::WithParamInterface<UnknownCase> {};

TEST_P(UnknownNameTest, LogsReturnsNothingAndLeavesTheLayerAlone) {
  const UnknownCase& p = GetParam();
  auto& menu = MakeCanvas(UILayer::Screens, names::kMenu);
  // Gives the typed forms a controller they could return if Menu were found by mistake. Null then
  // comes from the name and not from a missing component.
  menu.gameObject().AddComponent<ui::UIViewControllerBase>();
  ui.ShowScreen(names::kMenu);
  Settle();

  engine::LogCapture log;
  EXPECT_EQ(p.show(ui, p.name), nullptr);
  EXPECT_EQ(p.showTyped(ui, p.name), nullptr);
  const std::string line = std::string("Couldn't find canvas by name: ") + p.name;
  // Exactly two records are wanted, one from the plain call and one from the typed call, each with
  // this whole text and at error level.
  EXPECT_EQ(std::count_if(log.Records().begin(), log.Records().end(),
                          [&](const engine::LogRecord& r) { return r.text == line && r.level == engine::LogLevel::Error; }),
            2)
      << log.Dump();
  EXPECT_FALSE(ui.IsTransitioning());
  // 40 frames are more than the 31 a hide takes, so a hide started by mistake would have finished
  // and shown up below.
  Step(40);
  EXPECT_TRUE(Active(menu));
  EXPECT_EQ(First(menu).ElementState(), State::Idle);
  EXPECT_TRUE(GateOpen());
}

using VC = ui::UIViewControllerBase;
// The lambdas take the controller as auto, which makes its type dependent. The word template is
// needed so that the "<" after a member name opens a template argument list and is not read as
// less-than.
INSTANTIATE_TEST_SUITE_P(
    Operations, UnknownNameTest,
    ::testing::Values(
        UnknownCase{"Show", [](auto& c, auto n) { return c.Show(n); }, [](auto& c, auto n) { return c.template Show<VC>(n); }, "Nope"},
        UnknownCase{"ShowScreen", [](auto& c, auto n) { return c.ShowScreen(n); },
                    [](auto& c, auto n) { return c.template ShowScreen<VC>(n); }, "Nope"},
        UnknownCase{"ShowPopup", [](auto& c, auto n) { return c.ShowPopup(n); },
                    [](auto& c, auto n) { return c.template ShowPopup<VC>(n); }, "Nope"},
        UnknownCase{"ShowOverPopup", [](auto& c, auto n) { return c.ShowOverPopup(n); },
                    [](auto& c, auto n) { return c.template ShowOverPopup<VC>(n); }, "Nope"},
        UnknownCase{"ShowExtraPopup", [](auto& c, auto n) { return c.ShowExtraPopup(n); },
                    [](auto& c, auto n) { return c.template ShowExtraPopup<VC>(n); }, "Nope"},
        // A name of another layer is unknown to this one.
        UnknownCase{"PopupNamedLikeAScreen", [](auto& c, auto n) { return c.ShowPopup(n); },
                    [](auto& c, auto n) { return c.template ShowPopup<VC>(n); }, "Menu"},
        UnknownCase{"EmptyName", [](auto& c, auto n) { return c.ShowScreen(n); },
                    [](auto& c, auto n) { return c.template ShowScreen<VC>(n); }, ""}),
    [](const auto& tp) { return std::string(tp.param.label); });

// --- Typed forms and the controller's four operations -------------------------------------

struct Recorder : ui::UIViewControllerBase {
  explicit Recorder(std::vector<std::string>& l) : log(l) {}
  // A reference to the test's own list, so the test can clear it between building and showing.
  std::vector<std::string>& log;
  // Logs the activation itself, so the list also shows that the canvas becomes active before its
  // show is announced.
  void OnEnable() override { log.push_back("visible"); }
  void OnInAnimationStart() override { log.push_back("inStart"); }
  void OnInAnimationEnd() override { log.push_back("inEnd"); }
  void OnOutAnimationStart() override { log.push_back("outStart"); }
  void OnOutAnimationEnd() override { log.push_back("outEnd"); }
};
// Not added to any canvas here, so a request for it finds the canvas but no controller of this
// type.
struct OtherController : ui::UIViewControllerBase {};

TEST_F(SwitchTest, ControllerIsTypedAndHearsItsCanvasInOrder) {
  std::vector<std::string> calls;
  ui::UICanvas& c = ui.CreateCanvas(UILayer::Screens, names::kGameSummary);
  // Added before Register, so the recorder is already on the canvas when the controller takes it
  // in.
  c.gameObject().AddComponent<Recorder>(calls);
  Slide(AddElement(c, "e"), 0.2f, 0.2f);
  ui.Register(c);
  calls.clear();  // the build-time activation is not a show

  Recorder* r = ui.ShowScreen<Recorder>(names::kGameSummary);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Canvas(), &c);
  Settle();
  // Only the returned pointer is null; the canvas is still shown again. As it is already visible,
  // it goes out and comes back in.
  EXPECT_EQ(ui.ShowScreen<OtherController>(names::kGameSummary), nullptr) << "wrong class gives null";
  Settle();
  ui.HideScreens();
  Settle();
  // The first show gives visible, inStart, inEnd. The second adds outStart, outEnd and the same
  // three again, and HideScreens adds the last outStart and outEnd: ten entries in all.
  EXPECT_EQ(calls, (std::vector<std::string>{"visible", "inStart", "inEnd", "outStart", "outEnd", "visible",
                                             "inStart", "inEnd", "outStart", "outEnd"}));
}

// --- Interrupted transitions --------------------------------------------------------------

struct InterruptCase {
  const char* label;
  std::function<void(ui::UIController&)> first;
  // Steps between the two calls. It must be short enough for the first transition to be still
  // running, which the test checks through the gate.
  int framesBetween;
  std::function<void(ui::UIController&)> second;
  std::vector<std::string> visibleAfter;
};
void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.label; }

class InterruptTest : public ScreenFixture, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(InterruptTest, EndsConsistentWithTheGateOpen) {
  const InterruptCase& p = GetParam();
  std::map<std::string, ui::UICanvas*> canvases;
  for (const char* n : {names::kMenu, names::kCards, names::kShop})
    canvases[n] = &MakeCanvas(UILayer::Screens, n, 2, 0.5f, 0.4f);
  // Every case starts with Shop visible, so a hide has something to take away and a show has
  // something to replace.
  ui.ShowScreen(names::kShop);
  Settle();

  p.first(ui);
  Step(p.framesBetween);
  EXPECT_FALSE(GateOpen()) << "a transition is running";
  p.second(ui);
  Settle();

  std::vector<std::string> visible;
  for (ui::UICanvas* c : ui.Layer(UILayer::Screens)->Visible()) visible.push_back(c->CanvasName());
  // Compares the whole list, so a second canvas left visible fails as well as a missing one.
  EXPECT_EQ(visible, p.visibleAfter);
  // The list of visible canvases is not enough: elements could be stuck halfway. Unknown is
  // accepted beside Hidden, since some cases do not show every canvas; HideDuringHide touches
  // neither Menu nor Cards.
  for (auto& [name, c] : canvases) {
    for (UIElement* e : c->Elements()) {
      if (Active(*c))
        EXPECT_EQ(e->ElementState(), State::Idle) << name;
      else
        EXPECT_TRUE(e->ElementState() == State::Hidden || e->ElementState() == State::Unknown) << name;
    }
  }
  EXPECT_TRUE(GateOpen());
}

using C = ui::UIController;
// The frame counts choose the phase that is cut. A 0.5 s hide takes 31 frames, so at 40 Shop is
// gone and Menu is coming in, while at 10 a Sync show is still waiting for Shop to leave.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterruptTest,
    ::testing::Values(
        InterruptCase{"ShowDuringSyncShow", [](C& c) { c.ShowScreen(names::kMenu); }, 40,
                      [](C& c) { c.ShowScreen(names::kCards); }, {"Cards"}},
        InterruptCase{"ShowDuringItsOwnHide", [](C& c) { c.HideScreens(); }, 10,
                      [](C& c) { c.ShowScreen(names::kShop); }, {"Shop"}},
        InterruptCase{"AsyncShowDuringAsyncShow", [](C& c) { c.ShowScreen(names::kMenu, ShowCanvasMode::SingleAsync); }, 10,
                      [](C& c) { c.ShowScreen(names::kCards, ShowCanvasMode::SingleAsync); }, {"Cards"}},
        InterruptCase{"HideDuringShow", [](C& c) { c.ShowScreen(names::kMenu, ShowCanvasMode::SingleAsync); }, 10,
                      [](C& c) { c.HideScreens(); }, {}},
        InterruptCase{"HideDuringHide", [](C& c) { c.HideScreens(); }, 5, [](C& c) { c.HideScreens(); }, {}},
        InterruptCase{"SyncShowWaitingForAHide", [](C& c) { c.ShowScreen(names::kMenu); }, 10,
                      [](C& c) { c.ShowScreen(names::kMenu); }, {"Menu"}}),
    [](const auto& tp) { return std::string(tp.param.label); });

// --- Re-showing the visible canvas -------------------------------------------------------------

struct ReshowCase {
  ShowCanvasMode mode;
  int outStarts;  // Sync hides it first; Async must not hide it at all
};
void PrintTo(const ReshowCase& c, std::ostream* os) { *os << ModeName(c.mode); }

class ReshowTest : public ScreenFixture, public ::testing::WithParamInterface<ReshowCase> {};

TEST_P(ReshowTest, VisibleCanvasShownAgain) {
  auto& menu = MakeCanvas(UILayer::Screens, names::kMenu, 3);
  ui.ShowScreen(names::kMenu);
  Settle();
  Counts counts;
  // Attached after the first show has settled, so the single inEnd expected below belongs to the
  // second show.
  counts.Watch(menu);

  ui.ShowScreen(names::kMenu, GetParam().mode);
  // In Sync only this first sample counts, since the canvas goes inactive later, between its hide
  // and its show. In Async each frame is added, so one inactive frame is enough to fail.
  bool activeEveryFrame = Active(menu);
  for (int f = 0; f < 120; ++f) {
    Step();
    if (GetParam().mode == ShowCanvasMode::SingleAsync) activeEveryFrame = activeEveryFrame && Active(menu);
  }
  EXPECT_TRUE(activeEveryFrame);
  EXPECT_EQ(counts.outStart, GetParam().outStarts);
  EXPECT_EQ(counts.outEnd, GetParam().outStarts);
  // Both modes complete one show, Async included, although it hides nothing first.
  EXPECT_EQ(counts.inEnd, 1);
  EXPECT_FALSE(ui.IsTransitioning()) << "a hide of the re-shown canvas never ends";
  EXPECT_TRUE(Active(menu));
  for (UIElement* e : menu.Elements()) EXPECT_EQ(e->ElementState(), State::Idle);
  EXPECT_TRUE(GateOpen());
}

INSTANTIATE_TEST_SUITE_P(Modes, ReshowTest,
                         ::testing::Values(ReshowCase{ShowCanvasMode::SingleSync, 1},
                                           ReshowCase{ShowCanvasMode::SingleAsync, 0}),
                         [](const auto& tp) { return ModeName(tp.param.mode); });

// --- The name table ------------------------------------------------------------------------

TEST(ScreenNamesTest, EveryNameIsListedOnceWithItsLayer) {
  std::map<std::string, int> seen;
  // Keyed by std::string, so equal names are counted together by their text and not by their
  // address.
  for (const auto& e : names::kAll) ++seen[e.name];
  for (const auto& [name, n] : seen) EXPECT_EQ(n, 1) << name;
  // Asserted, because the next lines read through the returned pointer.
  ASSERT_NE(names::Find("VS_Battle_Intro"), nullptr);
  EXPECT_EQ(names::Find("VS_Battle_Intro")->layer, UILayer::OverPopups);
  EXPECT_EQ(names::Find("VS_Battle_Intro")->mode, ShowCanvasMode::SingleAsync);
  EXPECT_EQ(names::Find("Id")->layer, UILayer::ExtraPopups);
  EXPECT_EQ(names::Find("GoldView"), nullptr) << "attached panels are not shown by name";
}

}  // namespace
}  // namespace screentest
