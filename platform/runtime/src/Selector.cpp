#include <algorithm>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vx/runtime/Protocol.h"
#include "vx/runtime/Selector.h"

namespace vx {

namespace {

// Names interned for the life of the process. The entries never move (a
// deque keeps addresses on growth) and are never freed, so a selector or
// protocol taken once stays valid everywhere, also during shutdown.
class InternTable {
 public:
  const std::string_view* intern(std::string_view name) {
    if (name.empty()) return nullptr;
    {
      std::shared_lock lock(mutex_);
      if (auto it = index_.find(name); it != index_.end()) return it->second;
    }
    std::unique_lock lock(mutex_);
    if (auto it = index_.find(name); it != index_.end()) return it->second;
    const std::string& text = texts_.emplace_back(name);
    const std::string_view& view = views_.emplace_back(text);
    index_.emplace(view, &view);
    return &view;
  }

 private:
  std::shared_mutex mutex_;
  std::deque<std::string> texts_;
  std::deque<std::string_view> views_;
  std::unordered_map<std::string_view, const std::string_view*> index_;
};

InternTable& selectorTable() {
  static auto* table = new InternTable;  // never destroyed: see InternTable
  return *table;
}

}  // namespace

Selector::Selector(std::string_view name) : name_(selectorTable().intern(name)) {}

std::string_view Selector::name() const noexcept { return name_ ? *name_ : std::string_view(); }

std::size_t Selector::argumentCount() const noexcept {
  return static_cast<std::size_t>(std::count(name().begin(), name().end(), ':'));
}

// Protocol names and the protocols each adopts.
class ProtocolTable {
 public:
  static ProtocolTable& shared() {
    static auto* table = new ProtocolTable;  // never destroyed, like the names
    return *table;
  }

  ProtocolId named(std::string_view name) {
    ProtocolId id;
    id.name_ = names_.intern(name);
    return id;
  }

  void addParents(ProtocolId protocol, std::initializer_list<ProtocolId> parents) {
    if (!protocol) return;
    std::unique_lock lock(mutex_);
    auto& list = parents_[protocol];
    for (ProtocolId p : parents) {
      if (p && p != protocol && std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
    }
  }

  std::vector<ProtocolId> parentsOf(ProtocolId protocol) {
    std::shared_lock lock(mutex_);
    auto it = parents_.find(protocol);
    return it == parents_.end() ? std::vector<ProtocolId>{} : it->second;
  }

  bool adopts(ProtocolId protocol, ProtocolId other) {
    if (!protocol || !other) return false;
    if (protocol == other) return true;
    std::shared_lock lock(mutex_);
    // Breadth-first over the parents; declarations may form cycles.
    std::vector<ProtocolId> queue{protocol};
    std::unordered_set<ProtocolId> seen{protocol};
    for (std::size_t i = 0; i < queue.size(); ++i) {
      auto it = parents_.find(queue[i]);
      if (it == parents_.end()) continue;
      for (ProtocolId p : it->second) {
        if (p == other) return true;
        if (seen.insert(p).second) queue.push_back(p);
      }
    }
    return false;
  }

 private:
  InternTable names_;
  std::shared_mutex mutex_;
  std::unordered_map<ProtocolId, std::vector<ProtocolId>> parents_;
};

ProtocolId ProtocolId::named(std::string_view name) { return ProtocolTable::shared().named(name); }

std::string_view ProtocolId::name() const noexcept { return name_ ? *name_ : std::string_view(); }

bool ProtocolId::adopts(ProtocolId other) const { return ProtocolTable::shared().adopts(*this, other); }

std::vector<ProtocolId> ProtocolId::parents() const { return ProtocolTable::shared().parentsOf(*this); }

void declareProtocolParents(ProtocolId protocol, std::initializer_list<ProtocolId> parents) {
  ProtocolTable::shared().addParents(protocol, parents);
}

}  // namespace vx
