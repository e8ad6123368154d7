#pragma once
// A dealt board in a fresh world, driven through the real event system and stepped
// frame by frame.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/game/InputSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "table/BoardView.h"
#include "table/MovesStack.h"
#include "tests/support/TestClock.h"

namespace boardtest {

using engine::Vec2;
using table::CardDisplay;

class BoardScene {
 public:
  explicit BoardScene(rules::DrawMode mode = rules::DrawMode::Single, bool rightSide = true, std::uint32_t seed = 7,
                      int cardCount = 52, Vec2 canvas = {1920, 1080})
      : world(canvas), random(seed) {
    world.MakeCurrent();
    es = &world.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    engine::InputSystem::Instance().SetEventSystem(0, es);
    view = table::BoardView::Build(world, nullptr, rightSide);
    view.CreateCards(cardCount);
    setup = view.MakeSetup(mode, nullptr);
    setup.eventSystem = es;
    setup.random = &random;
    deal = view.deal;
  }

  bool Init() { return deal->Init(setup); }
  // Init and step until the board is laid out.
  void DealAndWait() {
    ASSERT_TRUE(Init());
    for (int i = 0; i < 400 && deal->IsDealing(); ++i) world.Step();
    ASSERT_FALSE(deal->IsDealing());
    Settle();
  }
  void Step(int frames = 1) { testsupport::StepFrames(world, frames); }
  // Steps until no card moves or shakes and the board takes input again.
  void Settle() {
    if (!testsupport::StepUntil(world, [this] { return Calm(); })) ADD_FAILURE() << "board did not settle";
  }
  bool Calm() const {
    for (CardDisplay* c : deal->Cards())
      if (c->Moving() || c->Shaking()) return false;
    return deal->AllowInput && !deal->DragCard;
  }

  CardDisplay* Card(const char* name) const { return deal->Card(rules::model::BoardBuilder::Find(deal->Board(), name)); }
  Vec2 ScreenOf(const CardDisplay* c) const { return c->gameObject().WorldPosition(); }
  // A point on the card that no card lying on it covers.
  Vec2 GripOf(const CardDisplay* c) const { return ScreenOf(c) + Vec2{0, CardDisplay::kHeight / 2 - 10}; }
  Vec2 ScreenOfPot(int p) const {
    const table::Pot* pot = view.pots[static_cast<std::size_t>(p)];
    return pot->Last() ? ScreenOf(pot->Last()) : pot->gameObject().WorldPosition();
  }
  Vec2 ScreenOfAcePot(int a) const { return view.acePots[static_cast<std::size_t>(a)]->gameObject().WorldPosition(); }
  Vec2 ScreenOfStock() const { return view.extra->gameObject().WorldPosition(); }

  void Pointer(engine::PointerEvent::Type type, Vec2 at) {
    engine::PointerEvent e;
    e.type = type;
    e.position = at;
    es->OnPointer(e);
  }
  void Tap(Vec2 at) {
    Pointer(engine::PointerEvent::Type::Down, at);
    Pointer(engine::PointerEvent::Type::Up, at);
  }
  void Tap(const CardDisplay* c) { Tap(GripOf(c)); }
  // Press, move beyond the drag threshold, glide over a few frames, release.
  void Drag(Vec2 from, Vec2 to) {
    Pointer(engine::PointerEvent::Type::Down, from);
    Pointer(engine::PointerEvent::Type::Move, from + Vec2{0, -30});
    for (int k = 1; k <= 4; ++k) {
      world.Step();
      Pointer(engine::PointerEvent::Type::Move, from + (to - from) * (static_cast<float>(k) / 4));
    }
    Pointer(engine::PointerEvent::Type::Up, to);
  }
  void Drag(const CardDisplay* c, Vec2 to) { Drag(GripOf(c), to); }

  engine::World world;
  engine::SeededRandom random;
  engine::EventSystem* es = nullptr;
  table::BoardView view;
  table::DealSetup setup;
  table::Deal* deal = nullptr;
};

}  // namespace boardtest
