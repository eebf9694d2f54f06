#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AlertTestFixture.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/Button.h"
#include "vx/ui/Label.h"

namespace alert_presentation_test {

using AlertPresentation = alert_fixture::AlertFixture;

// Records the handlers of an alert in order.
struct Recorder {
  std::vector<std::string> log;
  VXAlertView::ActionHandler handler() {
    return [this](VXAlertView& alert, std::int64_t index) {
      log.push_back(alert.title().value_or("") + " " + std::to_string(index));
    };
  }
  void watch(VXAlertView& alert) {
    alert.setWillShowHandler([this](VXAlertView& a) { log.push_back("willShow " + a.title().value_or("")); });
    alert.setDidShowHandler([this](VXAlertView& a) { log.push_back("didShow " + a.title().value_or("")); });
    alert.setWillDismissHandler([this](VXAlertView& a) { log.push_back("willDismiss " + a.title().value_or("")); });
    alert.setDidDismissHandler([this](VXAlertView& a) { log.push_back("didDismiss " + a.title().value_or("")); });
  }
};

TEST_F(AlertPresentation, ANewerAlertCoversTheOlderWhichComesBackWhenItGoes) {
  Recorder rec;
  auto first = VXAlertView::initWithTitle("First", std::nullopt, 0, {"Go"}, "Stop", rec.handler());
  first->show();
  settle();
  auto second = VXAlertView::initWithTitle("Second", std::nullopt, 0, {"Yes"}, "No", rec.handler());
  second->show();
  settle();
  EXPECT_TRUE(driver_.isShowing("Second"));
  EXPECT_FALSE(driver_.isShowing("First")) << "the older window is out of sight";
  EXPECT_TRUE(first->isShowing()) << "but keeps its state";
  EXPECT_TRUE(first->alertWindow()->isHidden());
  EXPECT_EQ(vx::Window::keyWindow(), second->alertWindow());
  EXPECT_EQ(VXAlertWindowTracker::sharedInstance()->windowsArray().size(), 2u);

  std::weak_ptr<vx::Window> secondWindow = second->alertWindow();
  ASSERT_TRUE(driver_.tap("Yes").ok());
  driver_.runUntilIdle();
  EXPECT_TRUE(secondWindow.expired()) << "the newer window is released";
  EXPECT_TRUE(driver_.isShowing("First")) << "the covered alert comes back";
  EXPECT_EQ(vx::Window::keyWindow(), first->alertWindow());
  ASSERT_TRUE(driver_.tap("Go").ok()) << "and still answers its buttons";
  driver_.runUntilIdle();
  EXPECT_EQ(rec.log, (std::vector<std::string>{"Second 1", "First 1"}));
  EXPECT_TRUE(VXAlertView::shownAlerts().empty());
  EXPECT_EQ(vx::Window::keyWindow(), below_);
}

TEST_F(AlertPresentation, DismissingTheCoveredAlertLeavesNothingToRestore) {
  auto first = VXAlertView::initWithTitle("First", std::nullopt, 0, {}, "OK", nullptr);
  first->show();
  settle();
  auto second = VXAlertView::initWithTitle("Second", std::nullopt, 0, {}, "Close", nullptr);
  second->show();
  settle();
  first->dismiss();
  settle();
  EXPECT_TRUE(driver_.isShowing("Second")) << "the newer alert stays";
  EXPECT_EQ(vx::Window::keyWindow(), second->alertWindow());
  ASSERT_TRUE(driver_.tap("Close").ok());
  settle();
  EXPECT_FALSE(driver_.isShowing("First"));
  EXPECT_EQ(vx::Window::keyWindow(), below_);
  EXPECT_FALSE(first->alertWindow()) << "a dismissed alert lets go of its window";
  first->show();
  EXPECT_FALSE(first->isShowing()) << "and is not shown again";
}

// A window of some other part of the application whose class name says it
// is an alert: the tracker stacks it with the alerts' own windows.
class ForeignAlertWindow : public vx::Window {
  VX_DECLARE_CLASS(ForeignAlertWindow, vx::Window)
};

TEST_F(AlertPresentation, AForeignAlertWindowCoversTheAlertUntilItIsReleased) {
  struct Case {
    const char* name;
    bool released;  // the foreign window's owner lets go of it once hidden
    bool restored;
  };
  for (const Case& c : {Case{"released", true, true}, Case{"kept by its owner", false, false}}) {
    SCOPED_TRACE(c.name);
    auto alert = VXAlertView::initWithTitle("Covered", std::nullopt, 0, {}, "OK", nullptr);
    alert->show();
    settle();
    auto foreign = std::make_shared<ForeignAlertWindow>();
    foreign->setRootViewController(std::make_shared<vx::ViewController>());
    foreign->makeKeyAndVisible();
    driver_.runUntilIdle();
    EXPECT_TRUE(alert->alertWindow()->isHidden()) << "the foreign alert window covers the alert";
    EXPECT_TRUE(alert->isShowing());

    foreign->setHidden(true);
    if (c.released) foreign.reset();
    driver_.runUntilIdle();
    EXPECT_EQ(!alert->alertWindow()->isHidden(), c.restored);
    EXPECT_EQ(driver_.isShowing("Covered"), c.restored);
    if (c.restored) {
      EXPECT_EQ(vx::Window::keyWindow(), alert->alertWindow());
    }

    alert->dismiss();
    foreign.reset();
    driver_.runUntilIdle();
    VXAlertWindowTracker::sharedInstance()->resetForTesting();
  }
}

TEST_F(AlertPresentation, RemoveAllNotificationSparesOnlyAlertsThatAskedToStay) {
  Recorder rec;
  std::vector<std::shared_ptr<VXAlertView>> alerts;
  for (const char* title : {"A", "B", "Keep"}) {
    auto alert = VXAlertView::initWithTitle(title, std::nullopt, 0, {"X"}, "Cancel", rec.handler());
    rec.watch(*alert);
    alert->setKeepOnWindowWhenRecieveRemoveNotification(std::string(title) == "Keep");
    alert->show();
    alerts.push_back(alert);
  }
  settle();
  rec.log.clear();
  vx::NotificationCenter::defaultCenter().post(kVXAlertRemoveAllAlertNotification);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"willDismiss A", "didDismiss A", "willDismiss B", "didDismiss B"}))
      << "at once, and no button handler";
  EXPECT_FALSE(alerts[0]->isShowing());
  EXPECT_FALSE(alerts[1]->isShowing());
  EXPECT_TRUE(alerts[2]->isShowing());
  settle();
  EXPECT_TRUE(driver_.isShowing("Keep"));
  alerts[2]->dismiss();  // before the recorder goes
  EXPECT_EQ(rec.log.back(), "didDismiss Keep");
}

TEST_F(AlertPresentation, WithoutAnimationEverythingHappensBeforeTheCallReturns) {
  Recorder rec;
  auto alert = VXAlertView::initWithTextFieldAndTitle("Name", std::nullopt, 1, nullptr, {"OK"}, "Cancel", nullptr);
  rec.watch(*alert);
  alert->showAnimated(false, [&] { rec.log.push_back("shown"); });
  EXPECT_EQ(rec.log, (std::vector<std::string>{"willShow Name", "shown", "didShow Name"}));
  ASSERT_EQ(alert->textFieldsArray().size(), 1u);
  EXPECT_TRUE(alert->textFieldsArray()[0]->isEditing());
  EXPECT_EQ(alert->backgroundView()->alpha(), 1);
  rec.log.clear();
  alert->dismissAnimated(false, [&] { rec.log.push_back("gone"); });
  EXPECT_EQ(rec.log, (std::vector<std::string>{"willDismiss Name", "didDismiss Name", "gone"}));
  alert->dismissAnimated(false, [&] { rec.log.push_back("again"); });
  EXPECT_EQ(rec.log.back(), "gone") << "dismissing an alert that is not showing runs nothing";
}

TEST_F(AlertPresentation, SpringAnimationsRunOnTheClockAndTouchesWaitForTheirEnd) {
  vx::Animation::setImmediate(false);
  std::vector<std::int64_t> got;
  auto alert = VXAlertView::initWithTitle("T", std::nullopt, 0, {}, "OK",
                                          [&](VXAlertView&, std::int64_t index) { got.push_back(index); });
  alert->show();
  driver_.runUntilIdle();
  auto running = vx::Animation::running();
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].kind, vx::AnimationKind::spring);
  EXPECT_EQ(running[0].duration, 0.5);
  EXPECT_EQ(running[0].springDamping, 1.0);
  EXPECT_EQ(running[0].springVelocity, 0.5);
  EXPECT_TRUE(vx::Animation::isAnimating(alert->contentView().get(), "transform"));
  EXPECT_TRUE(vx::Animation::isAnimating(alert->backgroundView().get(), "alpha"));
  EXPECT_FALSE(driver_.tap("OK").ok()) << "no touches while the alert comes in";
  driver_.wait(0.5);
  ASSERT_TRUE(driver_.tap("OK").ok());
  EXPECT_EQ(got, std::vector<std::int64_t>{0}) << "the handler runs as dismissal starts";
  EXPECT_TRUE(alert->alertWindow()) << "the window stays until the hide animation ends";
  EXPECT_EQ(alert->contentView()->alpha(), 0);
  EXPECT_EQ(alert->contentView()->transform(), vx::AffineTransform::makeScale(0.9, 0.9));
  driver_.wait(0.5);
  EXPECT_FALSE(alert->alertWindow());
}

TEST_F(AlertPresentation, SheetSlidesBetweenItsRecordedPlaces) {
  auto sheet = VXAlertView::initWithTitle("T", std::nullopt, 1, {"A"}, "Cancel", nullptr);
  sheet->setCoverAlpha(0.6);
  sheet->show();
  settle();
  EXPECT_EQ(sheet->contentView()->center(), sheet->scrollViewCenterShowed());
  EXPECT_EQ(sheet->cancelButton()->center(), sheet->cancelButtonCenterShowed());
  EXPECT_DOUBLE_EQ(sheet->backgroundView()->alpha(), 0.6);
  sheet->dismissAnimated();
  EXPECT_EQ(sheet->contentView()->center(), sheet->scrollViewCenterHidden());
  EXPECT_EQ(sheet->cancelButton()->center(), sheet->cancelButtonCenterHidden());
  EXPECT_EQ(sheet->backgroundView()->alpha(), 0);
  settle();
  EXPECT_FALSE(sheet->view());
}

TEST_F(AlertPresentation, CoverTapClosesSheetsButOnlyReportsOnAlerts) {
  struct Case {
    const char* name;
    std::uint64_t style;
    bool closes;
  };
  for (const auto& c : {Case{"sheet", 1, true}, Case{"alert", 0, false}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    auto alert = VXAlertView::initWithTitle("T", std::nullopt, c.style, {"A"}, "Cancel",
                                            [&](VXAlertView&, std::int64_t) { log.push_back("handler"); });
    alert->setScreenTapHandler([&](VXAlertView&) { log.push_back("screen"); });
    alert->show();
    settle();
    ASSERT_TRUE(driver_.tapAt({10, 60}).ok());
    settle();
    EXPECT_EQ(log, std::vector<std::string>{"screen"});
    EXPECT_EQ(alert->isShowing(), !c.closes);
    alert->dismiss();
    settle();
  }
}

TEST_F(AlertPresentation, WithoutDismissOnActionATapRunsTheHandlersAndTheAlertStays) {
  std::vector<std::string> log;
  auto alert = VXAlertView::initSimpleAlertWithTitle("T", std::nullopt, 0);
  alert->setActionHandler([&](VXAlertView&, std::int64_t index) { log.push_back("handler " + std::to_string(index)); });
  alert->addAlertAction(VXAlertAction::actionWithTitle("Again", [&] { log.push_back("block"); }));
  alert->setDismissOnAction(false);
  alert->show();
  settle();
  ASSERT_TRUE(driver_.tap("Again").ok());
  ASSERT_TRUE(driver_.tap("Again").ok());
  settle();
  EXPECT_EQ(log, (std::vector<std::string>{"handler 0", "block", "handler 0", "block"}));
  EXPECT_TRUE(alert->isShowing());
  EXPECT_TRUE(driver_.isShowing("Again"));
}

TEST_F(AlertPresentation, ShownInsideAViewTheAlertStaysOutOfTheWindowStack) {
  auto host = below_->rootViewController()->view();
  std::vector<std::int64_t> got;
  auto alert = VXAlertView::initWithTitle("Inside", std::nullopt, 0, {"A"}, "Cancel",
                                          [&](VXAlertView&, std::int64_t index) { got.push_back(index); });
  alert->showInView(host);
  settle();
  EXPECT_TRUE(alert->isShowInView());
  EXPECT_TRUE(alert->alertWindow()->isHidden());
  EXPECT_EQ(alert->view()->superview(), host.get());
  EXPECT_EQ(vx::Window::keyWindow(), below_);
  ASSERT_TRUE(driver_.tap("A").ok());
  settle();
  EXPECT_EQ(got, std::vector<std::int64_t>{1});
  for (const auto& sub : host->subviews()) EXPECT_NE(sub->visibleText(), "Inside");
  EXPECT_FALSE(driver_.isShowing("Inside"));
}

TEST_F(AlertPresentation, AFocusedFieldRaisesTheAlertAboveTheKeyboard) {
  auto alert = VXAlertView::initWithTextFieldAndTitle("Name", "Type a name", 1, nullptr, {"OK"}, "Cancel", nullptr);
  alert->show();
  settle();
  ASSERT_TRUE(vx::Keyboard::shared().isVisible());
  const double k = vx::Keyboard::shared().frame().size.height;
  EXPECT_EQ(alert->keyboardHeight(), k);
  const vx::Rect panel = alert->contentView()->frame();
  EXPECT_NEAR(panel.midY(), (812 - k) / 2, 1e-6) << "in the middle of the space above the keyboard";
  vx::Keyboard::shared().dismiss();
  settle();
  EXPECT_EQ(alert->keyboardHeight(), 0);
  EXPECT_NEAR(alert->contentView()->frame().midY(), 812.0 / 2, 1e-6);
}

TEST_F(AlertPresentation, OnlyAShownAlertKeepsItselfAlive) {
  std::weak_ptr<VXAlertView> unshown = VXAlertView::initWithTitle("T", std::nullopt, 0, {}, "OK", nullptr);
  EXPECT_TRUE(unshown.expired()) << "an alert nobody shows or holds is released";
  std::weak_ptr<VXAlertView> shown;
  {
    auto alert = VXAlertView::initWithTitle("Kept", std::nullopt, 1, {"A"}, "Cancel", nullptr);
    alert->show();
    shown = alert;
  }
  settle();
  ASSERT_FALSE(shown.expired());
  ASSERT_TRUE(driver_.tap("Cancel").ok());
  settle();
  EXPECT_TRUE(shown.expired()) << "and lets go of itself once dismissed";
}

TEST_F(AlertPresentation, AnInstantFrameChangeOnlyRecordsTheKeyboardHeight) {
  auto alert = VXAlertView::initWithTextFieldAndTitle("Name", std::nullopt, 1, nullptr, {"OK"}, "Cancel", nullptr);
  alert->show();
  settle();
  const vx::Rect panel = alert->contentView()->frame();
  auto post = [](double duration, double height) {
    vx::Dictionary info{{vx::Keyboard::kFrameEndKey, vx::Keyboard::valueFromRect({0, 812 - height, 375, height})},
                        {vx::Keyboard::kAnimationDurationKey, vx::Value(duration)}};
    vx::NotificationCenter::defaultCenter().post(vx::Keyboard::kWillChangeFrameNotification, vx::Value(), info);
  };
  post(0.25, 100);
  EXPECT_EQ(alert->keyboardHeight(), vx::Keyboard::shared().frame().size.height) << "an animated change waits";
  post(0, 100);
  EXPECT_EQ(alert->keyboardHeight(), 100);
  EXPECT_EQ(alert->contentView()->frame(), panel) << "without a new layout";
}

TEST_F(AlertPresentation, AnAlertInsideAViewIgnoresTheKeyboard) {
  auto alert = VXAlertView::initWithTextFieldAndTitle("Name", std::nullopt, 1, nullptr, {"OK"}, "Cancel", nullptr);
  alert->showInView(below_->rootViewController()->view());
  settle();
  const double midY = alert->contentView()->frame().midY();
  ASSERT_TRUE(vx::Keyboard::shared().isVisible()) << "its first field still takes the focus";
  EXPECT_EQ(alert->keyboardHeight(), 0);
  EXPECT_EQ(alert->contentView()->frame().midY(), midY);
}

// A screen that keeps to portrait.
class PortraitScreen : public vx::ViewController {
 public:
  bool shouldAutorotate() const override { return false; }
  unsigned supportedInterfaceOrientations() const override { return vx::kOrientationMaskPortrait; }
};

TEST_F(AlertPresentation, TheAlertTurnsOnlyAsTheScreenBeneathDoes) {
  below_->setRootViewController(std::make_shared<PortraitScreen>());
  settle();
  auto alert = VXAlertView::initWithTitle("T", std::nullopt, 0, {}, "OK", nullptr);
  alert->show();
  settle();
  EXPECT_FALSE(alert->viewController()->shouldAutorotate());
  EXPECT_EQ(alert->viewController()->supportedInterfaceOrientations(), vx::kOrientationMaskPortrait);
}

TEST_F(AlertPresentation, ClassFactoriesShowAtOnce) {
  std::vector<std::int64_t> got;
  VXAlertView::alertWithTitle("Delete?", "It cannot be undone", "Cancel", {"Delete"},
                              [&](VXAlertView&, std::int64_t index) { got.push_back(index); });
  settle();
  ASSERT_EQ(VXAlertView::shownAlerts().size(), 1u);
  ASSERT_TRUE(driver_.tap("Delete").ok());
  settle();
  EXPECT_EQ(got, std::vector<std::int64_t>{1});

  VXAlertView::alertInView(nullptr, "T", "M", nullptr, "Cancel", vx::Color::red(), {"A", "B"}, nullptr);
  settle();
  auto shown = VXAlertView::shownAlerts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->actions().back()->titleColor, vx::Color::red()) << "the cancel colour reaches its button";
  shown[0]->dismiss();

  auto sheet = VXAlertView::showSimpleAlertViewWithTitle("T", std::nullopt, 1, "Close");
  settle();
  EXPECT_TRUE(sheet->isShowing());
  ASSERT_TRUE(driver_.tap("Close").ok());
  settle();
  EXPECT_FALSE(sheet->isShowing());
}

}  // namespace alert_presentation_test
