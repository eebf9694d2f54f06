#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnimatedImageSamples.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXSplashModule/VXSplashModuleImpl.h"
#include "VXSplashModule/VXSplashViewController.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/FileUtil.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/ui/Button.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/Window.h"

namespace {

class SplashPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    clock_ = std::make_shared<vx::ManualClock>(vx::Clock::TimePoint{}, vx::Date{1'700'000'000});
    vx::Clock::setShared(clock_);
    KavoSmartUser::sharedInstance()->resetForTesting();
    VXSplashModuleImpl::resetSplashHandledForTesting();
    module_ = std::make_shared<VXSplashModuleImpl>();
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    window_.reset();
    module_.reset();
    vx::Window::resetForTesting();
    vx::ApplicationLifecycle::resetForTesting();
    KavoSmartUser::sharedInstance()->resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
  }

  // Shows a splash page for an entry of `duration` seconds with a link.
  std::shared_ptr<VXSplashViewController> show(double duration, const std::string& link,
                                               const std::string& localUrl = "") {
    VXSplashModel model;
    model.localUrl = localUrl;
    model.identifier = "s1";
    model.duration = duration;
    model.width = 375;
    model.height = 600;
    model.action = link;
    module_->setSplash(model);
    page_ = module_->splashViewController();
    window_ = std::make_shared<vx::Window>();
    window_->setRootViewController(page_);
    window_->makeKeyAndVisible();
    vx::RunLoop::main().runUntilIdle();
    return page_;
  }
  void advance(double seconds) {
    clock_->advance(std::chrono::duration_cast<vx::Clock::Duration>(std::chrono::duration<double>(seconds)));
    vx::RunLoop::main().runUntilIdle();
  }

  std::shared_ptr<vx::ManualClock> clock_;
  std::shared_ptr<VXSplashModuleImpl> module_;
  std::shared_ptr<VXSplashViewController> page_;
  std::shared_ptr<vx::Window> window_;
};

TEST_F(SplashPageTest, RouteLinksGetTheFakeScheme) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"://home", "kVXModuleRouteFakeScheme://home"},
      {"scene/detail?id=1", "kVXModuleRouteFakeScheme://scene/detail?id=1"},
      {"https://x.example/a", "https://x.example/a"},
  };
  for (const auto& [link, expected] : cases) EXPECT_EQ(VXSplashViewController::URLWithRoute(link), expected) << link;
}

TEST_F(SplashPageTest, CountdownReachesZeroAndFinishes) {
  int finished = 0;
  module_->setFinishTask([&] { ++finished; });
  auto page = show(3, "");
  EXPECT_EQ(page->remainLabel()->text(), "3");
  EXPECT_TRUE(module_->isShowing());
  advance(1.2);
  EXPECT_EQ(page->remainLabel()->text(), "2");
  advance(2.0);
  EXPECT_EQ(page->remainLabel()->text(), "0");
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(page->isTimerRunning());
  advance(1.0);
  EXPECT_EQ(finished, 1);
}

TEST_F(SplashPageTest, LeavingTheApplicationPausesTheCountdown) {
  int finished = 0;
  module_->setFinishTask([&] { ++finished; });
  auto page = show(5, "");
  advance(2.0);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Background);
  EXPECT_FALSE(page->isTimerRunning());
  EXPECT_NEAR(page->remainTime(), 3.0, 0.001);
  advance(60);
  EXPECT_EQ(finished, 0);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
  advance(2.0);
  EXPECT_EQ(finished, 0);
  advance(1.2);
  EXPECT_EQ(finished, 1);
}

TEST_F(SplashPageTest, SkipFinishesAtOnce) {
  int finished = 0;
  module_->setFinishTask([&] { ++finished; });
  show(5, "");
  vx::TestDriver driver;
  ASSERT_TRUE(driver.tap(page_->skipBtn()).ok());
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(page_->skipBtn()->isEnabled());
  advance(0.5);
  EXPECT_TRUE(page_->skipBtn()->isEnabled());
}

TEST_F(SplashPageTest, GifSplashPlaysAndOtherPicturesShowStill) {
  using vx::testing::solidFrame;
  vx::TemporarySandbox sandbox;
  const auto gif = vx::testing::encodeGif(
      4, 4, {solidFrame(4, 4, {255, 0, 0, 255}, 0.1), solidFrame(4, 4, {0, 0, 255, 255}, 0.1)});
  struct Case {
    const char* file;
    bool plays;
  };
  for (const auto& c : {Case{"splash.gif", true}, Case{"splash.png", false}}) {
    SCOPED_TRACE(c.file);
    const auto path = (sandbox.root() / c.file).string();
    ASSERT_TRUE(vx::writeFileAtomically(path, gif).ok());
    VXSplashModuleImpl::resetSplashHandledForTesting();
    show(5, "", path);
    const auto& picture = page_->splashImageView();
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->image());
    EXPECT_EQ(picture->image()->isAnimated(), c.plays);
    EXPECT_EQ(picture->isAnimating(), c.plays);
    advance(0.15);
    EXPECT_EQ(picture->displayedImage()->pixelAt(0, 0).b, c.plays ? 255 : 0);
    window_.reset();
  }
}

TEST_F(SplashPageTest, ATapOpensWebLinksButNotModuleRoutesWhileSignedOut) {
  struct Case {
    const char* link;
    bool signedIn;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"https://x.example/promo", false, true},
      {"browser?url=x", false, true},
      {"scene/detail", false, false},
      {"scene/detail", true, true},
      {"", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    KavoSmartUser::sharedInstance()->resetForTesting();
    if (c.signedIn) {
      KavoSmartUser::sharedInstance()->setSid(std::string("sid"));
      KavoSmartUser::sharedInstance()->setUid(std::string("u1"));
    }
    module_ = std::make_shared<VXSplashModuleImpl>();
    show(5, c.link);
    page_->jumpAction();
    EXPECT_EQ(static_cast<bool>(module_->finishTask()), c.opens);
  }
}

}  // namespace
