/*
 * Connects one world's table events to the sound and analytics services. The constructor makes
 * every subscription; after that the handlers run whenever the table raises an event.
 */
#include "flow/states/TableServices.h"

#include "services/analytics/AnalyticsManager.h"
#include "services/sound/SoundsManager.h"
#include "table/TableEvents.h"

namespace flow {

TableServices::TableServices(engine::World& world) {
  using services::SoundsManager;
  table::TableEvents& e = table::TableEvents::Of(world);
  // The returned subscription is kept because its lifetime bounds the listening. The handlers
  // capture nothing, so they hold no pointer to this object.
  subscriptions_.push_back(e.OnCardMoved.Subscribe([] { SoundsManager::Instance().PlayCardSound(); }));
  subscriptions_.push_back(e.OnCardShaken.Subscribe([] { SoundsManager::Instance().PlayCardShake(); }));
  subscriptions_.push_back(e.OnShuffled.Subscribe([] { SoundsManager::Instance().PlayCardShuffle(); }));
  subscriptions_.push_back(e.OnDealStarted.Subscribe([] { SoundsManager::Instance().PlayStartGame(); }));
  // A score popup rings the coin only where the game has its sounds.
  subscriptions_.push_back(e.OnScorePopup.Subscribe([] {
    if (auto* sounds = SoundsManager::Existing()) sounds->PlayCoin();
  }));
  subscriptions_.push_back(e.OnHintUsed.Subscribe([] { services::AnalyticsManager::LogHintUse(); }));
}

}  // namespace flow
