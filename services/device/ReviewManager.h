#pragma once
#include <cstdint>
#include <optional>

#include "engine/scene/World.h"
#include "services/device/vendor/DeviceSdks.h"

namespace settings {
class GameSettings;
}

namespace services {

// Asks the store for its in-app review form. The store decides whether the form shows;
// the game learns nothing of the outcome and retries nothing.
class ReviewManager : public engine::MonoSingleton<ReviewManager> {
 public:
  static constexpr const char* kTypeName = "ReviewManager";

  // The store review client; the world's IReviewService when not set.
  void SetService(vendor::IReviewService* service) { service_ = service; }

  // Drops a request still running, then asks again.
  void RequestReview();
  bool Running() const { return running_; }

  // For the screens that ask after a win: the first time only ("ReviewsShowCount" ≤ 0),
  // counted before the request. True when it asked.
  static bool RequestReviewOnce(settings::GameSettings& gameSettings);

 private:
  vendor::IReviewService* Service();

  vendor::IReviewService* service_ = nullptr;
  std::optional<vendor::ReviewInfo> _reviewInfo;
  std::uint64_t request_ = 0;
  bool running_ = false;
};

}  // namespace services
