// The paged points explanation: paging, the header, and the back button that must always
// let the player out from the last page.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/SdlRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "tests/support/LogSettingsGuard.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestEnvironment.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/UIController.h"
#include "ui/localization/TextCase.h"
#include "ui/points/PointsInfoView.h"

namespace {

using testsupport::StepSeconds;

// The callbacks handed to the view capture this, so an instance has to stay where it was built;
// each test keeps one as a local. closed counts both ways out, the close callback and OnNoPages,
// without telling them apart. world is declared before ui because ui is initialised from it.
struct PointsWorld {
  engine::World world;
  ui::UIController ui{world};
  ui::PointsInfoView* view = nullptr;
  int closed = 0;

  // Text keys count from one while the view's index counts from zero, so index 0 shows "page.1"
  // and index 3 shows "page.4". Zero pages gives an empty list. The screen is shown here but Init
  // is left to the test, which picks the start page; OnNoPages is set by then, so an empty list
  // can report itself.
  explicit PointsWorld(int pages) {
    std::vector<ui::PointsInfoPage> list;
    for (int i = 1; i <= pages; ++i) list.push_back({"ui/points/none", "page." + std::to_string(i)});
    ui::ScreenBuilder b(ui, ui::UILayer::OverPopups, "PointsTest");
    view = &ui::BuildPointsInfoView(b, b.Root(), {1400, 640}, list, [this] { ++closed; });
    view->OnNoPages = [this] { ++closed; };
    b.Finish();
    ui.ShowOverPopup("PointsTest");
    testsupport::StepFrames(world, 30);
  }
  bool LeftShown() const { return view->_arrowL->ActiveSelf(); }
  bool RightShown() const { return view->_arrowR->ActiveSelf(); }
  float BackAlpha() const { return view->_backButton->alpha; }
};

TEST(PointsInfoView, FourPagesShowTheBackButtonOnReachingTheLastAndKeepIt) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleEnabled(false);
  PointsWorld w(4);
  w.view->Init(0);
  EXPECT_EQ(w.view->CurrentIndex(), 0);
  EXPECT_FALSE(w.LeftShown());
  EXPECT_TRUE(w.RightShown());
  EXPECT_EQ(w.view->_text->GetText(), "page.1");
  // These are indexes 1 and 2, both short of the last index, 3. The full second outlasts the page
  // change, so a button that came up late would be caught as well. Alpha and interactable are
  // checked apart from visibility, because a transparent button could still take a press.
  for (int page = 2; page <= 3; ++page) {
    w.view->ScrollRight();
    StepSeconds(w.world, 1);
    EXPECT_FALSE(w.view->BackButtonVisible()) << "page " << page;
    EXPECT_EQ(w.BackAlpha(), 0.0f);
    EXPECT_FALSE(w.view->_backButton->interactable);
  }
  w.view->ScrollRight();
  // No frame runs between the scroll and these checks: the index, the right arrow and the button's
  // visibility change inside ScrollRight itself. Only readiness waits, until kFade seconds have
  // passed.
  EXPECT_EQ(w.view->CurrentIndex(), 3);
  EXPECT_FALSE(w.RightShown());
  EXPECT_TRUE(w.view->BackButtonVisible());
  EXPECT_FALSE(w.view->BackButtonReady()) << "pressable once faded in";
  StepSeconds(w.world, ui::PointsInfoView::kFade);
  EXPECT_TRUE(w.view->BackButtonReady());
  EXPECT_EQ(w.view->_text->GetText(), "page.4");
  // Going back leaves it in place; a scroll past the ends changes nothing.
  w.view->ScrollRight();
  EXPECT_EQ(w.view->CurrentIndex(), 3);
  w.view->ScrollLeft();
  StepSeconds(w.world, 1);
  EXPECT_EQ(w.view->CurrentIndex(), 2);
  EXPECT_TRUE(w.view->BackButtonReady());
  // Index 2 of 0 to 3 has a neighbour on both sides, so both arrows are back.
  EXPECT_TRUE(w.LeftShown());
  EXPECT_TRUE(w.RightShown());
}

// A page's picture is loaded when the page first shows; once the view hides, only the
// picture on screen is still held.
TEST(PointsInfoView, PicturesLoadWithTheirPageAndGoWhenTheViewHides) {
  engine::World world({1920, 1080});
  auto renderer = engine::SdlRenderer::CreateHeadless(1920, 1080);
  ASSERT_NE(renderer, nullptr);
  world.Register(std::make_shared<engine::Resources>(
      std::vector<std::filesystem::path>{testsupport::BinaryDir() / "res"}, renderer.get()));
  ui::UIController ui{world};
  // The default pages are used instead of PointsWorld's, which all name the same picture path;
  // this test has to tell one page's picture from another's.
  const std::vector<ui::PointsInfoPage> pages = ui::DefaultPointsInfoPages();
  ASSERT_GE(pages.size(), 2u);
  ui::ScreenBuilder b(ui, ui::UILayer::OverPopups, "PointsTest");
  ui::PointsInfoView& view = ui::BuildPointsInfoView(b, b.Root(), {1400, 640}, pages, [] {});
  b.Finish();
  // Counts the pages whose picture the view itself holds; a null slot is a page not loaded or
  // already let go.
  auto loaded = [&] {
    int n = 0;
    for (const auto& s : view._sprites) n += s != nullptr;
    return n;
  };
  EXPECT_EQ(loaded(), 0) << "nothing before a page shows";
  ui.ShowOverPopup("PointsTest");
  testsupport::StepFrames(world, 30);
  view.Init(0);
  // Checked first because two null sprites would compare equal on the next line and a failed load
  // would pass.
  ASSERT_NE(view._image->sprite, nullptr);
  EXPECT_EQ(view._image->sprite, view._sprites[0]);
  EXPECT_EQ(loaded(), 1);
  view.ScrollRight();
  StepSeconds(world, 1);
  EXPECT_EQ(view._image->sprite, view._sprites[1]);
  EXPECT_NE(view._sprites[1], view._sprites[0]);
  const auto shown = view._image->sprite;
  // The view's slots are emptied during SetActive itself, as no frame runs before the count. The
  // image keeps its own reference, so the picture doesn't vanish from the screen.
  view.gameObject().SetActive(false);
  EXPECT_EQ(loaded(), 0);
  EXPECT_EQ(view._image->sprite, shown) << "the picture on screen stays with its image";
  view.gameObject().SetActive(true);
  view.Init(0);
  EXPECT_NE(view._image->sprite, nullptr) << "a hidden view's pages load again";
}

// Follows one scroll in time. At 0.15 s the old text is partly faded, by 0.35 s the text has been
// swapped, and by 0.75 s the new text is opaque and the old picture's object is inactive.
TEST(PointsInfoView, ScrollFadesTheOldPageOutWhileTheNewTextFadesIn) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleEnabled(false);
  PointsWorld w(4);
  w.view->Init(0);
  w.view->ScrollRight();
  // The old text first, fading out; the old picture turning away over the new one.
  EXPECT_EQ(w.view->_text->GetText(), "page.1");
  StepSeconds(w.world, 0.15);
  EXPECT_GT(w.view->_text->color.a, 0.2f);
  EXPECT_LT(w.view->_text->color.a, 0.8f);
  // The turn runs from zero towards kTurnDegrees, which is negative, so part way through the angle
  // lies between that limit and -1.
  EXPECT_LT(w.view->_prevImage->rect().localRotation, -1.0f);
  EXPECT_GT(w.view->_prevImage->rect().localRotation, ui::PointsInfoView::kTurnDegrees);
  StepSeconds(w.world, 0.2);
  EXPECT_EQ(w.view->_text->GetText(), "page.2");
  StepSeconds(w.world, 0.4);
  EXPECT_FLOAT_EQ(w.view->_text->color.a, 1.0f);
  EXPECT_FALSE(w.view->_prevImage->gameObject().ActiveSelf());
}

// Whatever page the view starts on, the last one always offers the way out at once.
struct StartCase {
  // Used as the test's name, so it must be unique in the list and hold only letters, digits or
  // underscores.
  const char* label;
  int pages;
  int start;
  // The start clamped to 0..pages-1: with four pages, 9 becomes 3 and -2 becomes 0.
  int shownIndex;
  // True when shownIndex equals pages-1. A single page is first and last at once, so it has the
  // button from the start.
  bool backAtOnce;
};
// GoogleTest finds this through the argument's namespace, so it has to stay beside the type;
// failures then print the label instead of raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.label; }
class PointsInfoStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(PointsInfoStart, TheLastPageOffersTheBackButtonAtOnce) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleEnabled(false);
  const StartCase& c = GetParam();
  PointsWorld w(c.pages);
  w.view->Init(c.start);
  EXPECT_EQ(w.view->CurrentIndex(), c.shownIndex);
  // Nothing steps the clock after Init, so a button that faded in here, as it does after a scroll,
  // would fail both checks.
  EXPECT_EQ(w.view->BackButtonReady(), c.backAtOnce);
  EXPECT_EQ(w.BackAlpha(), c.backAtOnce ? 1.0f : 0.0f);
  EXPECT_EQ(w.closed, 0);
}

INSTANTIATE_TEST_SUITE_P(Starts, PointsInfoStart,
                         ::testing::Values(StartCase{"OnePage", 1, 0, 0, true},
                                           StartCase{"AtTheLast", 4, 3, 3, true},
                                           StartCase{"PastTheEnd", 4, 9, 3, true},
                                           StartCase{"BeforeTheStart", 4, -2, 0, false},
                                           StartCase{"FirstOfTwo", 2, 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// With an empty list Init reports through OnNoPages once, and a later scroll must not move the
// index off 0 although there is no page there.
TEST(PointsInfoView, NoPagesClosesAtOnce) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleEnabled(false);
  PointsWorld w(0);
  w.view->Init(0);
  EXPECT_EQ(w.closed, 1);
  w.view->ScrollRight();
  EXPECT_EQ(w.view->CurrentIndex(), 0);
}

TEST(PointsInfoView, HeaderCountsThePagesUnderTheUpperCaseTitle) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleEnabled(false);
  PointsWorld w(5);
  // Index 1 is the second page, hence "2/5": the header counts from one.
  w.view->Init(1);
  // Without translations the key stands for the title.
  EXPECT_EQ(w.view->_headerText->GetText(), "UI_POINTS 2/5");
}

struct CaseCase {
  const char* label;
  const char* in;
  const char* out;
};
void PrintTo(const CaseCase& c, std::ostream* os) { *os << c.label; }
class UpperInvariant : public ::testing::TestWithParam<CaseCase> {};

TEST_P(UpperInvariant, RaisesTheLettersOfEachScript) {
  EXPECT_EQ(ui::UpperInvariant(GetParam().in), GetParam().out);
}

// The mapping goes letter by letter and ignores the language: ß stays as it is, both Turkish ı and
// i become I, and final ς becomes Σ. Text without case passes through, and so does a lead byte
// with its second byte cut off, while the letter before it is still raised.
INSTANTIATE_TEST_SUITE_P(Scripts, UpperInvariant,
                         ::testing::Values(CaseCase{"Ascii", "Points 1/5", "POINTS 1/5"},
                                           CaseCase{"German", "Punkte für Größe", "PUNKTE FÜR GRÖßE"},
                                           CaseCase{"Russian", "Очки ёж", "ОЧКИ ЁЖ"},
                                           CaseCase{"Turkish", "Puanlar ıi", "PUANLAR II"},
                                           CaseCase{"Polish", "łódź", "ŁÓDŹ"},
                                           CaseCase{"Greek", "πα ς", "ΠΑ Σ"},
                                           CaseCase{"Japanese", "ポイント", "ポイント"},
                                           CaseCase{"BrokenBytes", "a\xC3", "A\xC3"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
