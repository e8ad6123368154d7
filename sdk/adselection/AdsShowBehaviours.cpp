/*
 * Implements the strategies that decide which network of an ad type gets the next turn: a random
 * pick, a fixed rotation, staying with one network until it fails, and a set number of turns per
 * network. Initialize must come first, as it stores the list that Next returns pointers into. The
 * last two strategies keep a stack of indexes into that list, whose back is the current network,
 * and refill it when it runs empty. The factory at the end picks the strategy from metadata.
 */
#include "sdk/adselection/AdsShowBehaviours.h"

#include <algorithm>

#include "sdk/core/VelmorSettings.h"

namespace velmor {

std::vector<AdsNetworkInfo> SortedByWeight(std::vector<AdsNetworkInfo> networks) {
  // The stable sort keeps configuration order among equal weights, so the result is repeatable:
  // A=1, B=5, C=5 becomes B, C, A.
  std::stable_sort(networks.begin(), networks.end(),
                   [](const AdsNetworkInfo& a, const AdsNetworkInfo& b) { return a.Weight > b.Weight; });
  return networks;
}

namespace {
void FillStack(std::vector<std::size_t>& stack, std::size_t count) {
  stack.clear();
  for (std::size_t i = 0; i < count; ++i) stack.push_back(i);
}
}  // namespace

void AdsShowBehaviourRandom::Initialize(std::vector<AdsNetworkInfo> networks) {
  _networks = std::move(networks);
  // The picker's indexes are used on _networks, so it is rebuilt whenever the list is replaced.
  _randomPicker.emplace(_networks, _random);
}

const AdsNetworkInfo* AdsShowBehaviourRandom::Next() {
  if (!_randomPicker) return nullptr;
  auto i = _randomPicker->NextIndex();
  // No index from the picker means no network to offer, passed on as null.
  return i ? &_networks[*i] : nullptr;
}

void AdsShowBehaviourWeightIsPriority::Initialize(std::vector<AdsNetworkInfo> networks) {
  _networks = SortedByWeight(std::move(networks));
  _currentIndex = 0;
}

const AdsNetworkInfo* AdsShowBehaviourWeightIsPriority::Next() {
  if (_networks.empty()) return nullptr;
  int count = static_cast<int>(_networks.size());
  const AdsNetworkInfo* taken = &_networks[static_cast<std::size_t>(std::clamp(_currentIndex, 0, count - 1))];
  // Wraps after the last network: with three networks, successive calls take indexes 0, 1, 2 and
  // then 0 again.
  if (++_currentIndex >= count) _currentIndex = 0;
  return taken;
}

void AdsShowBehaviourWeightIsPriorityAndForce::GenerateStackIfNeed() {
  if (_networksStacks.empty()) FillStack(_networksStacks, _networks.size());
}

void AdsShowBehaviourWeightIsPriorityAndForce::Initialize(std::vector<AdsNetworkInfo> networks) {
  _networks = SortedByWeight(std::move(networks));
  _networksStacks.clear();
  GenerateStackIfNeed();
}

const AdsNetworkInfo* AdsShowBehaviourWeightIsPriorityAndForce::Next() {
  GenerateStackIfNeed();
  if (_networksStacks.empty()) return nullptr;
  // Only looks at the back without removing it, so the same network is returned until a report
  // changes the stack.
  return &_networks[_networksStacks.back()];
}

void AdsShowBehaviourWeightIsPriorityAndForce::ReportNetworkFail(const AdsNetworkInfo&) {
  // Drops the current network whichever one the report names, since the argument is unused. With
  // three networks, two failures leave one index, and a third empties the stack and refills it
  // with all three.
  if (!_networksStacks.empty()) _networksStacks.pop_back();
  GenerateStackIfNeed();
}

void AdsShowBehaviourWeightIsPriorityAndForce::ReportNetworkSuccess(const AdsNetworkInfo&) {
  // A success brings back the networks dropped by earlier failures, so the next turn starts from a
  // full stack.
  FillStack(_networksStacks, _networks.size());
}

void AdsShowBehaviourWeightIsPriorityAndSpecified::StackUpdated() {
  if (_networksStacks.empty()) return;
  const std::string& name = _networks[_networksStacks.back()].NetworkName;
  // Metadata under the network's own name gives its number of turns; without an entry it gets one.
  // The value is read each time a network becomes current, so a changed setting applies from its
  // next round.
  _currentNetworkLeft = _metadata.HasMetadataKey(name) ? _metadata.GetMetadataValue(name, 0) : 1;
}

void AdsShowBehaviourWeightIsPriorityAndSpecified::GenerateStackIfNeed() {
  if (!_networksStacks.empty()) return;
  FillStack(_networksStacks, _networks.size());
  StackUpdated();
}

void AdsShowBehaviourWeightIsPriorityAndSpecified::Initialize(std::vector<AdsNetworkInfo> networks) {
  _networks = SortedByWeight(std::move(networks));
  _networksStacks.clear();
  _currentNetworkLeft = 0;
  GenerateStackIfNeed();
}

const AdsNetworkInfo* AdsShowBehaviourWeightIsPriorityAndSpecified::Next() {
  GenerateStackIfNeed();
  if (_networksStacks.empty()) return nullptr;
  // Reaching any servable network takes fewer than two passes over the stack; when
  // every count is 0 or less there is none, so stop instead of cycling for ever.
  std::size_t budget = 2 * _networks.size();
  // A count of 2 serves the network on two calls in a row; the third call finds 0 left and moves
  // on. Networks with a count of 0 or less are passed over.
  while (_currentNetworkLeft <= 0) {
    if (budget-- == 0) return nullptr;
    _networksStacks.pop_back();
    // After the last index is popped this does nothing, and GenerateStackIfNeed then refills the
    // stack and sets the count. The stack is therefore never empty at the next pop.
    StackUpdated();
    GenerateStackIfNeed();
  }
  --_currentNetworkLeft;
  return &_networks[_networksStacks.back()];
}

void AdsShowBehaviourWeightIsPriorityAndSpecified::ReportNetworkFail(const AdsNetworkInfo&) {
  // A failure also forfeits the turns the current network had left: with a count of 3, failing
  // after the first turn skips the other two.
  if (!_networksStacks.empty()) _networksStacks.pop_back();
  StackUpdated();
  GenerateStackIfNeed();
}

std::unique_ptr<IAdsShowBehaviour> AdsShowBehaviourFactory::Create(const IMetadata& metadata, engine::IRandom& random) {
  // Without the metadata key, or with a number other than 1, 2 or 3, the random behaviour is used.
  int showType = 0;
  if (metadata.HasMetadataKey(VelmorSettings::AdsBehaviourKey))
    showType = metadata.GetMetadataValue(VelmorSettings::AdsBehaviourKey, 0);
  switch (showType) {
    case 1: return std::make_unique<AdsShowBehaviourWeightIsPriority>();
    case 2: return std::make_unique<AdsShowBehaviourWeightIsPriorityAndSpecified>(metadata);
    case 3: return std::make_unique<AdsShowBehaviourWeightIsPriorityAndForce>();
    default: return std::make_unique<AdsShowBehaviourRandom>(random);
  }
}

}  // namespace velmor
