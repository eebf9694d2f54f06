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

class VXSearchBarAppearance : public vx::Object {
  VX_DECLARE_CLASS(VXSearchBarAppearance, vx::Object)

 public:
  static std::shared_ptr<VXSearchBarAppearance> appearance();

  // No tint: the search bar keeps the system tint.
  const std::optional<vx::Color>& tintColor() const { return tintColor_; }
  void setTintColor(std::optional<vx::Color> color) { tintColor_ = std::move(color); }

 private:
  std::optional<vx::Color> tintColor_;
};

class VXSearchAppearance : public vx::Object {
  VX_DECLARE_CLASS(VXSearchAppearance, vx::Object)

 public:
  static std::shared_ptr<VXSearchAppearance> appearance();

  // The search bar look used by search screens (the shared bar appearance).
  std::shared_ptr<VXSearchBarAppearance> searchBarAppearance() const { return VXSearchBarAppearance::appearance(); }

  // The controller class that lists search results; null until set, when
  // search screens use VXSearchListViewController.
  const vx::ClassInfo* searchTableClass() const { return searchTableClass_; }
  void setSearchTableClass(const vx::ClassInfo* cls) { searchTableClass_ = cls; }

 private:
  const vx::ClassInfo* searchTableClass_ = nullptr;
};

// A list that narrows to the items containing the search text (letter case
// ignored for ASCII letters). Search screens feed it items and text.
class VXSearchListViewController : public vx::ViewController {
  VX_DECLARE_CLASS(VXSearchListViewController, vx::ViewController)

 public:
  VXSearchListViewController() = default;

  const std::vector<std::string>& items() const { return items_; }
  void setItems(std::vector<std::string> items);
  const std::string& searchText() const { return searchText_; }
  void setSearchText(std::string text);
  // The items matching the search text, in their order; all of them for an
  // empty text.
  const std::vector<std::string>& results() const { return results_; }

 private:
  void refilter();

  std::vector<std::string> items_;
  std::string searchText_;
  std::vector<std::string> results_;
};

// Registers the kit's classes by name (VXSearchListViewController), so a
// search table class can be named in configuration. Safe to call again.
vx::Status VXUIKitRegisterClasses();
