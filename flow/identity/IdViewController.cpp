/*
 * Lets the player choose a nickname and a country, kept in the game settings and the people
 * manager. BuildIdScreen creates the objects and hands them to the controller, and Init(bool) then
 * prepares each showing. A position in _buttons is also the country index, so the buttons must
 * follow the people manager's order. The nickname is trimmed wherever it is stored: at the end of
 * editing, on play, on a random name and when the screen closes.
 */
#include "flow/identity/IdViewController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/InputEvents.h"
#include "engine/ui/EventSystem.h"
#include "flow/identity/IdentityDisplays.h"
#include "flow/leagues/LeaderboardManager.h"
#include "flow/screens/ScreenParts.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/ScreenNames.h"
#include "ui/localization/Localization.h"

namespace flow {
using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace names = ui::ScreenNames;

// ---- NicknameField --------------------------------------------------------------------

void NicknameField::OnKey(const engine::KeyEvent& e) {
  // Only a press of up or down during typing is taken over here; key releases and other keys keep
  // the input field's normal handling.
  if (!IsFocused() || !e.down || (e.key != engine::Key::Up && e.key != engine::Key::Down)) {
    engine::InputField::OnKey(e);
    return;
  }
  // Typing ends even when no neighbour lies in that direction; the selection then stays on this
  // box.
  DeactivateInputField();
  engine::Selectable* next = e.key == engine::Key::Up ? FindSelectableOnUp() : FindSelectableOnDown();
  if (engine::EventSystem* es = OwnEventSystem(); es && next) es->SetSelectedGameObject(&next->gameObject());
}

// ---- IdButton --------------------------------------------------------------------------

void IdButton::Init(int index, const std::string& sprite, std::function<void(int)> onClick) {
  _index = index;
  _onClickAction = std::move(onClick);
  // Index and action are already stored, so a button without an image still answers clicks.
  if (!_image) return;
  // An empty name skips the loader and gives the grey tile, which is how a button looks between
  // its building and the screen's first Init(bool).
  auto picture = sprite.empty() ? nullptr : screenparts::LoadPicture(world(), sprite);
  _image->SetSprite(picture);
  _image->color = picture ? Color::White() : Color{0.55f, 0.60f, 0.66f, 1};
}

void IdButton::SetFrame(bool shown) {
  if (_frame) _frame->SetActive(shown);
}

// ---- IdViewController ------------------------------------------------------------------

std::string IdViewController::Trim(const std::string& text) {
  // Blanks inside the name survive: "  Ann B " has its first letter at 2 and its last at 6, so 5
  // characters remain, "Ann B". Text made of blanks alone becomes empty.
  const char* kBlanks = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

PeopleManager& IdViewController::People() { return _peopleManager ? *_peopleManager : YourPeople(); }

void IdViewController::Awake() {
  // Settings handed over through Setup take precedence; the container is only a fallback.
  if (!_gameSettings) _gameSettings = world().Resolve<settings::GameSettings>();
}

void IdViewController::SetNameInputField(engine::InputField* field) {
  _nameInputField = field;
  // The handler reads _gameSettings when editing ends, not now, so settings resolved later in
  // Awake still count. A null field leaves an empty subscription.
  endEdit_ = field ? field->OnEndEdit.Subscribe([this](const std::string& text) {
    if (_gameSettings) _gameSettings->SetPlayerNickname(Trim(text));
  })
                   : engine::Subscription{};
}

// Clears the action of an earlier showing, so it cannot run from a later one. An action set before
// the popup is enabled is lost here.
void IdViewController::OnEnable() {
  // Callers set their own after showing the popup.
  OnPlayClickAction = [] {};
}

void IdViewController::Init(bool fromSettings) {
  _fromSettings = fromSettings;
  // Stays false when Init runs on an inactive screen, and OnDisable then leaves the stored
  // nickname alone.
  showing_ = IsActiveAndEnabled();
  if (_playButtonContent) _playButtonContent->SetActive(!fromSettings);
  if (_confirmButtonContent) _confirmButtonContent->SetActive(fromSettings);
  ShowPlayButton(fromSettings, false);

  PeopleManager& people = People();
  // The buttons were built without picture or action; both are supplied once, on the first
  // showing. Later calls only refresh frames, name and play button.
  if (_first) {
    _first = false;
    for (IdButton* b : _buttons) {
      const Country* country = people.GetCountry(b->Index());
      b->Init(b->Index(), country ? country->Sprite : std::string(), [this](int i) { SelectCountry(i); });
    }
  }
  for (IdButton* b : _buttons) b->SetFrame(false);
  _currentButton = nullptr;
  const int chosen = people.GetYourId();
  // An id outside the buttons means no country is chosen yet. A valid one reveals the play button
  // at once, even before a versus battle.
  if (chosen >= 0 && chosen < static_cast<int>(_buttons.size())) {
    _currentButton = _buttons[chosen];
    _currentButton->SetFrame(true);
    ShowPlayButton(true, false);
  }
  ShowCountryName(chosen);
  if (_nameInputField && _gameSettings) _nameInputField->SetTextWithoutNotify(_gameSettings->PlayerNickname());
  world().MarkDirty();
}

void IdViewController::SelectCountry(int index) {
  if (index < 0 || index >= static_cast<int>(_buttons.size())) {
    engine::Log::Warn("Id: no country button " + std::to_string(index));
    return;
  }
  if (_currentButton) _currentButton->SetFrame(false);
  _currentButton = _buttons[index];
  _currentButton->SetFrame(true);
  Punch(_currentButton->rect());
  People().SetYourId(index);
  ShowCountryName(index);
  // Only the choice that reveals the button fades it in; changing country afterwards does not
  // restart the fade.
  if (!_playButtonVisible) ShowPlayButton(true, true);
}

void IdViewController::HandlePlayButton() {
  // A missing field counts as an empty name, so nothing is stored and nothing starts. A name of
  // blanks is refused the same way, with a punch on the box.
  const std::string name = _nameInputField ? Trim(_nameInputField->GetText()) : std::string();
  if (name.empty()) {
    if (_nameInputField) Punch(_nameInputField->rect());
    return;
  }
  if (_gameSettings) _gameSettings->SetPlayerNickname(name);
  // Opened from the settings, the button closes the popup. Otherwise the caller's action runs and
  // this method closes nothing itself.
  if (_fromSettings) {
    if (_uiController) _uiController->HideExtraPopups();
  } else if (OnPlayClickAction) {
    OnPlayClickAction();
  }
}

void IdViewController::HandleRandomNameButton() {
  if (!_nameInputField) return;
  _nameInputField->SetText(People().GetRandom().Name);
  // Read back from the field instead of reusing the generated name, so the stored name matches
  // what the box holds.
  if (_gameSettings) _gameSettings->SetPlayerNickname(Trim(_nameInputField->GetText()));
}

void IdViewController::OnBack() {
  if (_uiController) _uiController->HideExtraPopups();
}

GameObject* IdViewController::FirstSelected() const {
  // Keyboard focus starts on the chosen flag, else on the first one; without buttons there is
  // nothing to select.
  if (_currentButton) return &_currentButton->gameObject();
  return _buttons.empty() ? nullptr : &_buttons.front()->gameObject();
}

void IdViewController::OnOutAnimationStart() { IdDisplay::ReloadAll(); }

void IdViewController::OnDisable() {
  playFade_.Kill();
  // Only a screen that was shown holds the player's text (the registration at start-up
  // hides it once). Stored trimmed here too, so closing never undoes what the end of
  // editing stored.
  if (!showing_) return;
  // Reset so that hiding again without a new Init stores nothing.
  showing_ = false;
  if (_nameInputField && _gameSettings) _gameSettings->SetPlayerNickname(Trim(_nameInputField->GetText()));
  // Comes after the store, so the reload finds the new nickname.
  NicknameDisplay::ReloadAll();
}

void IdViewController::ShowPlayButton(bool shown, bool animate) {
  // Recorded before the null check, so PlayButtonVisible answers even without a button group.
  _playButtonVisible = shown;
  if (!_playButton) return;
  // A fade still running would go on writing alpha over the value set below.
  playFade_.Kill();
  // Clicks are accepted from the start of the fade-in, not from its end. Hiding is immediate
  // whatever animate says.
  _playButton->interactable = shown;
  _playButton->blocksRaycasts = shown;
  if (animate && shown) {
    playFade_ = screenparts::FadeGroup(*_playButton, 1.0f, kPlayFadeSeconds);
  } else {
    _playButton->SetAlpha(shown ? 1.0f : 0.0f);
  }
}

void IdViewController::Punch(engine::RectTransform& r) {
  engine::TweenManager& tweens = world().Tweens();
  // A second punch may arrive during the first. Ending that one and restoring scale 1 keeps the
  // new punch from taking a half-swollen size as its rest. The SetTarget call below tags the tween
  // with the same rectangle and property, which is what lets this line find it next time.
  tweens.KillTweens(&r, engine::TweenProperty::Scale);
  r.localScale = {1, 1};
  engine::RectTransform* p = &r;
  tweens
      .Punch<Vec2>([p] { return p->localScale; }, [p](Vec2 v) { p->localScale = v; }, {kPunch, kPunch},
                   kPunchSeconds, kPunchVibrato, 1.0f)
      .SetTarget(p, engine::TweenProperty::Scale);
}

void IdViewController::ShowCountryName(int index) {
  if (!_countryName) return;
  // A negative index, or one the people manager does not know, falls back to the general
  // "id.country" caption.
  const Country* country = index >= 0 ? People().GetCountry(index) : nullptr;
  if (auto* loc = _countryName->gameObject().GetComponent<ui::LocalizedText>()) {
    loc->SetKey(country ? country->NameKey() : "id.country");
  }
}

// ---- Building --------------------------------------------------------------------------

namespace {

constexpr Color kFieldColour{0.02f, 0.10f, 0.06f, 1};
constexpr int kColumns = 10;
constexpr Vec2 kFlagSize{104, 70};
// Distance between flag centres: with flags of 104 by 70 it leaves gaps of 14 across and 16 down.
constexpr Vec2 kFlagStep{118, 86};

// Builds one flag with an empty picture and no action; the controller's first Init(bool) fills in
// both. The click goes through IdButton, so the action supplied later is the one that runs.
IdButton& FlagButton(ui::ScreenBuilder& b, GameObject& parent, int index, Vec2 position) {
  ui::UIButton& button = b.Button("Flag" + std::to_string(index), position, nullptr, &parent, false, kFlagSize);
  GameObject& obj = button.gameObject();
  // The flag is the button's face; its caption would only cover it.
  if (GameObject* label = obj.FindChild("Label")) label->SetActive(false);
  auto* face = obj.GetComponent<engine::Image>();
  face->color = Color{0.04f, 0.15f, 0.11f, 1};
  GameObject* flag = obj.CreateChild("Flag");
  flag->rect().Stretch();
  // Relative to the stretched parent: the flag is inset by 5 on each side, 94 by 60, while the
  // frame below reaches out by 6, 116 by 82. That still fits the 118 by 86 step, so neighbouring
  // frames do not overlap.
  flag->rect().sizeDelta = {-10, -10};
  auto& img = flag->AddComponent<engine::Image>();
  // Neither flag nor frame takes the pointer, so a tap reaches the button beneath them.
  img.raycastTarget = false;
  GameObject* frame = obj.CreateChild("Frame");
  frame->rect().Stretch();
  frame->rect().sizeDelta = {12, 12};
  auto& ring = frame->AddComponent<engine::Image>();
  ring.raycastTarget = false;
  ring.color = screenparts::kGold;
  if (auto* renderer = engine::World::Current()->Resolve<engine::IRenderer>()) {
    ring.SetSprite(ui::ScreenBuilder::RoundedSprite(*renderer, 14, 6));
    ring.type = engine::Image::Type::Sliced;
  }
  frame->SetActive(false);
  auto& id = obj.AddComponent<IdButton>();
  id._image = &img;
  id._frame = frame;
  id.Init(index, "", nullptr);
  IdButton* self = &id;
  button.OnClick += [self] { self->HandleClick(); };
  return id;
}

}  // namespace

IdViewController& BuildIdScreen(ui::UIController& ui, engine::World& world, const IdViewController::Setup& setup) {
  ui::ScreenBuilder b(ui, ui::UILayer::ExtraPopups, names::kId, screenparts::Theme());
  auto& c = b.AddController<IdViewController>();
  c.Init(setup);
  IdViewController* me = &c;
  PeopleManager& people = setup.peopleManager ? *setup.peopleManager : YourPeople();
  const int countries = people.CountriesCount();
  // Rounds up: 23 countries give (23 + 9) / 10 = 3 rows. An empty list still reserves one row, so
  // the layout below holds.
  const int rows = std::max(1, (countries + kColumns - 1) / kColumns);

  // As tall as the rows of flags need; everything placed down from the top edge.
  const float height = 596 + rows * kFlagStep.y;
  // Positions count from the panel's centre, so the top edge lies at half the height. Three rows
  // give 596 + 3 × 86 = 854 and a top of 427, which puts the name box at 427 − 220 = 207.
  const float top = height * 0.5f;
  GameObject& panel = screenparts::Dialog(b, {1340, height}, "id.title", nullptr);
  screenparts::Ribbon(b, panel, screenparts::kGold);

  // The nickname: a text box, and beside it a die that draws a generated name.
  GameObject* field = panel.CreateChild("NameField");
  field->rect().sizeDelta = {760, 100};
  field->rect().anchoredPosition = {-60, top - 220};
  auto& fieldBg = field->AddComponent<engine::Image>();
  fieldBg.color = kFieldColour;
  if (auto* renderer = world.Resolve<engine::IRenderer>()) {
    fieldBg.SetSprite(ui::ScreenBuilder::RoundedSprite(*renderer, 20));
    fieldBg.type = engine::Image::Type::Sliced;
  }
  engine::Text& text = b.Label("", {720, 84}, {0, 0}, field, 50, engine::TextAnchor::MiddleLeft);
  text.gameObject().SetName("Text");
  // Typed text keeps one size on one line; best fit would resize it while typing, and wrapping
  // could start a second line.
  text.bestFit = false;
  text.wrap = false;
  text.color = Color::White();
  engine::Text& hint = b.Label("id.name_placeholder", {720, 84}, {0, 0}, field, 44, engine::TextAnchor::MiddleLeft);
  hint.gameObject().SetName("Placeholder");
  hint.color = Color{0.6f, 0.72f, 0.66f, 1};
  screenparts::Localize(hint, "id.name_placeholder");
  auto& input = field->AddComponent<NicknameField>();
  input.textComponent = &text;
  input.placeholder = &hint.gameObject();
  input.characterLimit = 16;
  input.caretColor = screenparts::kGold;
  // Goes through the setter rather than the public field, because the setter also subscribes to
  // the end of editing.
  c.SetNameInputField(&input);
  ui::UIButton& dice = b.Button("RandomName", {400, top - 220}, [me] { me->HandleRandomNameButton(); }, &panel, false,
                                {120, 100});
  if (engine::Text* caption = screenparts::ButtonCaption(dice)) {
    caption->SetText("\u2684");
    // Both sizes are raised because a best-fit label is limited by maxSize, not by fontSize.
    caption->fontSize = caption->maxSize = 64;
    caption->color = screenparts::kGold;
  }

  engine::Text& label = b.Label("id.country", {900, 60}, {0, top - 320}, &panel, 38);
  label.color = screenparts::kGold;
  label.gameObject().SetName("CountryName");
  screenparts::Localize(label, "id.country");
  c._countryName = &label;

  // The flags in rows of ten, in the list's order, centred under the caption.
  GameObject* grid = panel.CreateChild("Countries");
  grid->rect().sizeDelta = {kColumns * kFlagStep.x, rows * kFlagStep.y};
  // Half the grid's height is subtracted so that its upper edge stays 360 below the panel's top
  // for any number of rows.
  grid->rect().anchoredPosition = {0, top - 360 - rows * kFlagStep.y * 0.5f};
  for (int i = 0; i < countries; ++i) {
    const int row = i / kColumns, col = i % kColumns;
    // A short last row is centred by its own count: with 23 countries it holds 3 flags, at x =
    // −118, 0 and 118. The three rows sit at y = 86, 0 and −86.
    const int inRow = std::min(kColumns, countries - row * kColumns);
    const float x = (col - (inRow - 1) * 0.5f) * kFlagStep.x;
    const float y = ((rows - 1) * 0.5f - row) * kFlagStep.y;
    // Appending in loop order makes _buttons[i] the button with index i, which Init(bool) and
    // SelectCountry rely on.
    c._buttons.push_back(&FlagButton(b, *grid, i, {x, y}));
  }

  // Play (first versus) or save (from the settings): one button, two contents.
  GameObject* play = panel.CreateChild("PlayGroup");
  play->rect().sizeDelta = {460, 120};
  // The group's centre lies 136 below the grid. Half its height is 60, which leaves 40 to the
  // panel's lower edge: 360 + 136 + 60 + 40 makes up the 596 in the height, so change these
  // numbers together.
  play->rect().anchoredPosition = {0, top - 360 - rows * kFlagStep.y - 136};
  // The group sits on the button's parent, so one alpha and one interactable flag cover the button
  // and both captions.
  c._playButton = &play->AddComponent<engine::CanvasGroup>();
  ui::UIButton& button = b.Button("Play", {0, 0}, [me] { me->HandlePlayButton(); }, play, true, {460, 120});
  button.gameObject().SetName("PlayButton");
  if (GameObject* caption = button.gameObject().FindChild("Label")) caption->SetActive(false);
  // Both captions lie on the same spot of the same button; Init(bool) switches one on and the
  // other off at each showing.
  auto content = [&](const char* name, const char* key) {
    engine::Text& t = b.Label(key, {420, 100}, {0, 0}, &button.gameObject(), 52);
    t.bold = true;
    t.gameObject().SetName(name);
    screenparts::Localize(t, key);
    return &t.gameObject();
  };
  c._playButtonContent = content("PlayContent", "id.play");
  c._confirmButtonContent = content("ConfirmContent", "id.save");
  c._confirmButtonContent->SetActive(false);
  b.Finish();
  return c;
}

}  // namespace flow
