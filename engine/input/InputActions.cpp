/*
 * Turns key, gamepad button and stick events into named actions for each player. The bindings come
 * from JSON: the built-in text, overlaid by what a file supplies. Events update two kinds of
 * state: what is held, which lasts until release, and what was pressed, which lasts until
 * EndFrame. Queries only read that state, so a frame's events must arrive before its queries and
 * EndFrame must follow them. Button actions are counted as events arrive, while Axis works out its
 * value from the held inputs when asked.
 */
#include "engine/input/InputActions.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Read in both directions, by KeyFromName and KeyName. Matching is exact, so "return" does not
// find Return.
constexpr std::pair<Key, std::string_view> kKeyNames[] = {
    {Key::A, "A"}, {Key::B, "B"}, {Key::C, "C"}, {Key::D, "D"}, {Key::E, "E"}, {Key::F, "F"},
    {Key::G, "G"}, {Key::H, "H"}, {Key::I, "I"}, {Key::J, "J"}, {Key::K, "K"}, {Key::L, "L"},
    {Key::M, "M"}, {Key::N, "N"}, {Key::O, "O"}, {Key::P, "P"}, {Key::Q, "Q"}, {Key::R, "R"},
    {Key::S, "S"}, {Key::T, "T"}, {Key::U, "U"}, {Key::V, "V"}, {Key::W, "W"}, {Key::X, "X"},
    {Key::Y, "Y"}, {Key::Z, "Z"}, {Key::Num0, "0"}, {Key::Num1, "1"}, {Key::Num2, "2"},
    {Key::Num3, "3"}, {Key::Num4, "4"}, {Key::Num5, "5"}, {Key::Num6, "6"}, {Key::Num7, "7"},
    {Key::Num8, "8"}, {Key::Num9, "9"}, {Key::Left, "Left"}, {Key::Right, "Right"},
    {Key::Up, "Up"}, {Key::Down, "Down"}, {Key::Return, "Return"}, {Key::Escape, "Escape"},
    {Key::Backspace, "Backspace"}, {Key::Delete, "Delete"}, {Key::Space, "Space"},
    {Key::Tab, "Tab"}, {Key::Home, "Home"}, {Key::End, "End"}, {Key::PageUp, "PageUp"},
    {Key::PageDown, "PageDown"}, {Key::LeftShift, "LeftShift"}, {Key::RightShift, "RightShift"},
    {Key::LeftCtrl, "LeftCtrl"}, {Key::RightCtrl, "RightCtrl"}, {Key::F1, "F1"}, {Key::F2, "F2"},
    {Key::F3, "F3"}, {Key::F4, "F4"}, {Key::F5, "F5"}, {Key::F6, "F6"}, {Key::F7, "F7"},
    {Key::F8, "F8"}, {Key::F9, "F9"}, {Key::F10, "F10"}, {Key::F11, "F11"}, {Key::F12, "F12"},
};

constexpr std::pair<GamepadButton, std::string_view> kPadNames[] = {
    {GamepadButton::A, "A"}, {GamepadButton::B, "B"}, {GamepadButton::X, "X"},
    {GamepadButton::Y, "Y"}, {GamepadButton::Back, "Back"}, {GamepadButton::Guide, "Guide"},
    {GamepadButton::Start, "Start"}, {GamepadButton::LeftStick, "LeftStick"},
    {GamepadButton::RightStick, "RightStick"}, {GamepadButton::LeftShoulder, "LeftShoulder"},
    {GamepadButton::RightShoulder, "RightShoulder"}, {GamepadButton::DPadUp, "DPadUp"},
    {GamepadButton::DPadDown, "DPadDown"}, {GamepadButton::DPadLeft, "DPadLeft"},
    {GamepadButton::DPadRight, "DPadRight"},
};

constexpr std::pair<GamepadAxisEvent::Axis, std::string_view> kAxisNames[] = {
    {GamepadAxisEvent::Axis::LeftX, "LeftX"}, {GamepadAxisEvent::Axis::LeftY, "LeftY"},
    {GamepadAxisEvent::Axis::RightX, "RightX"}, {GamepadAxisEvent::Axis::RightY, "RightY"},
    {GamepadAxisEvent::Axis::TriggerLeft, "TriggerLeft"},
    {GamepadAxisEvent::Axis::TriggerRight, "TriggerRight"},
};

// Has to satisfy ParseDocument, because Defaults uses the result without testing it. One input may
// serve several actions: Escape is bound to both UICancel and Pause.
const std::string kDefaultJson = R"({
  "players": [ { "keyboard": true, "gamepad": 0 }, { "keyboard": false, "gamepad": 1 } ],
  "buttons": {
    "UISubmit": { "keys": ["Return", "Space"], "gamepad": ["A"] },
    "UICancel": { "keys": ["Escape", "Backspace"], "gamepad": ["B"] },
    "AutoMove": { "keys": ["M"], "gamepad": ["X"] },
    "NextCard": { "keys": ["N", "Tab"], "gamepad": ["RightShoulder"] },
    "Undo": { "keys": ["U", "Ctrl+Z"], "gamepad": ["LeftShoulder"] },
    "Hint": { "keys": ["H"], "gamepad": ["Y"] },
    "Pause": { "keys": ["P", "Escape"], "gamepad": ["Start"] },
    "ReadStatus": { "keys": ["R"], "gamepad": ["Back"] }
  },
  "axes": {
    "UIHorizontal": { "negativeKeys": ["Left", "A"], "positiveKeys": ["Right", "D"],
      "negativeGamepad": ["DPadLeft"], "positiveGamepad": ["DPadRight"],
      "stick": "LeftX", "invert": false, "deadZone": 0.25 },
    "UIVertical": { "negativeKeys": ["Down", "S"], "positiveKeys": ["Up", "W"],
      "negativeGamepad": ["DPadDown"], "positiveGamepad": ["DPadUp"],
      "stick": "LeftY", "invert": true, "deadZone": 0.25 }
  }
})";

bool IsKnownButton(std::string_view name) {
  for (const char* n : InputActions::kButtonNames)
    if (name == n) return true;
  return false;
}
bool IsKnownAxis(std::string_view name) {
  for (const char* n : InputActions::kAxisNames)
    if (name == n) return true;
  return false;
}

using json = nlohmann::json;

// Reads a list of names; entries that are not strings or not known are logged and skipped.
template <class T, class F>
std::vector<T> NameList(const json& j, const char* field, const std::string& action, F&& lookup) {
  // A missing field is not an error and gives an empty list without a message; a field of the
  // wrong type gives an empty list and a warning.
  std::vector<T> out;
  auto it = j.find(field);
  if (it == j.end()) return out;
  if (!it->is_array()) {
    Log::Warn("Input bindings: \"" + std::string(field) + "\" of " + action + " is not a list");
    return out;
  }
  for (const auto& e : *it) {
    std::optional<T> v = e.is_string() ? lookup(e.get<std::string>()) : std::nullopt;
    if (v)
      out.push_back(*v);
    else
      Log::Warn("Input bindings: unknown input " + e.dump() + " for " + action);
  }
  return out;
}

// Accepts a key name with an optional "Ctrl+" in front: "Ctrl+Z" gives key Z with ctrl set, "Z"
// the same key without it. "Ctrl+" alone leaves an empty name, which matches no key and gives
// nullopt.
std::optional<InputBindings::KeyChord> ChordFromName(std::string_view name) {
  InputBindings::KeyChord chord;
  constexpr std::string_view kCtrl = "Ctrl+";
  if (name.substr(0, kCtrl.size()) == kCtrl) {
    chord.ctrl = true;
    name.remove_prefix(kCtrl.size());
  }
  auto key = KeyFromName(name);
  if (!key) return std::nullopt;
  chord.key = *key;
  return chord;
}

// Builds the bindings on a copy of the fallback, or on empty ones when it is null. A wrong
// structure, such as a section of the wrong type or a known action that is not an object, rejects
// the whole document, whereas an unknown name is logged and skipped. All changes go into the local
// b, so a rejection halfway leaves no partial result.
std::optional<InputBindings> ParseDocument(const json& doc, const InputBindings* fallback) {
  if (!doc.is_object()) return std::nullopt;
  for (const char* section : {"buttons", "axes"})
    if (doc.contains(section) && !doc[section].is_object()) return std::nullopt;
  if (doc.contains("players") && !doc["players"].is_array()) return std::nullopt;

  InputBindings b;
  if (fallback) b = *fallback;
  if (auto it = doc.find("players"); it != doc.end()) {
    // The list replaces the fallback's players as a whole: a document that lists one player leaves
    // only that one bound.
    b.players.clear();
    for (const auto& p : *it) {
      if (!p.is_object()) return std::nullopt;
      InputBindings::PlayerBinding pb;
      // A player without these fields has no keyboard and gamepad -1, which the gamepad handlers
      // skip.
      pb.keyboard = p.value("keyboard", false);
      pb.gamepad = p.value("gamepad", -1);
      b.players.push_back(pb);
    }
  }
  if (auto it = doc.find("buttons"); it != doc.end()) {
    for (const auto& [name, v] : it->items()) {
      if (!IsKnownButton(name)) {
        Log::Warn("Input bindings: unknown action \"" + name + "\"");
        continue;
      }
      if (!v.is_object()) return std::nullopt;
      // An action that is named starts from empty, not from the fallback: giving only "keys" for
      // Undo drops its default LeftShoulder. Actions that are not named keep their fallback
      // bindings.
      InputBindings::ButtonBinding bb;
      bb.keys = NameList<InputBindings::KeyChord>(v, "keys", name, ChordFromName);
      bb.pads = NameList<GamepadButton>(v, "gamepad", name, GamepadButtonFromName);
      b.buttons[name] = std::move(bb);
    }
  }
  if (auto it = doc.find("axes"); it != doc.end()) {
    for (const auto& [name, v] : it->items()) {
      if (!IsKnownAxis(name)) {
        Log::Warn("Input bindings: unknown action \"" + name + "\"");
        continue;
      }
      if (!v.is_object()) return std::nullopt;
      // Axes are replaced whole as well; a field left out takes the default of AxisBinding, not
      // the fallback's value.
      InputBindings::AxisBinding ab;
      ab.negativeKeys = NameList<Key>(v, "negativeKeys", name, KeyFromName);
      ab.positiveKeys = NameList<Key>(v, "positiveKeys", name, KeyFromName);
      ab.negativePads = NameList<GamepadButton>(v, "negativeGamepad", name, GamepadButtonFromName);
      ab.positivePads = NameList<GamepadButton>(v, "positiveGamepad", name, GamepadButtonFromName);
      if (auto s = v.find("stick"); s != v.end() && s->is_string()) {
        // An unknown name leaves the stick unset, and the axis then works from its keys and
        // buttons alone.
        ab.stick = GamepadAxisFromName(s->get<std::string>());
        if (!ab.stick) Log::Warn("Input bindings: unknown stick " + s->dump() + " for " + name);
      }
      if (auto inv = v.find("invert"); inv != v.end() && inv->is_boolean()) ab.invertStick = inv->get<bool>();
      if (auto dz = v.find("deadZone"); dz != v.end() && dz->is_number()) {
        double d = dz->get<double>();
        // A dead zone above 1 would silence the stick even at full push. The clamp turns 2 into
        // 0.95 and -1 into 0.
        if (std::isfinite(d)) ab.deadZone = static_cast<float>(std::clamp(d, 0.0, 0.95));
      }
      b.axes[name] = std::move(ab);
    }
  }
  return b;
}

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  for (auto& [k, n] : kKeyNames)
    if (n == name) return k;
  return std::nullopt;
}
std::string_view KeyName(Key key) {
  for (auto& [k, n] : kKeyNames)
    if (k == key) return n;
  // Returned for keys missing from the table; KeyFromName does not accept this name back.
  return "Unknown";
}
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name) {
  for (auto& [b, n] : kPadNames)
    if (n == name) return b;
  return std::nullopt;
}
std::optional<GamepadAxisEvent::Axis> GamepadAxisFromName(std::string_view name) {
  for (auto& [a, n] : kAxisNames)
    if (n == name) return a;
  return std::nullopt;
}

const std::string& InputBindings::DefaultJson() { return kDefaultJson; }

InputBindings InputBindings::Defaults() {
  // Parsed once, on the first call; later calls only copy the result.
  static const InputBindings defaults = *ParseDocument(json::parse(kDefaultJson), nullptr);
  return defaults;
}

std::optional<InputBindings> InputBindings::Parse(std::string_view text) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value that
  // the next line tests.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) return std::nullopt;
  InputBindings defaults = Defaults();
  return ParseDocument(doc, &defaults);
}

InputBindings InputBindings::LoadOrDefaults(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Warn("Input bindings: cannot read " + file.string() + ", using the built-in bindings");
    return Defaults();
  }
  std::stringstream ss;
  ss << in.rdbuf();
  auto parsed = Parse(ss.str());
  // Parse gives no partial result, so one structural error means that none of the file's bindings
  // are used.
  if (!parsed) {
    Log::Error("Input bindings: " + file.string() + " is malformed, using the built-in bindings");
    return Defaults();
  }
  return *parsed;
}

InputActions::InputActions(InputBindings bindings) : bindings_(std::move(bindings)) {}

void InputActions::SetBindings(InputBindings bindings) {
  // Must come before the switch. A gamepad release looks up its actions in the current bindings,
  // so a button rebound while held would otherwise leave its old action held for good.
  OnReleaseAll();
  bindings_ = std::move(bindings);
}

const InputActions::PlayerState* InputActions::StateOf(int player) const {
  if (player < 0 || player >= kPlayerCount) return nullptr;
  return &players_[static_cast<std::size_t>(player)];
}

bool InputActions::ButtonDown(std::string_view name, int player) const { return ButtonPresses(name, player) > 0; }

// Gives a count, not a flag: a tap, a release and another tap within one frame yield 2.
int InputActions::ButtonPresses(std::string_view name, int player) const {
  const PlayerState* p = StateOf(player);
  if (!p) return 0;
  auto it = p->down.find(std::string(name));
  return it != p->down.end() ? it->second : 0;
}

const std::vector<InputActions::AxisPress>& InputActions::AxisPresses(int player) const {
  // Gives callers with a player out of range a valid empty list to refer to.
  static const std::vector<AxisPress> kNone;
  const PlayerState* p = StateOf(player);
  return p ? p->axisPresses : kNone;
}

bool InputActions::Button(std::string_view name, int player) const {
  const PlayerState* p = StateOf(player);
  if (!p) return false;
  auto it = p->held.find(std::string(name));
  return it != p->held.end() && it->second > 0;
}

// Works out three values, from keys, gamepad buttons and the stick, and returns the strongest. A
// player out of range or without a binding, or an unknown axis, gives 0.
float InputActions::Axis(std::string_view name, int player) const {
  const PlayerState* p = StateOf(player);
  if (!p || static_cast<std::size_t>(player) >= bindings_.players.size()) return 0;
  auto it = bindings_.axes.find(std::string(name));
  if (it == bindings_.axes.end()) return 0;
  const InputBindings::AxisBinding& ab = it->second;
  const InputBindings::PlayerBinding& pb = bindings_.players[static_cast<std::size_t>(player)];

  float digital = 0;
  // Key states are common to all players, so the binding's keyboard flag decides below who may use
  // them. Pad and stick states are kept per player and need no such test.
  auto keyHeld = [&](Key k) { return keys_[static_cast<std::size_t>(k)]; };
  auto padHeld = [&](GamepadButton b) { return p->pads[static_cast<std::size_t>(b)]; };
  if (pb.keyboard) {
    // Opposite keys cancel out: with Left and D both held, UIHorizontal gets -1 + 1 = 0. Two keys
    // for the same side still count as 1.
    if (std::any_of(ab.negativeKeys.begin(), ab.negativeKeys.end(), keyHeld)) digital -= 1;
    if (std::any_of(ab.positiveKeys.begin(), ab.positiveKeys.end(), keyHeld)) digital += 1;
  }
  float pad = 0;
  if (std::any_of(ab.negativePads.begin(), ab.negativePads.end(), padHeld)) pad -= 1;
  if (std::any_of(ab.positivePads.begin(), ab.positivePads.end(), padHeld)) pad += 1;
  float stick = 0;
  if (ab.stick) {
    stick = p->sticks[static_cast<std::size_t>(*ab.stick)];
    if (ab.invertStick) stick = -stick;
    // The dead zone cuts off without rescaling: with 0.25, a deflection of 0.24 becomes 0 and 0.3
    // stays 0.3.
    if (std::fabs(stick) < ab.deadZone) stick = 0;
  }
  // The strongest source wins, so a resting stick does not mask a key.
  float best = digital;
  // The comparison is strict, so on a tie the earlier source stays, in the order keys, pad, stick:
  // a key at -1 against a stick at +1 gives -1.
  for (float v : {pad, stick})
    if (std::fabs(v) > std::fabs(best)) best = v;
  return best;
}

// Drops only what belongs to one frame. Without this call a press would be seen again in the next
// frame; held actions, pads and sticks carry over.
void InputActions::EndFrame() {
  for (auto& p : players_) {
    p.down.clear();
    p.axisPresses.clear();
  }
}

void InputActions::Press(PlayerState& p, const std::string& action) {
  // Counts the inputs holding an action. With Return down, pressing Space raises UISubmit from 1
  // to 2 without a second press, and the action stays held until both are up.
  if (p.held[action]++ == 0) ++p.down[action];
}

void InputActions::Release(PlayerState& p, const std::string& action) {
  auto it = p.held.find(action);
  // The count stops at zero, so a release without a matching press cannot push it below and spoil
  // the next press.
  if (it != p.held.end() && it->second > 0) --it->second;
}

void InputActions::OnKey(const KeyEvent& e) {
  auto k = static_cast<std::size_t>(e.key);
  if (e.key == Key::Unknown || k >= keys_.size()) return;
  if (e.down) {
    // Auto-repeat and a second down event for a held key are dropped, so a key held down counts as
    // one press.
    if (e.repeat || keys_[k]) return;
    keys_[k] = true;
    // Records the actions this press started, so that the release undoes exactly those. Matching
    // again on release would go wrong for Ctrl+Z when Ctrl is let go before Z.
    auto& pressed = keyActions_[static_cast<int>(k)];
    pressed.clear();
    for (std::size_t pi = 0; pi < bindings_.players.size() && pi < players_.size(); ++pi) {
      if (!bindings_.players[pi].keyboard) continue;
      for (const auto& [name, bb] : bindings_.buttons) {
        bool match = std::any_of(bb.keys.begin(), bb.keys.end(), [&](const InputBindings::KeyChord& c) {
          // A chord without ctrl matches whether Ctrl is held or not: Ctrl+U triggers Undo through
          // "U", but Z alone does not trigger "Ctrl+Z".
          return c.key == e.key && (!c.ctrl || e.ctrl);
        });
        if (!match) continue;
        Press(players_[pi], name);
        pressed.push_back(std::to_string(pi) + ":" + name);
      }
      // Axis presses are not recorded for the release, because they only mark the moment of the
      // press; the held side of an axis is read from keys_.
      for (const auto& [name, ab] : bindings_.axes) {
        auto has = [&](const std::vector<Key>& keys) { return std::find(keys.begin(), keys.end(), e.key) != keys.end(); };
        if (has(ab.negativeKeys)) players_[pi].axisPresses.push_back({name, -1});
        if (has(ab.positiveKeys)) players_[pi].axisPresses.push_back({name, +1});
      }
    }
  } else {
    // Ignores the release of a key not known to be down, for example one already cleared by
    // OnReleaseAll.
    if (!keys_[k]) return;
    keys_[k] = false;
    auto it = keyActions_.find(static_cast<int>(k));
    if (it == keyActions_.end()) return;
    // Entries look like "0:Undo": the player index up to the first colon, then the action. The
    // index was within players_ when the entry was written.
    for (const std::string& tagged : it->second) {
      auto colon = tagged.find(':');
      std::size_t pi = std::stoul(tagged.substr(0, colon));
      Release(players_[pi], tagged.substr(colon + 1));
    }
    keyActions_.erase(it);
  }
}

void InputActions::OnGamepadButton(const GamepadButtonEvent& e) {
  auto b = static_cast<std::size_t>(e.button);
  for (std::size_t pi = 0; pi < bindings_.players.size() && pi < players_.size(); ++pi) {
    // The event's number is compared with the gamepad bound to the player, not with the player's
    // own index, so two players bound to the same gamepad both react. A negative binding matches
    // no event.
    if (bindings_.players[pi].gamepad != e.player || bindings_.players[pi].gamepad < 0) continue;
    PlayerState& p = players_[pi];
    // An event that repeats the known state is dropped, which keeps presses and releases in step
    // and the held counts correct.
    if (b >= p.pads.size() || p.pads[b] == e.down) continue;
    p.pads[b] = e.down;
    // No record is kept as for keys: the release finds the same actions as the press because
    // SetBindings clears all held state before it changes the bindings.
    for (const auto& [name, bb] : bindings_.buttons) {
      if (std::find(bb.pads.begin(), bb.pads.end(), e.button) == bb.pads.end()) continue;
      if (e.down)
        Press(p, name);
      else
        Release(p, name);
    }
    if (!e.down) continue;
    for (const auto& [name, ab] : bindings_.axes) {
      auto has = [&](const std::vector<GamepadButton>& pads) {
        return std::find(pads.begin(), pads.end(), e.button) != pads.end();
      };
      if (has(ab.negativePads)) p.axisPresses.push_back({name, -1});
      if (has(ab.positivePads)) p.axisPresses.push_back({name, +1});
    }
  }
}

void InputActions::OnGamepadAxis(const GamepadAxisEvent& e) {
  auto a = static_cast<std::size_t>(e.axis);
  // A NaN or infinite value counts as a centred stick, so the comparisons below see only values
  // from -1 to 1.
  float v = std::isfinite(e.value) ? std::clamp(e.value, -1.0f, 1.0f) : 0.0f;
  for (std::size_t pi = 0; pi < bindings_.players.size() && pi < players_.size(); ++pi) {
    if (bindings_.players[pi].gamepad != e.player || bindings_.players[pi].gamepad < 0) continue;
    PlayerState& p = players_[pi];
    if (a >= p.sticks.size()) continue;
    const float before = p.sticks[a];
    p.sticks[a] = v;
    // A flick out and back between two steps still counts as one push.
    for (const auto& [name, ab] : bindings_.axes) {
      if (!ab.stick || static_cast<std::size_t>(*ab.stick) != a) continue;
      // Both samples are turned to the direction of the axis first: with invert set, a raw move
      // from 0 to -1 is judged as 0 to +1 and can count as a positive press.
      const float was = ab.invertStick ? -before : before, now = ab.invertStick ? -v : v;
      // Only crossing the threshold counts; a stick kept beyond it adds no press until it has come
      // back and crosses again.
      if (now >= kStickPress && was < kStickPress) p.axisPresses.push_back({name, +1});
      if (now <= -kStickPress && was > -kStickPress) p.axisPresses.push_back({name, -1});
    }
  }
}

// Forgets everything held. A release event that arrives afterwards is ignored, since the key or
// button already counts as up. Button presses counted in this frame stay readable until EndFrame.
void InputActions::OnReleaseAll() {
  keys_.fill(false);
  keyActions_.clear();
  for (auto& p : players_) {
    p.held.clear();
    p.axisPresses.clear();
    p.pads.fill(false);
    p.sticks.fill(0);
  }
}

}  // namespace engine
