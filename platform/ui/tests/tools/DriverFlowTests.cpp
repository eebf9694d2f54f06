// The driver going through screens made of controllers, as a person does:
// tap a button that pushes or presents the next screen, read it, go back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ToolsTestFixture.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/AlertController.h"
#include "vx/ui/Application.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/ViewController.h"

namespace vx::testing {
namespace {

using ::testing::Contains;
using ::testing::Not;

// A text on screen.
class Text : public View {
 public:
  Text(const Rect& frame, std::string text) : View(frame), text_(std::move(text)) {}
  std::string visibleText() const override { return text_; }

 private:
  std::string text_;
};

// A plain button: calls its action when a touch ends on it.
class PlainButton : public View {
 public:
  PlainButton(const Rect& frame, std::function<void()> action) : View(frame), action_(std::move(action)) {}
  void touchesBegan(const TouchList&, const Event*) override {}
  void touchesEnded(const TouchList&, const Event*) override {
    if (action_) action_();
  }

 private:
  std::function<void()> action_;
};

// A screen with a body text and optionally a button.
class Page : public ViewController {
 public:
  Page(std::string title, std::string body) : body_(std::move(body)) { setTitle(std::move(title)); }
  void viewDidLoad() override {
    view()->setBackgroundColor(Color::white());
    view()->addSubview(std::make_shared<Text>(Rect{16, 150, 343, 30}, body_));
    if (buttonAction) {
      auto button = std::make_shared<PlainButton>(Rect{16, 600, 343, 44}, buttonAction);
      button->setAccessibilityIdentifier("next");
      view()->addSubview(button);
    }
  }
  std::function<void()> buttonAction;

 private:
  std::string body_;
};

class DriverFlowTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    Application::resetForTesting();
    window_ = makeWindow();
  }
  void TearDown() override {
    Application::resetForTesting();
    ToolsTest::TearDown();
  }

  std::shared_ptr<Window> window_;
  TestDriver driver_;
};

TEST_F(DriverFlowTest, PushThenSwipeBack) {
  auto first = std::make_shared<Page>("Home", "Two devices online");
  auto nav = std::make_shared<NavigationController>(first);
  std::weak_ptr<NavigationController> weakNav = nav;
  first->buttonAction = [weakNav] {
    if (auto n = weakNav.lock()) n->pushViewController(std::make_shared<Page>("Details", "Living room lamp"), true);
  };
  window_->setRootViewController(nav);
  driver_.runUntilIdle();
  EXPECT_THAT(driver_.visibleTexts(), Contains("Two devices online"));

  ASSERT_TRUE(driver_.tap("next").ok());
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_THAT(driver_.visibleTexts(), Contains("Living room lamp"));
  EXPECT_THAT(driver_.visibleTexts(), Not(Contains("Two devices online")));

  ASSERT_TRUE(driver_.swipeBack().ok());
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_THAT(driver_.visibleTexts(), Contains("Two devices online"));
  EXPECT_THAT(driver_.visibleTexts(), Not(Contains("Living room lamp")));

  auto status = driver_.swipeBack();
  ASSERT_FALSE(status.ok());
  EXPECT_THAT(status.error().localizedDescription(), ::testing::HasSubstr("already at the first screen"));
}

TEST_F(DriverFlowTest, PresentThenDismiss) {
  auto first = std::make_shared<Page>("Home", "Welcome home");
  std::weak_ptr<Page> weakFirst = first;
  first->buttonAction = [weakFirst] {
    if (auto f = weakFirst.lock()) f->present(std::make_shared<Page>("Add", "Searching nearby"), true);
  };
  window_->setRootViewController(first);
  driver_.runUntilIdle();

  EXPECT_FALSE(driver_.dismiss().ok()) << "nothing is presented yet";
  ASSERT_TRUE(driver_.tap("next").ok());
  EXPECT_THAT(driver_.visibleTexts(), Contains("Searching nearby"));
  EXPECT_FALSE(driver_.tap("next").ok()) << "the first screen's button is under the presented one";

  ASSERT_TRUE(driver_.dismiss().ok());
  EXPECT_EQ(first->presentedViewController(), nullptr);
  EXPECT_THAT(driver_.visibleTexts(), Not(Contains("Searching nearby")));
  EXPECT_TRUE(driver_.tap("next").ok());
}

TEST_F(DriverFlowTest, AnswersAnAlertByTappingItsButton) {
  auto first = std::make_shared<Page>("Home", "Kitchen lamp");
  std::vector<std::string> answers;
  std::weak_ptr<Page> weakFirst = first;
  first->buttonAction = [weakFirst, &answers] {
    auto alert = AlertController::alertControllerWithTitle("Remove device?", "It will be unpaired.",
                                                           AlertControllerStyle::alert);
    alert->addAction(AlertAction::actionWithTitle("Cancel", AlertActionStyle::cancel,
                                                  [&answers](AlertAction&) { answers.push_back("cancel"); }));
    alert->addAction(AlertAction::actionWithTitle("Remove", AlertActionStyle::destructive,
                                                  [&answers](AlertAction&) { answers.push_back("remove"); }));
    if (auto f = weakFirst.lock()) f->present(alert, true);
  };
  window_->setRootViewController(first);
  driver_.runUntilIdle();

  ASSERT_TRUE(driver_.tap("next").ok());
  EXPECT_THAT(driver_.visibleTexts(), Contains("Remove device?"));
  EXPECT_THAT(driver_.visibleTexts(), Contains("It will be unpaired."));
  EXPECT_THAT(driver_.visibleTexts(), Contains("Kitchen lamp")) << "the screen below stays visible";
  auto covered = driver_.tap("next");
  ASSERT_FALSE(covered.ok());
  EXPECT_EQ(covered.error().code(), static_cast<int>(TestDriverError::covered));

  ASSERT_TRUE(driver_.tap("Remove").ok());
  driver_.runUntilIdle();
  EXPECT_EQ(answers, std::vector<std::string>{"remove"});
  EXPECT_THAT(driver_.visibleTexts(), Not(Contains("Remove device?")));
  EXPECT_TRUE(driver_.tap("next").ok());
}

}  // namespace
}  // namespace vx::testing
