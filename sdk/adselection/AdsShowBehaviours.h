#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Random.h"
#include "sdk/adselection/RandomWeightedPicker.h"
#include "sdk/configuration/Configuration.h"
#include "sdk/core/Metadata.h"

namespace velmor {

// Chooses the next network of one ad type. Next() returns null when it has no choice.
class IAdsShowBehaviour {
 public:
  virtual ~IAdsShowBehaviour() = default;
  virtual void Initialize(std::vector<AdsNetworkInfo> networks) = 0;
  virtual void ReportNetworkSuccess(const AdsNetworkInfo& network) = 0;
  virtual void ReportNetworkFail(const AdsNetworkInfo& network) = 0;
  virtual const AdsNetworkInfo* Next() = 0;
};

// Weight order, highest first; equal weights keep configuration order.
std::vector<AdsNetworkInfo> SortedByWeight(std::vector<AdsNetworkInfo> networks);

class AdsShowBehaviourRandom final : public IAdsShowBehaviour {
 public:
  explicit AdsShowBehaviourRandom(engine::IRandom& random) : _random(random) {}
  void Initialize(std::vector<AdsNetworkInfo> networks) override;
  void ReportNetworkSuccess(const AdsNetworkInfo&) override {}
  void ReportNetworkFail(const AdsNetworkInfo&) override {}
  const AdsNetworkInfo* Next() override;

 private:
  engine::IRandom& _random;
  std::vector<AdsNetworkInfo> _networks;
  std::optional<RandomWeightedPicker<AdsNetworkInfo>> _randomPicker;
};

class AdsShowBehaviourWeightIsPriority final : public IAdsShowBehaviour {
 public:
  void Initialize(std::vector<AdsNetworkInfo> networks) override;
  void ReportNetworkSuccess(const AdsNetworkInfo&) override {}
  void ReportNetworkFail(const AdsNetworkInfo&) override {}
  const AdsNetworkInfo* Next() override;

 private:
  std::vector<AdsNetworkInfo> _networks;
  int _currentIndex = 0;
};

// The stack holds indices into the sorted list; its top (back) is the lowest weight.
class AdsShowBehaviourWeightIsPriorityAndForce final : public IAdsShowBehaviour {
 public:
  void Initialize(std::vector<AdsNetworkInfo> networks) override;
  void ReportNetworkSuccess(const AdsNetworkInfo&) override;
  void ReportNetworkFail(const AdsNetworkInfo&) override;
  const AdsNetworkInfo* Next() override;

 private:
  void GenerateStackIfNeed();
  std::vector<AdsNetworkInfo> _networks;
  std::vector<std::size_t> _networksStacks;
};

// Serves the top network N times in a row (N = metadata under its name, default 1).
class AdsShowBehaviourWeightIsPriorityAndSpecified final : public IAdsShowBehaviour {
 public:
  explicit AdsShowBehaviourWeightIsPriorityAndSpecified(const IMetadata& metadata) : _metadata(metadata) {}
  void Initialize(std::vector<AdsNetworkInfo> networks) override;
  void ReportNetworkSuccess(const AdsNetworkInfo&) override {}
  void ReportNetworkFail(const AdsNetworkInfo&) override;
  const AdsNetworkInfo* Next() override;

 private:
  void StackUpdated();
  void GenerateStackIfNeed();
  const IMetadata& _metadata;
  std::vector<AdsNetworkInfo> _networks;
  std::vector<std::size_t> _networksStacks;
  int _currentNetworkLeft = 0;
};

struct AdsShowBehaviourFactory {
  static std::unique_ptr<IAdsShowBehaviour> Create(const IMetadata& metadata, engine::IRandom& random);
};

}  // namespace velmor
