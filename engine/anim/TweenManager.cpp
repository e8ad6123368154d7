/*
 * Keeps live tweens in two lists, one being advanced and one for newcomers, so that callbacks can
 * create tweens while Update walks the first. New tweens enter pending_, move to active_ at the
 * next Update and get that update's full delta; ended and nested ones are dropped on the way in or
 * at the end. Searches and kills look through both lists, and another tick is requested while
 * either holds something.
 */
#include "engine/anim/TweenManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/WakeUp.h"

namespace engine {

// Tweens die silently with their manager: their owners are going away too, so no
// callback should reach them.
TweenManager::~TweenManager() = default;

void TweenManager::NoteStarted() { WakeUp::NextTick(); }

template <class T>
TweenHandle TweenManager::Count(T from, T to, float duration, std::function<void(T)> onValue) {
  auto core = Make<detail::ValueTween<T>>(duration);
  core->start = from;
  // With a start value given, Capture reads no getter. The target stays null: KillTweens cannot
  // reach the tween until SetTarget gives it one, and SetTarget's default property replaces
  // Counter with Custom.
  core->hasFrom = true;
  core->endSpec = to;
  core->setter = std::move(onValue);
  core->property = TweenProperty::Counter;
  return TweenHandle(core);
}

TweenHandle TweenManager::Counter(int from, int to, float duration, std::function<void(int)> onValue) {
  return Count<int>(from, to, duration, std::move(onValue));
}

TweenHandle TweenManager::Float(float from, float to, float duration, std::function<void(float)> onValue) {
  return Count<float>(from, to, duration, std::move(onValue));
}

SequenceHandle TweenManager::Sequence() {
  auto core = std::make_shared<detail::SequenceCore>();
  pending_.push_back(core);
  NoteStarted();
  return SequenceHandle(core);
}

void TweenManager::Update(Micros delta) {
  if (updating_) {
    Log::Warn("TweenManager::Update called from a tween callback; ignored");
    return;
  }
  if (delta < 0) {
    Log::Warn("TweenManager::Update with negative time " + std::to_string(delta) + " us; using 0");
    delta = 0;
  }
  updating_ = true;
  for (auto& p : pending_) {
    // A tween killed or put into a sequence before its first Update never enters active_.
    if (!p->Ended() && p->parent == nullptr) active_.push_back(std::move(p));
  }
  pending_.clear();
  // Tweens created from callbacks go to pending_, so active_ keeps its size here.
  const std::size_t n = active_.size();
  for (std::size_t i = 0; i < n; ++i) {
    detail::TweenCore* core = active_[i].get();
    // An earlier tween's callback may have ended this one or put it into a sequence during the
    // same pass.
    if (!core->Ended() && core->parent == nullptr) core->Advance(delta);
  }
  std::erase_if(active_, [](const auto& c) { return c->Ended() || c->parent != nullptr; });
  updating_ = false;
  // A live tween (delayed ones too) moves or is about to: the loop keeps ticking.
  if (!active_.empty() || !pending_.empty()) WakeUp::NextTick();
}

int TweenManager::EndMatching(const void* target, TweenProperty property, bool complete) {
  // Tweens without a target store null, so a null filter would match tweens that have nothing to
  // do with the caller.
  if (target == nullptr) {
    Log::Warn("KillTweens with no target; nothing killed");
    return 0;
  }
  int count = 0;
  // Sizes fixed up front: a tween created by a kill callback is not killed with the rest.
  for (auto* list : {&active_, &pending_}) {
    const std::size_t n = list->size();
    for (std::size_t i = 0; i < n; ++i) {
      // A copy of the pointer keeps the tween alive and reachable: Kill can run a callback that
      // adds a tween and makes the vector move its storage.
      auto core = (*list)[i];
      if (core->Ended() || core->parent != nullptr || !core->Matches(target, property)) continue;
      core->Kill(complete);
      ++count;
    }
  }
  return count;
}

int TweenManager::KillTweens(const void* target, bool complete) {
  return EndMatching(target, TweenProperty::Any, complete);
}

int TweenManager::KillTweens(const void* target, TweenProperty property, bool complete) {
  return EndMatching(target, property, complete);
}

void TweenManager::KillAll(bool complete) {
  for (auto* list : {&active_, &pending_}) {
    const std::size_t n = list->size();
    for (std::size_t i = 0; i < n; ++i) {
      auto core = (*list)[i];
      if (!core->Ended() && core->parent == nullptr) core->Kill(complete);
    }
  }
}

bool TweenManager::IsTweening(const void* target, TweenProperty property) const {
  // Pending tweens count too, so a tween is reported from the moment it is created, before its
  // first Update.
  for (const auto* list : {&active_, &pending_}) {
    for (const auto& core : *list) {
      if (!core->Ended() && core->parent == nullptr && core->Matches(target, property)) return true;
    }
  }
  return false;
}

std::size_t TweenManager::ActiveCount() const {
  std::size_t count = 0;
  for (const auto* list : {&active_, &pending_}) {
    for (const auto& core : *list) count += !core->Ended() && core->parent == nullptr;
  }
  return count;
}

}  // namespace engine
