#pragma once
// One tab of the main tab bar, as a tab module describes it. The tab service
// stamps the owning module class on it, the tab bar controller its position.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/AttributedString.h"
#include "vx/ui/Color.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/Image.h"

namespace vx {
class View;
class ViewController;
}  // namespace vx

// The index of a tab that is not there: all bits set, so no unsigned
// comparison ever puts it inside a list.
inline constexpr std::size_t kVXTabIndexNotFound = static_cast<std::size_t>(-1);

// A module's own button over a tab (defined with the tab bar controller).
class VXTabButton;
class VXTabItemAttribute;

// A view drawn instead of the system badge of a tab. The bar asks for the
// placement on every layout: originLocation in fractions of the tab's system
// button size, offset in points (both zero unless overridden).
class VXTabBadgeViewProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXTabBadgeViewProtocol";
  virtual ~VXTabBadgeViewProtocol() = default;
  virtual void vx_setBadgeValue(const std::optional<std::string>& badge,
                                const std::shared_ptr<VXTabItemAttribute>& attribute) = 0;
  virtual vx::Point originLocation() const { return {}; }
  virtual vx::Point offset() const { return {}; }
};

class VXTabItemAttribute : public vx::Object {
  VX_DECLARE_CLASS(VXTabItemAttribute, vx::Object)
 public:
  VXTabItemAttribute() = default;

  // The module's preferred tab among its own tabs.
  bool defaultSelected() const { return defaultSelected_; }
  void setDefaultSelected(bool value) { defaultSelected_ = value; }
  // The tab's root controller; a tab without one is not selectable by default.
  const std::shared_ptr<vx::ViewController>& viewController() const { return viewController_; }
  void setViewController(std::shared_ptr<vx::ViewController> controller) { viewController_ = std::move(controller); }
  const std::string& itemTitle() const { return itemTitle_; }
  void setItemTitle(std::string title) { itemTitle_ = std::move(title); }
  const vx::ImageRef& normalImage() const { return normalImage_; }
  void setNormalImage(vx::ImageRef image) { normalImage_ = std::move(image); }
  const vx::ImageRef& selectedImage() const { return selectedImage_; }
  void setSelectedImage(vx::ImageRef image) { selectedImage_ = std::move(image); }
  // The last badge set for the tab (nil: none; an empty text is a dot).
  const std::optional<std::string>& badgeValue() const { return badgeValue_; }
  void setBadgeValue(std::optional<std::string> badge) { badgeValue_ = std::move(badge); }
  const std::optional<vx::Color>& badgeColor() const { return badgeColor_; }
  void setBadgeColor(std::optional<vx::Color> color) { badgeColor_ = std::move(color); }
  const std::optional<vx::TextAttributes>& badgeTextAttribute() const { return badgeTextAttribute_; }
  void setBadgeTextAttribute(std::optional<vx::TextAttributes> attributes) {
    badgeTextAttribute_ = std::move(attributes);
  }
  // The module's own name for the tab, telling apart several tabs of one module.
  const std::optional<std::string>& tag() const { return tag_; }
  void setTag(std::optional<std::string> tag) { tag_ = std::move(tag); }
  const std::shared_ptr<VXTabButton>& customButton() const { return customButton_; }
  void setCustomButton(std::shared_ptr<VXTabButton> button) { customButton_ = std::move(button); }
  // Normally a view adopting VXTabBadgeViewProtocol; any other view is kept
  // but the system badge is used.
  const std::shared_ptr<vx::View>& customBadgeView() const { return customBadgeView_; }
  void setCustomBadgeView(std::shared_ptr<vx::View> view) { customBadgeView_ = std::move(view); }
  VXTabBadgeViewProtocol* customBadgeViewProtocol() const;
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string identifier) { accessibilityIdentifier_ = std::move(identifier); }

  // The module that owns the tab (set by the tab service).
  const vx::ClassInfo* moduleClass() const { return i_moduleImplCls_; }
  void setI_moduleImplCls(const vx::ClassInfo* cls) { i_moduleImplCls_ = cls; }
  // Position in the bar (set by the tab bar controller).
  std::size_t tabIndex() const { return i_index_; }
  void setI_index(std::size_t index) { i_index_ = index; }

  // Zero: the controller's default applies.
  vx::Point titleOffset() const { return titleOffset_; }
  void setTitleOffset(vx::Point offset) { titleOffset_ = offset; }
  vx::EdgeInsets imageInsets() const { return imageInsets_; }
  void setImageInsets(const vx::EdgeInsets& insets) { imageInsets_ = insets; }

 private:
  bool defaultSelected_ = false;
  std::shared_ptr<vx::ViewController> viewController_;
  std::string itemTitle_;
  vx::ImageRef normalImage_;
  vx::ImageRef selectedImage_;
  std::optional<std::string> badgeValue_;
  std::optional<vx::Color> badgeColor_;
  std::optional<vx::TextAttributes> badgeTextAttribute_;
  std::optional<std::string> tag_;
  std::shared_ptr<VXTabButton> customButton_;
  std::shared_ptr<vx::View> customBadgeView_;
  std::string accessibilityIdentifier_;
  const vx::ClassInfo* i_moduleImplCls_ = nullptr;
  std::size_t i_index_ = kVXTabIndexNotFound;
  vx::Point titleOffset_;
  vx::EdgeInsets imageInsets_;
};

using VXTabItemAttributeRef = std::shared_ptr<VXTabItemAttribute>;
using VXTabItemAttributeList = std::vector<VXTabItemAttributeRef>;
