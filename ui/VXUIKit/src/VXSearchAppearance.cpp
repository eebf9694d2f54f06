#include "VXUIKit/VXSearchAppearance.h"

#include <algorithm>
#include <cctype>

std::shared_ptr<VXSearchBarAppearance> VXSearchBarAppearance::appearance() {
  static const auto shared = std::make_shared<VXSearchBarAppearance>();
  return shared;
}

std::shared_ptr<VXSearchAppearance> VXSearchAppearance::appearance() {
  static const auto shared = std::make_shared<VXSearchAppearance>();
  return shared;
}

void VXSearchListViewController::setItems(std::vector<std::string> items) {
  items_ = std::move(items);
  refilter();
}

void VXSearchListViewController::setSearchText(std::string text) {
  searchText_ = std::move(text);
  refilter();
}

namespace {
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool containsIgnoringCase(const std::string& haystack, const std::string& needle) {
  auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                        [](char a, char b) { return lower(a) == lower(b); });
  return it != haystack.end();
}
}  // namespace

void VXSearchListViewController::refilter() {
  results_.clear();
  for (const auto& item : items_) {
    if (searchText_.empty() || containsIgnoringCase(item, searchText_)) results_.push_back(item);
  }
}

vx::Status VXUIKitRegisterClasses() {
  return vx::ClassRegistry::shared().registerClass<VXSearchListViewController>();
}
