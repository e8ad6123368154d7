/*
 * Edits one line of text held as code points in cps_, with text_ as its UTF-8 form. The caret and
 * the anchor are indices from 0 to Length(), and the selection is the span between them. Editing
 * operations alter cps_ first and then call Changed(), which rebuilds text_, updates the display
 * and notifies listeners. Keys and typed text count just while the field is focused, a state that
 * ActivateInputField starts and DeactivateInputField ends.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"

namespace engine {

namespace {
// Points a copied component reference at its counterpart in the clone. When remap returns the same
// object, the exact component is kept instead of being looked up again.
template <class T>
T* Remapped(T* c, const std::function<GameObject*(const GameObject*)>& remap) {
  if (!c) return nullptr;
  GameObject* obj = remap(&c->gameObject());
  if (obj == &c->gameObject()) return c;
  return obj ? obj->GetComponent<T>() : nullptr;
}

std::vector<char32_t> Clean(const std::string& utf8) {
  std::vector<char32_t> cps = DecodeUtf8(utf8);
  // Single line: control characters (newlines, tabs) have no place in it.
  std::erase_if(cps, [](char32_t c) { return c < 0x20 || c == 0x7F; });
  return cps;
}
}  // namespace

// Focus, caret, anchor, blink state and event listeners are not copied, so a copy starts unfocused
// with its caret at 0. The object pointers still refer to the source's objects until OnCloned
// remaps them.
InputField::InputField(const InputField& o)
    : Selectable(o),
      textComponent(o.textComponent),
      placeholder(o.placeholder),
      characterLimit(o.characterLimit),
      caretColor(o.caretColor),
      selectionColor(o.selectionColor),
      caretWidth(o.caretWidth),
      caretBlinkRate(o.caretBlinkRate),
      text_(o.text_),
      cps_(o.cps_) {}

void InputField::OnCloned(const std::function<GameObject*(const GameObject*)>& remap) {
  Selectable::OnCloned(remap);
  textComponent = Remapped(textComponent, remap);
  if (placeholder) placeholder = remap(placeholder);
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  Refresh();
}

void InputField::OnDisable() {
  // Ends the edit while the field is being disabled, so listeners still get OnEndEdit with the
  // current text.
  if (focused_) DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Update() {
  Selectable::Update();
  if (!focused_) return;
  // Redraw only when the caret blinks on or off, so an idle screen stays cheap.
  double t = world().Time().Seconds() - blinkStart_;
  // At 0.85 blinks per second a cycle lasts about 1.18 s, and the caret is lit for its first half.
  // A rate of zero or less keeps it lit.
  bool on = caretBlinkRate <= 0 || std::fmod(t * caretBlinkRate, 1.0) < 0.5;
  if (on != caretShown_) {
    caretShown_ = on;
    world().MarkDirty();
  }
}

void InputField::Refresh() {
  if (textComponent) textComponent->SetText(text_);
  if (placeholder) placeholder->SetActive(text_.empty());
  world().MarkDirty();
}

void InputField::SetTextWithoutNotify(const std::string& t) {
  cps_ = Clean(t);
  if (characterLimit > 0 && Length() > characterLimit) cps_.resize(characterLimit);
  text_ = EncodeUtf8(cps_);
  // Shorter text may leave both indices past the end: a caret at 8 moves to 3 when the new text
  // has three code points.
  caret_ = std::min(caret_, Length());
  anchor_ = std::min(anchor_, Length());
  Refresh();
}

void InputField::SetText(const std::string& t) {
  std::string before = text_;
  SetTextWithoutNotify(t);
  // Compares the cleaned and cut result, so setting "ab" plus a newline over "ab" raises nothing.
  if (text_ != before) OnValueChanged.Invoke(text_);
}

void InputField::Changed() {
  text_ = EncodeUtf8(cps_);
  Refresh();
  // Restarting the blink keeps the caret visible while typing. Listeners run last and see the
  // finished state.
  blinkStart_ = world().Time().Seconds();
  OnValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  // Selection and pointer press can both ask for activation; the second call stops here and leaves
  // original_ as the text to restore on Escape.
  if (focused_ || !IsActiveAndEnabled() || !IsInteractable()) return;
  focused_ = true;
  original_ = text_;
  caret_ = anchor_ = Length();
  blinkStart_ = world().Time().Seconds();
  world().MarkDirty();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before OnEndEdit is raised, so a listener that ends the edit again returns early and
  // the event is not repeated.
  focused_ = false;
  anchor_ = caret_;
  world().MarkDirty();
  OnEndEdit.Invoke(text_);
}

void InputField::SetCaret(int pos, bool extend) {
  // Clamping here lets callers pass caret_ - 1 or caret_ + 1 without checking the ends.
  caret_ = std::clamp(pos, 0, Length());
  if (!extend) anchor_ = caret_;
  blinkStart_ = world().Time().Seconds();
  world().MarkDirty();
}

void InputField::SelectAll() {
  anchor_ = 0;
  caret_ = Length();
  world().MarkDirty();
}

std::string InputField::SelectedText() const {
  int a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
  return EncodeUtf8(cps_, a, b);
}

// Removes the span and collapses the caret to its start, but leaves text_ stale: the caller must
// follow with Changed().
void InputField::DeleteSelection() {
  int a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
  cps_.erase(cps_.begin() + a, cps_.begin() + b);
  caret_ = anchor_ = a;
}

void InputField::Insert(const std::string& utf8) {
  std::vector<char32_t> add = Clean(utf8);
  // Input made up of control characters returns before the selection is touched, so it deletes
  // nothing.
  if (add.empty()) return;
  bool had = HasSelection();
  if (had) DeleteSelection();
  if (characterLimit > 0) {
    // Measured after the selection is gone, so replaced characters make room: with a limit of 5,
    // "hello" and two characters selected, inserting "abc" adds "ab".
    int room = characterLimit - Length();
    if (room <= 0) {
      // Reached when the text is still at or over the limit after the deletion, as when
      // characterLimit was lowered later. The removal must still be published.
      if (had) Changed();
      return;
    }
    if (static_cast<int>(add.size()) > room) add.resize(room);
  }
  cps_.insert(cps_.begin() + caret_, add.begin(), add.end());
  caret_ += static_cast<int>(add.size());
  anchor_ = caret_;
  Changed();
}

void InputField::Backspace() {
  if (HasSelection()) {
    DeleteSelection();
  } else {
    if (caret_ == 0) return;
    cps_.erase(cps_.begin() + caret_ - 1);
    anchor_ = --caret_;
  }
  Changed();
}

void InputField::DeleteForward() {
  if (HasSelection()) {
    DeleteSelection();
  } else {
    if (caret_ >= Length()) return;
    cps_.erase(cps_.begin() + caret_);
  }
  Changed();
}

void InputField::OnKey(const KeyEvent& e) {
  if (!focused_ || !e.down) return;
  switch (e.key) {
    case Key::Backspace: Backspace(); break;
    case Key::Delete: DeleteForward(); break;
    case Key::Left:
      // Without shift, an arrow key collapses a selection to its edge on that side instead of
      // stepping from the caret.
      if (HasSelection() && !e.shift)
        SetCaret(std::min(caret_, anchor_));
      else
        SetCaret(caret_ - 1, e.shift);
      break;
    case Key::Right:
      if (HasSelection() && !e.shift)
        SetCaret(std::max(caret_, anchor_));
      else
        SetCaret(caret_ + 1, e.shift);
      break;
    case Key::Home: SetCaret(0, e.shift); break;
    case Key::End: SetCaret(Length(), e.shift); break;
    case Key::A:
      if (e.ctrl) SelectAll();
      break;
    case Key::Return: DeactivateInputField(); break;
    case Key::Escape:
      // Restores the text before ending the edit, so OnEndEdit reports the original;
      // OnValueChanged fires first if the text differed.
      SetText(original_);
      DeactivateInputField();
      break;
    default: break;
  }
}

void InputField::OnTextInput(const TextInputEvent& e) {
  if (focused_) Insert(e.utf8);
}

// Gives the caret position in the text component's local space by measuring the whole prefix
// before index.
float InputField::CaretX(int index) {
  if (!textComponent) return 0;
  Vec2 origin = textComponent->LineOrigin(0);
  float w = index <= 0 ? 0 : textComponent->MeasureWidth(EncodeUtf8(cps_, 0, index));
  return origin.x + w;
}

int InputField::IndexAt(Vec2 canvasPoint) {
  if (!textComponent) return Length();
  Vec2 local = textComponent->gameObject().LocalToWorld().Inverse().Apply(canvasPoint);
  // The boundary nearest to the point: between the midpoints of its two characters.
  int best = 0;
  float bestDist = std::fabs(local.x - CaretX(0));
  for (int i = 1; i <= Length(); ++i) {
    float d = std::fabs(local.x - CaretX(i));
    // The strict comparison gives ties to the lower index. With boundaries at 0, 10 and 22, a
    // point at 15 picks index 1.
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

void InputField::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  EventSystem* es = OwnEventSystem(&e);
  if (es && es->CurrentSelectedGameObject() != &gameObject() && !es->AlreadySelecting())
    es->SetSelectedGameObject(&gameObject());
  // Covers a field that is already selected but whose edit has ended, for instance by Return. The
  // caret is placed afterwards because activation moves it to the end.
  if (!focused_) ActivateInputField();
  SetCaret(IndexAt(e.position), false);
}

void InputField::OnBeginDrag(PointerEventData& e) {
  // Extends from the anchor that the pointer press set, so the selection runs from the press to
  // the pointer.
  if (focused_) SetCaret(IndexAt(e.position), true);
}

void InputField::OnDrag(PointerEventData& e) {
  if (focused_) SetCaret(IndexAt(e.position), true);
}

void InputField::OnSubmit(BaseEventData&) {
  if (!focused_) ActivateInputField();
}

void InputField::OnSelect(BaseEventData& e) {
  Selectable::OnSelect(e);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
  // Ends the edit before the base class handles the deselection.
  DeactivateInputField();
  Selectable::OnDeselect(e);
}

void InputField::Render(RenderContext& ctx) {
  if (!focused_ || !textComponent || !HasSelection()) return;
  GameObject& tobj = textComponent->gameObject();
  float x0 = CaretX(std::min(caret_, anchor_)), x1 = CaretX(std::max(caret_, anchor_));
  Vec2 o = textComponent->LineOrigin(0);
  float h = textComponent->GetLayout().lineHeight;
  Color c = selectionColor;
  // The coordinates are in the text object's space, hence its transform and not the field's. With
  // y up, the bar reaches one line height down from the line origin.
  ctx.FillRect(tobj.LocalToWorld(), Rect{x0, o.y - h, x1 - x0, h}, c);
}

void InputField::AfterChildrenRender(RenderContext& ctx) {
  if (!focused_ || !textComponent || HasSelection()) return;
  double t = world().Time().Seconds() - blinkStart_;
  // Uses the same blink formula as Update, whose redraw request at each flip makes this test take
  // effect.
  if (caretBlinkRate > 0 && std::fmod(t * caretBlinkRate, 1.0) >= 0.5) return;
  GameObject& tobj = textComponent->gameObject();
  float x = CaretX(caret_);
  Vec2 o = textComponent->LineOrigin(0);
  float h = textComponent->GetLayout().lineHeight;
  // Centred on the boundary: at x 40 with width 2 the caret covers 39 to 41.
  ctx.FillRect(tobj.LocalToWorld(), Rect{x - caretWidth * 0.5f, o.y - h, caretWidth, h}, caretColor);
}

}  // namespace engine
