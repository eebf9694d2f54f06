#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AlertTestFixture.h"
#include "VXAlertView/VXLocationPermissionAlert.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "vx/ui/Button.h"
#include "vx/ui/Screen.h"

namespace location_alert_test {

class LocationAlert : public alert_fixture::AlertFixture {
 protected:
  void TearDown() override {
    VXThemeManager::shareInstance()->changeThemePattern(0);
    vx::Screen::main()->setSize(vx::Screen::kDefaultSize);
    AlertFixture::TearDown();
  }
};

TEST_F(LocationAlert, ShowsOnceUntilClosedAndOnlyAButtonClosesIt) {
  std::vector<std::int64_t> got;
  auto handler = [&](VXAlertView&, std::int64_t index) { got.push_back(index); };
  auto object = VXLocationPermissionAlert::initAlertView("Allow location", {"Settings"}, "Cancel", handler);
  object->showAlertView("Allow location", {"Settings"}, "Cancel", handler);
  settle();
  EXPECT_EQ(VXAlertView::shownAlerts().size(), 1u) << "a second request on one object is ignored";
  auto alert = object->alertView();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->innerView(), object->innerView());

  ASSERT_TRUE(driver_.tapAt({10, 60}).ok());
  settle();
  EXPECT_TRUE(alert->isShowing()) << "a touch outside does not close it";

  // Styled after the show: regular cancel on the left, semibold other.
  ASSERT_EQ(alert->alertBtns().size(), 2u);
  EXPECT_EQ(alert->alertBtns()[0]->titleLabel()->font(), vx::Font::systemFont(16));
  EXPECT_EQ(alert->alertBtns()[1]->titleLabel()->font(), vx::Font::systemFont(16, vx::FontWeight::semibold));
  const auto& b4 = VXTheme::theme()->B4();
  EXPECT_EQ(alert->alertBtns()[1]->titleColor().resolvedColor(), N1(b4).resolvedColor());
  EXPECT_EQ(alert->alertBtns()[0]->titleColor().resolvedColor(), N2(b4).resolvedColor());

  ASSERT_TRUE(driver_.tap("Settings").ok());
  settle();
  EXPECT_EQ(got, std::vector<std::int64_t>{1});
  object->showAlertView("Allow location", {"Settings"}, "Cancel", handler);
  settle();
  EXPECT_NE(object->alertView(), alert) << "once closed, the next request makes a new alert";
  EXPECT_TRUE(object->alertView()->isShowing());
  EXPECT_TRUE(driver_.isShowing(object->leftLabel()->text()));
}

TEST_F(LocationAlert, PictureScalesWithTheScreenWidth) {
  for (const double width : {375.0, 414.0}) {
    SCOPED_TRACE(width);
    vx::Screen::main()->setSize({width, 812});
    const double k = width / 375;
    auto shared = std::make_shared<VXLocationPermissionAlert>();
    auto inner = shared->innerView();
    EXPECT_NEAR(inner->frame().size.width, 315 * k, 1e-9);
    EXPECT_NEAR(inner->frame().size.height, 114 * k, 1e-9);
    const vx::Rect icon = shared->iconView()->frame();
    EXPECT_NEAR(icon.origin.x, 48 * k, 1e-9);
    EXPECT_NEAR(icon.origin.y, 27 * k, 1e-9);
    EXPECT_NEAR(icon.size.width, 24 * k, 1e-9);
    const vx::Rect arrow = shared->arrowView()->frame();
    EXPECT_NEAR(arrow.origin.x, 254 * k, 1e-9);
    EXPECT_NEAR(arrow.origin.y, 34.5 * k, 1e-9);
    EXPECT_NEAR(arrow.size.width, 9 * k, 1e-9);
    EXPECT_NEAR(shared->bgView()->frame().origin.x, 26.5 * k, 1e-9);
    // The texts sit beside the icon and end before the chevron, centred on
    // the icon's line.
    const vx::Rect left = shared->leftLabel()->frame();
    const vx::Rect right = shared->rightLabel()->frame();
    EXPECT_NEAR(left.minX(), icon.maxX() + 8 * k, 1e-9);
    EXPECT_NEAR(right.maxX(), arrow.minX() - 8 * k, 1e-9);
    EXPECT_NEAR(left.midY(), icon.midY(), 1e-9);
    EXPECT_NEAR(right.midY(), icon.midY(), 1e-9);
  }
}

TEST_F(LocationAlert, BackgroundPictureFollowsTheTheme) {
  auto object = std::make_shared<VXLocationPermissionAlert>();
  (void)object->innerView();
  auto expected = [] {
    return vx_isDarkcolor(VXTheme::theme()->app_bg_color()) ? "VXAlertView.bundle/vx_activator_locationAlert_dark_bg"
                                                            : "VXAlertView.bundle/vx_activator_locationAlert_bg";
  };
  EXPECT_EQ(object->bgImageName(), expected());
  for (const std::uint64_t pattern : {1u, 0u}) {
    VXThemeManager::shareInstance()->changeThemePattern(pattern);
    EXPECT_EQ(object->bgImageName(), expected());
  }
}

}  // namespace location_alert_test
