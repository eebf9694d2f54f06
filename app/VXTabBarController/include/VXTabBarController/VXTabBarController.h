#pragma once
// The root controller of the signed-in application: a tab bar controller
// whose tabs come from its data source and whose decisions come from its
// delegate (both the tab service). Each tab's item is a VXTabBarItem that
// carries its attribute and checks every badge change with the controller.
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "VXModuleManager/VXTabProtocols.h"
#include "VXTabBarController/VXTabBar.h"
#include "vx/runtime/Result.h"
#include "vx/ui/TabBarController.h"
#include "vx/ui/TabBarItem.h"

class VXTabBarItem;

class VXTabBarItemDelegate {
 public:
  virtual ~VXTabBarItemDelegate() = default;
  virtual bool vx_tabBarItemShouldSetBadge(VXTabBarItem& item, const std::optional<std::string>& badge) = 0;
};

class VXTabBarItem : public vx::TabBarItem, public VXTabBarItemBadgeChecking {
  VX_DECLARE_CLASS(VXTabBarItem, vx::TabBarItem)
 public:
  VXTabBarItem() = default;
  std::size_t tabIndex() const { return tabIndex_; }
  void setTabIndex(std::size_t index) { tabIndex_ = index; }
  VXTabItemAttributeRef attribute() const { return attribute_.lock(); }
  void setAttribute(const VXTabItemAttributeRef& attribute) { attribute_ = attribute; }
  std::shared_ptr<VXTabBarItemDelegate> vx_delegate() const { return vx_delegate_.lock(); }
  void setVx_delegate(std::weak_ptr<VXTabBarItemDelegate> delegate) { vx_delegate_ = std::move(delegate); }

  // Asks the delegate first; a refused badge changes nothing. A custom badge
  // view of the attribute shows the badge instead of the system badge.
  void setBadgeValue(std::optional<std::string> badge);
  void setCheckedBadgeValue(std::optional<std::string> badge) override { setBadgeValue(std::move(badge)); }

 private:
  std::size_t tabIndex_ = kVXTabIndexNotFound;
  std::weak_ptr<VXTabItemAttribute> attribute_;
  std::weak_ptr<VXTabBarItemDelegate> vx_delegate_;
};

class VXTabBarController : public vx::TabBarController,
                           public vx::TabBarControllerDelegate,
                           public VXTabBarItemDelegate,
                           public VXTabBarControllerProtocol {
  VX_DECLARE_CLASS(VXTabBarController, vx::TabBarController)
 public:
  VXTabBarController();
  static void defineClass(vx::ClassBuilder<VXTabBarController>& c);

  // ---- VXTabBarControllerProtocol
  // Before the first appearance nothing; after it the tabs are built again,
  // keeping the selection.
  void reloadData() override;
  VXTabItemAttributeRef itemAttributeAtIndex(std::size_t index) const override;
  VXTabItemAttributeRef itemAttributeOfViewController(const vx::ViewController* controller) const override;
  std::shared_ptr<vx::ViewController> childViewControllerAtIndex(std::size_t index) const override;
  std::shared_ptr<VXTabButton> customTabButtonAtIndex(std::size_t index) const override;
  std::shared_ptr<vx::View> systemTabButtonAtIndex(std::size_t index) const override;
  std::shared_ptr<VXTabBarControllerDataSource> vx_dataSource() const override { return vx_dataSource_.lock(); }
  void setVx_dataSource(std::weak_ptr<VXTabBarControllerDataSource> dataSource) override {
    vx_dataSource_ = std::move(dataSource);
  }
  std::shared_ptr<VXTabBarControllerDelegate> vx_delegate() const override { return vx_delegate_.lock(); }
  void setVx_delegate(std::weak_ptr<VXTabBarControllerDelegate> delegate) override {
    vx_delegate_ = std::move(delegate);
  }
  double tabBarHeight() const override { return tabBarHeight_; }
  void setTabBarHeight(double height) override;
  vx::ImageRef tabSeparatorImage() const override { return customTabbar_->tabSeparatorImage(); }
  void setTabSeparatorImage(vx::ImageRef image) override { customTabbar_->setTabSeparatorImage(std::move(image)); }
  std::optional<vx::Color> tabBackgroundColor() const override { return customTabbar_->tabBackgroundColor(); }
  void setTabBackgroundColor(std::optional<vx::Color> color) override {
    customTabbar_->setTabBackgroundColor(std::move(color));
  }
  vx::ImageRef tabBackgroundImage() const override { return customTabbar_->tabBackgroundImage(); }
  void setTabBackgroundImage(vx::ImageRef image) override { customTabbar_->setTabBackgroundImage(std::move(image)); }
  vx::EdgeInsets itemImageInsets() const override { return itemImageInsets_; }
  void setItemImageInsets(const vx::EdgeInsets& insets) override { itemImageInsets_ = insets; }
  vx::Point itemTitleOffset() const override { return itemTitleOffset_; }
  void setItemTitleOffset(vx::Point offset) override { itemTitleOffset_ = offset; }
  const VXTabItemAttributeList& itemAttributes() const override { return itemAttributes_; }

  bool tabBarDidSetup() const { return tabBarDidSetup_; }
  const std::shared_ptr<VXTabBar>& customTabbar() const { return customTabbar_; }

  void setupTabItems();
  void tabBarSetupFinish();
  void setupDefaultSelect();
  bool itemCanBeSelect(const VXTabItemAttributeRef& attribute);
  std::shared_ptr<vx::ViewController> childViewControllerFromItemAttribute(const VXTabItemAttributeRef& attribute);
  // The child deciding the status bar: the selected one.
  vx::ViewController* vx_childVCForStatusBar() const;

  // ---- Platform overrides
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Only the controller itself (or nothing, which means itself) may be the
  // platform delegate.
  void setDelegate(std::weak_ptr<vx::TabBarControllerDelegate> delegate) override;
  bool shouldAutorotate() const override;
  unsigned supportedInterfaceOrientations() const override;
  vx::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;
  vx::ViewController* childViewControllerForStatusBarStyle() const override { return vx_childVCForStatusBar(); }
  vx::ViewController* childViewControllerForStatusBarHidden() const override { return vx_childVCForStatusBar(); }

  // ---- vx::TabBarControllerDelegate (the controller is its own)
  bool shouldSelectViewController(vx::TabBarController& tabs, vx::ViewController& controller) override;
  void didSelectViewController(vx::TabBarController& tabs, vx::ViewController& controller) override;

  // ---- VXTabBarItemDelegate
  bool vx_tabBarItemShouldSetBadge(VXTabBarItem& item, const std::optional<std::string>& badge) override;

 protected:
  void layoutChildViews() override;

 private:
  const vx::ViewController* orientationSource() const;
  void applyTitleAttributes(vx::ControlState state, const vx::TextAttributes& attributes);

  bool tabBarDidSetup_ = false;
  std::weak_ptr<VXTabBarControllerDelegate> vx_delegate_;
  std::weak_ptr<VXTabBarControllerDataSource> vx_dataSource_;
  double tabBarHeight_ = vx::TabBar::kDefaultHeight;
  std::shared_ptr<VXTabBar> customTabbar_;
  VXTabItemAttributeList itemAttributes_;
  vx::Point itemTitleOffset_;
  vx::EdgeInsets itemImageInsets_;
};

// Registers the tab bar classes for lookup by name (the tab service creates
// "VXTabBarController" by name).
vx::Status VXTabBarControllerRegisterClasses();
