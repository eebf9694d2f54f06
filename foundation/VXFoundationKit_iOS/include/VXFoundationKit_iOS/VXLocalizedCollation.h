#pragma once
// Groups values into the sections of the current locale's indexed collation
// (alphabetical index of a list), each section sorted in collation order.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Value.h"

class VXLocalizedCollation {
 public:
  // The text of a value; nullopt when the value does not answer (which stops
  // the grouping). Empty: the value itself must be a string.
  using TextOf = std::function<std::optional<std::string>(const vx::Value&)>;

  VXLocalizedCollation(vx::Array data, TextOf collationSelector = {});

  // Titles in the collation's order, only those with values; nullopt when
  // grouping stopped at a value without text.
  const std::optional<std::vector<std::string>>& collationTitles() const noexcept { return titles_; }
  const std::optional<std::map<std::string, vx::Array>>& collationResult() const noexcept { return result_; }

  // Replacing these does not regroup.
  const vx::Array& data() const noexcept { return data_; }
  void setData(vx::Array data) { data_ = std::move(data); }
  const TextOf& selector() const noexcept { return selector_; }
  void setSelector(TextOf selector) { selector_ = std::move(selector); }

 private:
  vx::Array data_;
  TextOf selector_;
  std::optional<std::vector<std::string>> titles_;
  std::optional<std::map<std::string, vx::Array>> result_;
};
