/*
 * Turns focus changes, table events and board movement into localized sentences for the speech
 * engine. Selection changes are described as they arrive, while Update follows the live deal and
 * compares each card's place and face with the snapshot of the frame before. Pieces of a sentence
 * are merged by Join and nearly all speech leaves through Say, which drops empty text and stays
 * silent while the setting is off. The snapshot, the focused text and the carried card are what
 * keep the same thing from being told twice.
 */
#include "flow/speech/ReadAloud.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "engine/game/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "flow/screens/GameplayHud.h"
#include "settings/GameSettings.h"
#include "table/CardDisplay.h"
#include "table/Deal.h"
#include "table/ExtraCards.h"
#include "table/Pot.h"
#include "table/TableEvents.h"
#include "table/navigation/DealNavigation.h"
#include "table/navigation/DealObjectNav.h"
#include "ui/framework/UICanvas.h"
#include "ui/localization/Localization.h"
#include "ui/options/UISwitch.h"

namespace flow {

namespace {

using engine::GameObject;
using engine::SpeechPriority;
using table::CardDisplay;
using ui::Localization;

std::string T(std::string_view key) { return Localization::Translate(key); }
std::string F(std::string_view key, const std::vector<std::string>& args) {
  return Localization::TranslateFormat(key, args);
}
std::string N(int n) { return std::to_string(n); }

// Pile indices count from 0 and are spoken from 1, so index 2 is read as 3.
std::string TableauName(int index) { return F("speech.tableau", {N(index + 1)}); }
std::string FoundationName(int index) { return F("speech.foundation", {N(index + 1)}); }

// Cards() runs from the bottom of the pile up, so the count stops at the card itself and leaves it
// out. With three hidden cards under a face-up one the result is 3.
int HiddenBelow(const table::Pot& pot, const CardDisplay* card) {
  int n = 0;
  for (const CardDisplay* c : pot.Cards()) {
    if (c == card) break;
    if (c->Hidden()) ++n;
  }
  return n;
}

// One card has a phrase of its own because the counted phrase is a plural. Zero gives an empty
// string, which Join then leaves out.
std::string HiddenPart(int n) {
  if (n <= 0) return {};
  return n == 1 ? T("speech.face_down_below_one") : F("speech.face_down_below", {N(n)});
}

// The separator comes from the translation table, so each language can punctuate in its own way.
// An empty side is skipped, which lets callers chain optional parts without leaving a stray
// separator.
std::string Join(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return F("speech.join", {a, b});
}

std::string StockName(const table::ExtraCards& extra) {
  const int n = static_cast<int>(extra.Cards().size());
  if (n > 0) return F("speech.stock", {N(n)});
  return extra.ShowsRecycle() ? T("speech.stock_recycle") : T("speech.stock_empty");
}

// Whether a text holds a word or a figure, not only symbols (arrows, a pause sign).
bool HasWords(std::string_view s) {
  // Decodes UTF-8 by hand: the lead byte gives the length and each following byte adds six bits.
  // The arrow E2 86 92 becomes 0x2192, inside the excluded symbol range, so it is no word; C3 A9
  // becomes 0xE9, a letter.
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    char32_t cp = c;
    int len = 1;
    if (c >= 0xF0) cp = c & 0x07, len = 4;
    else if (c >= 0xE0) cp = c & 0x0F, len = 3;
    else if (c >= 0xC0) cp = c & 0x1F, len = 2;
    // The bound on i + k keeps a sequence cut off at the end of the string from being read past
    // it.
    for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += static_cast<std::size_t>(len);
    // ASCII must be a letter or digit. Above that, code points below 0xC0 and those from 0x2000 to
    // 0x2BFF count as signs and punctuation.
    if (cp < 0x80 ? std::isalnum(static_cast<int>(cp)) != 0 : cp >= 0xC0 && !(cp >= 0x2000 && cp < 0x2C00)) return true;
  }
  return false;
}

// The first text with words under an object, depth first: a button's caption.
const engine::Text* FirstText(const GameObject& o) {
  if (!o.ActiveInHierarchy()) return nullptr;
  if (auto* t = o.GetComponent<engine::Text>(); t && HasWords(t->text)) return t;
  for (const auto& c : o.Children())
    if (const engine::Text* t = FirstText(*c)) return t;
  return nullptr;
}

// A localized caption with a key wins over the raw text, and is translated afresh in the current
// language.
std::string ShownText(const GameObject& o) {
  if (auto* l = o.GetComponentInChildren<ui::LocalizedText>(); l && !l->Key().empty()) return T(l->Key());
  if (const engine::Text* t = FirstText(o)) return t->text;
  return {};
}

// The search starts at the object itself, so a canvas that is selected directly is its own answer.
GameObject* CanvasOf(GameObject* o) {
  for (; o; o = o->Parent())
    if (o->GetComponent<ui::UICanvas>()) return o;
  return nullptr;
}

const GameObject* FindNamed(const GameObject& o, std::string_view name) {
  if (!o.ActiveInHierarchy()) return nullptr;
  if (o.Name() == name) return &o;
  for (const auto& c : o.Children())
    if (const GameObject* f = FindNamed(*c, name)) return f;
  return nullptr;
}

// The screens whose figures matter more than their buttons: everything they show is read
// when they come up.
bool ReadsWhole(const std::string& canvas) {
  static constexpr std::string_view kWhole[] = {"SingleplayerWin", "SingleplayerLose", "GameSummary", "NoMoves",
                                                "AutoSolveOption"};
  return std::find(std::begin(kWhole), std::end(kWhole), canvas) != std::end(kWhole);
}

// Gathers texts parent first, in child order, so they are read in the order of the hierarchy.
void CollectTexts(const GameObject& o, std::vector<std::string>& out) {
  if (!o.ActiveInHierarchy()) return;
  // Buttons are read as they take the focus.
  if (o.GetComponent<engine::Selectable>()) return;
  // The string the label currently holds is preferred to a fresh translation of its key, which
  // serves only when that string is empty.
  if (auto* t = o.GetComponent<engine::Text>(); t && HasWords(t->text)) {
    if (auto* l = o.GetComponent<ui::LocalizedText>(); l && !l->Key().empty())
      out.push_back(l->CurrentText().empty() ? T(l->Key()) : l->CurrentText());
    else
      out.push_back(t->text);
  }
  for (const auto& c : o.Children()) CollectTexts(*c, out);
}

}  // namespace

std::string ReadAloud::CardName(const rules::CardData& card) {
  if (card.IsSpecial() && card.SpecialCardData())
    return T("speech.special." + std::string(rules::ToString(card.SpecialCardData()->Type)));
  return F("speech.card", {T("speech.rank." + N(card.Index())),
                           T("speech.suit." + N(static_cast<int>(card.Color())))});
}

// The returned text is spoken and also serves as the card's location when frames are compared, so
// two different places must not share a name. It is empty for a card that no pile owns.
std::string ReadAloud::PlaceOf(const CardDisplay& card) {
  if (const table::Pot* pot = card.GetPot()) return TableauName(pot->Index());
  if (const table::AcePot* ace = card.GetAcePot()) return FoundationName(ace->Index());
  if (const table::ExtraCards* extra = card.GetExtraCards())
    return extra->CardsContains(&card) ? T("speech.stock_place") : T("speech.waste");
  return {};
}

std::string ReadAloud::DescribeBoardFocus(const table::DealObjectNav& handle) {
  using Kind = table::DealObjectNav::OwnerKind;
  switch (handle.Kind()) {
    case Kind::Card: {
      const CardDisplay* card = handle.Card();
      if (!card) return {};
      // Every card in the stock is described as the stock itself, so the focus never gives away
      // which card lies there.
      if (card->GetExtraCards() && card->GetExtraCards()->CardsContains(card))
        return StockName(*card->GetExtraCards());
      if (card->Hidden()) {
        // A hidden card is announced by its place alone; naming it would tell the player what the
        // screen conceals.
        std::string s = Join(T("speech.face_down"), PlaceOf(*card));
        if (const table::Pot* pot = card->GetPot()) s = Join(s, HiddenPart(HiddenBelow(*pot, card)));
        return s;
      }
      std::string s = Join(CardName(card->Data()), PlaceOf(*card));
      if (const table::Pot* pot = card->GetPot()) s = Join(s, HiddenPart(HiddenBelow(*pot, card)));
      return s;
    }
    case Kind::Pot: {
      const table::Pot* pot = handle.GetPot();
      if (!pot) return {};
      if (pot->Count() == 0) return F("speech.empty_tableau", {N(pot->Index() + 1)});
      return Join(TableauName(pot->Index()), CardName(pot->Last()->Data()));
    }
    case Kind::AcePot: {
      const table::AcePot* ace = handle.GetAcePot();
      if (!ace) return {};
      if (!ace->Last()) return T("speech.empty_foundation");
      return Join(FoundationName(ace->Index()), CardName(ace->Last()->Data()));
    }
    case Kind::Extra:
      return handle.GetExtraCards() ? StockName(*handle.GetExtraCards()) : std::string();
    case Kind::None: break;
  }
  return {};
}

std::string ReadAloud::DescribeControl(const GameObject& control) {
  if (auto* sw = control.GetComponent<ui::SettingSwitch>()) {
    const std::string label = sw->_labelKey.empty() ? std::string() : T(sw->_labelKey);
    return F("speech.switch", {label, T(sw->IsOn() ? sw->_enabledText : sw->_disabledText)});
  }
  const std::string& name = control.Name();
  // The stepping buttons also speak the current language, by its own name where the table has one
  // and otherwise by the service's identifier. That makes the description change after a step,
  // which Update picks up.
  if (name == "PreviousLanguageButton" || name == "NextLanguageButton") {
    const std::string key = name == "NextLanguageButton" ? "speech.language_next" : "speech.language_previous";
    return F(key, {T("options.language"), Localization::Instance().Service().TryTranslate("LanguageName").value_or(
                                              Localization::Instance().Service().CurrentLanguage())});
  }
  // Buttons that show only a sign.
  static constexpr std::pair<std::string_view, std::string_view> kSigns[] = {
      {"PauseButton", "speech.pause_button"},
      {"RightArrowButton", "speech.page_next"},
      {"LeftArrowButton", "speech.page_previous"}};
  for (const auto& [button, key] : kSigns)
    if (name == button) return T(key);
  // A bare switch track named after its caption key (the privacy switches).
  static constexpr std::string_view kSwitch = "Switch";
  // A control named "AdsSwitch" yields the key "Ads". The size test rejects a plain "Switch",
  // whose key would be empty, and a key with no translation falls through to the visible text.
  if (name.size() > kSwitch.size() && name.ends_with(kSwitch)) {
    const std::string key = name.substr(0, name.size() - kSwitch.size());
    if (Localization::Instance().Service().TryTranslate(key))
      return F("speech.switch", {T(key), ShownText(control)});
  }
  return ShownText(control);
}

// A directly assigned speech engine takes precedence over the one registered in the world. The
// result may be null, so callers test it.
engine::ISpeech* ReadAloud::Speech() const {
  if (_speech) return _speech;
  return world().Resolve<engine::ISpeech>();
}

// Looked up afresh on each call, so switching the setting takes effect at once without a
// notification.
bool ReadAloud::Speaking() const {
  settings::GameSettings* s = _gameSettings ? _gameSettings : world().Resolve<settings::GameSettings>();
  return s && s->ReadAloud() && Speech();
}

void ReadAloud::Say(const std::string& text, SpeechPriority priority) {
  if (text.empty() || !Speaking()) return;
  Speech()->Speak(text, priority);
}

void ReadAloud::OnEnable() {
  if (auto* es = engine::EventSystem::ForWorld(world()))
    subscriptions_.push_back(es->OnSelectionChanged.Subscribe([this](GameObject* o) { OnSelection(o); }));
  auto& events = table::TableEvents::Of(world());
  subscriptions_.push_back(events.OnCardShaken.Subscribe([this] { OnShaken(); }));
  subscriptions_.push_back(events.OnHintUsed.Subscribe([this] { OnHint(); }));
  subscriptions_.push_back(events.OnSpecialCardFound.Subscribe([this] { OnSpecialFound(); }));
  auto& service = Localization::Instance().Service();
  // The table's own code is what the speech engine receives, with English as the fallback when the
  // current language has no table.
  auto code = [&service] {
    const auto* t = service.Table(service.CurrentLanguage());
    return t ? t->code : std::string("en");
  };
  // Set once here, since the subscription below reports only later changes.
  if (engine::ISpeech* s = Speech()) s->SetLanguage(code());
  language_ = service.Subscribe([this, code](const std::string&) {
    if (engine::ISpeech* s = Speech()) s->SetLanguage(code());
  });
}

void ReadAloud::OnDisable() {
  subscriptions_.clear();
  dealSubscriptions_.clear();
  language_.Reset();
  // Forgetting the deal makes FollowDeal treat it as new after the next enable, which renews the
  // win subscription and the snapshot.
  deal_ = nullptr;
  seen_.clear();
}

void ReadAloud::OnSelection(GameObject* selected) {
  // Cleared before the early returns, so Update does not compare a board card or an empty
  // selection with an old control's text.
  focused_ = nullptr;
  if (!selected) {
    // A popup that comes up again after this is a new arrival: its title is said again.
    lastCanvas_ = nullptr;
    return;
  }
  if (auto* nav = selected->GetComponent<table::DealObjectNav>()) {
    // Leaving for the board counts as leaving the canvas, so returning to it brings its title
    // again.
    lastCanvas_ = nullptr;
    Say(DescribeBoardFocus(*nav), SpeechPriority::Focus);
    return;
  }
  std::string text = DescribeControl(*selected);
  focused_ = selected;
  // Kept without the screen's introduction, because Update compares it with the bare description
  // of the control.
  focusedText_ = text;
  GameObject* canvas = CanvasOf(selected);
  // Moving between controls of one canvas skips this block, so the title is heard only on arrival.
  if (canvas && canvas != lastCanvas_) {
    // A screen or popup that just took the focus: its title (or all it shows) first.
    std::string intro;
    auto* c = canvas->GetComponent<ui::UICanvas>();
    if (c && ReadsWhole(c->CanvasName())) {
      std::vector<std::string> texts;
      CollectTexts(*canvas, texts);
      for (const auto& t : texts) intro = Join(intro, t);
    } else if (const GameObject* title = FindNamed(*canvas, "Title")) {
      intro = ShownText(*title);
    }
    text = Join(intro, text);
  }
  lastCanvas_ = canvas;
  Say(text, SpeechPriority::Focus);
}

void ReadAloud::Update() {
  FollowDeal();
  // A control that changes under the focus (a switch pressed, a language stepped) is
  // read again.
  if (auto* es = engine::EventSystem::ForWorld(world())) {
    GameObject* selected = es->CurrentSelectedGameObject();
    if (selected && selected == focused_ && !selected->GetComponent<table::DealObjectNav>()) {
      std::string now = DescribeControl(*selected);
      // Comparing the spoken text catches any change that would be heard, whatever caused it,
      // without the controls having to report it.
      if (now != focusedText_) {
        focusedText_ = now;
        Say(now, SpeechPriority::Focus);
      }
    }
  }
  if (engine::InputSystem::GetUIButtonDown(kStatusAction)) {
    if (const std::string s = Status(); !s.empty()) {
      // Cuts off whatever is being said, so the requested status is heard right away. Outside a
      // deal Status is empty and the press does nothing.
      if (engine::ISpeech* sp = Speech(); sp && Speaking()) sp->Cancel();
      Say(s, SpeechPriority::Event);
    }
  }
}

// Keeps the subscriptions and snapshot tied to the deal now live, and runs the frame comparison
// only when there is something valid to compare with.
void ReadAloud::FollowDeal() {
  table::Deal* deal = table::Deal::LiveIn(world());
  // Everything remembered belongs to the old deal's cards, so it is dropped together, before any
  // of those pointers can be compared with the new board.
  if (deal != deal_) {
    deal_ = deal;
    dealSubscriptions_.clear();
    seen_.clear();
    announcedSpecial_.clear();
    carried_ = nullptr;
    if (deal) dealSubscriptions_.push_back(deal->OnWin.Subscribe([this] { OnWin(); }));
  }
  if (!deal_) return;
  // Silent, no move is told: the board is not looked over every frame, only afresh once
  // reading aloud is switched on.
  const bool speaking = Speaking();
  if (!speaking) {
    seen_.clear();
  } else if (deal_->IsDealing() || seen_.empty()) {
    // While cards are being dealt the snapshot is merely renewed, so the deal itself is not told
    // as a series of moves. An empty snapshot means a first look, with nothing to compare yet.
    Snapshot(*deal_);
    return;
  }
  if (auto* nav = deal_->gameObject().GetComponent<table::DealNavigation>()) {
    const CardDisplay* carried = nav->CurrentSelect ? nav->CurrentSelect->Card() : nullptr;
    // Spoken only when the carried card changes, not on each frame it is held. carried_ is updated
    // even in silence, so switching speech on mid-carry does not announce an old pick-up.
    if (carried && carried != carried_) Say(F("speech.picked_up", {CardName(carried->Data())}), SpeechPriority::Event);
    carried_ = carried;
  }
  if (speaking) ReportBoardChanges(*deal_);
}

// Stores place and face by card pointer; the next frame's differences are measured against this.
void ReadAloud::Snapshot(table::Deal& deal) {
  seen_.clear();
  for (const CardDisplay* c : deal.Cards())
    if (c) seen_[c] = {PlaceOf(*c), c->Hidden()};
}

// What moved and what turned since the last frame, told in board order: the cards that
// landed on a pile (the lowest of a run names it), a stock turn, a flip.
void ReadAloud::ReportBoardChanges(table::Deal& deal) {
  std::vector<const CardDisplay*> moved, flipped;
  int toStock = 0;
  for (const CardDisplay* c : deal.Cards()) {
    if (!c) continue;
    auto it = seen_.find(c);
    if (it == seen_.end()) continue;
    const std::string place = PlaceOf(*c);
    // Both places must be known: a card coming from or going to no pile is not counted as a move.
    if (place != it->second.place && !place.empty() && !it->second.place.empty()) {
      if (c->GetExtraCards() && c->GetExtraCards()->CardsContains(c))
        ++toStock;
      else
        moved.push_back(c);
    }
    // Only tableau cards count as turned over; a card drawn from the stock also changes face but
    // is told as a move to the waste.
    if (it->second.hidden && !c->Hidden() && c->GetPot()) flipped.push_back(c);
  }
  // Renewed before the early returns below, so a change that is passed over in silence does not
  // come up again next frame.
  Snapshot(deal);
  if (moved.empty() && flipped.empty() && toStock == 0) return;
  // Cards landing on several piles at once are a board laid out afresh, not a move.
  std::map<std::string, std::vector<const CardDisplay*>> byPlace;
  for (const CardDisplay* c : moved) byPlace[PlaceOf(*c)].push_back(c);
  // Cards going to the stock while others land elsewhere count as a new layout too. The return
  // also silences any flips seen in the same frame.
  if (byPlace.size() > 1 || (toStock > 0 && !moved.empty())) return;
  std::vector<std::string> said;
  // A single card returning to the stock gets no sentence of its own.
  if (toStock > 1) said.push_back(T("speech.recycled"));
  // The run's lowest card leads.
  for (auto& [place, cards] : byPlace) {
    const CardDisplay* lead = cards.front();
    if (const table::Pot* pot = lead->GetPot()) {
      // The moved cards are listed in the deal's order, which need not be the pile's. Walking the
      // pile from the bottom finds the lowest moved card, the one the run is named by.
      for (const CardDisplay* c : pot->Cards())
        if (std::find(cards.begin(), cards.end(), c) != cards.end()) {
          lead = c;
          break;
        }
    }
    const bool waste = lead->GetExtraCards() != nullptr;
    if (waste)
      said.push_back(F("speech.to_waste", {CardName(lead->Data())}));
    else if (cards.size() > 1)
      said.push_back(F("speech.moved_run", {CardName(lead->Data()), N(static_cast<int>(cards.size()) - 1), place}));
    else
      said.push_back(F("speech.moved", {CardName(lead->Data()), place}));
  }
  for (const CardDisplay* c : flipped) said.push_back(F("speech.turned_over", {CardName(c->Data()), PlaceOf(*c)}));
  std::string text;
  for (const auto& s : said) text = Join(text, s);
  // All parts go out as one utterance, so a move and the flip it caused are heard together.
  Say(text, SpeechPriority::Event);
}

void ReadAloud::OnShaken() {
  if (!deal_) return;
  auto* nav = deal_->gameObject().GetComponent<table::DealNavigation>();
  // The card being carried is the one refused; with none carried, the highlighted card stands in.
  const CardDisplay* card = nav ? (nav->CurrentSelect ? nav->CurrentSelect->Card() : nav->HighlightedCard()) : nullptr;
  std::string why;
  if (card && card->Hidden()) {
    why = T("speech.refused_face_down");
  } else if (card) {
    table::AcePot* ace = nullptr;
    table::Pot* pot = nullptr;
    // The two output piles are required by the calls but not used. What matters is whether any
    // legal target exists, which separates "not there" from "nowhere".
    const bool anywhere = deal_->CanCardGoToAcePots(*card, ace) || deal_->CanCardGoToOtherPot(*card, pot);
    why = anywhere ? T("speech.refused_not_there") : T("speech.refused_nowhere");
  }
  Say(card ? F("speech.refused", {CardName(card->Data()), why}) : T("speech.refused_plain"), SpeechPriority::Event);
}

void ReadAloud::OnHint() {
  if (!deal_) return;
  rules::model::Hint hint;
  std::string text;
  // The hint is worked out from the board here, since the event carries no details of its own.
  if (!deal_->Board().HasAnyMove(&hint)) {
    text = T("speech.hint_none");
  } else if (const CardDisplay* card = deal_->Card(hint.Card)) {
    std::string target;
    // A negative index means no such target. TargetPot 0 is therefore a real one, read as tableau
    // 1.
    if (hint.TargetPot >= 0) target = TableauName(hint.TargetPot);
    else if (hint.TargetAcePot >= 0) target = FoundationName(hint.TargetAcePot);
    text = target.empty() ? F("speech.hint_card", {CardName(card->Data())})
                          : F("speech.hint_move", {CardName(card->Data()), target});
  } else if (hint.ShowShuffle) {
    text = T("speech.hint_recycle");
  } else {
    text = T("speech.hint_stock");
  }
  Say(text, SpeechPriority::Event);
}

void ReadAloud::OnSpecialFound() {
  if (!deal_) return;
  // The event does not say which card was found, so the whole deal is scanned.
  for (const CardDisplay* c : deal_->Cards()) {
    if (!c || !c->Data().IsSpecial() || !c->Data().SpecialCardData() || !c->Data().SpecialCardData()->Found) continue;
    // Found cards stay marked as found, so without this list each later event would repeat the
    // earlier rewards. It is emptied when the deal changes.
    if (std::find(announcedSpecial_.begin(), announcedSpecial_.end(), c) != announcedSpecial_.end()) continue;
    announcedSpecial_.push_back(c);
    const auto& data = *c->Data().SpecialCardData();
    Say(F("speech.reward." + std::string(rules::ToString(data.Type)), {N(data.Value)}), SpeechPriority::Event);
  }
}

void ReadAloud::OnWin() { Say(Join(T("win.title"), Status()), SpeechPriority::Event); }

std::string ReadAloud::Status() const {
  if (!deal_) return {};
  std::string score, moves, time;
  // Score, moves and time are taken from the HUD's own labels, so what is heard matches what is
  // shown. Without a HUD they stay empty and only the stock count is filled in.
  if (auto* hud = world().FindObjectOfType<SingleplayerGameplayViewController>(true)) {
    if (hud->scoreText) score = hud->scoreText->text;
    if (hud->movesText) moves = hud->movesText->text;
    if (hud->timeText) time = hud->timeText->text;
  }
  const int stock = deal_->GetExtraCards() ? static_cast<int>(deal_->GetExtraCards()->Cards().size()) : 0;
  return F("speech.status", {score, moves, time, N(stock)});
}

}  // namespace flow
