// The pictures of base screens that the README shows, drawn with the
// packaged main bundle's pictures: a list screen with a loading HUD over it
// ("base-table-with-hud.png", only when VX_SCREENSHOT_DIR names the folder
// to write into) and an empty list showing its empty state
// ("base-table-empty-state.png", written when VX_SCREENSHOT_DIR is set; its
// picture is checked on every run). From the source folder:
//   VX_SCREENSHOT_DIR=docs/screens build/ui/VXSmartBusinessLibrary/VXSmartBusinessLibrary_tests
//       --gtest_filter='BaseScreenshot.*'

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BaseTestSupport.h"
#include "VXProgressHUD/VXHUDLoadingView.h"
#include "VXProgressHUD/VXProgressHUD.h"
#include "VXSmartBusinessLibrary/ZDBaseTableViewController.h"
#include "VXSmartBusinessLibrary/UIView+VXBusinessCategories.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "VXUIKit/VXEmptyView.h"
#include "VXUIKit/VXViewCategories.h"
#include "VXUIKit/VXViewGeometry.h"
#include "vx/sys/Bundle.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/Renderer.h"

namespace base_screenshot_test {

// A device list as a feature screen would build it on the base list screen.
class DeviceListScreen : public ZDBaseTableViewController {
 public:
  DeviceListScreen() { setTitle("Devices"); }
  void viewDidLoad() override {
    ZDBaseTableViewController::viewDidLoad();
    for (const char* name : {"Living room lamp", "Kitchen plug", "Hallway sensor", "Bedroom fan", "Garage door",
                             "Front camera"}) {
      dataSource().push_back(vx::Value(name));
    }
    tableView()->setFrame(view()->bounds());
    view()->addSubview(tableView());
  }
  int numberOfRowsInSection(vx::TableView&, int) override { return static_cast<int>(dataSource().size()); }
  std::optional<double> heightForRowAtIndexPath(vx::TableView&, const vx::IndexPath&) override {
    return ZDBaseTableViewCell::kDesignRowHeight;
  }
  std::shared_ptr<vx::TableViewCell> cellForRowAtIndexPath(vx::TableView&, const vx::IndexPath& indexPath) override {
    auto cell = std::make_shared<ZDBaseTableViewCell>(vx::TableViewCellStyle::subtitle, "device");
    cell->textLabel()->setText(dataSource()[indexPath.row].asString());
    cell->detailTextLabel()->setText(indexPath.row % 3 == 2 ? "Offline" : "Online");
    cell->bottomLineView()->setHidden(false);
    cell->rightArrowImageView()->setHidden(false);
    return cell;
  }
};

// A scene list before the first scene: the base screen's empty state in
// place of the list.
class EmptyListScreen : public ZDBaseTableViewController {
 public:
  EmptyListScreen() { setTitle("Scenes"); }
  std::optional<std::string> titleForEmptyView() override { return "No scenes yet"; }
  void viewDidLoad() override {
    ZDBaseTableViewController::viewDidLoad();
    tableView()->setFrame(view()->bounds());
    view()->addSubview(tableView());
    tableView()->setHidden(dataSource().empty());
    vx_showEmptyView(*view(), false);
  }
};

// The screens drawn with the pictures the build packages.
class BaseScreenshot : public base_test::BusinessUITest {
 protected:
  void SetUp() override {
    BusinessUITest::SetUp();
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath(VX_PACKAGED_RESOURCES_DIR);
    vx_smart_business_resetBundlePathForTesting();
  }
  void TearDown() override {
    vx_smart_business_resetBundlePathForTesting();
    vx::Bundle::setMainBundlePath({});
    vx::Bundle::resetForTesting();
    BusinessUITest::TearDown();
  }
};

TEST_F(BaseScreenshot, ListScreenWithLoadingHUD) {
  const char* folder = std::getenv("VX_SCREENSHOT_DIR");
  if (!folder || !*folder) GTEST_SKIP() << "set VX_SCREENSHOT_DIR to write the screenshot";

  auto screen = std::make_shared<DeviceListScreen>();
  showRoot(std::make_shared<vx::NavigationController>(screen));
  EXPECT_TRUE(driver_.isShowing("Living room lamp", vx::TextMatch::exact));
  auto hud = ZDProgressUtils::showMessag("Loading devices", nullptr);
  // A few frames of the ring, so its arc is drawn part way round.
  wait(0.45);
  ASSERT_TRUE(hud->loadingView()->animatLayer()->path());

  std::filesystem::create_directories(folder);
  const auto path = (std::filesystem::path(folder) / "base-table-with-hud.png").string();
  auto image = vx::renderScreen();
  ASSERT_TRUE(image);
  ASSERT_TRUE(image->writePng(path).ok()) << path;
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(BaseScreenshot, EmptyListShowsItsPicture) {
  auto screen = std::make_shared<EmptyListScreen>();
  showRoot(std::make_shared<vx::NavigationController>(screen));
  EXPECT_TRUE(driver_.isShowing("No scenes yet", vx::TextMatch::exact));
  auto empty = std::dynamic_pointer_cast<VXEmptyView>(vx_emptyView(*screen->view()));
  ASSERT_TRUE(empty);
  ASSERT_TRUE(empty->imageView()) << "the empty state has its picture";
  ASSERT_TRUE(empty->imageView()->superview());

  const double scale = vx::Screen::main()->scale();
  auto image = vx::renderScreen();
  ASSERT_TRUE(image);
  // The picture's rectangle on the screen holds drawn pixels, not only the
  // screen's background.
  const vx::Rect box = empty->imageView()->convertRectTo(empty->imageView()->bounds(), nullptr);
  EXPECT_EQ(box.size, (vx::Size{120, 120}));
  const vx::PixelColor background = image->pixelAt(static_cast<int>((box.origin.x - 10) * scale),
                                                   static_cast<int>((box.origin.y + box.size.height / 2) * scale));
  int drawn = 0, total = 0;
  for (int y = static_cast<int>(box.minY() * scale); y < static_cast<int>(box.maxY() * scale); ++y) {
    for (int x = static_cast<int>(box.minX() * scale); x < static_cast<int>(box.maxX() * scale); ++x) {
      ++total;
      if (image->pixelAt(x, y) != background) ++drawn;
    }
  }
  EXPECT_GT(drawn, total / 4) << drawn << " of " << total << " pixels differ from the background";

  const char* folder = std::getenv("VX_SCREENSHOT_DIR");
  if (!folder || !*folder) return;
  std::filesystem::create_directories(folder);
  const auto path = (std::filesystem::path(folder) / "base-table-empty-state.png").string();
  ASSERT_TRUE(image->writePng(path).ok()) << path;
}

}  // namespace base_screenshot_test
