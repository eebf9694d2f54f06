#pragma once
// A list of delegates held weakly, each at most once. Not locked: the owner
// guards it together with the rest of its state.

#include <algorithm>
#include <memory>
#include <vector>

namespace vx {

template <class T>
class WeakDelegateList {
 public:
  // Adds `delegate` unless it is already in; entries whose delegate has gone
  // are dropped on the way, so the list never grows with dead objects.
  void add(const std::shared_ptr<T>& delegate) {
    if (!delegate) return;
    std::erase_if(entries_, [](const Entry& e) { return e.delegate.expired(); });
    for (const auto& e : entries_) {
      if (e.key == delegate.get()) return;
    }
    entries_.push_back({delegate.get(), delegate});
  }
  void remove(const T* delegate) {
    std::erase_if(entries_, [&](const Entry& e) { return e.key == delegate || e.delegate.expired(); });
  }
  void clear() { entries_.clear(); }
  // The delegates still alive, in the order they were added.
  std::vector<std::shared_ptr<T>> live() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& e : entries_) {
      if (auto d = e.delegate.lock()) out.push_back(std::move(d));
    }
    return out;
  }

 private:
  struct Entry {
    const T* key;  // identity of the delegate, compared without locking it
    std::weak_ptr<T> delegate;
  };
  std::vector<Entry> entries_;
};

}  // namespace vx
