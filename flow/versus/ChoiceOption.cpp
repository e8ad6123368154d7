/*
 * Marks one tile of a row as the choice by lighting it and dimming the others; the group keeps the
 * index and each tile, when highlighted, first looks up parts still unset.
 */
#include "flow/versus/ChoiceOption.h"

namespace flow {

void ChoiceOption::LookUp() {
  if (!_frame) _frame = gameObject().FindChild("Frame");
  if (!_graphic && !gameObject().Children().empty())
    _graphic = gameObject().Children().front()->GetComponent<engine::Graphic>();
}

void ChoiceOption::Highlight(bool on) {
  LookUp();
  highlighted_ = on;
  if (_frame) _frame->SetActive(on);
  if (_graphic) _graphic->color = on ? engine::Color::White() : kDimmed;
}

void ChoiceOptionGroup::ForceHighlight(int index) {
  _currIndex = index;
  for (std::size_t i = 0; i < _options.size(); ++i)
    if (_options[i]) _options[i]->Highlight(static_cast<int>(i) == index);
}

void ChoiceOptionGroup::HighlightNext() {
  if (_options.empty()) return;
  const int n = static_cast<int>(_options.size());
  if (_currIndex >= 0 && _currIndex < n && _options[static_cast<std::size_t>(_currIndex)])
    _options[static_cast<std::size_t>(_currIndex)]->Highlight(false);
  // Adding n before the second modulo keeps a negative index in range: with n = 3, 2 wraps to 0
  // and -5 gives (-1 + 3) % 3 = 2.
  _currIndex = ((_currIndex + 1) % n + n) % n;
  if (ChoiceOption* next = _options[static_cast<std::size_t>(_currIndex)]) next->Highlight(true);
}

}  // namespace flow
