#pragma once
// The parties of the main tab bar and what each may be asked.
//
// Optional questions answer std::nullopt for "not implemented": the asker
// then falls back to the next party or to its default, exactly as when an
// object does not respond to the message.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VXModuleManager/VXTabItemAttribute.h"
#include "vx/ui/Control.h"

namespace vx {
class TabBarController;
}  // namespace vx

// Asked of a tab module's implementation (the one VXModuleCenter
// moduleImplOfClass answers for the attribute's moduleClass). All optional.
class VXModuleTabProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXModuleTabProtocol";
  virtual ~VXModuleTabProtocol() = default;
  // The module's tabs in tab order; nullopt: the module has none of its own
  // (its mix partner may have them).
  virtual std::optional<VXTabItemAttributeList> registModuleTabItems() { return std::nullopt; }
  virtual void tabBarWillAdd(const std::shared_ptr<vx::ViewController>& controller,
                             const VXTabItemAttributeRef& attribute) {
    (void)controller, (void)attribute;
  }
  virtual std::optional<bool> tabBarCanSelect(const std::shared_ptr<vx::ViewController>& controller,
                                              const VXTabItemAttributeRef& attribute) {
    (void)controller, (void)attribute;
    return std::nullopt;
  }
  virtual std::optional<bool> tabBarShouldShow(const std::shared_ptr<vx::ViewController>& controller,
                                               const VXTabItemAttributeRef& attribute) {
    (void)controller, (void)attribute;
    return std::nullopt;
  }
  virtual void tabBarDidSelect(const std::shared_ptr<vx::ViewController>& controller,
                               const VXTabItemAttributeRef& attribute) {
    (void)controller, (void)attribute;
  }
  virtual void tabBarDidUnselect(const std::shared_ptr<vx::ViewController>& controller,
                                 const VXTabItemAttributeRef& attribute) {
    (void)controller, (void)attribute;
  }
  virtual std::optional<bool> tabBarShouldSetBadge(const std::optional<std::string>& badge,
                                                   const VXTabItemAttributeRef& attribute) {
    (void)badge, (void)attribute;
    return std::nullopt;
  }
};

// The one style service of the whole bar. All optional; the defaults are
// what the tab service does when the style service stays silent.
class VXTabBarStyleProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXTabBarStyleProtocol";
  virtual ~VXTabBarStyleProtocol() = default;
  virtual const vx::ClassInfo* tabBarModuleForDefaultSelected() { return nullptr; }
  virtual std::optional<vx::TextAttributes> tabBarItemTitleAttributesForState(
      vx::ControlState state, const std::optional<vx::TextAttributes>& nativeResult) {
    (void)state;
    return nativeResult;
  }
  // May change the module's attributes in place.
  virtual void tabBarWillLoadModule(const vx::ClassInfo* module, VXTabItemAttributeList& attributes) {
    (void)module, (void)attributes;
  }
  // False keeps the event from the module.
  virtual bool tabBarWillAdd(const std::shared_ptr<vx::ViewController>& controller,
                             const VXTabItemAttributeRef& attribute) {
    (void)controller, (void)attribute;
    return true;
  }
  virtual bool tabBarDidSelect(const std::shared_ptr<vx::ViewController>& controller,
                               const VXTabItemAttributeRef& attribute) {
    (void)controller, (void)attribute;
    return true;
  }
  virtual bool tabBarDidUnselect(const std::shared_ptr<vx::ViewController>& controller,
                                 const VXTabItemAttributeRef& attribute) {
    (void)controller, (void)attribute;
    return true;
  }
  // Final answers, given the module's (or the default) answer.
  virtual std::optional<bool> tabBarCanSelect(const std::shared_ptr<vx::ViewController>& controller,
                                              const VXTabItemAttributeRef& attribute, bool nativeResult) {
    (void)controller, (void)attribute, (void)nativeResult;
    return std::nullopt;
  }
  virtual std::optional<bool> tabBarShouldShow(const std::shared_ptr<vx::ViewController>& controller,
                                               const VXTabItemAttributeRef& attribute, bool nativeResult) {
    (void)controller, (void)attribute, (void)nativeResult;
    return std::nullopt;
  }
  virtual std::optional<bool> tabBarShouldSetBadge(const std::optional<std::string>& badge,
                                                   const VXTabItemAttributeRef& attribute, bool nativeResult) {
    (void)badge, (void)attribute, (void)nativeResult;
    return std::nullopt;
  }
};

// Where the tab bar controller takes its tabs from (the tab service).
class VXTabBarControllerDataSource {
 public:
  static constexpr std::string_view kProtocolName = "VXTabBarControllerDataSource";
  virtual ~VXTabBarControllerDataSource() = default;
  // The tabs as stored; empty when none are loaded.
  virtual VXTabItemAttributeList vx_tabItemAttributes() = 0;
};

// Who decides for the tab bar controller (the tab service). The controller
// passes itself first in every vx_tabBar question.
class VXTabBarControllerDelegate {
 public:
  static constexpr std::string_view kProtocolName = "VXTabBarControllerDelegate";
  virtual ~VXTabBarControllerDelegate() = default;
  virtual std::optional<std::size_t> vx_defaultTabIndex() { return std::nullopt; }
  virtual std::optional<vx::TextAttributes> vx_tabItemTitleTextAttributesForState(vx::ControlState state) {
    (void)state;
    return std::nullopt;
  }
  virtual void vx_tabBarWillAdd(vx::TabBarController& tabBar, const std::shared_ptr<vx::ViewController>& controller,
                                const VXTabItemAttributeRef& attribute) {
    (void)tabBar, (void)controller, (void)attribute;
  }
  virtual std::optional<bool> vx_tabBarChildControllerCanBeSelected(
      vx::TabBarController& tabBar, const std::shared_ptr<vx::ViewController>& controller,
      const VXTabItemAttributeRef& attribute) {
    (void)tabBar, (void)controller, (void)attribute;
    return std::nullopt;
  }
  virtual std::optional<bool> vx_tabBarShouldShow(vx::TabBarController& tabBar,
                                                  const std::shared_ptr<vx::ViewController>& controller,
                                                  const VXTabItemAttributeRef& attribute) {
    (void)tabBar, (void)controller, (void)attribute;
    return std::nullopt;
  }
  virtual void vx_tabBarDidSelect(vx::TabBarController& tabBar, const std::shared_ptr<vx::ViewController>& controller,
                                  const VXTabItemAttributeRef& attribute) {
    (void)tabBar, (void)controller, (void)attribute;
  }
  virtual void vx_tabBarDidUnselect(vx::TabBarController& tabBar,
                                    const std::shared_ptr<vx::ViewController>& controller,
                                    const VXTabItemAttributeRef& attribute) {
    (void)tabBar, (void)controller, (void)attribute;
  }
  virtual std::optional<bool> vx_tabBarShouldSetBadge(vx::TabBarController& tabBar,
                                                      const std::optional<std::string>& badge,
                                                      const std::shared_ptr<vx::ViewController>& controller,
                                                      const VXTabItemAttributeRef& attribute) {
    (void)tabBar, (void)badge, (void)controller, (void)attribute;
    return std::nullopt;
  }
};

// What the tab service needs of the tab bar controller beyond the platform's
// tab bar controller (selection, children). A replacement class named under
// "tabBar" in the module list derives from vx::TabBarController and this.
class VXTabBarControllerProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXTabBarControllerProtocol";
  virtual ~VXTabBarControllerProtocol() = default;
  virtual void reloadData() = 0;
  virtual VXTabItemAttributeRef itemAttributeAtIndex(std::size_t index) const = 0;
  virtual VXTabItemAttributeRef itemAttributeOfViewController(const vx::ViewController* controller) const = 0;
  virtual std::shared_ptr<vx::ViewController> childViewControllerAtIndex(std::size_t index) const = 0;
  virtual std::shared_ptr<VXTabButton> customTabButtonAtIndex(std::size_t index) const = 0;
  virtual std::shared_ptr<vx::View> systemTabButtonAtIndex(std::size_t index) const = 0;
  virtual std::shared_ptr<VXTabBarControllerDataSource> vx_dataSource() const = 0;
  virtual void setVx_dataSource(std::weak_ptr<VXTabBarControllerDataSource> dataSource) = 0;
  virtual std::shared_ptr<VXTabBarControllerDelegate> vx_delegate() const = 0;
  virtual void setVx_delegate(std::weak_ptr<VXTabBarControllerDelegate> delegate) = 0;
  // Height of the bar including the bottom safe area; 0 or less leaves the
  // platform's layout alone.
  virtual double tabBarHeight() const = 0;
  virtual void setTabBarHeight(double height) = 0;
  virtual vx::ImageRef tabSeparatorImage() const = 0;
  virtual void setTabSeparatorImage(vx::ImageRef image) = 0;
  virtual std::optional<vx::Color> tabBackgroundColor() const = 0;
  virtual void setTabBackgroundColor(std::optional<vx::Color> color) = 0;
  virtual vx::ImageRef tabBackgroundImage() const = 0;
  virtual void setTabBackgroundImage(vx::ImageRef image) = 0;
  virtual vx::EdgeInsets itemImageInsets() const = 0;
  virtual void setItemImageInsets(const vx::EdgeInsets& insets) = 0;
  virtual vx::Point itemTitleOffset() const = 0;
  virtual void setItemTitleOffset(vx::Point offset) = 0;
  virtual const VXTabItemAttributeList& itemAttributes() const = 0;
};

namespace vx {
class TabBarItem;
}  // namespace vx

// A tab bar item that checks each badge change first (the tab bar
// controller's own items). The platform's badge setter is not virtual, so
// every badge change of the tab bar goes through vxSetTabBarItemBadgeValue.
class VXTabBarItemBadgeChecking {
 public:
  virtual ~VXTabBarItemBadgeChecking() = default;
  virtual void setCheckedBadgeValue(std::optional<std::string> badge) = 0;
};

void vxSetTabBarItemBadgeValue(vx::TabBarItem& item, std::optional<std::string> badge);
