/*
 * Runs a store review in two steps: it fetches the review info, then launches the form with it.
 * Each request takes a new number, and both callbacks compare it before they touch any state, so
 * late answers to an older request change nothing.
 */
#include "services/device/ReviewManager.h"

#include "engine/core/Log.h"
#include "settings/GameSettings.h"

namespace services {

vendor::IReviewService* ReviewManager::Service() {
  return service_ ? service_ : world().Resolve<vendor::IReviewService>();
}

void ReviewManager::RequestReview() {
  // A new request makes the answers of the one before it stale.
  const std::uint64_t mine = ++request_;
  _reviewInfo.reset();
  running_ = false;
  engine::Log::Info("RequestAndroid review");
  vendor::IReviewService* service = Service();
  if (!service) {
    engine::Log::Error("ReviewManager: no store review service");
    return;
  }
  running_ = true;
  engine::Ref<ReviewManager> self(this);
  service->RequestReviewInfo([self, mine, service](vendor::ReviewErrorCode error, std::optional<vendor::ReviewInfo> info) {
    ReviewManager* me = self.get();
    // If request 2 starts while 1 is waiting, the answer to 1 finds request_ at 2 and leaves.
    if (!me || me->request_ != mine) return;
    if (error != vendor::ReviewErrorCode::NoError || !info) {
      me->running_ = false;
      return;
    }
    me->_reviewInfo = std::move(info);
    // The info is passed by reference, so it stays in the member until the flow ends or a new
    // request drops it.
    service->LaunchReviewFlow(*me->_reviewInfo, [self, mine](vendor::ReviewErrorCode flowError) {
      ReviewManager* m = self.get();
      if (!m || m->request_ != mine) return;
      m->_reviewInfo.reset();
      m->running_ = false;
      if (flowError != vendor::ReviewErrorCode::NoError) engine::Log::Error(vendor::ReviewErrorCodeName(flowError));
    });
  });
}

bool ReviewManager::RequestReviewOnce(settings::GameSettings& gameSettings) {
  if (gameSettings.ReviewsShowed() > 0) return false;
  gameSettings.SetReviewsShowed(gameSettings.ReviewsShowed() + 1);
  Instance().RequestReview();
  return true;
}

}  // namespace services
