// Pictures of a pushed screen drawing its own bar, and of an alert shown
// over it, that the documentation shows. Opt-in: they run only when
// VX_SCREENSHOT_DIR names the folder to write into, e.g. from the source
// folder:
//   VX_SCREENSHOT_DIR=docs/screens build/ui/VXNavigationController/VXNavigationController_tests
//       --gtest_filter='RenderScreenshot.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "RenderTestSupport.h"
#include "VXAlertView/VXAlertView.h"
#include "VXAlertView/VXAlertWindow.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "vx/ui/Label.h"
#include "vx/ui/Renderer.h"

namespace render_screenshot_test {

using navi_render_support::HookScreen;

// A device screen as a feature would build it: its own bar colour, title
// and items, and a few rows of content.
class DeviceScreen : public HookScreen {
 public:
  DeviceScreen() : HookScreen("Living room lamp") {}
  void viewDidLoad() override {
    view()->setBackgroundColor(vx::Color::fromRGB255(0xF4, 0xF5, 0xF7));
    double y = 120;
    for (const char* line : {"Power: on", "Brightness: 80 %", "Colour temperature: warm", "Schedule: 19:00 - 23:30"}) {
      auto label = std::make_shared<vx::Label>();
      label->setText(line);
      label->setTextColor(vx::Color::fromRGB255(0x22, 0x24, 0x2C));
      label->setFrame({{24, y}, {327, 24}});
      view()->addSubview(label);
      y += 40;
    }
  }
};

class RenderScreenshot : public navi_render_support::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    folder_ = std::getenv("VX_SCREENSHOT_DIR") ? std::getenv("VX_SCREENSHOT_DIR") : "";
  }
  // The pushed device screen over a plain home screen.
  std::shared_ptr<DeviceScreen> pushedDeviceScreen() {
    auto home = std::make_shared<HookScreen>("Home");
    auto nav = show(home);
    auto device = std::make_shared<DeviceScreen>();
    setVx_topBarBackgroundColor(*device, vx::Color::fromRGB255(0x1E, 0x6F, 0xD9));
    setVx_topBarItemsNormalTintColor(*device, vx::Color::white());
    setVx_topBarCenterItem(*device, VXNaviBarItem::itemWithMaker([](VXNaviBarItemMaker& make) {
                             make.normalTitle("Living room lamp").normalTintColor(vx::Color::white());
                           }));
    setVx_topBarRightItem(*device, VXNaviBarItem::itemWithTitle("Edit"));
    setVx_topBarSeparatorAlpha(*device, 0);
    nav->pushViewController(device, true);
    idle();
    return device;
  }
  void write(const std::string& name) {
    std::filesystem::create_directories(folder_);
    const auto path = (std::filesystem::path(folder_) / name).string();
    auto image = vx::renderScreen();
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->writePng(path).ok()) << path;
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  std::string folder_;
};

TEST_F(RenderScreenshot, PushedScreenWithItsOwnBar) {
  if (folder_.empty()) GTEST_SKIP() << "set VX_SCREENSHOT_DIR to write the screenshot";
  pushedDeviceScreen();
  EXPECT_TRUE(driver_.isShowing("Edit"));
  EXPECT_TRUE(driver_.isShowing("Living room lamp"));
  write("pushed-screen-custom-bar.png");
}

TEST_F(RenderScreenshot, AlertOverThePushedScreen) {
  if (folder_.empty()) GTEST_SKIP() << "set VX_SCREENSHOT_DIR to write the screenshot";
  auto device = pushedDeviceScreen();
  auto alert = VXAlertView::showAlertViewWithTitle("Remove device?", "The lamp leaves this home and its schedules stop.",
                                                   device->view(), 0, {"Remove"}, "Cancel", nullptr);
  ASSERT_TRUE(alert);
  idle();
  ASSERT_TRUE(alert->alertWindow());
  EXPECT_TRUE(vx::TestDriver(std::static_pointer_cast<vx::Window>(alert->alertWindow())).isShowing("Remove device?")) << "in a window of its own";
  write("alert-over-pushed-screen.png");
  alert->dismiss();
  idle();
}

}  // namespace render_screenshot_test
