#pragma once
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Sequence.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/scene/GameObject.h"
#include "rules/CardData.h"

namespace engine {
class Image;
class World;
}  // namespace engine

namespace table {

// The row of special cards found in this game, in arrival order.
class SpecialCardsContainer : public engine::Component {
 public:
  static constexpr int kSlotCount = 2;
  static constexpr float kSlotSpacing = 50.0f;  // canvas units between two parked cards

  // Parks the card's data; its slot as an anchored position with depth. The zero point
  // for a card already parked; the last slot (and a log line) when every slot is taken.
  engine::Vec3 AddCard(const std::shared_ptr<rules::SpecialCardData>& data);
  // Slots from the current position and an empty row; runs on every show and should run
  // for every new deal, since a restarted game may never hide the row.
  void Clear();

  const std::vector<std::shared_ptr<rules::SpecialCardData>>& Cards() const { return _specialCards; }
  const std::array<engine::Vec3, kSlotCount>& Positions() const { return _positions; }

 protected:
  void OnEnable() override { Clear(); }

 private:
  std::array<engine::Vec3, kSlotCount> _positions{};
  std::vector<std::shared_ptr<rules::SpecialCardData>> _specialCards;
};

// The reveal of just found special cards: each is shown large in the middle of the board,
// then flies to its slot in the row. The board's input stays closed while any reveal runs.
class SpecialCardReveal {
 public:
  static constexpr float kDuration = 2.0f;  // seconds, the whole reveal
  static constexpr float kLargeScale = 2.5f;
  static constexpr std::array<engine::Vec2, 3> _specialCardsSequencesPositionZero{
      engine::Vec2{0, 0}, engine::Vec2{-400, 0}, engine::Vec2{400, 0}};

  struct Card {
    engine::GameObject* card = nullptr;
    engine::Image* highlight = nullptr;  // the highlight frame, faded in while large
    std::shared_ptr<rules::SpecialCardData> data;
    std::function<bool()> isMoving;  // the card's flight; the reveal waits for it
  };

  // setBoardInput: the deal's board input switch. front: where the card is brought to
  // the front (kept at its place on screen); null leaves it in its parent.
  SpecialCardReveal(engine::World& world, SpecialCardsContainer* container, std::function<void(bool)> setBoardInput,
                    engine::GameObject* front = nullptr);
  ~SpecialCardReveal();
  SpecialCardReveal(const SpecialCardReveal&) = delete;
  SpecialCardReveal& operator=(const SpecialCardReveal&) = delete;

  void Start(Card card, float duration = kDuration);
  // Stops reveals still waiting for their card (auto-solve stops the deal's routines);
  // reveals already playing run on.
  void StopWaiting();
  // Reveal animations playing now.
  int Running() const { return static_cast<int>(_specialCardsSequences.size()); }
  int Waiting() const;
  void SetContainer(SpecialCardsContainer* container) { container_ = container; }

 private:
  engine::Routine Reveal(Card card, float duration);
  void Finished(const engine::SequenceHandle& seq);

  engine::World& world_;
  SpecialCardsContainer* container_;
  std::function<void(bool)> setBoardInput_;
  engine::GameObject* front_;
  std::vector<engine::SequenceHandle> _specialCardsSequences;
  std::vector<engine::RoutineHandle> waiting_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace table
