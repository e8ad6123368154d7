#pragma once
#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/World.h"
#include "table/Deal.h"

namespace table {

// Where everything lies on a landscape canvas (1920x1080 at 16:9, wider up to 20:9,
// taller at 4:3): the tableau in the middle, the stock and waste in a column on the
// chosen side, the foundations in a column on the other, the hint and undo buttons next
// to the foundations. The board is drawn at `scale`, the largest at which it fits under
// the top bar with its tools: positions are in board units (before the scale) from the
// canvas centre, the tools' in canvas units.
struct BoardLayout {
  std::array<engine::Vec2, 7> pots{};
  std::array<engine::Vec2, 4> acePots{};
  engine::Vec2 stock{}, singleFirst{};
  std::array<engine::Vec2, 3> triple{};  // front, middle, back
  engine::Vec2 specials{};
  float pitch = 0;  // between two piles
  float scale = 1;  // canvas units per board unit
  // The board's extent in board units, every card it can hold included (a pile's
  // longest run, the foundation column, the found special cards).
  engine::Vec2 contentMin{}, contentMax{};
  engine::Vec2 tools{};       // the tool buttons' centre, canvas units from the centre
  bool toolsInRow = false;    // a row under the foundations, else a column beside them

  static BoardLayout Compute(engine::Vec2 canvas, bool rightSide);
};

// Builds the board's object tree for a canvas: table, piles, foundations, stock, the
// card layer and the popup layer, and the deal object.
struct BoardView {
  engine::GameObject* root = nullptr;
  engine::GameObject* cardsLayer = nullptr;
  engine::GameObject* infoParent = nullptr;
  engine::Image* background = nullptr;
  Deal* deal = nullptr;
  std::array<Pot*, 7> pots{};
  std::array<AcePot*, 4> acePots{};
  ExtraCards* extra = nullptr;
  std::vector<CardDisplay*> cards;
  BoardLayout layout;

  static BoardView Build(engine::World& world, engine::GameObject* parent, bool rightSide, const CardArt* art = nullptr);
  // Card objects at the stock position, as a new deal wants them.
  void CreateCards(int count);
  // Moves the piles to a side and re-places the cards at once.
  void ApplyLayout(bool rightSide);
  // The set-up of a deal on this board; the caller adds specials, settings, random.
  DealSetup MakeSetup(rules::DrawMode mode, const CardArt* art) const;
};

}  // namespace table
