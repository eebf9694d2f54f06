#include "VXFoundationKit_iOS/VXLocalizedCollation.h"

#include <algorithm>

#include "vx/sys/Collation.h"

namespace {
std::optional<std::string> textOf(const VXLocalizedCollation::TextOf& selector, const vx::Value& value) {
  if (selector) return selector(value);
  if (value.isString()) return value.asString();
  return std::nullopt;
}
}  // namespace

VXLocalizedCollation::VXLocalizedCollation(vx::Array data, TextOf collationSelector)
    : data_(std::move(data)), selector_(std::move(collationSelector)) {
  vx::IndexedCollation collation = vx::IndexedCollation::current();
  const auto& titles = collation.sectionTitles();
  std::vector<std::vector<std::pair<std::string, vx::Value>>> sections(titles.size());
  for (const vx::Value& value : data_) {
    auto text = textOf(selector_, value);
    if (!text) return;  // a value without text stops the grouping
    std::size_t section = collation.sectionForString(*text);
    if (section < sections.size()) sections[section].emplace_back(std::move(*text), value);
  }
  std::vector<std::string> shown;
  std::map<std::string, vx::Array> result;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    auto& items = sections[i];
    if (items.empty()) continue;
    std::stable_sort(items.begin(), items.end(),
                     [&](const auto& a, const auto& b) { return collation.compare(a.first, b.first) < 0; });
    vx::Array values;
    for (auto& item : items) values.push_back(std::move(item.second));
    shown.push_back(titles[i]);
    result[titles[i]] = std::move(values);
  }
  titles_ = std::move(shown);
  result_ = std::move(result);
}
