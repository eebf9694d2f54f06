#pragma once
// Tabs: one child shown at a time, chosen from the tab bar. Switching runs
//   old.viewWillDisappear, new.viewWillAppear, old.viewDidDisappear, new.viewDidAppear
// while the tab bar controller is on screen. A tap asks the delegate
// (shouldSelect) and tells it afterwards (didSelect); setting the
// selection in code asks no one.

#include <functional>
#include <memory>
#include <vector>

#include "vx/ui/TabBar.h"
#include "vx/ui/ViewController.h"

namespace vx {

class TabBarController;

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  virtual bool shouldSelectViewController(TabBarController& tabs, ViewController& controller) {
    (void)tabs, (void)controller;
    return true;
  }
  virtual void didSelectViewController(TabBarController& tabs, ViewController& controller) {
    (void)tabs, (void)controller;
  }
};

class TabBarController : public ViewController {
  VX_DECLARE_CLASS(TabBarController, ViewController)

 public:
  static constexpr std::size_t kNoSelection = static_cast<std::size_t>(-1);

  TabBarController();
  // A tab bar of the application's own kind.
  explicit TabBarController(std::shared_ptr<TabBar> bar);
  ~TabBarController() override;

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return children(); }
  // Keeps the selected controller when it stays, else the same index
  // clamped, else the first.
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
  std::size_t selectedIndex() const { return selected_; }
  // Out of range: ignored.
  void setSelectedIndex(std::size_t index);
  std::shared_ptr<ViewController> selectedViewController() const;
  void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

  TabBar& tabBar() const { return *bar_; }
  const std::shared_ptr<TabBar>& tabBarRef() const { return bar_; }
  // Height of the bar above the bottom safe area.
  double tabBarHeight() const { return barHeight_; }
  void setTabBarHeight(double height);

  std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
  virtual void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  // What a tap on tab `index` does: asks the delegate, switches, tells it.
  // False when refused or out of range.
  bool selectTabAsUser(std::size_t index);

  void loadView() override;
  ViewController* childViewControllerForStatusBarStyle() const override;
  ViewController* childViewControllerForStatusBarHidden() const override;
  bool shouldAutorotate() const override;
  unsigned supportedInterfaceOrientations() const override;

 protected:
  void layoutChildViews() override;

 private:
  void commonInit();
  void switchTo(std::size_t index);
  void syncItems();
  bool barHiddenByTop() const;

  std::shared_ptr<TabBar> bar_;
  std::shared_ptr<View> container_;
  std::size_t selected_ = kNoSelection;
  double barHeight_ = TabBar::kDefaultHeight;
  std::weak_ptr<TabBarControllerDelegate> delegate_;
};

using TabBarControllerRef = std::shared_ptr<TabBarController>;

}  // namespace vx
