// The picture of a list screen with a loading HUD over it that the README
// shows. Opt-in: it runs only when VX_SCREENSHOT_DIR names the folder to
// write "base-table-with-hud.png" into, e.g. from the source folder:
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
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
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

using BaseScreenshot = base_test::BusinessUITest;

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

}  // namespace base_screenshot_test
