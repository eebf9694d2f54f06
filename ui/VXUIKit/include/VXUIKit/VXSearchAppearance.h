#pragma once
// Look of the shared search screens: the application sets the tint of the
// search bar and which controller class shows search results, once at
// launch; search screens read them when they are built.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"
#include "vx/ui/Color.h"
#include "vx/ui/ViewController.h"
#include "VXUIKit/VXSearchBar.h"
// Callers that name the result list through this header keep compiling.
#include "VXUIKit/VXSearchListViewController.h"

class VXSearchAppearance : public vx::Object {
  VX_DECLARE_CLASS(VXSearchAppearance, vx::Object)

 public:
  static std::shared_ptr<VXSearchAppearance> appearance();
  // Reads the theme's app background for the table background.
  VXSearchAppearance();

  // The search bar look of search screens, built on first read: field and
  // cancel insets for the bar at the top of a search screen, the theme's
  // text colours, a corner of 14.
  std::shared_ptr<VXSearchBarAppearance> searchBarAppearance();
  // Top 12 once the bar appearance is built.
  const vx::EdgeInsets& searchBarBoundsInsets() const { return searchBarBoundsInsets_; }
  void setSearchBarBoundsInsets(const vx::EdgeInsets& insets) { searchBarBoundsInsets_ = insets; }
  static void resetForTesting();

  // The class that makes the result table of search screens (a
  // VXSearchTableProviderProtocol); null until set, when search screens use
  // a plain table of their own.
  const vx::ClassInfo* searchTableClass() const { return searchTableClass_; }
  void setSearchTableClass(const vx::ClassInfo* cls) { searchTableClass_ = cls; }

  // Background of the search screens' tables; none: white.
  const std::optional<vx::Color>& searchTableBackgroundColor() const { return searchTableBackgroundColor_; }
  void setSearchTableBackgroundColor(std::optional<vx::Color> color) { searchTableBackgroundColor_ = std::move(color); }

  // Colours of the no-result panel of the result list (the application sets
  // them from its theme: B1 and B1's N2 text colour). None: white panel,
  // grey text.
  const std::optional<vx::Color>& emptyBackgroundColor() const { return emptyBackgroundColor_; }
  void setEmptyBackgroundColor(std::optional<vx::Color> color) { emptyBackgroundColor_ = std::move(color); }
  const std::optional<vx::Color>& emptyTextColor() const { return emptyTextColor_; }
  void setEmptyTextColor(std::optional<vx::Color> color) { emptyTextColor_ = std::move(color); }

 private:
  std::shared_ptr<VXSearchBarAppearance> searchBarAppearance_;
  vx::EdgeInsets searchBarBoundsInsets_;
  const vx::ClassInfo* searchTableClass_ = nullptr;
  std::optional<vx::Color> searchTableBackgroundColor_;
  std::optional<vx::Color> emptyBackgroundColor_;
  std::optional<vx::Color> emptyTextColor_;
};

// Registers the kit's classes by name (VXSearchListViewController), so a
// search table class can be named in configuration. Safe to call again.
vx::Status VXUIKitRegisterClasses();
