#pragma once
// Dotted version numbers with an optional pre-release suffix, ordered as
// versions ("1.2.10" above "1.2.9", "2.0.0-rc.1" below "2.0.0").

#include <string>
#include <string_view>

#include "vx/runtime/Value.h"

class VXVersionString {
 public:
  VXVersionString() = default;
  explicit VXVersionString(std::string text) : text_(std::move(text)) {}
  explicit VXVersionString(const char* text) : text_(text ? text : "") {}
  // Copies the text when the value is a string; anything else gives an
  // empty version string.
  explicit VXVersionString(const vx::Value& value) : text_(value.isString() ? value.asString() : std::string()) {}

  static VXVersionString versionWithString(std::string text) { return VXVersionString(std::move(text)); }
  // A version string over UTF-16 units (converted to the UTF-8 we keep).
  static VXVersionString initWithCharacters(const char16_t* units, std::size_t length);

  const std::string& string() const noexcept { return text_; }
  std::size_t length() const noexcept { return text_.size(); }

  // -1 ascending (this is lower), 0 same, +1 descending (this is higher).
  int compareToVersion(std::string_view other) const { return compareVersions(text_, other); }
  int compare(std::string_view other) const { return compareVersions(text_, other); }
  int compare(const VXVersionString& other) const { return compareVersions(text_, other.text_); }

  // Plain text equality: "1.0" and "1.0.0" compare as the same version but
  // are not equal.
  bool isEqual(std::string_view other) const noexcept { return text_ == other; }
  friend bool operator==(const VXVersionString& a, const VXVersionString& b) noexcept { return a.text_ == b.text_; }
  // Version order, so std::sort orders a list of version strings as versions.
  friend bool operator<(const VXVersionString& a, const VXVersionString& b) { return a.compare(b) < 0; }

  static int compareVersions(std::string_view a, std::string_view b);

 private:
  std::string text_;
};
