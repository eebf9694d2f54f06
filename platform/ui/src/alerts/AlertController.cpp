#include "vx/ui/AlertController.h"

#include <algorithm>
#include <limits>

#include "vx/ui/Button.h"
#include "vx/ui/Font.h"
#include "vx/ui/Label.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TextField.h"

namespace vx {

namespace {

constexpr double kPadding = 16;
constexpr double kFieldHeight = 30;
constexpr double kSheetMargin = 8;

// The controller's full-screen view: dims what is below and places the box.
class AlertCoverView : public View {
 public:
  AlertCoverView(const Rect& frame, AlertControllerStyle style) : View(frame), style_(style) {
    setBackgroundColor(Color::fromWhite(0, 0.4));
    setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  }

  void layoutSubviews() override {
    if (subviews().empty()) return;
    auto& box = subviews().front();
    Rect b = bounds();
    if (style_ == AlertControllerStyle::alert) {
      Size size = box->sizeThatFits({AlertContentView::kAlertWidth, b.height()});
      box->setFrame({b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height});
    } else {
      double width = b.width() - 2 * kSheetMargin;
      Size size = box->sizeThatFits({width, b.height()});
      double bottom = b.maxY() - safeAreaInsets().bottom - kSheetMargin;
      box->setFrame({kSheetMargin, bottom - size.height, width, size.height});
    }
  }

  DumpDescription debugDescriptionForDump() const override { return {"AlertCover", "", ""}; }

 private:
  AlertControllerStyle style_;
};

double labelHeight(const Label& label, double width) {
  return label.sizeThatFits({width, std::numeric_limits<double>::max()}).height;
}

}  // namespace

// ---- AlertAction

void AlertAction::defineClass(ClassBuilder<AlertAction>& c) {
  c.property("title", &AlertAction::title).property("enabled", &AlertAction::isEnabled, &AlertAction::setEnabled);
}

void AlertAction::setEnabled(bool enabled) {
  if (enabled_ != enabled) setObserved("enabled", enabled_, enabled);
}

// ---- AlertController

AlertController::AlertController() : AlertController(std::nullopt, std::nullopt) {}

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message,
                                 AlertControllerStyle style)
    : hasTitle_(title.has_value()), message_(std::move(message)), style_(style) {
  if (title) setTitle(std::move(*title));
}

AlertController::~AlertController() {
  if (content_) {
    content_->dropObservations();
    content_->controller_ = nullptr;
  }
}

void AlertController::setMessage(std::optional<std::string> message) {
  message_ = std::move(message);
  if (content_) content_->rebuild();
}

bool AlertController::addAction(const AlertActionRef& action) {
  if (!action) return false;
  if (std::find(actions_.begin(), actions_.end(), action) != actions_.end()) return false;
  if (action->style() == AlertActionStyle::cancel &&
      std::any_of(actions_.begin(), actions_.end(),
                  [](const auto& a) { return a->style() == AlertActionStyle::cancel; })) {
    return false;
  }
  actions_.push_back(action);
  if (content_) content_->rebuild();
  return true;
}

std::vector<AlertActionRef> AlertController::displayedActions() const {
  std::vector<AlertActionRef> others, cancel;
  for (const auto& action : actions_) (action->style() == AlertActionStyle::cancel ? cancel : others).push_back(action);
  if (style_ == AlertControllerStyle::alert && actions_.size() == 2) {
    cancel.insert(cancel.end(), others.begin(), others.end());
    return cancel;
  }
  others.insert(others.end(), cancel.begin(), cancel.end());
  return others;
}

void AlertController::setPreferredAction(const AlertActionRef& action) {
  if (action && std::find(actions_.begin(), actions_.end(), action) == actions_.end()) return;
  preferredAction_ = action;
  if (content_) content_->rebuild();
}

bool AlertController::addTextField(const std::function<void(TextField&)>& configure) {
  if (style_ != AlertControllerStyle::alert) return false;
  auto field = std::make_shared<TextField>();
  field->setBorderStyle(TextBorderStyle::roundedRect);
  field->setAccessibilityIdentifier("alert_text_field_" + std::to_string(textFields_.size()));
  if (configure) configure(*field);
  textFields_.push_back(field);
  if (content_) content_->rebuild();
  return true;
}

void AlertController::loadView() {
  auto cover = std::make_shared<AlertCoverView>(Screen::main()->bounds(), style_);
  content_ = std::make_shared<AlertContentView>(*this);
  cover->addSubview(content_);
  setView(cover);
}

std::shared_ptr<Button> AlertController::buttonForAction(const AlertAction& action) {
  loadViewIfNeeded();
  for (const auto& [weak, button] : content_->buttons()) {
    if (weak.lock().get() == &action) return button;
  }
  return nullptr;
}

bool AlertController::tapAction(const std::string& title) {
  for (const auto& action : displayedActions()) {
    if (action->title() != title) continue;
    if (acting_ || !action->isEnabled()) return false;
    performAction(action);
    return true;
  }
  return false;
}

void AlertController::performAction(const AlertActionRef& action) {
  // One action per showing: a second tap while the alert goes away is lost.
  if (acting_ || !action->isEnabled()) return;
  acting_ = true;
  auto self = std::static_pointer_cast<AlertController>(shared_from_this());
  auto finish = [self, action] {
    self->acting_ = false;
    if (action->handler()) action->handler()(*action);
  };
  if (auto presenter = presentingViewController()) {
    presenter->dismiss(true, finish);
  } else {
    finish();
  }
}

// ---- AlertContentView

AlertContentView::AlertContentView(AlertController& controller) : controller_(&controller) {
  setBackgroundColor(Color::fromWhite(0.97));
  layer().setCornerRadius(controller.preferredStyle() == AlertControllerStyle::alert ? 14 : 13);
  setClipsToBounds(true);
  rebuild();
}

AlertContentView::~AlertContentView() { dropObservations(); }

void AlertContentView::dropObservations() {
  for (auto& token : observations_) token.remove();
  observations_.clear();
}

void AlertContentView::rebuild() {
  if (!controller_) return;
  for (auto& view : std::vector<std::shared_ptr<View>>(subviews())) view->removeFromSuperview();
  buttons_.clear();
  dropObservations();
  titleLabel_.reset();
  messageLabel_.reset();
  auto& c = *controller_;
  bool sheet = c.preferredStyle() == AlertControllerStyle::actionSheet;
  if (c.hasTitle() && !c.title().empty()) {
    titleLabel_ = std::make_shared<Label>(c.title());
    titleLabel_->setFont(sheet ? Font::boldSystemFont(13) : Font::boldSystemFont(17));
    titleLabel_->setTextAlignment(TextAlignment::center);
    titleLabel_->setNumberOfLines(0);
    addSubview(titleLabel_);
  }
  if (c.message() && !c.message()->empty()) {
    messageLabel_ = std::make_shared<Label>(*c.message());
    messageLabel_->setFont(Font::systemFont(13));
    messageLabel_->setTextAlignment(TextAlignment::center);
    messageLabel_->setNumberOfLines(0);
    addSubview(messageLabel_);
  }
  for (auto& field : c.textFields()) addSubview(field);
  auto preferred = c.preferredAction();
  std::weak_ptr<AlertController> weakController =
      std::static_pointer_cast<AlertController>(c.weak_from_this().lock());
  for (const auto& action : c.displayedActions()) {
    auto button = std::make_shared<Button>(ButtonType::system);
    button->setTitle(action->title());
    bool bold = action->style() == AlertActionStyle::cancel || action == preferred;
    button->titleLabel()->setFont(bold ? Font::boldSystemFont(17) : Font::systemFont(17));
    if (action->style() == AlertActionStyle::destructive) button->setTitleColor(Color::red());
    button->setEnabled(action->isEnabled());
    std::weak_ptr<AlertAction> weakAction = action;
    button->addAction(
        [weakController, weakAction](Control&) {
          auto controller = weakController.lock();
          auto tapped = weakAction.lock();
          if (controller && tapped) controller->tapAction(tapped->title());
        },
        ControlEvent::touchUpInside);
    std::weak_ptr<Button> weakButton = button;
    observations_.push_back(action->observe("enabled", [weakButton](Object& object, const Value&, const Value&) {
      if (auto b = weakButton.lock()) b->setEnabled(static_cast<AlertAction&>(object).isEnabled());
    }));
    addSubview(button);
    buttons_.emplace_back(action, button);
  }
  setNeedsLayout();
  if (superview()) superview()->setNeedsLayout();
}

double AlertContentView::layoutContent(double width, bool apply) const {
  if (!controller_) return 0;
  double y = 0;
  double textWidth = std::max(0.0, width - 2 * kPadding);
  bool hasText = titleLabel_ || messageLabel_ || !controller_->textFields().empty();
  if (hasText) y += kPadding + 4;
  for (auto* label : {titleLabel_.get(), messageLabel_.get()}) {
    if (!label) continue;
    double h = labelHeight(*label, textWidth);
    if (apply) label->setFrame({kPadding, y, textWidth, h});
    y += h + 4;
  }
  for (auto& field : controller_->textFields()) {
    y += 8;
    if (apply) field->setFrame({kPadding, y, textWidth, kFieldHeight});
    y += kFieldHeight;
  }
  if (hasText) y += kPadding;
  bool sideBySide = controller_->preferredStyle() == AlertControllerStyle::alert && buttons_.size() == 2;
  if (sideBySide) {
    double half = width / 2;
    if (apply) {
      buttons_[0].second->setFrame({0, y, half, kButtonHeight});
      buttons_[1].second->setFrame({half, y, width - half, kButtonHeight});
    }
    y += kButtonHeight;
  } else {
    for (const auto& [action, button] : buttons_) {
      if (apply) button->setFrame({0, y, width, kButtonHeight});
      y += kButtonHeight;
    }
  }
  return y;
}

Size AlertContentView::sizeThatFits(Size size) const {
  return {size.width, layoutContent(size.width, false)};
}

void AlertContentView::layoutSubviews() { layoutContent(bounds().width(), true); }

DumpDescription AlertContentView::debugDescriptionForDump() const {
  bool sheet = controller_ && controller_->preferredStyle() == AlertControllerStyle::actionSheet;
  return {sheet ? "ActionSheet" : "Alert", "", ""};
}

}  // namespace vx
