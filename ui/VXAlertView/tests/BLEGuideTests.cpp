#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AlertTestFixture.h"
#include "VXAlertView/VXBLEGuideViews.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXFoundationKit_iOS/VXNetworkHelpers.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/device/SystemVersion.h"
#include "vx/ui/Application.h"

namespace ble_guide_test {

struct ClosedCounter : VXBLEGuideAlertToolDelegate {
  int closed = 0;
  void doSomethingWhenAlertClosed() override { ++closed; }
};

class BLEGuide : public alert_fixture::AlertFixture {
 protected:
  void SetUp() override {
    AlertFixture::SetUp();
    tool_ = std::make_shared<VXBLEGuideAlertTool>();
    delegate_ = std::make_shared<ClosedCounter>();
    tool_->setDelegate(delegate_);
    host_ = below_->rootViewController()->view();
  }
  void TearDown() override {
    tool_.reset();
    vx::SystemVersion::resetForTesting();
    vx::Application::resetForTesting();
    AlertFixture::TearDown();
  }
  template <class T>
  std::size_t count() const {
    return static_cast<std::size_t>(std::count_if(host_->subviews().begin(), host_->subviews().end(),
                                                  [](const auto& v) { return dynamic_cast<T*>(v.get()) != nullptr; }));
  }

  std::shared_ptr<VXBLEGuideAlertTool> tool_;
  std::shared_ptr<ClosedCounter> delegate_;
  std::shared_ptr<vx::View> host_;
};

TEST_F(BLEGuide, GuideTypeAndSystemVersionPickTheSheet) {
  struct Case {
    const char* name;
    int version;
    std::int64_t type;
    std::size_t twoStep;
    std::size_t oneStep;
  };
  const std::vector<Case> cases = {
      {"not allowed, 16", 16, 1, 1, 0}, {"switched off, 16", 16, 2, 1, 0}, {"not allowed, 12", 12, 1, 0, 1},
      {"switched off, 12", 12, 2, 0, 1}, {"powered on", 16, 3, 0, 0},     {"unknown", 16, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vx::SystemVersion::setMajorVersion(c.version);
    tool_->showBleAertView(c.type, host_);
    settle();
    EXPECT_EQ(count<VXBLEPermissionGuideView>(), c.twoStep);
    EXPECT_EQ(count<VXBLESystemGuideView>(), c.oneStep);
    tool_->dismissBleAlertView();
    settle();
    EXPECT_EQ(count<VXGuideSheetView>(), 0u);
  }
  EXPECT_EQ(delegate_->closed, 0) << "dismissing through the tool tells nobody";
}

TEST_F(BLEGuide, DeniedPermissionLinksToTheAppSettingsAndSwitchedOffShowsItDone) {
  vx::SystemVersion::setMajorVersion(16);
  tool_->showBleAertView(1, host_);
  settle();
  auto sheet = tool_->twoBleAlertView();
  ASSERT_TRUE(sheet->isShow());
  auto link = sheet->goSettingLabel();
  EXPECT_EQ(link->text(), vx_localized("vx_geofence_privacy_set"));
  EXPECT_EQ(link->textColor(), *vx_themeColorWithHexString("#027AFF"));
  EXPECT_EQ(sheet->arrowImageName(), "VXAlertView.bundle/vx_activator_bleLimit_arrow");
  ASSERT_TRUE(driver_.tap(link).ok());
  ASSERT_EQ(vx::Application::shared()->openedURLs().size(), 1u);
  EXPECT_EQ(vx::Application::shared()->openedURLs()[0].url, vx_appPrefsLocation());
  tool_->dismissBleAlertView();
  settle();

  tool_->showBleAertView(2, host_);
  settle();
  EXPECT_EQ(link->text(), vx_localized("vx_activator_bleLimit_open"));
  EXPECT_EQ(link->textColor(), *vx_themeColorWithHexString("#A2A3AA"));
  EXPECT_EQ(sheet->arrowImageName(), "VXAlertView.bundle/vx_activator_bleEnable");
  EXPECT_FALSE(link->isUserInteractionEnabled());
  (void)driver_.tap(link);
  EXPECT_EQ(vx::Application::shared()->openedURLs().size(), 1u) << "the done step opens nothing";
}

TEST_F(BLEGuide, ShowingTwiceAddsTheSheetOnceAndItRestsJustBelowFlush) {
  vx::SystemVersion::setMajorVersion(16);
  tool_->showBleAertView(1, host_);
  tool_->showBleAertView(1, host_);
  settle();
  EXPECT_EQ(count<VXBLEPermissionGuideView>(), 1u);
  EXPECT_EQ(count<vx::Control>(), 1u) << "one cover";
  auto sheet = tool_->twoBleAlertView();
  const double s8 = 8 * vxScreenWidth() / 375;
  EXPECT_NEAR(sheet->frame().minY(), vxScreenHeight() - sheet->fittingHeight() + s8, 1e-6);
  EXPECT_EQ(sheet->frame().size.width, vxScreenWidth());
  EXPECT_NEAR(sheet->bgCover()->alpha(), 0.7, 1e-9);
  // The caption sits left of the system picture, the line between the steps.
  EXPECT_LT(sheet->titleLabel()->frame().maxX(), sheet->iconView()->frame().minX());
  EXPECT_GT(sheet->iconView()->frame().minY(), sheet->lineView()->frame().maxY());
}

TEST_F(BLEGuide, CoverOrArrowTapClosesAndTellsTheDelegateOnce) {
  vx::SystemVersion::setMajorVersion(16);
  tool_->showBleAertView(1, host_);
  settle();
  ASSERT_TRUE(driver_.tapAt({100, 100}).ok());
  settle();
  EXPECT_EQ(delegate_->closed, 1);
  EXPECT_FALSE(tool_->twoBleAlertView()->isShow());
  EXPECT_EQ(count<VXGuideSheetView>(), 0u);
  EXPECT_EQ(count<vx::Control>(), 0u) << "the cover goes too";

  vx::SystemVersion::setMajorVersion(12);
  tool_->showBleAertView(2, host_);
  settle();
  auto arrow = tool_->oneBleAlertView()->topItemView()->tipsArrowView();
  ASSERT_TRUE(driver_.tap(arrow).ok());
  settle();
  EXPECT_EQ(delegate_->closed, 2);
  EXPECT_EQ(count<VXGuideSheetView>(), 0u);
}

TEST_F(BLEGuide, AMarginStartsTheSheetWhereADockedBarWas) {
  auto sheet = VXBLESystemGuideView::initWithWidth(vxScreenWidth());
  vx::Animation::setImmediate(false);
  sheet->showBleTypeView(host_, 84);
  EXPECT_TRUE(sheet->isShow()) << "set as the slide starts";
  sheet->showBleTypeView(host_, 84);
  EXPECT_EQ(count<VXBLESystemGuideView>(), 1u);
  driver_.wait(0.25);
  EXPECT_NEAR(sheet->frame().minY(), vxScreenHeight() - sheet->fittingHeight() + 8 * vxScreenWidth() / 375, 1e-6);
  sheet->dismissFromSuperview();
  EXPECT_TRUE(sheet->isShow()) << "cleared when the slide-out ends";
  driver_.wait(0.25);
  EXPECT_FALSE(sheet->isShow());
  EXPECT_FALSE(sheet->superview());
  sheet->dismissFromSuperview();  // a hidden sheet: nothing happens
  EXPECT_FALSE(sheet->isShow());
}

TEST(BLETipsBar, ArrowRotationReplacesTheTransform) {
  VXBLEShareTipsView bar;
  bar.downArrowRotation(3.14159);
  bar.downArrowRotation(0);
  EXPECT_TRUE(bar.tipsArrowView()->transform().isIdentity());
  int taps = 0;
  bar.setBlock([&] { ++taps; });
  bar.tipsArrowViewTap();
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(bar.tipsTitleLabel()->text(), vx_localized("vx_bleLimit_tipsTitle"));
}

}  // namespace ble_guide_test
