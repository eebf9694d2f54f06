#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UIKitFixture.h"
#include "VXUIKit/VXMenuListViewController.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/ui/Label.h"
#include "vx/ui/Layer.h"
#include "vx/ui/TestDriver.h"

namespace menu_list_test {

class RecordingMenuDelegate : public VXMenuListDelegate {
 public:
  void vx_menuListBackgroundTapAction(VXMenuListViewController&) override { ++backgroundTaps; }
  void vx_menuList(VXMenuListViewController& menu, const vx::IndexPath& indexPath) override {
    // As the pairing screens do: deselect, remember, then dismiss.
    menu.menuView()->deselectRow(indexPath, false);
    selected.push_back(indexPath.row);
  }
  int backgroundTaps = 0;
  std::vector<int> selected;
};

// A cell class with an identifier and a height of its own.
class TallCell : public vx::TableViewCell, public VXMenuCellProtocol {
 public:
  TallCell(vx::TableViewCellStyle style, std::string id) : vx::TableViewCell(style, std::move(id)) {}
  void setupMenuWithData(const std::shared_ptr<VXMenuData>& data) override {
    if (auto item = std::dynamic_pointer_cast<VXMenuItem>(data)) textLabel()->setText("tall " + item->title());
  }
  static double menuCellHeightForData(const VXMenuData&) { return 90; }
  static std::string menuCellIdentifier() { return "tall"; }
};

class TallItem : public VXMenuItem {
 public:
  std::optional<std::string> menuReusableCellIdentifier() const override { return "tall"; }
};

class MenuListTest : public uikit_test::UIKitTest {
 protected:
  void SetUp() override {
    UIKitTest::SetUp();
    VXMenuListViewController::resetForTesting();
    window_ = makeWindow();
    window_->setRootViewController(std::make_shared<vx::ViewController>());
    drain();
    delegate_ = std::make_shared<RecordingMenuDelegate>();
  }
  void TearDown() override {
    VXMenuListViewController::resetForTesting();
    UIKitTest::TearDown();
  }

  static std::vector<std::shared_ptr<VXMenuData>> items(std::initializer_list<const char*> titles) {
    std::vector<std::shared_ptr<VXMenuData>> rows;
    for (const char* title : titles) rows.push_back(VXMenuItem::dataWithTitle(title, nullptr));
    return rows;
  }

  // Configured and presented over the full screen from the top controller,
  // as its owners do.
  std::shared_ptr<VXMenuListViewController> presentMenu(std::shared_ptr<vx::View> indicator = nullptr) {
    auto menu = std::make_shared<VXMenuListViewController>();
    menu->setDelegate(delegate_);
    menu->menuView()->setFrame({100, 200, 160, 186});
    if (indicator) menu->setIndicatorView(indicator);
    menu->setMenuCellClassArr({VXMenuCellClass::of<VXMenuCell>("VXMenuCell")});
    menu->setMenuDataArr(items({"Wi-Fi", "Bluetooth", "Cable"}));
    menu->setModalPresentationStyle(vx::ModalPresentationStyle::overFullScreen);
    vxTopViewController()->present(menu, false);
    drain();
    return menu;
  }

  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<RecordingMenuDelegate> delegate_;
};

TEST_F(MenuListTest, RowsShowAndATapReportsTheRowOnly) {
  auto menu = presentMenu();
  vx::TestDriver driver(window_);
  for (const char* title : {"Wi-Fi", "Bluetooth", "Cable"}) EXPECT_TRUE(driver.isShowing(title)) << title;
  ASSERT_TRUE(driver.tap("Bluetooth").ok());
  drain();
  EXPECT_EQ(delegate_->selected, (std::vector<int>{1}));
  EXPECT_EQ(delegate_->backgroundTaps, 0) << "a touch inside the table is no background tap";
  EXPECT_EQ(vxTopViewController(), menu) << "the menu does not dismiss itself";
}

TEST_F(MenuListTest, BackgroundAndIndicatorTapsReportOneBackgroundTap) {
  auto arrow = std::make_shared<vx::View>(vx::Rect{174, 190, 13, 10});
  auto menu = presentMenu(arrow);
  vx::TestDriver driver(window_);
  ASSERT_TRUE(driver.tapAt({20, 700}).ok());
  drain();
  EXPECT_EQ(delegate_->backgroundTaps, 1);
  ASSERT_TRUE(driver.tapAt({180, 195}).ok()) << "on the indicator";
  drain();
  EXPECT_EQ(delegate_->backgroundTaps, 2);
  EXPECT_TRUE(delegate_->selected.empty());

  // The owner dismisses on the event; the menu goes away with nothing left.
  std::weak_ptr<VXMenuListViewController> weak = menu;
  menu->dismiss(false);
  menu.reset();
  drain();
  EXPECT_TRUE(weak.expired()) << "no cycle through the background or container blocks";
}

TEST_F(MenuListTest, IndicatorSitsBelowTheTableInTheContainer) {
  auto arrow = std::make_shared<vx::View>(vx::Rect{174, 190, 13, 10});
  auto menu = presentMenu(arrow);
  const auto& subviews = menu->containerView()->subviews();
  ASSERT_EQ(subviews.size(), 2u);
  EXPECT_EQ(subviews[0], arrow);
  EXPECT_EQ(subviews[1], menu->menuView());
  EXPECT_EQ(menu->view()->subviews().front(), menu->backgroundView());

  auto other = std::make_shared<vx::View>(vx::Rect{0, 0, 5, 5});
  menu->setIndicatorView(other);
  EXPECT_EQ(arrow->superview(), nullptr) << "the old indicator is taken out";
  EXPECT_EQ(other->superview(), menu->containerView().get());
}

TEST_F(MenuListTest, RegistrationUnderIdentifierAndDefault) {
  auto menu = std::make_shared<VXMenuListViewController>();
  menu->setMenuCellClassArr({VXMenuCellClass::of<VXMenuCell>("VXMenuCell"), VXMenuCellClass::of<TallCell>("TallCell")});
  EXPECT_TRUE(menu->menuCellClassMap().empty()) << "setters only store before the view loads";
  menu->loadViewIfNeeded();
  std::vector<std::string> keys;
  for (const auto& [key, cls] : menu->menuCellClassMap()) keys.push_back(key + "=" + cls.name);
  EXPECT_EQ(keys, (std::vector<std::string>{"VXMenuCell=VXMenuCell", "kVXMenuListCellIdentifierDefault=VXMenuCell",
                                            "tall=TallCell"}));
}

TEST_F(MenuListTest, RowsPickTheirCellClassAndHeight) {
  auto menu = std::make_shared<VXMenuListViewController>();
  menu->setDelegate(delegate_);
  menu->menuView()->setFrame({100, 200, 200, 400});
  menu->setMenuCellClassArr({VXMenuCellClass::of<VXMenuCell>("VXMenuCell"), VXMenuCellClass::of<TallCell>("TallCell")});
  auto tall = std::make_shared<TallItem>();
  tall->setTitle("Hub");
  auto rows = items({"Wi-Fi"});
  rows.push_back(tall);
  menu->setMenuDataArr(rows);
  menu->setAutomaticMenuHeight(true);
  menu->setModalPresentationStyle(vx::ModalPresentationStyle::overFullScreen);
  vxTopViewController()->present(menu, false);
  drain();
  vx::TestDriver driver(window_);
  EXPECT_TRUE(driver.isShowing("Wi-Fi"));
  EXPECT_TRUE(driver.isShowing("tall Hub"));
  menu->view()->setNeedsLayout();
  menu->view()->layoutIfNeeded();
  EXPECT_EQ(menu->menuView()->frame().size.height, 62 + 90);
}

TEST_F(MenuListTest, AutomaticHeightFitsThreeDefaultRows) {
  auto menu = std::make_shared<VXMenuListViewController>();
  menu->menuView()->setFrame({100, 200, 160, 500});
  menu->setMenuCellClassArr({VXMenuCellClass::of<VXMenuCell>("VXMenuCell")});
  menu->setAutomaticMenuHeight(true);
  menu->setModalPresentationStyle(vx::ModalPresentationStyle::overFullScreen);
  vxTopViewController()->present(menu, false);
  drain();
  menu->setMenuDataArr(items({"A", "B", "C"}));  // after loading: the table reloads
  menu->view()->setNeedsLayout();
  menu->view()->layoutIfNeeded();
  EXPECT_EQ(menu->menuView()->frame().size.height, 186);
  vx::TestDriver driver(window_);
  EXPECT_TRUE(driver.isShowing("C"));
}

TEST_F(MenuListTest, AnchorFollowsTheIndicatorTipWithoutMovingTheContainer) {
  auto menu = std::make_shared<VXMenuListViewController>();
  // A table 100 high centred at (187.5, 300); the 13 x 5 indicator's centre
  // 55 points above: its top edge's middle is the tip.
  menu->menuView()->setFrame({137.5, 250, 100, 100});
  menu->setIndicatorView(std::make_shared<vx::View>(vx::Rect{181, 242.5, 13, 5}));
  menu->setModalPresentationStyle(vx::ModalPresentationStyle::overFullScreen);
  vxTopViewController()->present(menu, false);
  const auto frameBefore = menu->containerView()->frame();
  drain();
  const auto size = menu->containerView()->bounds().size;
  const auto anchor = menu->containerView()->layer().anchorPoint();
  EXPECT_DOUBLE_EQ(anchor.x * size.width, 187.5);
  EXPECT_DOUBLE_EQ(anchor.y * size.height, 242.5);
  EXPECT_EQ(menu->containerView()->frame(), frameBefore) << "the container stays where it is on screen";
}

TEST_F(MenuListTest, OnePendingAnchorUpdateForTheWholeProcess) {
  auto first = std::make_shared<VXMenuListViewController>();
  auto second = std::make_shared<VXMenuListViewController>();
  for (auto& menu : {first, second}) {
    menu->menuView()->setFrame({100, 300, 100, 100});
    menu->setIndicatorView(std::make_shared<vx::View>(vx::Rect{10, 10, 10, 10}));
    menu->loadViewIfNeeded();
  }
  drain();  // the updates asked while loading
  first->containerView()->layer().setAnchorPoint({0.5, 0.5});
  second->containerView()->layer().setAnchorPoint({0.5, 0.5});
  first->updateAnchorIfNeed();
  second->updateAnchorIfNeed();
  drain();
  EXPECT_NE(first->containerView()->layer().anchorPoint(), (vx::Point{0.5, 0.5}));
  EXPECT_EQ(second->containerView()->layer().anchorPoint(), (vx::Point{0.5, 0.5})) << "only the first one's runs";
}

}  // namespace menu_list_test
