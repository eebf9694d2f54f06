// The pictures of base screens that the README shows, drawn with the
// packaged main bundle's pictures: a list screen with a loading HUD over it
// ("base-table-with-hud.png", only when VX_SCREENSHOT_DIR names the folder
// to write into) and an empty list showing its empty state
// ("base-table-empty-state.png", written when VX_SCREENSHOT_DIR is set; its
// picture is checked on every run), and a room list whose pictures come from
// a loopback server ("list-downloaded-pictures.png", likewise). From the
// source folder:
//   VX_SCREENSHOT_DIR=docs/screens build/ui/VXSmartBusinessLibrary/VXSmartBusinessLibrary_tests
//       --gtest_filter='BaseScreenshot.*'

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BaseTestSupport.h"
#include "VXEncryptImage_iOS/VXWebImageViewHelpers.h"
#include "VXProgressHUD/VXHUDLoadingView.h"
#include "VXProgressHUD/VXProgressHUD.h"
#include "VXSmartBusinessLibrary/ZDBaseTableViewController.h"
#include "VXSmartBusinessLibrary/UIView+VXBusinessCategories.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "VXUIKit/VXEmptyView.h"
#include "VXUIKit/VXViewCategories.h"
#include "VXUIKit/VXViewGeometry.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Sandbox.h"
#include "vx/testing/LoopbackHttpServer.h"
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

// Rooms, each with a picture the list asks a server for.
class RoomListScreen : public ZDBaseTableViewController {
 public:
  explicit RoomListScreen(std::string server) : server_(std::move(server)) { setTitle("Rooms"); }
  static constexpr const char* kRooms[] = {"Living room", "Kitchen", "Bedroom", "Garden"};
  void viewDidLoad() override {
    ZDBaseTableViewController::viewDidLoad();
    for (const char* name : kRooms) dataSource().push_back(vx::Value(name));
    tableView()->setFrame(view()->bounds());
    view()->addSubview(tableView());
  }
  int numberOfRowsInSection(vx::TableView&, int) override { return static_cast<int>(dataSource().size()); }
  std::optional<double> heightForRowAtIndexPath(vx::TableView&, const vx::IndexPath&) override { return 72; }
  std::shared_ptr<vx::TableViewCell> cellForRowAtIndexPath(vx::TableView&, const vx::IndexPath& indexPath) override {
    auto cell = std::make_shared<ZDBaseTableViewCell>(vx::TableViewCellStyle::subtitle, "room");
    cell->textLabel()->setText(dataSource()[indexPath.row].asString());
    cell->detailTextLabel()->setText("Picture downloaded from the server");
    // Drawn at 3x, as the name says; the cell makes room for it once it is there.
    std::weak_ptr<vx::TableViewCell> weak = cell;
    vx_setImageWithURL(cell->imageView(), server_ + "/rooms/" + std::to_string(indexPath.row) + "@3x.png",
                       [weak](vx::ImageRef, const std::string&, VXWebImageFromType, VXWebImageStage,
                              const std::optional<vx::Error>&) {
                         if (auto shown = weak.lock()) shown->setNeedsLayout();
                       });
    cell->rightArrowImageView()->setHidden(false);
    return cell;
  }

 private:
  std::string server_;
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

// A list whose pictures are downloaded: every row shows the picture the
// loopback server sent for it.
TEST_F(BaseScreenshot, ListShowsPicturesDownloadedFromTheServer) {
  vx::TemporarySandbox sandbox;
  vx::testing::LoopbackHttpServer server{vx::testing::LoopbackHttpServer::Scheme::Http};
  ASSERT_TRUE(server.start().ok());
  const vx::Color tones[][2] = {{vx::Color::rgba(1, 0.72, 0.3, 1), vx::Color::rgba(0.95, 0.45, 0.2, 1)},
                                {vx::Color::rgba(0.45, 0.8, 0.5, 1), vx::Color::rgba(0.2, 0.6, 0.45, 1)},
                                {vx::Color::rgba(0.55, 0.6, 0.95, 1), vx::Color::rgba(0.35, 0.35, 0.8, 1)},
                                {vx::Color::rgba(0.5, 0.85, 0.9, 1), vx::Color::rgba(0.2, 0.55, 0.7, 1)}};
  for (int i = 0; i < 4; ++i) {
    auto picture = vx::Image::linearGradient({tones[i][0], tones[i][1]}, {0, 0}, {1, 1}, {48, 48}, 3)
                       ->pngData()
                       .value();
    server.route("GET", "/rooms/" + std::to_string(i) + "@3x.png", [picture](const vx::testing::HttpServerRequest&) {
      vx::testing::HttpServerResponse answer;
      answer.body.assign(picture.begin(), picture.end());
      answer.contentType = "image/png";
      return answer;
    });
  }

  auto screen = std::make_shared<RoomListScreen>(server.url(""));
  showRoot(std::make_shared<vx::NavigationController>(screen));
  auto pictures = [&] {
    std::vector<vx::ImageViewRef> views;
    for (int row = 0; row < 4; ++row) {
      auto cell = screen->tableView()->cellForRowAtIndexPath(vx::IndexPath::forRow(row, 0));
      if (cell && cell->imageView()->image()) views.push_back(cell->imageView());
    }
    return views;
  };
  // The answers arrive from the client's worker thread on the main queue.
  for (int pass = 0; pass < 2000 && pictures().size() < 4; ++pass) {
    drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  window_->layoutIfNeeded();
  ASSERT_EQ(pictures().size(), 4u) << "every row shows its downloaded picture";
  EXPECT_EQ(server.requestCount(), 4u);
  EXPECT_EQ(pictures().front()->image()->size(), (vx::Size{48, 48}));

  auto image = vx::renderScreen();
  ASSERT_TRUE(image);
  const double scale = vx::Screen::main()->scale();
  const auto first = pictures().front();
  const vx::Rect box = first->convertRectTo(first->bounds(), nullptr);
  ASSERT_GT(box.size.width, 0);
  const vx::PixelColor middle = image->pixelAt(static_cast<int>(box.midX() * scale), static_cast<int>(box.midY() * scale));
  EXPECT_GT(middle.r, middle.b) << "the first room's warm picture is drawn in its row";

  const char* folder = std::getenv("VX_SCREENSHOT_DIR");
  if (!folder || !*folder) return;
  std::filesystem::create_directories(folder);
  const auto path = (std::filesystem::path(folder) / "list-downloaded-pictures.png").string();
  ASSERT_TRUE(image->writePng(path).ok()) << path;
}

}  // namespace base_screenshot_test
