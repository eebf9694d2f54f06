#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ExtrasTestFixture.h"
#include "vx/ui/AlertController.h"
#include "vx/ui/Application.h"
#include "vx/ui/Button.h"
#include "vx/ui/Label.h"
#include "vx/ui/TextField.h"
#include "vx/ui/TouchDispatcher.h"

namespace vx::testing {
namespace {

using Strings = std::vector<std::string>;

class AlertControllerTest : public ExtrasTest {
 protected:
  void SetUp() override {
    ExtrasTest::SetUp();
    Application::resetForTesting();
  }
  void TearDown() override {
    Application::resetForTesting();
    ExtrasTest::TearDown();
  }

  // A shown window whose root controller presents `alert`.
  void present(const std::shared_ptr<AlertController>& alert) {
    root = std::make_shared<ViewController>();
    window = makeWindow();
    window->setRootViewController(root);
    drain();
    root->present(alert, true);
    drain();
    window->layoutIfNeeded();
  }

  static std::vector<std::string> titles(const std::vector<AlertActionRef>& actions) {
    Strings out;
    for (auto& a : actions) out.push_back(a->title());
    return out;
  }

  std::shared_ptr<ViewController> root;
  std::shared_ptr<Window> window;
};

TEST_F(AlertControllerTest, ActionsKeepOneCancelAndShowInAPersonsOrder) {
  auto alert = AlertController::alertControllerWithTitle("Delete?", "It cannot be undone", AlertControllerStyle::alert);
  EXPECT_EQ(alert->title(), "Delete?");
  EXPECT_TRUE(alert->hasTitle());
  EXPECT_EQ(alert->message(), "It cannot be undone");
  auto del = AlertAction::actionWithTitle("Delete", AlertActionStyle::destructive);
  auto cancel = AlertAction::actionWithTitle("Cancel", AlertActionStyle::cancel);
  EXPECT_TRUE(alert->addAction(del));
  EXPECT_TRUE(alert->addAction(cancel));
  EXPECT_FALSE(alert->addAction(AlertAction::actionWithTitle("Close", AlertActionStyle::cancel)));
  EXPECT_FALSE(alert->addAction(del));
  EXPECT_EQ(titles(alert->actions()), (Strings{"Delete", "Cancel"}));
  EXPECT_EQ(titles(alert->displayedActions()), (Strings{"Cancel", "Delete"}));  // side by side, cancel left

  alert->addAction(AlertAction::actionWithTitle("Archive", AlertActionStyle::defaultStyle));
  EXPECT_EQ(titles(alert->displayedActions()), (Strings{"Delete", "Archive", "Cancel"}));

  auto sheet = AlertController::alertControllerWithTitle(std::nullopt, std::nullopt, AlertControllerStyle::actionSheet);
  EXPECT_FALSE(sheet->hasTitle());
  sheet->addAction(AlertAction::actionWithTitle("Cancel", AlertActionStyle::cancel));
  sheet->addAction(AlertAction::actionWithTitle("Photo", AlertActionStyle::defaultStyle));
  EXPECT_EQ(titles(sheet->displayedActions()), (Strings{"Photo", "Cancel"}));
  EXPECT_FALSE(sheet->addTextField());
  EXPECT_TRUE(sheet->textFields().empty());

  alert->setPreferredAction(AlertAction::actionWithTitle("Stranger", AlertActionStyle::defaultStyle));
  EXPECT_FALSE(alert->preferredAction());
  alert->setPreferredAction(del);
  EXPECT_EQ(alert->preferredAction(), del);
}

TEST_F(AlertControllerTest, TappedActionDismissesThenRunsItsHandler) {
  auto alert = AlertController::alertControllerWithTitle("Name", std::nullopt, AlertControllerStyle::alert);
  alert->addTextField([](TextField& field) { field.setPlaceholder("Your name"); });
  Strings log;
  alert->addAction(AlertAction::actionWithTitle("Cancel", AlertActionStyle::cancel,
                                                [&](AlertAction&) { log.push_back("cancel"); }));
  std::weak_ptr<AlertController> weakAlert = alert;
  alert->addAction(AlertAction::actionWithTitle("OK", AlertActionStyle::defaultStyle, [&, weakAlert](AlertAction&) {
    auto a = weakAlert.lock();
    log.push_back("ok " + (a ? a->textFields().back()->text() : std::string("?")) +
                  (root->presentedViewController() ? " shown" : " gone"));
  }));
  present(alert);
  ASSERT_EQ(root->presentedViewController(), alert);
  ASSERT_EQ(alert->textFields().size(), 1u);
  EXPECT_EQ(alert->textFields()[0]->placeholder(), "Your name");
  EXPECT_TRUE(alert->textFields()[0]->isVisibleOnScreen());
  alert->textFields()[0]->setText("Kim");

  EXPECT_FALSE(alert->tapAction("Later"));
  EXPECT_TRUE(alert->tapAction("OK"));
  EXPECT_FALSE(alert->tapAction("OK"));  // already going away
  drain();
  EXPECT_EQ(log, Strings{"ok Kim gone"});
  EXPECT_FALSE(root->presentedViewController());
}

TEST_F(AlertControllerTest, DisabledActionCannotBeTapped) {
  auto alert = AlertController::alertControllerWithTitle("Rename", std::nullopt, AlertControllerStyle::alert);
  int saved = 0;
  auto save = AlertAction::actionWithTitle("Save", AlertActionStyle::defaultStyle, [&](AlertAction&) { ++saved; });
  save->setEnabled(false);
  alert->addAction(save);
  present(alert);
  auto button = alert->buttonForAction(*save);
  ASSERT_TRUE(button);
  EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(alert->tapAction("Save"));
  save->setEnabled(true);  // e.g. once the field holds text
  EXPECT_TRUE(button->isEnabled());
  EXPECT_TRUE(alert->tapAction("Save"));
  drain();
  EXPECT_EQ(saved, 1);
}

TEST_F(AlertControllerTest, TouchOnAButtonRunsItsAction) {
  auto alert = AlertController::alertControllerWithTitle("Sure?", "Really", AlertControllerStyle::alert);
  Strings log;
  alert->addAction(AlertAction::actionWithTitle("No", AlertActionStyle::cancel, [&](AlertAction&) { log.push_back("no"); }));
  auto yes = AlertAction::actionWithTitle("Yes", AlertActionStyle::defaultStyle, [&](AlertAction&) { log.push_back("yes"); });
  alert->addAction(yes);
  present(alert);
  auto button = alert->buttonForAction(*yes);
  ASSERT_TRUE(button && button->isVisibleOnScreen());
  Rect b = button->bounds();
  Point centre = button->convertPointTo({b.midX(), b.midY()}, nullptr);
  TouchDispatcher::tap(window, centre);
  drain();
  EXPECT_EQ(log, Strings{"yes"});
}

TEST_F(AlertControllerTest, AlertIsCentredAndASheetSitsAboveTheBottomSafeArea) {
  auto alert = AlertController::alertControllerWithTitle("T", "M", AlertControllerStyle::alert);
  alert->addAction(AlertAction::actionWithTitle("OK", AlertActionStyle::defaultStyle));
  alert->loadViewIfNeeded();
  auto& cover = alert->view();
  cover->layoutIfNeeded();
  auto box = cover->subviews().front();
  EXPECT_EQ(box->frame().width(), AlertContentView::kAlertWidth);
  EXPECT_NEAR(box->frame().midX(), cover->bounds().midX(), 1e-9);
  EXPECT_NEAR(box->frame().midY(), cover->bounds().midY(), 1e-9);
  auto dump = box->debugDescriptionForDump();
  EXPECT_EQ(dump.kind, "Alert");
  auto content = std::static_pointer_cast<AlertContentView>(box);
  ASSERT_TRUE(content->titleLabel() && content->messageLabel());
  EXPECT_EQ(content->titleLabel()->text(), "T");
  EXPECT_LT(content->titleLabel()->frame().maxY(), content->messageLabel()->frame().minY() + 1e-9);

  auto sheet = AlertController::alertControllerWithTitle(std::nullopt, "Choose", AlertControllerStyle::actionSheet);
  sheet->addAction(AlertAction::actionWithTitle("A", AlertActionStyle::defaultStyle));
  sheet->addAction(AlertAction::actionWithTitle("Cancel", AlertActionStyle::cancel));
  present(sheet);
  auto sheetBox = sheet->view()->subviews().front();
  EXPECT_EQ(sheetBox->debugDescriptionForDump().kind, "ActionSheet");
  EXPECT_NEAR(sheetBox->frame().maxY(), 812 - 34 - 8, 1e-9);
  EXPECT_NEAR(sheetBox->frame().minX(), 8, 1e-9);
  EXPECT_EQ(std::static_pointer_cast<AlertContentView>(sheetBox)->buttons().back().second->currentTitle(), "Cancel");
}

TEST_F(AlertControllerTest, LateChangesRebuildTheShownAlert) {
  auto alert = AlertController::alertControllerWithTitle("T", std::nullopt, AlertControllerStyle::alert);
  present(alert);
  auto content = std::static_pointer_cast<AlertContentView>(alert->view()->subviews().front());
  EXPECT_FALSE(content->messageLabel());
  alert->setMessage("Now with a message");
  alert->addAction(AlertAction::actionWithTitle("OK", AlertActionStyle::defaultStyle));
  ASSERT_TRUE(content->messageLabel());
  EXPECT_EQ(content->messageLabel()->text(), "Now with a message");
  EXPECT_EQ(content->buttons().size(), 1u);
}

}  // namespace
}  // namespace vx::testing
