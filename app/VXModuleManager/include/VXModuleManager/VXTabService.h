#pragma once
// The tab service: collects the tabs of the modules on the tab bar, creates
// the tab bar controller and answers it as data source and delegate, asking
// each tab's module and the tab bar style service in a fixed order. Modules
// reach it through VXModuleCenter::tabService() (or typedServiceOf) to
// switch tabs, set badges, reload the tabs and restyle the bar. Main thread
// only.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXTabItemAttribute.h"
#include "VXModuleManager/VXTabProtocols.h"

namespace vx {
class TabBar;
class TabBarController;
}  // namespace vx

class VXTabServiceProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXTabServiceProtocol";
  virtual ~VXTabServiceProtocol() = default;

  // Created on first use; null when no controller class exists (see
  // VXTabService::tabBarController).
  virtual std::shared_ptr<vx::TabBarController> tabBarController() = 0;
  // Null while no controller exists; never creates one.
  virtual std::shared_ptr<vx::TabBar> tabBar() const = 0;

  virtual std::size_t indexOfModule(const vx::ClassInfo* module, const std::optional<std::string>& tag) const = 0;
  virtual std::shared_ptr<vx::ViewController> viewControllerOfModule(const vx::ClassInfo* module) const = 0;

  virtual void clearTabs() = 0;
  virtual void reloadTabItemAttributesIfNil() = 0;
  virtual void reloadTabs() = 0;
  virtual void reloadTabsWithSelectIndex(std::size_t index) = 0;
  virtual void reloadTabsWithSelectModule(const vx::ClassInfo* module) = 0;
  virtual void reloadTabsWithSelectModule(const vx::ClassInfo* module, const std::optional<std::string>& tag) = 0;

  virtual void showTabWithIndex(std::size_t index) = 0;
  virtual void showTabWithModule(const vx::ClassInfo* module) = 0;
  virtual void showTabWithModule(const vx::ClassInfo* module, const std::optional<std::string>& tag) = 0;

  virtual void setBadgeForIndex(std::size_t index, const std::optional<std::string>& badge) = 0;
  virtual void setBadgeForModule(const vx::ClassInfo* module, const std::optional<std::string>& badge) = 0;
  virtual void setBadgeForModule(const vx::ClassInfo* module, const std::optional<std::string>& tag,
                                 const std::optional<std::string>& badge) = 0;
  virtual void cleanAllBadge() = 0;

  virtual void setTabSeparatorImage(vx::ImageRef image) = 0;
  virtual void setTabBackgroundColor(std::optional<vx::Color> color) = 0;
  virtual void setTabBackgroundImage(vx::ImageRef image) = 0;

  virtual std::shared_ptr<vx::View> systemTabButtonForIndex(std::size_t index) = 0;
  virtual std::shared_ptr<VXTabButton> customTabButtonForIndex(std::size_t index) = 0;
  virtual std::shared_ptr<vx::View> systemTabButtonForModule(const vx::ClassInfo* module) = 0;
  virtual std::shared_ptr<vx::View> systemTabButtonForModule(const vx::ClassInfo* module,
                                                             const std::optional<std::string>& tag) = 0;
  virtual std::shared_ptr<VXTabButton> customTabButtonForModule(const vx::ClassInfo* module) = 0;
  virtual std::shared_ptr<VXTabButton> customTabButtonForModule(const vx::ClassInfo* module,
                                                                const std::optional<std::string>& tag) = 0;

  // Nil (nullopt) until loaded; an empty load is stored as nil.
  virtual const std::optional<VXTabItemAttributeList>& tabItemAttributes() const = 0;
  virtual void setTabItemAttributes(std::optional<VXTabItemAttributeList> attributes) = 0;
  virtual const vx::ClassInfo* defaultSelectModule() const = 0;
  virtual void setDefaultSelectModule(const vx::ClassInfo* module) = 0;
  virtual const std::optional<vx::Color>& titleColorForNormal() const = 0;
  virtual void setTitleColorForNormal(std::optional<vx::Color> color) = 0;
  virtual const std::optional<vx::Color>& titleColorForSelect() const = 0;
  virtual void setTitleColorForSelect(std::optional<vx::Color> color) = 0;
};

// The process-wide title text attributes of tab bar items per state (the
// look every tab bar item starts from). The tab bar controller writes what
// it applies; the tab service reads it as the starting point.
class VXTabBarItemAppearance {
 public:
  static std::optional<vx::TextAttributes> titleTextAttributes(vx::ControlState state);
  static void setTitleTextAttributes(vx::ControlState state, std::optional<vx::TextAttributes> attributes);
  static void resetForTesting();
};

class VXTabService : public vx::Object,
                     public VXTabServiceProtocol,
                     public VXTabBarControllerDataSource,
                     public VXTabBarControllerDelegate {
  VX_DECLARE_CLASS(VXTabService, vx::Object)
 public:
  VXTabService() = default;
  static void defineClass(vx::ClassBuilder<VXTabService>& c);

  // ---- VXTabServiceProtocol
  // The class is the module list's "tabBar" class, else the class named
  // "VXTabBarController". Without one: null inside an application
  // extension; otherwise VXModuleConfigError is thrown when the bundle's
  // "VXModuleManager_Enable_Exception" is true, else null.
  std::shared_ptr<vx::TabBarController> tabBarController() override;
  std::shared_ptr<vx::TabBar> tabBar() const override;
  std::size_t indexOfModule(const vx::ClassInfo* module, const std::optional<std::string>& tag) const override;
  std::shared_ptr<vx::ViewController> viewControllerOfModule(const vx::ClassInfo* module) const override;
  void clearTabs() override;
  void reloadTabItemAttributesIfNil() override;
  void reloadTabs() override;
  void reloadTabsWithSelectIndex(std::size_t index) override;
  void reloadTabsWithSelectModule(const vx::ClassInfo* module) override;
  void reloadTabsWithSelectModule(const vx::ClassInfo* module, const std::optional<std::string>& tag) override;
  void showTabWithIndex(std::size_t index) override;
  void showTabWithModule(const vx::ClassInfo* module) override;
  void showTabWithModule(const vx::ClassInfo* module, const std::optional<std::string>& tag) override;
  void setBadgeForIndex(std::size_t index, const std::optional<std::string>& badge) override;
  void setBadgeForModule(const vx::ClassInfo* module, const std::optional<std::string>& badge) override;
  void setBadgeForModule(const vx::ClassInfo* module, const std::optional<std::string>& tag,
                         const std::optional<std::string>& badge) override;
  void cleanAllBadge() override;
  void setTabSeparatorImage(vx::ImageRef image) override;
  void setTabBackgroundColor(std::optional<vx::Color> color) override;
  void setTabBackgroundImage(vx::ImageRef image) override;
  std::shared_ptr<vx::View> systemTabButtonForIndex(std::size_t index) override;
  std::shared_ptr<VXTabButton> customTabButtonForIndex(std::size_t index) override;
  std::shared_ptr<vx::View> systemTabButtonForModule(const vx::ClassInfo* module) override;
  std::shared_ptr<vx::View> systemTabButtonForModule(const vx::ClassInfo* module,
                                                     const std::optional<std::string>& tag) override;
  std::shared_ptr<VXTabButton> customTabButtonForModule(const vx::ClassInfo* module) override;
  std::shared_ptr<VXTabButton> customTabButtonForModule(const vx::ClassInfo* module,
                                                        const std::optional<std::string>& tag) override;
  const std::optional<VXTabItemAttributeList>& tabItemAttributes() const override { return tabItemAttributes_; }
  void setTabItemAttributes(std::optional<VXTabItemAttributeList> attributes) override;
  const vx::ClassInfo* defaultSelectModule() const override { return defaultSelectModule_; }
  void setDefaultSelectModule(const vx::ClassInfo* module) override { defaultSelectModule_ = module; }
  const std::optional<vx::Color>& titleColorForNormal() const override { return titleColorForNormal_; }
  void setTitleColorForNormal(std::optional<vx::Color> color) override { titleColorForNormal_ = std::move(color); }
  const std::optional<vx::Color>& titleColorForSelect() const override { return titleColorForSelect_; }
  void setTitleColorForSelect(std::optional<vx::Color> color) override { titleColorForSelect_ = std::move(color); }

  // ---- VXTabBarControllerDataSource
  VXTabItemAttributeList vx_tabItemAttributes() override;

  // ---- VXTabBarControllerDelegate
  std::optional<std::size_t> vx_defaultTabIndex() override;
  std::optional<vx::TextAttributes> vx_tabItemTitleTextAttributesForState(vx::ControlState state) override;
  void vx_tabBarWillAdd(vx::TabBarController& tabBar, const std::shared_ptr<vx::ViewController>& controller,
                        const VXTabItemAttributeRef& attribute) override;
  std::optional<bool> vx_tabBarChildControllerCanBeSelected(vx::TabBarController& tabBar,
                                                            const std::shared_ptr<vx::ViewController>& controller,
                                                            const VXTabItemAttributeRef& attribute) override;
  std::optional<bool> vx_tabBarShouldShow(vx::TabBarController& tabBar,
                                          const std::shared_ptr<vx::ViewController>& controller,
                                          const VXTabItemAttributeRef& attribute) override;
  void vx_tabBarDidSelect(vx::TabBarController& tabBar, const std::shared_ptr<vx::ViewController>& controller,
                          const VXTabItemAttributeRef& attribute) override;
  void vx_tabBarDidUnselect(vx::TabBarController& tabBar, const std::shared_ptr<vx::ViewController>& controller,
                            const VXTabItemAttributeRef& attribute) override;
  std::optional<bool> vx_tabBarShouldSetBadge(vx::TabBarController& tabBar, const std::optional<std::string>& badge,
                                              const std::shared_ptr<vx::ViewController>& controller,
                                              const VXTabItemAttributeRef& attribute) override;

  // ---- Loading
  void loadTabItemAttributes();
  VXTabItemAttributeList loadItemAttributeForImplClass(const vx::ClassInfo* module);
  // The style service; looked up again on each use while none is registered.
  std::shared_ptr<VXTabBarStyleProtocol> tabStyleImpl();

 private:
  VXTabBarControllerProtocol* controllerProtocol() const;
  std::shared_ptr<VXModuleTabProtocol> moduleOf(const VXTabItemAttributeRef& attribute) const;
  void dropAndReload();

  std::optional<VXTabItemAttributeList> tabItemAttributes_;
  const vx::ClassInfo* defaultSelectModule_ = nullptr;
  std::optional<vx::Color> titleColorForNormal_;
  std::optional<vx::Color> titleColorForSelect_;
  std::shared_ptr<vx::TabBarController> tabBarController_;
  std::shared_ptr<VXTabBarStyleProtocol> tabStyleImpl_;
};

// Whether a module class is `module` itself or a class of the same name.
bool vxTabModuleMatches(const vx::ClassInfo* candidate, const vx::ClassInfo* module);

// Every view controller's route name (nil until set), kept as an associated
// value of the controller.
std::optional<std::string> routeName(const vx::ViewController& controller);
void setRouteName(vx::ViewController& controller, std::optional<std::string> name);
