#pragma once
// Shared by the home kit's records: one record per JSON object, lists keep
// the array's order and skip elements that are not objects.

#include <memory>
#include <vector>

#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"

namespace homekit_model {

template <class R>
std::shared_ptr<R> recordWithJSON(const vx::Value& json) {
  if (!json.isDictionary()) return nullptr;
  auto record = std::make_shared<R>();
  R::recordTable().read(json, *record);
  return record;
}

template <class R>
std::vector<std::shared_ptr<R>> recordListWithJSON(const vx::Value& json) {
  std::vector<std::shared_ptr<R>> out;
  if (!json.isArray()) return out;
  for (const auto& element : json.asArray()) {
    if (auto record = recordWithJSON<R>(element)) out.push_back(std::move(record));
  }
  return out;
}

// Plain value records (request and answer records) read the same way.
template <class R>
std::vector<R> valueListWithJSON(const vx::Value& json) {
  std::vector<R> out;
  if (!json.isArray()) return out;
  for (const auto& element : json.asArray()) {
    if (!element.isDictionary()) continue;
    R record{};
    R::recordTable().read(element, record);
    out.push_back(std::move(record));
  }
  return out;
}

}  // namespace homekit_model
