#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

// A single-line text box. Selecting it (pointer press, or Select()) starts editing; typed
// text arrives through the event system. Return, deselection or a press elsewhere end the
// edit (OnEndEdit); Escape ends it and puts back the text it started with.
// Caret and selection positions count code points.
class InputField : public Selectable,
                   public IPointerClickHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public ISubmitHandler,
                   public IKeyboardHandler {
 public:
  Text* textComponent = nullptr;
  GameObject* placeholder = nullptr;  // shown while the text is empty
  int characterLimit = 0;             // 0: no limit
  Color caretColor{0.2f, 0.2f, 0.2f, 1};
  Color selectionColor{0.66f, 0.81f, 1.0f, 0.75f};
  float caretWidth = 2;
  float caretBlinkRate = 0.85f;       // blinks per second

  Event<const std::string&> OnValueChanged;
  Event<const std::string&> OnEndEdit;

  const std::string& GetText() const { return text_; }
  // Sets the text (cut to the limit, newlines removed) and notifies.
  void SetText(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);

  bool IsFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  int CaretPosition() const { return caret_; }
  int SelectionAnchor() const { return anchor_; }
  void SetCaret(int pos, bool extendSelection = false);
  void SelectAll();
  bool HasSelection() const { return caret_ != anchor_; }
  std::string SelectedText() const;

  // Editing operations the keyboard drives; usable directly.
  void Insert(const std::string& utf8);
  void Backspace();
  void DeleteForward();

  // Code point index nearest to a point (canvas units) on the text.
  int IndexAt(Vec2 canvasPoint);

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override {}
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override {}
  void OnSubmit(BaseEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  bool WantsKeyboard() const override { return focused_; }
  void OnKey(const KeyEvent& e) override;
  void OnTextInput(const TextInputEvent& e) override;

  InputField() = default;
  InputField(const InputField& o);
  std::unique_ptr<Component> Clone() const override { return std::make_unique<InputField>(*this); }
  void OnCloned(const std::function<GameObject*(const GameObject*)>& remap) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Render(RenderContext& ctx) override;
  void AfterChildrenRender(RenderContext& ctx) override;

 private:
  void Changed();
  void Refresh();
  void DeleteSelection();
  int Length() const { return static_cast<int>(cps_.size()); }
  float CaretX(int index);

  std::string text_;
  std::vector<char32_t> cps_;
  std::string original_;
  bool focused_ = false;
  int caret_ = 0;
  int anchor_ = 0;
  double blinkStart_ = 0;
  bool caretShown_ = false;
};

}  // namespace engine
