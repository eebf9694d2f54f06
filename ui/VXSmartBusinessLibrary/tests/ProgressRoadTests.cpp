// The road of a failed cloud request through a screen: loading HUD, the
// request failing against the cloud stand-in on 127.0.0.1, the HUD hidden
// and the failure turned into one queued alert.

#include <gtest/gtest.h>

#include <string>

#include "CountryTestSupport.h"
#include "KavoSmartBaseKit/VXApiRequest.h"
#include "VXAlertView/VXAlertView.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXProgressHUD/VXProgressHUD.h"
#include "VXSmartBusinessLibrary/VXModalAlertQueue.h"
#include "VXSmartBusinessLibrary/ZDBaseViewController.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "vx/ui/Animation.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/Window.h"

namespace progress_road_test {

// A screen that loads one thing from the cloud and reports the outcome.
class LoadingScreen : public ZDBaseViewController {
 public:
  void load() {
    showProgressView("Loading");
    auto request = std::make_shared<VXApiRequest>();
    std::weak_ptr<LoadingScreen> weak = std::static_pointer_cast<LoadingScreen>(sharedController());
    request->requestWithApiName(
        "kavo.m.device.get", vx::Dictionary{{"devId", vx::Value("d1")}}, "1.0",
        [weak](const vx::Value&) {
          if (auto self = weak.lock()) {
            self->hideProgressView();
            ++self->loaded;
          }
        },
        [weak](const vx::Error& error) {
          if (auto self = weak.lock()) {
            self->hideProgressView();
            self->failure = error;
            ZDProgressUtils::showError(error);
          }
        });
    requests_.push_back(request);
  }
  int loaded = 0;
  std::optional<vx::Error> failure;

 private:
  std::vector<std::shared_ptr<VXApiRequest>> requests_;
};

class ProgressRoadTest : public services_test::CloudFixture {
 protected:
  void SetUp() override {
    CloudFixture::SetUp();
    resetUI();
    window_ = std::make_shared<vx::Window>();
    window_->makeKeyAndVisible();
    screen_ = std::make_shared<LoadingScreen>();
    window_->setRootViewController(std::make_shared<vx::NavigationController>(screen_));
    vx::RunLoop::main().runUntilIdle();
  }
  void TearDown() override {
    VXAlertView::dismissAllForTesting();
    vx::RunLoop::main().runUntilIdle();
    screen_.reset();
    window_.reset();
    resetUI();
    CloudFixture::TearDown();
  }
  static void resetUI() {
    VXModalAlertQueue::resetForTesting();
    vx::Window::resetForTesting();
    vx::Animation::resetForTesting();
    VXTheme::resetForTesting();
  }
  // Loads and waits for the outcome.
  void loadAndWait() {
    screen_->load();
    // On the key window: an alert's own window while an alert is up.
    auto host = ZDProgressUtils::getKeyWindow();
    EXPECT_TRUE(VXProgressHUD::HUDForView(host.get()));
    ASSERT_TRUE(waitFor([this] { return screen_->failure.has_value() || screen_->loaded > 0; }));
    vx::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(VXProgressHUD::allHUDForView(host.get()).empty());  // hidden again
  }

  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<LoadingScreen> screen_;
  vx::TestDriver driver_;
};

TEST_F(ProgressRoadTest, AServerFailureEndsInOneGotItAlert) {
  cloud_.setAnswer("kavo.m.device.get", vx::testing::CloudAnswer::http(502));
  loadAndWait();
  ASSERT_TRUE(screen_->failure);
  EXPECT_EQ(screen_->failure->code(), kVXRequestFailedErrorCode);
  ASSERT_EQ(VXAlertView::shownAlerts().size(), 1u);
  EXPECT_EQ(VXAlertView::shownAlerts()[0]->title().value_or(""), vx_localized("vx_network_request_fail_dialog_tip"));
  EXPECT_TRUE(driver_.isShowing(vx_localized("got_it"), vx::TextMatch::exact));

  // The same failure while the alert is up adds nothing.
  screen_->failure.reset();
  loadAndWait();
  EXPECT_EQ(VXAlertView::shownAlerts().size(), 1u);
  ASSERT_TRUE(driver_.tap(vx_localized("got_it")).ok());
  driver_.runUntilIdle();
  EXPECT_TRUE(VXAlertView::shownAlerts().empty());
  EXPECT_TRUE(VXModalAlertQueue::defaultInterceptor()->quene().empty());
}

TEST_F(ProgressRoadTest, AnUnreachableCloudEndsInTheNetworkAlertWithHelp) {
  cloud_.stop();  // nothing listens on the stand-in's port any more
  loadAndWait();
  ASSERT_TRUE(screen_->failure);
  ASSERT_EQ(VXAlertView::shownAlerts().size(), 1u);
  auto alert = VXAlertView::shownAlerts()[0];
  ASSERT_EQ(alert->actions().size(), 2u);
  EXPECT_EQ(alert->actions()[1]->title, vx_localized("Help"));
}

TEST_F(ProgressRoadTest, ASuccessOnlyHidesTheHUD) {
  cloud_.setAnswer("kavo.m.device.get", vx::testing::CloudAnswer::success(vx::Value(vx::Dictionary{})));
  loadAndWait();
  EXPECT_EQ(screen_->loaded, 1);
  EXPECT_TRUE(VXAlertView::shownAlerts().empty());
  vx::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(VXProgressHUD::allHUDForView(window_.get()).empty());
}

}  // namespace progress_road_test
