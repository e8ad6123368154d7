#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A listener's hold on an event: the listener is removed when the subscription ends
// (destroyed, Reset or moved over). Safe when the event has gone first.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  ~Subscription() { Reset(); }
  Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      cancel_ = std::exchange(o.cancel_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  void Reset() {
    if (auto c = std::exchange(cancel_, nullptr)) c();
  }
  bool Active() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

// Multicast callback list. Invoke runs over a snapshot taken at the call: a listener
// added during a call waits for the next one; one removed during a call is skipped
// if it has not run yet.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = std::uint64_t;

  Id Add(Handler handler) {
    Id id = nextId_++;
    entries_.push_back({id, std::make_shared<Entry>(Entry{std::move(handler), true})});
    return id;
  }
  Id operator+=(Handler handler) { return Add(std::move(handler)); }

  // Add, held by the returned subscription.
  [[nodiscard]] Subscription Subscribe(Handler handler) {
    Id id = Add(std::move(handler));
    if (!token_) token_ = std::make_shared<Token>(Token{this});
    return Subscription([weak = std::weak_ptr<Token>(token_), id] {
      if (auto t = weak.lock()) t->owner->Remove(id);
    });
  }

  Event() = default;
  ~Event() = default;
  // A copy shares the listeners: one removed from the original (or its subscription
  // ended) is silent in the copy too. Subscriptions stay with the original.
  Event(const Event& o) : entries_(o.entries_), nextId_(o.nextId_) {}
  Event& operator=(const Event& o) {
    if (this == &o) return *this;
    entries_ = o.entries_;
    nextId_ = o.nextId_;
    token_.reset();  // the listeners replaced: their subscriptions have nothing left to end
    return *this;
  }
  Event(Event&& o) noexcept : entries_(std::move(o.entries_)), nextId_(o.nextId_), token_(std::move(o.token_)) {
    if (token_) token_->owner = this;
  }
  Event& operator=(Event&& o) noexcept {
    if (this == &o) return *this;
    entries_ = std::move(o.entries_);
    nextId_ = o.nextId_;
    token_ = std::move(o.token_);
    if (token_) token_->owner = this;
    return *this;
  }

  void Remove(Id id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first == id) {
        it->second->alive = false;
        entries_.erase(it);
        return;
      }
    }
  }

  void Clear() {
    for (auto& e : entries_) e.second->alive = false;
    entries_.clear();
  }

  void Invoke(Args... args) const {
    auto snapshot = entries_;
    for (auto& e : snapshot) {
      if (e.second->alive && e.second->handler) e.second->handler(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

  std::size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }

 private:
  struct Entry {
    Handler handler;
    bool alive;
  };
  // Subscriptions find their event through this; it dies with the event (made on the
  // first Subscribe, so an event nobody subscribes to costs no allocation).
  struct Token {
    Event* owner;
  };
  std::vector<std::pair<Id, std::shared_ptr<Entry>>> entries_;
  Id nextId_ = 1;
  std::shared_ptr<Token> token_;
};

}  // namespace engine
