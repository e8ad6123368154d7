#pragma once
// Option tiles of one kind in a row: the highlighted one framed and bright, the others
// dimmed. Scene design of the play-choice screen; no flow of the game reads the choice.
#include <vector>

#include "engine/ui/Graphic.h"

namespace flow {

class ChoiceOption : public engine::Component {
 public:
  static constexpr engine::Color kDimmed{0.02f, 0.18f, 0.27f, 1};

  engine::GameObject* _frame = nullptr;  // first use: the "Frame" child when unset
  engine::Graphic* _graphic = nullptr;   // first use: the first child's graphic when unset

  void Highlight(bool on);
  bool Highlighted() const { return highlighted_; }

 private:
  void LookUp();
  bool highlighted_ = false;
};

class ChoiceOptionGroup : public engine::Component {
 public:
  enum class ChoiceOptionType { Draw = 0, Type = 1, Rounds = 2, Undo = 3, Deck = 4 };

  ChoiceOptionType _type = ChoiceOptionType::Draw;
  std::vector<ChoiceOption*> _options;

  ChoiceOptionType Type() const { return _type; }
  int CurrentIndex() const { return _currIndex; }
  // Highlights that tile and dims the others; an index outside the row dims them all.
  void ForceHighlight(int index);
  // The next tile, round to the first after the last.
  void HighlightNext();

 private:
  int _currIndex = 0;
};

}  // namespace flow
