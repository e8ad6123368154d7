#pragma once
// The identity screen ("Id", an extra popup): the player's nickname and country. Opened
// from options, pause and the rank panel with Init(true) (a "confirm" button that closes
// it), and before the first versus battle with Init(false): then its "play" button stays
// hidden until a country is chosen and runs OnPlayClickAction, which the caller sets
// after showing the popup.
//
//   auto* id = ui.ShowExtraPopup<flow::IdViewController>(ui::ScreenNames::kId);
//   if (id) { id->Init(false); id->OnPlayClickAction = [&] { StartBattle(); }; }
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Event.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "settings/GameSettings.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"

namespace flow {

class PeopleManager;

// The nickname box. Arrows and the pad pass over it like over a button: a press of
// submit (or a tap) starts the typing, and up or down end it and move on, so a player on
// keys is never held inside the box.
class NicknameField : public engine::InputField {
 public:
  void OnSelect(engine::BaseEventData& e) override { engine::Selectable::OnSelect(e); }
  void OnKey(const engine::KeyEvent& e) override;
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<NicknameField>(*this); }
};

// One country of the identity screen: its flag, and a frame while it is the chosen one.
class IdButton : public engine::Component {
 public:
  engine::Image* _image = nullptr;
  engine::GameObject* _frame = nullptr;

  int Index() const { return _index; }
  // The flag picture (a plain tile when the picture is missing) and what a click does.
  void Init(int index, const std::string& sprite, std::function<void(int)> onClick);
  void SetFrame(bool shown);
  bool FrameShown() const { return _frame && _frame->ActiveSelf(); }
  void HandleClick() {
    if (_onClickAction) _onClickAction(_index);
  }

 private:
  int _index = -1;
  std::function<void(int)> _onClickAction;
};

class IdViewController : public ui::UIViewControllerBase {
 public:
  // The punches: the chosen flag (the design's vibrato is −2; the tween reads it as 2)
  // and the refused name.
  static constexpr float kPunch = 0.1f;
  static constexpr float kPunchSeconds = 0.3f;
  static constexpr int kPunchVibrato = 2;
  static constexpr float kPlayFadeSeconds = 0.3f;

  struct Setup {
    ui::UIController* uiController = nullptr;
    settings::GameSettings* gameSettings = nullptr;
    PeopleManager* peopleManager = nullptr;  // the leaderboard manager's when null
  };
  void Init(const Setup& setup) {
    _uiController = setup.uiController;
    _gameSettings = setup.gameSettings;
    _peopleManager = setup.peopleManager;
  }

  std::function<void()> OnPlayClickAction;

  std::vector<IdButton*> _buttons;  // index = country index
  engine::CanvasGroup* _playButton = nullptr;
  engine::GameObject* _playButtonContent = nullptr;
  engine::GameObject* _confirmButtonContent = nullptr;
  engine::InputField* _nameInputField = nullptr;  // set through SetNameInputField
  engine::Text* _countryName = nullptr;  // the chosen country's name under the flags
  IdButton* _currentButton = nullptr;

  // The text box; the end of its editing stores the nickname trimmed.
  void SetNameInputField(engine::InputField* field);
  void Init(bool fromSettings);
  void HandlePlayButton();
  void SelectCountry(int index);
  // A generated name in the field (and stored): the way to a name without a keyboard.
  void HandleRandomNameButton();

  bool FromSettings() const { return _fromSettings; }
  bool PlayButtonVisible() const { return _playButtonVisible; }
  PeopleManager& People();

  // Surrounding blanks (spaces, tabs, line breaks) removed.
  static std::string Trim(const std::string& text);

  void OnBack() override;
  engine::GameObject* FirstSelected() const override;
  void OnOutAnimationStart() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowPlayButton(bool shown, bool animate);
  void Punch(engine::RectTransform& r);
  void ShowCountryName(int index);

  ui::UIController* _uiController = nullptr;
  settings::GameSettings* _gameSettings = nullptr;
  PeopleManager* _peopleManager = nullptr;
  engine::Subscription endEdit_;
  engine::TweenHandle playFade_;
  bool showing_ = false;  // shown and given its Init since it was last hidden
  bool _first = true;
  bool _playButtonVisible = false;
  bool _fromSettings = false;
};

// Builds "Id" on the extra-popups layer: one button per country of the people manager,
// in its order.
IdViewController& BuildIdScreen(ui::UIController& ui, engine::World& world, const IdViewController::Setup& setup);

}  // namespace flow
