#pragma once
#include "engine/core/Event.h"
#include "engine/scene/World.h"

namespace table {

// What happens on the table that the rest of the game may want to hear of (sounds,
// analytics): the deal, its cards and its effects raise these; the game connects its
// services to them. One per world, reached through Of.
struct TableEvents {
  engine::Event<> OnCardMoved;  // a drop or tap landed, a stock card turned, an undo brought one back
  engine::Event<> OnCardShaken;  // a move was refused and the cards shake
  engine::Event<> OnShuffled;  // the waste went back to the stock (or an undo took it back)
  engine::Event<> OnDealStarted;  // the first card of a deal leaves the stock
  engine::Event<> OnHintUsed;  // a hint was asked for
  engine::Event<> OnScorePopup;  // a "+N" popup came up
  engine::Event<> OnSpecialCardFound;  // a special card was uncovered and taken out of play

  // The world's instance, made on first use.
  static TableEvents& Of(engine::World& world) {
    if (auto* e = world.Resolve<TableEvents>()) return *e;
    auto e = std::make_shared<TableEvents>();
    world.Register<TableEvents>(e);
    return *e;
  }
};

}  // namespace table
