#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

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
  std::vector<std::pair<Id, std::shared_ptr<Entry>>> entries_;
  Id nextId_ = 1;
};

}  // namespace engine
