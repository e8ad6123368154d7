#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Automatic navigation stays inside the nearest ancestor that carries a component of
// this kind (a screen or popup), so focus cannot wander onto what lies under a popup.
struct INavigationScope {
  virtual ~INavigationScope() = default;
};

struct Navigation {
  enum class Mode { None, Horizontal, Vertical, Automatic, Explicit };
  Mode mode = Mode::Automatic;
  class Selectable* selectOnUp = nullptr;
  class Selectable* selectOnDown = nullptr;
  class Selectable* selectOnLeft = nullptr;
  class Selectable* selectOnRight = nullptr;
};

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
};

// Something the player can point at, press and reach by keyboard or gamepad navigation.
// Its state tints the target graphic.
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
 public:
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  Navigation navigation;
  ColorBlock colors;
  Graphic* targetGraphic = nullptr;  // found on the object at Awake when left empty

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v);
  // Interactable and allowed by every opacity group above.
  bool IsInteractable() const;
  SelectionState CurrentState() const;

  void Select();
  // Automatic navigation. Straight up, down, left or right: the nearest row (or column)
  // ahead that overlaps this one across the move, unless a nearer one lies diagonally
  // ahead, then the one most in line in that row. Any other direction: the candidate
  // most in line and nearest.
  Selectable* FindSelectable(Vec2 dir) const;
  Selectable* FindSelectableOnLeft() const;
  Selectable* FindSelectableOnRight() const;
  Selectable* FindSelectableOnUp() const;
  Selectable* FindSelectableOnDown() const;

  // Active, enabled selectables of a world.
  static std::vector<Selectable*> AllSelectables(const World& w);

  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnMove(AxisEventData& e) override;

  Selectable() = default;
  Selectable(const Selectable& o);
  Selectable& operator=(const Selectable&) = delete;
  ~Selectable() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnCloned(const std::function<GameObject*(const GameObject*)>& remap) override;
  void ApplyState();
  EventSystem* OwnEventSystem(BaseEventData* e = nullptr) const;
  bool Reachable(const Selectable& s, const GameObject* scope) const;
  Selectable* FindInLine(Vec2 dir) const;

  bool interactable_ = true;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool hasSelection_ = false;
  bool lastGroupAllows_ = true;
};

class Button : public Cloneable<Button, Selectable>, public IPointerClickHandler, public ISubmitHandler {
 public:
  Event<> OnClick;

  Button() = default;
  // A copy starts with no listeners: they belong to the original's owner.
  Button(const Button& o) : Cloneable<Button, Selectable>(o) {}

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

 private:
  void Press();
};

// A check box: flips isOn when clicked or submitted; `graphic` shows while on.
class Toggle : public Cloneable<Toggle, Selectable>, public IPointerClickHandler, public ISubmitHandler {
 public:
  Graphic* graphic = nullptr;
  Event<bool> OnValueChanged;

  Toggle() = default;
  Toggle(const Toggle& o) : Cloneable<Toggle, Selectable>(o), graphic(o.graphic), isOn_(o.isOn_) {}

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

 protected:
  void OnEnable() override;
  void OnCloned(const std::function<GameObject*(const GameObject*)>& remap) override;

 private:
  void ShowGraphic();
  bool isOn_ = false;
};

}  // namespace engine
