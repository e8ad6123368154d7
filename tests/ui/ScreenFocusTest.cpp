// Keyboard and gamepad focus across the layers, the focus outline, and the cancel action
// on screens.
#include "engine/platform/SdlRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/framework/FocusRing.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/ScreenFocus.h"

namespace screentest {
namespace {

using ui::UILayer;

// A controller that counts its cancel actions and can leave focus to something else.
class BackCounting : public ui::UIViewControllerBase {
 public:
  int backs = 0;
  bool takesFocus = true;
  engine::GameObject* first = nullptr;
  void OnBack() override { ++backs; }
  bool TakesFocus() const override { return takesFocus; }
  engine::GameObject* FirstSelected() const override { return first; }
};

class FocusFixture : public ScreenFixture {
 protected:
  engine::EventSystem* es = &world.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  FocusFixture() { es->SetNavigatingByKeys(true); }

  // A canvas with a sliding element and buttons named name/b0, name/b1 …
  ui::UICanvas& Screen(UILayer layer, const std::string& name, int buttons, BackCounting** controller = nullptr) {
    auto& c = ui.CreateCanvas(layer, name);
    auto& ctl = c.gameObject().AddComponent<BackCounting>();
    if (controller) *controller = &ctl;
    Slide(AddElement(c, name + ".e"), 0.2f, 0.2f);
    for (int i = 0; i < buttons; ++i) {
      engine::GameObject* o = c.gameObject().CreateChild(name + ".b" + std::to_string(i));
      o->rect().sizeDelta = {100, 60};
      o->rect().anchoredPosition = {0, -100.0f * static_cast<float>(i)};
      o->AddComponent<engine::Button>();
      o->AddComponent<ui::UIButton>();
    }
    ui.Register(c);
    return c;
  }
  std::string Selected() const {
    engine::GameObject* s = es->CurrentSelectedGameObject();
    return s ? s->Name() : "";
  }
};

TEST_F(FocusFixture, TopScreenTakesFocusAndGivesItBackWhenItCloses) {
  Screen(UILayer::Screens, "Menu", 2);
  ui.ShowScreen("Menu");
  Settle();
  EXPECT_EQ(Selected(), "Menu.b0");

  Screen(UILayer::Popups, "Options", 2);
  ui.ShowPopup("Options");
  Settle();
  EXPECT_EQ(Selected(), "Options.b0");

  // A screen coming up under a popup does not take the popup's focus.
  Screen(UILayer::Screens, "Shop", 1);
  ui.ShowScreen("Shop", ui::ShowCanvasMode::SingleAsync);
  Settle();
  EXPECT_EQ(Selected(), "Options.b0");

  ui.HidePopups();
  Settle();
  EXPECT_EQ(Selected(), "Shop.b0");
}

TEST_F(FocusFixture, ClosingAPopupGivesBackTheButtonThatOpenedIt) {
  ui::UICanvas& menu = Screen(UILayer::Screens, "Menu", 3);
  ui.ShowScreen("Menu");
  Settle();
  es->SetSelectedGameObject(menu.gameObject().FindChild("Menu.b2"));
  Screen(UILayer::Popups, "Options", 1);
  ui.ShowPopup("Options");
  Settle();
  ASSERT_EQ(Selected(), "Options.b0");
  ui.HidePopups();
  Settle();
  EXPECT_EQ(Selected(), "Menu.b2");

  // Shown anew, a screen starts from its first button again.
  ui.HideScreens();
  Settle();
  ui.ShowScreen("Menu");
  Settle();
  EXPECT_EQ(Selected(), "Menu.b0");
}

TEST_F(FocusFixture, APointerPlayerGetsNoSelectionUntilTheFirstKeyPress) {
  es->SetNavigatingByKeys(false);
  Screen(UILayer::Screens, "Menu", 2);
  ui.ShowScreen("Menu");
  Settle();
  EXPECT_EQ(Selected(), "");
  es->SendMove(engine::MoveDirection::Down);  // the first press lands on the start
  EXPECT_EQ(Selected(), "Menu.b0");

  // A popup opened by a tap lets the menu's selection go and waits for a key there too.
  es->SetNavigatingByKeys(false);
  Screen(UILayer::Popups, "Options", 1);
  ui.ShowPopup("Options");
  Settle();
  EXPECT_EQ(Selected(), "");
  es->SendMove(engine::MoveDirection::Up);
  EXPECT_EQ(Selected(), "Options.b0");
}

TEST_F(FocusFixture, AScreenKeepsTheFocusItPlacedItselfAndSkipsWhatCannotBePressed) {
  BackCounting* menu = nullptr;
  ui::UICanvas& c = Screen(UILayer::Screens, "Menu", 3, &menu);
  menu->first = c.gameObject().FindChild("Menu.b2");
  c.gameObject().FindChild("Menu.b0")->GetComponent<engine::Button>()->SetInteractable(false);
  ui.ShowScreen("Menu");
  Settle();
  EXPECT_EQ(Selected(), "Menu.b2");

  es->SetSelectedGameObject(nullptr);
  menu->first = nullptr;
  ui::FocusTopScreen(std::array<engine::Ref<ui::UIMasterCanvas>, 5>{
      ui.Layer(UILayer::Gameplay), ui.Layer(UILayer::Screens), ui.Layer(UILayer::Popups),
      ui.Layer(UILayer::OverPopups), ui.Layer(UILayer::ExtraPopups)});
  EXPECT_EQ(Selected(), "Menu.b1");  // b0 is not interactable
}

TEST_F(FocusFixture, TheGameplayLayerAndScreensThatDeclineKeepTheirOwnFocus) {
  ui::UICanvas& hud = Screen(UILayer::Gameplay, "SingleplayerGameplay", 1);
  ui.Show("SingleplayerGameplay");
  Settle();
  EXPECT_EQ(Selected(), "");  // the board's navigation decides there
  engine::GameObject* card = hud.gameObject().FindChild("SingleplayerGameplay.b0");
  es->SetSelectedGameObject(card);

  BackCounting* notice = nullptr;
  Screen(UILayer::Popups, "SomethingWentWrong", 1, &notice);
  notice->takesFocus = false;
  ui.ShowPopup("SomethingWentWrong");
  Settle();
  EXPECT_EQ(Selected(), "SingleplayerGameplay.b0");

  // A popup that went down leaves no selection stranded on it: the board picks up again.
  Screen(UILayer::Popups, "Pause", 1);
  ui.ShowPopup("Pause");
  Settle();
  EXPECT_EQ(Selected(), "Pause.b0");
  ui.HidePopups();
  Settle();
  EXPECT_EQ(Selected(), "");
}

TEST_F(FocusFixture, CancelRunsTheScreensBackOnlyWhenShownAndInputIsOpen) {
  BackCounting* pause = nullptr;
  Screen(UILayer::Popups, "Pause", 1, &pause);
  ui.ShowPopup("Pause");
  es->SetSelectedGameObject(ui.Layer(UILayer::Popups)->Find("Pause")->gameObject().FindChild("Pause.b0"));
  es->SendCancel();  // still coming in
  EXPECT_EQ(pause->backs, 0);
  Settle();
  es->SendCancel();
  EXPECT_EQ(pause->backs, 1);
  engine::InputSystem::SetAllowInput(false);
  es->SendCancel();
  engine::InputSystem::SetAllowInput(true);
  EXPECT_EQ(pause->backs, 1);
}

TEST_F(FocusFixture, WithNothingSelectedCancelGoesToTheTopScreen) {
  BackCounting *menu = nullptr, *options = nullptr, *stats = nullptr;
  Screen(UILayer::Screens, "Menu", 1, &menu);
  Screen(UILayer::Popups, "Options", 2, &options);
  Screen(UILayer::OverPopups, "Statistics", 1, &stats);
  ui.ShowScreen("Menu");
  ui.ShowPopup("Options");
  Settle();
  // A tap on the popup's button lets the selection go.
  engine::GameObject* button = ui.Layer(UILayer::Popups)->Find("Options")->gameObject().FindChild("Options.b1");
  es->OnPointer({engine::PointerEvent::Type::Down, button->WorldPosition(), 0});
  es->OnPointer({engine::PointerEvent::Type::Up, button->WorldPosition(), 0});
  ASSERT_EQ(Selected(), "");
  es->OnKey({engine::Key::Escape, true});
  Step();
  EXPECT_EQ(options->backs, 1);
  EXPECT_EQ(menu->backs, 0);

  ui.ShowOverPopup("Statistics");
  Settle();
  es->SetSelectedGameObject(nullptr);
  es->SendCancel();
  EXPECT_EQ(stats->backs, 1);
  EXPECT_EQ(options->backs, 1);

  // Still on its way in: the top screen is not closed half-shown, nor the one under it.
  ui.HideOverPopups();
  Settle();
  ui.ShowOverPopup("Statistics");
  es->SendCancel();
  EXPECT_EQ(stats->backs, 1);
  EXPECT_EQ(options->backs, 1);
}

TEST_F(FocusFixture, NavigationStaysInsideThePopup) {
  ui::UICanvas& menu = Screen(UILayer::Screens, "Menu", 1);
  ui.ShowScreen("Menu");
  Settle();
  // The menu's button lies right below the popup's only one: still out of reach.
  menu.gameObject().FindChild("Menu.b0")->rect().anchoredPosition = {0, -150};
  Screen(UILayer::Popups, "Pause", 1);
  ui.ShowPopup("Pause");
  Settle();
  ASSERT_EQ(Selected(), "Pause.b0");
  es->SendMove(engine::MoveDirection::Down);
  EXPECT_EQ(Selected(), "Pause.b0");
}

TEST_F(FocusFixture, BuiltButtonsWearTheOutlineOnlyWhileSelected) {
  auto renderer = engine::SdlRenderer::CreateHeadless(64, 36);
  world.Register<engine::IRenderer>(std::shared_ptr<engine::IRenderer>(renderer.get(), [](auto*) {}));
  ui::ScreenTheme theme;
  ui::ScreenBuilder b(ui, UILayer::Popups, "Options", theme);
  ui::UIButton& one = b.Button("one", {0, 0}, [] {});
  ui::UIButton& two = b.Button("two", {0, -200}, [] {});
  b.Finish();
  auto ring = [](ui::UIButton& button) {
    ui::FocusRing* r = button.gameObject().GetComponent<ui::FocusRing>();
    return r && r->ring && r->ring->ActiveSelf();
  };
  ASSERT_NE(one.gameObject().GetComponent<ui::FocusRing>(), nullptr);
  ui.ShowPopup("Options");
  Settle();
  Step();
  EXPECT_TRUE(ring(one));
  EXPECT_FALSE(ring(two));
  es->SendMove(engine::MoveDirection::Down);
  Step();
  EXPECT_FALSE(ring(one));
  EXPECT_TRUE(ring(two));
  es->SetNavigatingByKeys(false);  // a tap somewhere: the outline goes, the selection may stay
  Step();
  EXPECT_FALSE(ring(two));
}

}  // namespace
}  // namespace screentest
