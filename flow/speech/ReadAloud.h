#pragma once
// Reading the game aloud for a player who cannot see the screen: the control or board
// place that takes the focus, what happens on the table, and the figures on request.
// It listens to the event system's selection, the table's events and the language; no
// screen knows of it. Every sentence comes from the translation tables ("speech.*").
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/l10n/LocalizationService.h"
#include "engine/platform/Speech.h"
#include "engine/scene/GameObject.h"
#include "rules/CardData.h"

namespace settings {
class GameSettings;
}
namespace table {
class CardDisplay;
class Deal;
class DealObjectNav;
}  // namespace table

namespace flow {

class ReadAloud : public engine::Component {
 public:
  static constexpr const char* kStatusAction = "ReadStatus";

  engine::ISpeech* _speech = nullptr;                // the world's ISpeech when not set
  settings::GameSettings* _gameSettings = nullptr;  // resolved from the world when not set

  // The sentences, in the current language.
  static std::string CardName(const rules::CardData& card);
  static std::string PlaceOf(const table::CardDisplay& card);
  static std::string DescribeBoardFocus(const table::DealObjectNav& handle);
  // A button or switch with its state; empty when it carries nothing to say.
  static std::string DescribeControl(const engine::GameObject& control);
  // Score, moves, time and stock of the deal in play; empty without one.
  std::string Status() const;

  bool Speaking() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Seen {
    std::string place;
    bool hidden = false;
  };
  engine::ISpeech* Speech() const;
  void Say(const std::string& text, engine::SpeechPriority priority);
  void OnSelection(engine::GameObject* selected);
  void FollowDeal();
  void ReportBoardChanges(table::Deal& deal);
  void Snapshot(table::Deal& deal);
  void OnShaken();
  void OnHint();
  void OnSpecialFound();
  void OnWin();

  std::vector<engine::Subscription> subscriptions_;
  std::vector<engine::Subscription> dealSubscriptions_;
  engine::LocalizationService::Subscription language_;
  table::Deal* deal_ = nullptr;
  engine::GameObject* lastCanvas_ = nullptr;
  engine::GameObject* focused_ = nullptr;  // compared only, never followed
  std::string focusedText_;
  const table::CardDisplay* carried_ = nullptr;
  std::map<const table::CardDisplay*, Seen> seen_;
  std::vector<const table::CardDisplay*> announcedSpecial_;
};

}  // namespace flow
