/*
 * Drives the privacy policy controller through its button and switch handlers and checks the page
 * shown, the stored answers and the consents passed on. A fixture wires the controller to a bare
 * tree of objects, an in-memory store and two recording listeners, so no real screen layout is
 * needed. Handlers write to the shared settings, which store the flags and call the listeners; the
 * tests then read all three. The screen has to be opened before a page or button is used, and
 * closing is given some frames to finish before it is checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "settings/GameSettings.h"
#include "tests/support/TestClock.h"
#include "ui/framework/ScreenNames.h"
#include "ui/framework/UIController.h"
#include "ui/options/PrivacyPolicyViewController.h"

using testsupport::StepFrames;

namespace {

using ui::PrivacyPolicyViewController;

// Records each consent passed on, with whether the player had answered by then.
struct ConsentRecorder final : settings::ITrackingConsentListener {
  explicit ConsentRecorder(settings::GameSettings& s) : settings(s) {}
  // The answered state is read at the moment of the call, not at the end of the test. That is what
  // exposes the order: a consent forwarded before the answer is stored is recorded with answered
  // false.
  void SetTrackingConsent(bool agree) override { calls.push_back({agree, settings.PrivacyPolicySet()}); }
  struct Call {
    bool agree, answered;
    // Lets whole call lists be compared, so an extra, missing or reordered call fails the test.
    bool operator==(const Call&) const = default;
  };
  settings::GameSettings& settings;
  std::vector<Call> calls;
};

class PrivacyFixture {
 public:
  // Fills in by hand the references the controller works with, and does so before the canvas is
  // registered and opened. The listeners are passed as pointers to members of this fixture, so it
  // must not be moved or copied once built.
  PrivacyFixture() {
    world.Register(settings);
    auto& canvas = ui.CreateCanvas(ui::UILayer::OverPopups, ui::ScreenNames::kPrivacyPolicy);
    engine::GameObject& root = canvas.gameObject();
    controller = &root.AddComponent<PrivacyPolicyViewController>();
    controller->_uiController = &ui;
    controller->_background = root.CreateChild("Background");
    for (int i = 0; i < PrivacyPolicyViewController::kPageCount; ++i)
      controller->_views[static_cast<std::size_t>(i)] = root.CreateChild("Page" + std::to_string(i));
    // Two separate sprites, so comparing pointers is enough to tell on from off.
    onSprite = std::make_shared<engine::Sprite>();
    offSprite = std::make_shared<engine::Sprite>();
    controller->_switchOnSprite = onSprite;
    controller->_switchOffSprite = offSprite;
    engine::GameObject* page2 = controller->_views[2];
    analyticsCheck = &page2->CreateChild("AnalyticsCheck")->AddComponent<engine::Image>();
    analyticsText = &page2->CreateChild("AnalyticsText")->AddComponent<engine::Text>();
    adsCheck = &page2->CreateChild("AdsCheck")->AddComponent<engine::Image>();
    adsText = &page2->CreateChild("AdsText")->AddComponent<engine::Text>();
    // Both switches start in the off layout, check at -60 and caption at 50. On mirrors each sign,
    // to 60 and -50; the unequal distances would show up a check and caption that had traded
    // places.
    for (auto* o : {&analyticsCheck->gameObject(), &adsCheck->gameObject()}) o->rect().anchoredPosition = {-60, 0};
    for (auto* o : {&analyticsText->gameObject(), &adsText->gameObject()}) o->rect().anchoredPosition = {50, 0};
    controller->_analyticsAgreeCheck = analyticsCheck;
    controller->_analyticsAgreeText = analyticsText;
    controller->_adsAgreeCheck = adsCheck;
    controller->_adsAgreeText = adsText;
    ui.Register(canvas);
    settings->SetAnalyticsConsentListener(&analytics);
    settings->SetAdsConsentListener(&ads);
  }

  void Open() {
    ui.ShowOverPopup(ui::ScreenNames::kPrivacyPolicy);
    StepFrames(world, 2);
  }
  bool IsOpen() const { return controller->gameObject().ActiveSelf(); }
  // Collects every active page instead of stopping at the first, so a page left showing under the
  // new one makes the list differ from the single expected index.
  std::vector<int> VisiblePages() const {
    std::vector<int> out;
    for (int i = 0; i < PrivacyPolicyViewController::kPageCount; ++i)
      if (controller->_views[static_cast<std::size_t>(i)]->ActiveSelf()) out.push_back(i);
    return out;
  }

  // The order of these members matters: settings is built on store, ui on world, and both
  // recorders on the object settings points to.
  engine::World world;
  engine::MemorySettingsStore store;
  std::shared_ptr<settings::GameSettings> settings = std::make_shared<settings::GameSettings>(store);
  ui::UIController ui{world};
  ConsentRecorder analytics{*settings}, ads{*settings};
  PrivacyPolicyViewController* controller;
  std::shared_ptr<engine::Sprite> onSprite, offSprite;
  engine::Image *analyticsCheck, *adsCheck;
  engine::Text *analyticsText, *adsText;
};

// ---- One table: page x button x flags -> next page, stored values, closed.

enum class Button { No, Yes };

// One row is one press: the state before it, the button, and what must be true afterwards.
// answered stays false on each row that leads to another page and is true on each row that closes
// the screen.
struct PageCase {
  std::string label;
  int page;
  bool analytics, adsAgree;  // flags stored before the press
  Button button;
  int nextPage;  // -1: closed
  bool answered, storedAnalytics, storedAds;
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.label; }

class PrivacyPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(PrivacyPages, ButtonLeadsToThePageAndStoresTheAnswer) {
  const PageCase& c = GetParam();
  PrivacyFixture f;
  f.Open();
  // Written after opening and before ShowPage, so the page under test is entered with the row's
  // flags and not the defaults.
  f.settings->SetPrivacyPolicyAnalyticsIsAgree(c.analytics);
  f.settings->SetPrivacyPolicyAdsIsAgree(c.adsAgree);
  f.controller->ShowPage(c.page);
  if (c.button == Button::Yes)
    f.controller->HandleYesButton();
  else
    f.controller->HandleNoButton();
  // Gives a closing screen time to go inactive. Moves between pages don't need it; other tests
  // check those straight after the press.
  StepFrames(f.world, 30);

  if (c.nextPage < 0) {
    EXPECT_FALSE(f.IsOpen());
  } else {
    EXPECT_TRUE(f.IsOpen());
    EXPECT_EQ(f.VisiblePages(), std::vector<int>{c.nextPage});
  }
  EXPECT_EQ(f.settings->PrivacyPolicySet(), c.answered);
  EXPECT_EQ(f.settings->PrivacyPolicyAnalyticsIsAgree(), c.storedAnalytics);
  EXPECT_EQ(f.settings->PrivacyPolicyAdsIsAgree(), c.storedAds);
}

// Yes on page 0 overwrites the flags: false and false become true and true. Yes on page 2 closes
// only with both flags on; with either one off it leads to page 3, where Yes closes and keeps the
// flags as they are. No steps back a page from 1, 2 and 3 without touching the flags, and from
// page 0 it leads on to page 1.
INSTANTIATE_TEST_SUITE_P(
    Table, PrivacyPages,
    ::testing::Values(
        PageCase{"P0NoLearnMore", 0, true, true, Button::No, 1, false, true, true},
        PageCase{"P0YesAgreesToAll", 0, false, false, Button::Yes, -1, true, true, true},
        PageCase{"P1NoBack", 1, true, true, Button::No, 0, false, true, true},
        PageCase{"P1YesChoose", 1, true, true, Button::Yes, 2, false, true, true},
        PageCase{"P2NoBack", 2, false, true, Button::No, 1, false, false, true},
        PageCase{"P2YesAllOnCloses", 2, true, true, Button::Yes, -1, true, true, true},
        PageCase{"P2YesAnalyticsOffAsks", 2, false, true, Button::Yes, 3, false, false, true},
        PageCase{"P2YesAdsOffAsks", 2, true, false, Button::Yes, 3, false, true, false},
        PageCase{"P3NoBackKeepsChoice", 3, false, true, Button::No, 2, false, false, true},
        PageCase{"P3YesKeepsChoice", 3, false, false, Button::Yes, -1, true, false, false}),
    [](const auto& param_info) { return param_info.param.label; });

// ---- Opening, switches, the answer's forwarding.

TEST(PrivacyOpen, NewPlayerMeetsPageZeroAndAnsweredPlayerPageTwo) {
  PrivacyFixture f;
  f.Open();
  EXPECT_EQ(f.VisiblePages(), std::vector<int>{0});
  EXPECT_TRUE(f.controller->_background->ActiveSelf());
  f.controller->HandleYesButton();
  StepFrames(f.world, 30);
  ASSERT_FALSE(f.IsOpen());
  // The answer stored by the first visit decides the start page here; nothing else was changed
  // between the two openings.
  f.Open();
  EXPECT_EQ(f.VisiblePages(), std::vector<int>{2}) << "reopened from the options";
}

// Analytics starts on, so one switch press turns it off and Yes asks for confirmation on page 3.
// Going back with No leaves the flag and the caption off, and Yes on page 2 then leads to page 3
// again. The second Yes there stores the answer, with ads still on because its switch was not
// touched.
TEST(PrivacyOpen, AnswerOnPageThreeThenNoStaysOffAndIsNeverAskedAgain) {
  PrivacyFixture f;
  f.Open();
  f.controller->HandleNoButton();  // 0 -> 1
  f.controller->HandleYesButton();  // 1 -> 2
  f.controller->HandleAnalyticsSwitch();
  f.controller->HandleYesButton();  // -> 3
  f.controller->HandleNoButton();   // -> 2, still off
  EXPECT_EQ(f.VisiblePages(), std::vector<int>{2});
  EXPECT_FALSE(f.settings->PrivacyPolicyAnalyticsIsAgree());
  EXPECT_EQ(f.analyticsText->GetText(), "OFF");
  f.controller->HandleYesButton();  // -> 3
  f.controller->HandleYesButton();  // answered
  StepFrames(f.world, 30);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_TRUE(f.settings->PrivacyPolicySet());
  EXPECT_FALSE(f.settings->PrivacyPolicyAnalyticsIsAgree());
  EXPECT_TRUE(f.settings->PrivacyPolicyAdsIsAgree());
}

TEST(PrivacySwitches, DrawOnAndOffWithSpriteCaptionAndMirroredPositions) {
  PrivacyFixture f;
  f.settings->SetPrivacyPolicyAdsIsAgree(false);
  // An unanswered player lands on page 0, yet the switches on page 2 are already drawn when the
  // screen opens. Analytics shows its default, on, and ads the value set above.
  f.Open();
  EXPECT_EQ(f.analyticsCheck->sprite, f.onSprite);
  EXPECT_EQ(f.analyticsText->GetText(), "ON");
  EXPECT_EQ(f.analyticsCheck->gameObject().rect().anchoredPosition.x, 60);
  EXPECT_EQ(f.analyticsText->gameObject().rect().anchoredPosition.x, -50);
  EXPECT_EQ(f.adsCheck->sprite, f.offSprite);
  EXPECT_EQ(f.adsText->GetText(), "OFF");
  EXPECT_EQ(f.adsCheck->gameObject().rect().anchoredPosition.x, -60);
  EXPECT_EQ(f.adsText->gameObject().rect().anchoredPosition.x, 50);

  f.controller->HandleAdsSwitch();
  // Reads the store directly, past the settings object. The fallback of 0 means a key that was
  // never written fails the check.
  EXPECT_TRUE(f.store.GetInt("PrivacyPolicyAdsKey", 0) != 0) << "stored at once";
  EXPECT_EQ(f.adsCheck->sprite, f.onSprite);
  EXPECT_EQ(f.adsCheck->gameObject().rect().anchoredPosition.x, 60);
  EXPECT_EQ(f.adsText->gameObject().rect().anchoredPosition.x, -50);
}

TEST(PrivacyForwarding, TheAnswerReachesBothComponentsOnceAnswered) {
  using Call = ConsentRecorder::Call;
  PrivacyFixture f;
  f.Open();
  f.controller->ShowPage(2);
  // This press alone forwards {false, false}: consent off, not yet answered. The final Yes repeats
  // it as {false, true}. Ads was never switched, so it hears only the final {true, true}.
  f.controller->HandleAnalyticsSwitch();  // off, not yet answered
  f.controller->HandleYesButton();        // -> 3
  f.controller->HandleYesButton();        // answered with analytics off
  EXPECT_EQ(f.analytics.calls, (std::vector<Call>{{false, false}, {false, true}}));
  EXPECT_EQ(f.ads.calls, (std::vector<Call>{{true, true}}));
}

TEST(PrivacyForwarding, AgreeToAllForwardsAfterTheAnswerIsStored) {
  using Call = ConsentRecorder::Call;
  PrivacyFixture f;
  f.Open();
  // A single call for each listener, already marked answered, shows that nothing was forwarded
  // ahead of the stored answer. No frames are run, so forwarding happens within the press.
  f.controller->HandleYesButton();
  EXPECT_EQ(f.analytics.calls, (std::vector<Call>{{true, true}}));
  EXPECT_EQ(f.ads.calls, (std::vector<Call>{{true, true}}));
}

TEST(PrivacyBackground, ATapChangesNothing) {
  PrivacyFixture f;
  f.Open();
  f.controller->HandleBackground();
  StepFrames(f.world, 5);
  EXPECT_TRUE(f.IsOpen());
  EXPECT_EQ(f.VisiblePages(), std::vector<int>{0});
  EXPECT_FALSE(f.settings->PrivacyPolicySet());
}

TEST(PrivacyPages, AnOutOfRangePageIsRefusedWithALine) {
  PrivacyFixture f;
  f.Open();
  // Created after opening, so only lines from the two calls below are counted. Each refused page,
  // one above the range and one below, logs its own line and leaves page 0 showing.
  engine::LogCapture log;
  f.controller->ShowPage(7);
  f.controller->ShowPage(-1);
  EXPECT_EQ(f.VisiblePages(), std::vector<int>{0});
  EXPECT_EQ(log.Count("PrivacyPolicy: no page"), 2);
}

}  // namespace
