#include "VXAlertView/VXAlertView.h"

#include <algorithm>

#include "vx/ui/AlertController.h"
#include "vx/ui/Color.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

namespace {

// A shown alert owns itself through this list until it goes away.
std::vector<std::shared_ptr<VXAlertView>>& shownList() {
  static std::vector<std::shared_ptr<VXAlertView>> list;
  return list;
}

}  // namespace

VXAlertView::~VXAlertView() = default;

std::shared_ptr<VXAlertView> VXAlertView::initWithTitle(std::optional<std::string> title,
                                                        std::optional<std::string> message, std::uint64_t style,
                                                        std::vector<std::string> buttonTitles,
                                                        std::optional<std::string> cancelButtonTitle,
                                                        ActionHandler actionHandler) {
  auto alert = std::make_shared<VXAlertView>();
  alert->title_ = std::move(title);
  alert->message_ = std::move(message);
  alert->style_ = style == 1 ? VXAlertViewStyle::VXAlertViewStyleActionSheet : VXAlertViewStyle::VXAlertViewStyleAlert;
  alert->buttonTitles_ = std::move(buttonTitles);
  alert->cancelButtonTitle_ = std::move(cancelButtonTitle);
  alert->actionHandler_ = std::move(actionHandler);
  return alert;
}

void VXAlertView::show() {
  if (window_) return;
  auto self = std::static_pointer_cast<VXAlertView>(shared_from_this());
  window_ = std::make_shared<vx::Window>();
  window_->setWindowLevel(vx::WindowLevel::statusBar + 1);
  window_->setBackgroundColor(vx::Color::clear());
  auto host = std::make_shared<vx::ViewController>();
  host->view()->setBackgroundColor(vx::Color::clear());
  window_->setRootViewController(host);
  window_->makeKeyAndVisible();

  controller_ = vx::AlertController::alertControllerWithTitle(
      title_, message_,
      style_ == VXAlertViewStyle::VXAlertViewStyleActionSheet ? vx::AlertControllerStyle::actionSheet
                                                              : vx::AlertControllerStyle::alert);
  std::weak_ptr<VXAlertView> weak = self;
  auto action = [weak](std::int64_t index) {
    return [weak, index](vx::AlertAction&) {
      if (auto alert = weak.lock()) alert->tapped(index);
    };
  };
  if (cancelButtonTitle_) {
    controller_->addAction(
        vx::AlertAction::actionWithTitle(*cancelButtonTitle_, vx::AlertActionStyle::cancel, action(kCancelIndex)));
  }
  for (std::size_t i = 0; i < buttonTitles_.size(); ++i) {
    controller_->addAction(vx::AlertAction::actionWithTitle(buttonTitles_[i], vx::AlertActionStyle::defaultStyle,
                                                            action(static_cast<std::int64_t>(i) + 1)));
  }
  shownList().push_back(self);
  host->present(controller_, false);
}

void VXAlertView::tapped(std::int64_t index) {
  // Keep the alert alive through the handler, which may drop the last
  // outside reference.
  auto self = std::static_pointer_cast<VXAlertView>(shared_from_this());
  tearDown();
  if (actionHandler_) actionHandler_(*this, index);
}

void VXAlertView::dismiss() {
  if (!window_) return;
  auto self = std::static_pointer_cast<VXAlertView>(shared_from_this());
  if (controller_ && controller_->presentingViewController()) controller_->dismiss(false);
  tearDown();
}

void VXAlertView::tearDown() {
  if (window_) {
    window_->setHidden(true);
    window_->setRootViewController(nullptr);
  }
  window_.reset();
  controller_.reset();
  auto& list = shownList();
  list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& alert) { return alert.get() == this; }),
             list.end());
}

std::vector<std::shared_ptr<VXAlertView>> VXAlertView::shownAlerts() { return shownList(); }

void VXAlertView::dismissAllForTesting() {
  auto list = shownList();
  for (const auto& alert : list) alert->dismiss();
}
