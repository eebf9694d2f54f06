#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HUDTestSupport.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXFoundationKit_iOS/VXTextSize.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXProgressHUD/VXHUDLoadingView.h"
#include "VXProgressHUD/VXProgressHUD.h"
#include "VXUIKit/VXSpacingLabel.h"
#include "vx/ui/Button.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/Screen.h"

namespace progress_hud_test {

using ProgressHUDTest = hud_test::HUDTest;

class ThemedWindow : public vx::Window {
  VX_DECLARE_CLASS(ThemedWindow, vx::Window)
};

TEST_F(ProgressHUDTest, LoadingBoxSizesByText) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<VXProgressHUD>(vx::View*)> show;
    double width, height;  // < 0: at least that (negated)
    bool caption;
  };
  const std::string longText = "Saving the schedule of every device in the home";
  const Case cases[] = {
      {"plain loading text hides its caption",
       [](vx::View* v) { return VXProgressHUD::showDefaultLoadingMessage(vx_localized("loading"), v); }, 100, 100,
       false},
      {"no text", [](vx::View* v) { return VXProgressHUD::showDefaultLoadingMessage("", v); }, 100, 100, false},
      {"never given a text", [](vx::View* v) { return VXProgressHUD::showHUDAddedTo(v); }, 100, 98, false},
      {"short text", [](vx::View* v) { return VXProgressHUD::showDefaultLoadingMessage("Saving", v); }, 102, -99,
       true},
      {"long text",
       [&](vx::View* v) { return VXProgressHUD::showDefaultLoadingMessage(longText, v); }, -150, -120, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto hud = c.show(window_.get());
    drain();
    ASSERT_EQ(hud->superview(), window_.get());
    EXPECT_EQ(hud->frame(), window_->bounds());
    const auto box = hud->blackView()->frame();
    if (c.width >= 0) {
      EXPECT_EQ(box.size.width, c.width);
    } else {
      EXPECT_GE(box.size.width, -c.width);
    }
    if (c.height >= 0) {
      EXPECT_EQ(box.size.height, c.height);
    } else {
      EXPECT_GE(box.size.height, -c.height);
    }
    // Centred, ring running at the top of the box.
    EXPECT_NEAR(box.origin.x + box.size.width / 2, window_->bounds().size.width / 2, 1e-9);
    EXPECT_NEAR(box.origin.y + box.size.height / 2, window_->bounds().size.height / 2, 1e-9);
    EXPECT_TRUE(hud->loadingView()->isAnimating());
    EXPECT_NEAR(hud->loadingView()->center().y, 50, 1e-9);
    EXPECT_EQ(driver_.isShowing(hud->subLabel()->text(), vx::TextMatch::exact), c.caption);
    EXPECT_EQ(hud->subLabel()->text().empty(), !c.caption);
    VXProgressHUD::hideAllHUDFor(window_.get());
    drain();
    EXPECT_FALSE(VXProgressHUD::HUDForView(window_.get()));
  }
}

TEST_F(ProgressHUDTest, LongCaptionWrapsInsideTheBox) {
  const std::string text = "Saving the schedule of every device in the home, then asking the cloud again";
  auto hud = VXProgressHUD::showDefaultLoadingMessage(text, nullptr);
  drain();
  const auto box = hud->blackView()->frame();
  const auto caption = hud->subLabel()->frame();
  EXPECT_EQ(box.size.width, VXProgressHUD::textWidthWithText(text) + 52);
  EXPECT_LE(VXProgressHUD::textWidthWithText(text), 150);
  EXPECT_EQ(caption.origin.x, 25);
  EXPECT_EQ(caption.size.width, box.size.width - 50);
  EXPECT_EQ(caption.origin.y, 80);
  EXPECT_NEAR(box.size.height, 80 + caption.size.height + 18, 1e-9);
  EXPECT_GT(caption.size.height, 20);  // more than one line
  EXPECT_EQ(VXProgressHUD::textWidthWithText(""), 0);
}

TEST_F(ProgressHUDTest, PercentageIsClampedAndRounded) {
  auto hud = VXProgressHUD::showProgressHUDToView(window_.get());
  drain();
  EXPECT_TRUE(driver_.isShowing("0%", vx::TextMatch::exact));
  EXPECT_EQ(hud->blackView()->frame().size.width, 100);
  struct Case {
    double value;
    const char* shown;
  };
  for (const auto& c : {Case{42.6, "43%"}, Case{-3, "0%"}, Case{250, "100%"}, Case{0.4, "0%"}, Case{99.5, "100%"},
                        Case{NAN, "0%"}}) {
    hud->setProcess(c.value);
    EXPECT_EQ(hud->processLabel()->text(), c.shown) << c.value;
  }
  hud->setProcessString(vx::Value("3/7"));
  EXPECT_EQ(hud->processLabel()->text(), "3/7");
  hud->setProcessString(vx::Value(12));  // not a string: ignored
  EXPECT_EQ(hud->processLabel()->text(), "3/7");
  hud->setProcessMessage(vx::Value("Uploading"));
  EXPECT_EQ(hud->userMessage(), "Uploading");
  hud->setProcessMessage(vx::Value(true));
  EXPECT_EQ(hud->userMessage(), "Uploading");
  drain();
  EXPECT_TRUE(driver_.isShowing("Uploading", vx::TextMatch::exact));
}

TEST_F(ProgressHUDTest, ToastSizes) {
  struct Case {
    const char* name;
    double screenWidth;
    std::string text;
    double width, height;  // < 0: at least
  };
  const Case cases[] = {
      {"empty text keeps the built toast", 375, "", 112, 40},
      {"narrow screen narrows the empty toast", 160, "", 96, 40},
      {"short text", 375, "Saved", 114, 0},
      {"long text wraps and grows", 375,
       "The device is offline. Check its power and network, then try again in a moment.", -150, -60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vx::Screen::main()->setSize({c.screenWidth, 667});
    auto hud = VXProgressHUD::showProcessMessage(c.text, window_.get());
    drain();
    const auto toast = hud->simpleMessageLabel()->frame();
    if (c.width >= 0) {
      EXPECT_EQ(toast.size.width, c.width);
    } else {
      EXPECT_GE(toast.size.width, -c.width);
      EXPECT_LE(toast.size.width, c.screenWidth * 0.6 + 2);
    }
    if (c.height > 0) {
      EXPECT_EQ(toast.size.height, c.height);
    } else if (c.height == 0) {  // one line of 14-point text inside 16-point insets
      const auto font = vx::Font::systemFont(14);
      EXPECT_NEAR(toast.size.height, vx_boundingSizeWithFont(c.text, &font, {0, 0}, nullptr).height + 34, 1e-9);
    } else {
      EXPECT_GE(toast.size.height, -c.height);
    }
    EXPECT_EQ(hud->simpleMessageLabel()->vx_edgeInsets(), (vx::EdgeInsets{16, 16, 16, 16}));
    if (!c.text.empty()) {
      EXPECT_TRUE(driver_.isShowing(c.text, vx::TextMatch::exact));
      EXPECT_FALSE(hud->simpleMessageLabel()->isTruncated());
    }
    EXPECT_NEAR(toast.origin.x + toast.size.width / 2, hud->bounds().size.width / 2, 1e-9);
    hud->removeFromSuperview();
  }
}

TEST_F(ProgressHUDTest, SelfHidingPresentationsGoOnTheClock) {
  int successDone = 0, warningDone = 0, tipDone = 0, textTipDone = 0;
  auto success = VXProgressHUD::showSuccessMessage("Saved", window_.get(), [&] { ++successDone; });
  auto warning = VXProgressHUD::showWarningMessage("Careful", window_.get(), [&] { ++warningDone; });
  auto toast = VXProgressHUD::showSimpleMessage("Copied", window_.get());
  auto process = VXProgressHUD::showProcessMessage("Working", window_.get());
  auto tip = VXProgressHUD::showtipsMessage("Tip", "vx_icon", window_.get(), 3.5f, [&] { ++tipDone; });
  auto textTip = VXProgressHUD::showtipsMessage("Text tip", "", window_.get(), 9.0f, [&] { ++textTipDone; });
  EXPECT_EQ(success->type(), VXProgressHUDTypeSuccess);
  EXPECT_EQ(toast->type(), VXProgressHUDTypeSimpleMessage);
  EXPECT_EQ(process->type(), VXProgressHUDTypeSimpleMessage);
  EXPECT_EQ(tip->type(), VXProgressHUDTypeTips);
  EXPECT_EQ(textTip->type(), VXProgressHUDTypeSimpleMessage);
  success.reset();  // the scheduled hide keeps it alive
  drain();
  EXPECT_EQ(VXProgressHUD::allHUDForView(window_.get()).size(), 6u);

  wait(1.9);
  EXPECT_EQ(VXProgressHUD::allHUDForView(window_.get()).size(), 6u);
  EXPECT_EQ(successDone, 0);
  wait(0.2);
  EXPECT_EQ(successDone, 1);
  EXPECT_EQ(warningDone, 1);
  EXPECT_EQ(textTipDone, 1);  // a text-only tip goes after 2 s whatever its delay
  EXPECT_EQ(tipDone, 0);
  EXPECT_FALSE(driver_.isShowing("Saved"));
  EXPECT_FALSE(driver_.isShowing("Copied"));
  EXPECT_TRUE(driver_.isShowing("Working"));
  EXPECT_TRUE(driver_.isShowing("Tip", vx::TextMatch::exact));
  wait(1.5);
  EXPECT_EQ(tipDone, 1);
  EXPECT_EQ(VXProgressHUD::allHUDForView(window_.get()), (std::vector<std::shared_ptr<VXProgressHUD>>{process}));
  wait(10);
  EXPECT_EQ(successDone + warningDone + tipDone + textTipDone, 4);  // each once
  EXPECT_TRUE(driver_.isShowing("Working"));
}

TEST_F(ProgressHUDTest, ACallerHideBeforeTheSelfHideStillRunsTheCompletionOnce) {
  int done = 0;
  auto hud = VXProgressHUD::showSuccessMessage("Saved", nullptr, [&] { ++done; });
  EXPECT_EQ(hud->superview(), window_.get());
  EXPECT_TRUE(VXProgressHUD::hideHUDForKeyWindow());
  drain();
  EXPECT_FALSE(hud->superview());
  wait(2.1);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(hud->completeBlock());
}

TEST_F(ProgressHUDTest, FindingAndHiding) {
  auto host = std::make_shared<vx::View>(vx::Rect{0, 0, 200, 300});
  window_->addSubview(host);
  EXPECT_FALSE(VXProgressHUD::hideHUDFor(host.get()));
  EXPECT_FALSE(VXProgressHUD::hideHUDFor(nullptr));
  auto first = VXProgressHUD::showDefaultLoadingMessage("One", host.get());
  auto second = VXProgressHUD::showLightLoadingMessage("Two", host.get());
  auto other = std::make_shared<vx::View>();
  host->addSubview(other);  // not a HUD: skipped
  EXPECT_EQ(first->frame(), (vx::Rect{0, 0, 200, 300}));
  EXPECT_EQ(VXProgressHUD::HUDForView(host.get()), second);
  EXPECT_EQ(VXProgressHUD::allHUDForView(host.get()),
            (std::vector<std::shared_ptr<VXProgressHUD>>{second, first}));
  EXPECT_TRUE(VXProgressHUD::hideHUDFor(host.get()));
  drain();
  EXPECT_EQ(VXProgressHUD::allHUDForView(host.get()), (std::vector<std::shared_ptr<VXProgressHUD>>{first}));

  auto onWindow = VXProgressHUD::showHUDToKeyWindow();
  EXPECT_EQ(onWindow->superview(), window_.get());
  EXPECT_TRUE(VXProgressHUD::hideAllHUDFor(nullptr));  // the key window's
  drain();
  EXPECT_FALSE(onWindow->superview());
  EXPECT_EQ(first->superview(), host.get());
  EXPECT_FALSE(VXProgressHUD::hideAllHUDFor(nullptr));
  EXPECT_TRUE(VXProgressHUD::hideAllHUDFor(host.get()));
  drain();
  EXPECT_TRUE(VXProgressHUD::allHUDForView(host.get()).empty());
}

TEST_F(ProgressHUDTest, UnattachedWithoutAHost) {
  auto hud = VXProgressHUD::showHUDAddedTo(nullptr);
  ASSERT_TRUE(hud);
  EXPECT_FALSE(hud->superview());
  EXPECT_EQ(hud->frame(), vx::Rect::zero());
  EXPECT_TRUE(VXProgressHUD::allHUDForView(window_.get()).empty());
}

TEST_F(ProgressHUDTest, KeyWindowOfASubclassGivesTheFirstWindow) {
  EXPECT_EQ(VXProgressHUD::getKeyWindow(), window_);
  auto themed = std::make_shared<ThemedWindow>();
  themed->makeKeyAndVisible();
  EXPECT_EQ(vx::Window::keyWindow(), themed);
  EXPECT_EQ(VXProgressHUD::getKeyWindow(), vx::Application::shared()->windows().front());
  EXPECT_NE(VXProgressHUD::getKeyWindow(), themed);
}

TEST_F(ProgressHUDTest, LightLoadingCentresRingAndTextAsOneGroup) {
  auto hud = VXProgressHUD::showLightLoadingMessage("Loading", window_.get());
  drain();
  const double width = window_->bounds().size.width;
  const double t = VXProgressHUD::textWidthWithText("Loading");
  const double group = t + 20;
  auto ringView = hud->smallerLoadingView();
  EXPECT_TRUE(ringView->isAnimating());
  EXPECT_EQ(ringView->width(), 12);
  EXPECT_NEAR(ringView->center().x, width / 2 - (group - 12) / 2, 1e-9);
  EXPECT_NEAR(ringView->center().y, window_->bounds().size.height / 2, 1e-9);
  EXPECT_NEAR(hud->rightLabel()->frame().origin.x, ringView->center().x + 6 + 8, 1e-9);
  EXPECT_NEAR(hud->rightLabel()->frame().origin.x + hud->rightLabel()->frame().size.width, width - 25, 1e-9);
  EXPECT_FALSE(hud->blackView()->superview());  // no box

  // A text wider than the space: the group is capped at the window's width - 50.
  window_->setFrame({0, 0, 120, 600});
  drain();
  auto narrow = VXProgressHUD::showLightLoadingMessage("A side text far wider than the window", window_.get());
  drain();
  const double capped = window_->bounds().size.width - 50;
  EXPECT_NEAR(narrow->smallerLoadingView()->center().x, window_->bounds().size.width / 2 - (capped - 12) / 2, 1e-9);
  EXPECT_NEAR(narrow->rightLabel()->frame().origin.x + narrow->rightLabel()->frame().size.width,
              window_->bounds().size.width - 25, 1e-9);
}

TEST_F(ProgressHUDTest, AnyHUDKeepsTouchesFromWhatIsBeneath) {
  auto button = std::make_shared<vx::Button>();
  button->setTitle("Delete", vx::ControlState::normal);
  button->setFrame({100, 300, 120, 44});
  window_->addSubview(button);
  drain();
  EXPECT_TRUE(driver_.isTappable(*button));
  auto toast = VXProgressHUD::showSimpleMessage("Copied", nullptr);
  drain();
  auto refused = driver_.tap(std::static_pointer_cast<vx::View>(button));
  EXPECT_FALSE(refused.ok());
  wait(2.5);
  EXPECT_TRUE(driver_.isTappable(*button));
}

TEST_F(ProgressHUDTest, ShowAndHideAnimations) {
  vx::Animation::setImmediate(false);
  auto hud = VXProgressHUD::showDefaultLoadingMessage("Saving", window_.get());
  auto running = vx::Animation::running();
  ASSERT_EQ(running.size(), 2u);
  EXPECT_EQ(running[0].kind, vx::AnimationKind::spring);
  EXPECT_EQ(running[0].duration, 0.3);
  EXPECT_EQ(running[0].delay, 0);
  EXPECT_EQ(running[0].springDamping, 0.8);
  EXPECT_EQ(running[1].delay, 0.15);
  EXPECT_EQ(running[1].springDamping, 0.6);
  EXPECT_EQ(running[1].springVelocity, 0.5);
  EXPECT_EQ(hud->alpha(), 1);
  EXPECT_TRUE(hud->transform().isIdentity());
  wait(0.5);
  EXPECT_EQ(vx::Animation::runningCount(), 0u);

  hud->hide();
  EXPECT_EQ(hud->alpha(), 0);
  EXPECT_EQ(hud->transform(), vx::AffineTransform::makeScale(0.7, 0.7));
  EXPECT_EQ(hud->superview(), window_.get());  // until the animation ends
  wait(0.31);
  EXPECT_FALSE(hud->superview());
}

TEST_F(ProgressHUDTest, BoxContentsPerType) {
  auto success = VXProgressHUD::showSuccessMessage("Done", window_.get(), nullptr);
  auto warning = VXProgressHUD::showWarningMessage("Check", window_.get(), nullptr);
  auto tip = VXProgressHUD::showtipsMessage("Hint", "missing_icon", window_.get(), nullptr);
  drain();
  EXPECT_EQ(success->successAnimationView()->superview(), success->blackView().get());
  EXPECT_EQ(warning->warningAnimationView()->superview(), warning->blackView().get());
  EXPECT_EQ(tip->iconImageView()->superview(), tip->blackView().get());
  EXPECT_EQ(tip->iconImageView()->frame().size, (vx::Size{40, 40}));
  EXPECT_EQ(tip->iconImageView()->contentMode(), vx::ContentMode::ScaleAspectFill);
  EXPECT_FALSE(success->loadingView()->superview());  // made on access, never added
  EXPECT_EQ(success->blackView()->layer().cornerRadius(), 8);
  for (const auto& hud : {success, warning, tip}) EXPECT_GE(hud->blackView()->frame().size.width, 100);
  // Unknown types build nothing.
  auto odd = VXProgressHUD::initWithType(static_cast<VXProgressHUDType>(42), window_.get());
  EXPECT_TRUE(odd->subviews().empty());
}

}  // namespace progress_hud_test

namespace progress_hud_test {

TEST_F(ProgressHUDTest, ColoursFollowTheTheme) {
  auto box = VXProgressHUD::showDefaultLoadingMessage("Saving", window_.get());
  auto toast = VXProgressHUD::showProcessMessage("Working", window_.get());
  auto light = VXProgressHUD::showLightLoadingMessage("Syncing", window_.get());
  auto expectThemed = [&] {
    const auto appBackground = VXTheme::theme()->app_bg_color();
    const auto boxColour = N5(appBackground).resolvedColor();
    const auto boxText = N1(N5(appBackground)).resolvedColor();
    EXPECT_EQ(box->blackView()->backgroundColor().resolvedColor(), boxColour);
    EXPECT_EQ(box->subLabel()->textColor().resolvedColor(), boxText);
    EXPECT_EQ(box->loadingView()->animatLayer()->strokeColor(), boxText);
    EXPECT_EQ(toast->simpleMessageLabel()->backgroundColor().resolvedColor(), boxColour);
    EXPECT_EQ(toast->simpleMessageLabel()->textColor().resolvedColor(), boxText);
    EXPECT_EQ(light->rightLabel()->textColor().resolvedColor(), N2(appBackground).resolvedColor());
    EXPECT_EQ(light->smallerLoadingView()->animatLayer()->strokeColor(), VXTheme::theme()->M1().resolvedColor());
  };
  expectThemed();
  const auto lightBox = box->blackView()->backgroundColor().resolvedColor();
  VXThemeManager::shareInstance()->changeThemePattern(VXThemePatternDark);
  expectThemed();
  EXPECT_NE(box->blackView()->backgroundColor().resolvedColor(), lightBox);
  VXThemeManager::shareInstance()->changeThemePattern(VXThemePatternLight);
}

TEST_F(ProgressHUDTest, AHUDHiddenByItsCallerLeavesAndIsNotFoundAgain) {
  auto hud = VXProgressHUD::showHUDToKeyWindow();
  std::weak_ptr<VXProgressHUD> weak = hud;
  hud.reset();  // the window holds it while shown
  ASSERT_FALSE(weak.expired());
  EXPECT_TRUE(VXProgressHUD::hideHUDForKeyWindow());
  drain();
  EXPECT_TRUE(weak.expired());  // removed and released: its ring stopped with it
  EXPECT_FALSE(VXProgressHUD::hideHUDForKeyWindow());
}

}  // namespace progress_hud_test
