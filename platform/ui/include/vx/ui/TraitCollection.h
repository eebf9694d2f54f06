#pragma once
// The environment a view is shown in: appearance (light or dark), display
// scale, size classes and preferred text size. Dynamic colours are resolved
// against it.

#include <functional>

namespace vx {

// Numeric values are the phone's, so stored or logged numbers keep meaning.
enum class UserInterfaceStyle : int { unspecified = 0, light = 1, dark = 2 };
enum class UserInterfaceSizeClass : int { unspecified = 0, compact = 1, regular = 2 };

enum class ContentSizeCategory : int {
  unspecified = 0,
  extraSmall,
  small,
  medium,
  large,  // the default
  extraLarge,
  extraExtraLarge,
  extraExtraExtraLarge,
  accessibilityMedium,
  accessibilityLarge,
  accessibilityExtraLarge,
  accessibilityExtraExtraLarge,
  accessibilityExtraExtraExtraLarge,
};

bool isAccessibilityCategory(ContentSizeCategory category);

struct TraitCollection {
  UserInterfaceStyle userInterfaceStyle = UserInterfaceStyle::unspecified;
  double displayScale = 0;  // 0: unspecified
  UserInterfaceSizeClass horizontalSizeClass = UserInterfaceSizeClass::unspecified;
  UserInterfaceSizeClass verticalSizeClass = UserInterfaceSizeClass::unspecified;
  ContentSizeCategory preferredContentSizeCategory = ContentSizeCategory::unspecified;

  // A phone in portrait: light, scale 2, compact width, regular height,
  // large text. The process starts with this as the current collection.
  static TraitCollection phoneDefault();

  // The collection used when something is resolved without an explicit
  // one: the innermost performAsCurrent() on this thread, otherwise the
  // process-wide one. Safe to call from any thread.
  static TraitCollection current();
  // Replaces the process-wide collection (the application does this when
  // the system appearance changes).
  static void setCurrent(const TraitCollection& traits);
  // Runs `body` with `traits` as current on this thread only (nests), the
  // way a view resolves its colours against its own traits.
  static void performAsCurrent(const TraitCollection& traits, const std::function<void()>& body);

  // True when dynamic colours may resolve differently under the two.
  bool hasDifferentColorAppearance(const TraitCollection& other) const {
    return userInterfaceStyle != other.userInterfaceStyle;
  }

  friend bool operator==(const TraitCollection&, const TraitCollection&) = default;
};

}  // namespace vx
