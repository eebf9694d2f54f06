#include "VXBlockKit/VXAssociatedValues.h"

#include <map>
#include <mutex>
#include <utility>

#include "vx/runtime/Message.h"

namespace {

vx::Value copyOf(const vx::Value& value) {
  static const vx::Selector kCopy("copy");
  if (value.isObject() && value.asObject() && value.asObject()->respondsTo(kCopy)) {
    vx::Value copy = vx::send(value.asObject(), kCopy);
    if (copy.isObject() && copy.asObject()) return copy;
  }
  return value;
}

// Values kept with classes. Classes live as long as the process, so their
// addresses are stable keys.
struct ClassAssociations {
  std::mutex mutex;
  std::map<std::pair<const vx::ClassInfo*, const void*>, vx::Value> values;

  static ClassAssociations& shared() {
    static auto* table = new ClassAssociations();  // never destroyed: used until exit
    return *table;
  }
};

}  // namespace

void bk_associateValue(vx::Object& object, vx::Value value, const void* key) {
  object.setAssociated(key, std::move(value));
}

void bk_associateCopyOfValue(vx::Object& object, const vx::Value& value, const void* key) {
  object.setAssociated(key, copyOf(value));
}

vx::Value bk_associatedValueForKey(const vx::Object& object, const void* key) { return object.associated(key); }

void bk_associateValue(const vx::ClassInfo& cls, vx::Value value, const void* key) {
  if (!key) return;
  auto& table = ClassAssociations::shared();
  vx::Value old;  // released outside the lock: its destruction may run code
  {
    std::lock_guard lock(table.mutex);
    auto slot = std::make_pair(&cls, key);
    auto it = table.values.find(slot);
    if (it != table.values.end()) {
      old = std::move(it->second);
      table.values.erase(it);
    }
    if (!value.isNull()) table.values.emplace(slot, std::move(value));
  }
}

void bk_associateCopyOfValue(const vx::ClassInfo& cls, const vx::Value& value, const void* key) {
  bk_associateValue(cls, copyOf(value), key);
}

vx::Value bk_associatedValueForKey(const vx::ClassInfo& cls, const void* key) {
  auto& table = ClassAssociations::shared();
  std::lock_guard lock(table.mutex);
  auto it = table.values.find(std::make_pair(&cls, key));
  return it == table.values.end() ? vx::Value() : it->second;
}
