#pragma once
// A dealt board with keyboard navigation, fed through the named actions exactly as the
// application does: raw keys into the action map, one world step, then EndFrame.
#include <gtest/gtest.h>

#include "engine/input/InputActions.h"
#include "table/navigation/DealNavigation.h"
#include "tests/table/BoardSceneFixture.h"

namespace navtest {

using engine::Key;
using engine::Vec2;
using table::CardDisplay;
using table::DealNavigation;
using table::DealObjectNav;
using rules::model::BoardBuilder;

class NavScene : public boardtest::BoardScene {
 public:
  explicit NavScene(rules::DrawMode mode = rules::DrawMode::Single, std::uint32_t seed = 7)
      : BoardScene(mode, true, seed), source(actions) {
    engine::InputSystem::Instance().SetActions(&actions);
    es->SetNavigationSource(&source);
    nav = &DealNavigation::Attach(view, es);
  }

  // Steps the world the way the application's tick does.
  void Frame(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      world.Step();
      actions.EndFrame();
    }
  }
  void Press(Key key) {
    engine::KeyEvent e;
    e.key = key;
    e.down = true;
    actions.OnKey(e);
    Frame();
    e.down = false;
    actions.OnKey(e);
    Frame();
  }
  // Frames until the board is calm (no motion, input open, no drag).
  void Calm(int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (Calm_()) return;
      Frame();
    }
    ADD_FAILURE() << "board did not settle";
  }
  void DealAndSettle() {
    DealAndWait();
    Calm();
  }
  // A laid-out position in place of the dealt one, with the focus on `focus`.
  void Load(const BoardBuilder& layout, const char* focus = nullptr) {
    DealAndWait();
    ASSERT_TRUE(deal->LoadBoard(layout));
    nav->InitFromDeal();
    Frame();
    if (focus) FocusOn(focus);
  }
  void FocusOn(const char* card) {
    CardDisplay* c = Card(card);
    ASSERT_NE(c, nullptr) << card;
    nav->SetCurrentHighlight(&DealObjectNav::Of(*c));
  }
  // A point on the table away from every card and pile.
  Vec2 Vec2Off() const { return {0, -500}; }
  CardDisplay* Focused() const { return nav->HighlightedCard(); }
  DealObjectNav* Selected() const {
    engine::GameObject* o = es->CurrentSelectedGameObject();
    return o ? o->GetComponent<DealObjectNav>() : nullptr;
  }
  DealObjectNav& PotNav(int p) const { return DealObjectNav::Of(*view.pots[static_cast<std::size_t>(p)]); }
  DealObjectNav& AceNav(int a) const { return DealObjectNav::Of(*view.acePots[static_cast<std::size_t>(a)]); }
  DealObjectNav& ExtraNav() const { return DealObjectNav::Of(*view.extra); }
  int PotOf(const char* card) const {
    const table::Pot* p = Card(card)->GetPot();
    return p ? p->Index() : -1;
  }
  int AcePotOf(const char* card) const {
    const table::AcePot* a = Card(card)->GetAcePot();
    return a ? a->Index() : -1;
  }

  engine::InputActions actions;
  engine::ActionsNavigation source;
  DealNavigation* nav = nullptr;

 private:
  bool Calm_() const {
    for (CardDisplay* c : deal->Cards())
      if (c->Moving() || c->Shaking()) return false;
    return deal->AllowInput && !deal->DragCard && engine::InputSystem::AllowInput();
  }
};

}  // namespace navtest
