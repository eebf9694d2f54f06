// Building the alert's views once, at the first show, and placing them for
// the space there is (again after every keyboard change).
#include <algorithm>
#include <cmath>

#include "VXAlertHelpers.h"
#include "VXAlertPickerComponent/VXShadowBorderView.h"
#include "VXAlertView/VXAlertView.h"
#include "VXAlertView/VXAlertWindow.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "vx/ui/Button.h"
#include "vx/ui/Label.h"
#include "vx/ui/Layer.h"
#include "vx/ui/ProgressView.h"
#include "vx/ui/Screen.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/Window.h"

namespace {

using alert_helpers::fittedHeight;

double hairline() { return 1.0 / vx::Screen::main()->scale(); }

vx::TextAlignment alignmentOf(std::int64_t value) {
  switch (value) {
    case 0: return vx::TextAlignment::left;
    case 2: return vx::TextAlignment::right;
    case 3: return vx::TextAlignment::justified;
    case 4: return vx::TextAlignment::natural;
    default: return vx::TextAlignment::center;
  }
}

vx::Rect outset(const vx::Rect& r, double by) {
  return {r.origin.x - by, r.origin.y - by, r.size.width + 2 * by, r.size.height + 2 * by};
}

vx::Point centerOf(const vx::Rect& r) { return {r.midX(), r.midY()}; }

std::shared_ptr<vx::ScrollView> makeArea() {
  auto area = std::make_shared<vx::ScrollView>();
  area->setBackgroundColor(vx::Color::clear());
  area->setShowsVerticalScrollIndicator(false);
  area->setAlwaysBounceVertical(false);
  area->setClipsToBounds(true);
  return area;
}

// A panel background with the alert's corner and border.
void applyPanelLayer(vx::View& view, double radius, double borderWidth, const std::optional<vx::Color>& border) {
  view.setClipsToBounds(true);
  view.layer().setCornerRadius(radius);
  view.layer().setBorderWidth(borderWidth);
  if (border) view.layer().setBorderColor(*border);
  view.setUserInteractionEnabled(false);
}


// Explicit lines of `text` (a zero-size bound breaks only at line breaks).
std::size_t explicitLines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

}  // namespace

// ---- Text field

vx::Rect VXAlertTextField::textRect(const vx::Rect& bounds) const {
  vx::Rect r = bounds;
  r.origin.x = bounds.origin.x + 20;
  r.size.width = bounds.size.width - 40;
  if (auto left = leftView()) {
    r.origin.x += 20 + left->frame().size.width;
    r.size.width -= 20 + left->frame().size.width;
  }
  if (auto right = rightView()) {
    r.size.width -= 20 + right->frame().size.width;
  } else if (clearButtonMode() == vx::TextFieldViewMode::always) {
    r.size.width -= 20;
  }
  return r;
}

void VXAlertTextField::setPlaceholder(std::optional<std::string> placeholder) {
  if (!placeholder) {
    setAttributedPlaceholder(std::nullopt);
    return;
  }
  vx::TextAttributes attributes;
  attributes.foregroundColor = N4(VXTheme::theme()->B4());
  setAttributedPlaceholder(vx::AttributedString(*placeholder, attributes));
}

// ---- Derived values

double VXAlertView::innerMarginHeight() const { return style_ == 0 ? 24 : 20; }

bool VXAlertView::isCancelButtonSperateWithSelf() const { return style_ == 1 && cancelButtonOffsetY_ != 0; }

double VXAlertView::width() const {
  vx::Rect reference;
  if (auto inView = showInView_.lock()) {
    reference = inView->bounds();
  } else if (auto window = appWindow()) {
    reference = window->bounds();
  } else {
    reference = vx::Screen::main()->bounds();
  }
  const double shorter = std::min(reference.size.width, reference.size.height);
  if (width_ != 0) return std::min(width_, shorter);
  return style_ == 0 ? 315 : shorter;
}

vx::Rect VXAlertView::getFrameWithAction(const VXAlertAction& action, double offset) const {
  const double w = width();
  if (action.width != 0) return {(w - action.width) / 2, offset, action.width, buttonHeight_};
  return {0, offset, w, buttonHeight_};
}

// ---- Pieces

std::shared_ptr<vx::Label> VXAlertView::getLineLabelWithOffset(double y) const {
  auto line = std::make_shared<vx::Label>();
  line->setBackgroundColor(separateLineColor_);
  const double w = width();
  if (style_ == 1) {
    line->setFrame({15, y, w - 30, hairline()});
  } else {
    line->setFrame({0, y, w, hairline()});
  }
  return line;
}

namespace {

// What both kinds of action button share: font, alignment, identifier (the
// action's own, else the prefix and its index), border, title and colours.
std::shared_ptr<vx::Button> styledActionButton(const VXAlertAction& action, const std::string& idPrefix,
                                               std::function<void(vx::Control&)> tap) {
  auto button = std::make_shared<vx::Button>(vx::ButtonType::custom);
  button->titleLabel()->setFont(action.titleFont());
  button->titleLabel()->setTextAlignment(alignmentOf(action.textAligment));
  button->setAdjustsImageWhenHighlighted(false);
  button->setAccessibilityIdentifier(action.accessibilityIdentifier.empty() ? idPrefix + std::to_string(action.index)
                                                                            : action.accessibilityIdentifier);
  button->layer().setCornerRadius(action.cornerRadius);
  button->layer().setBorderWidth(action.borderWidth);
  if (action.borderColor) button->layer().setBorderColor(*action.borderColor);
  button->setClipsToBounds(true);
  button->addAction(std::move(tap), vx::ControlEvent::touchUpInside);
  button->setTitleColor(action.titleColor, vx::ControlState::normal);
  if (action.titleColorHighlighted) button->setTitleColor(action.titleColorHighlighted, vx::ControlState::highlighted);
  button->setTitleColor(N4(VXTheme::theme()->B4()), vx::ControlState::disabled);
  button->setTitle(action.title, vx::ControlState::normal);
  if (action.textAligment == 0) {
    button->setContentHorizontalAlignment(vx::ControlContentHorizontalAlignment::left);
  } else if (action.textAligment == 2) {
    button->setContentHorizontalAlignment(vx::ControlContentHorizontalAlignment::right);
  }
  return button;
}

}  // namespace

std::shared_ptr<vx::Button> VXAlertView::createButtonWithAction(const std::shared_ptr<VXAlertAction>& action) {
  std::weak_ptr<VXAlertView> weak = std::static_pointer_cast<VXAlertView>(shared_from_this());
  auto button = styledActionButton(*action, "alert_", [weak](vx::Control& sender) {
    auto self = weak.lock();
    auto* tapped = dynamic_cast<vx::Button*>(&sender);
    if (self && tapped) self->buttonTapped(*tapped);
  });
  button->setBackgroundImage(image1x1WithColor(action->backgroundColor), vx::ControlState::normal);
  button->setBackgroundImage(image1x1WithColor(action->backgroundColorHighlighted), vx::ControlState::highlighted);
  button->setBackgroundImage(image1x1WithColor(action->backgroundColorHighlighted), vx::ControlState::selected);
  return button;
}

std::shared_ptr<vx::Button> VXAlertView::createTopButtonWithAction(const std::shared_ptr<VXAlertAction>& action) {
  std::weak_ptr<VXAlertView> weak = std::static_pointer_cast<VXAlertView>(shared_from_this());
  return styledActionButton(*action, "alert_top_", [weak](vx::Control&) {
    if (auto self = weak.lock()) self->topButtonTapped();
  });
}

void VXAlertView::addCancelButton() {
  shadowCancelView_ = makeShadowView();
  view_->insertSubviewBelow(shadowCancelView_, contentView_.get());

  blurCancelView_ = std::make_shared<vx::View>();
  blurCancelView_->setBackgroundColor(backgroundColor_);
  applyPanelLayer(*blurCancelView_, layerCornerRadius_, layerBorderWidth_, layerBorderColor_);
  view_->insertSubviewAbove(blurCancelView_, shadowCancelView_.get());

  cancelButton_ = createButtonWithAction(cancelAction_);
  // Its tap is the sheet's cancel, not a button of the list.
  cancelButton_->removeTarget(nullptr);
  std::weak_ptr<VXAlertView> weak = std::static_pointer_cast<VXAlertView>(shared_from_this());
  cancelButton_->addAction(
      [weak](vx::Control&) {
        if (auto self = weak.lock()) self->cancelButtonTapped();
      },
      vx::ControlEvent::touchUpInside);
  double bottomInset = 0;
  if (auto key = vx::Window::keyWindow()) bottomInset = key->windowSafeAreaInsets().bottom;
  cancelButton_->setTitleEdgeInsets({0, 0, bottomInset, 0});
  cancelButton_->setClipsToBounds(true);
  cancelButton_->layer().setCornerRadius(layerCornerRadius_ - layerBorderWidth_ - (layerBorderWidth_ != 0 ? 1 : 0));
  view_->insertSubviewAbove(cancelButton_, blurCancelView_.get());

  cancelSeperateView_ = std::make_shared<vx::View>();
  cancelSeperateView_->setBackgroundColor(cancelSeparateColor_);
  view_->insertSubviewAbove(cancelSeperateView_, blurCancelView_.get());
}

// ---- Building

std::vector<vx::View*> VXAlertView::panelViews() const {
  return {contentView_.get(), shadowView_.get(), blurView_.get()};
}

std::vector<vx::View*> VXAlertView::cancelViews() const {
  return {cancelButton_.get(), shadowCancelView_.get(), blurCancelView_.get()};
}

std::shared_ptr<VXShadowBorderView> VXAlertView::makeShadowView() const {
  auto shadow = std::make_shared<VXShadowBorderView>();
  // The shadow is drawn inside the view, which is outset by the blur.
  shadow->setClipsToBounds(true);
  shadow->setCornerRadius(layerCornerRadius_);
  shadow->setStrokeColor(layerBorderColor_);
  shadow->setStrokeWidth(layerBorderWidth_);
  shadow->setShadowColor(layerShadowColor_);
  shadow->setShadowBlur(layerShadowRadius_);
  shadow->setShadowOffset(layerShadowOffset_);
  return shadow;
}

void VXAlertView::setupViewsWithSize(vx::Size /*size*/) {
  if (exists_) return;
  exists_ = true;
  const double w = width();
  const double m = innerMarginHeight();

  backgroundView_->setBackgroundColor(coverColor_);

  shadowView_ = makeShadowView();
  view_->addSubview(shadowView_);

  blurView_ = std::make_shared<vx::View>();
  blurView_->setBackgroundColor(backgroundColor_);
  applyPanelLayer(*blurView_, layerCornerRadius_, layerBorderWidth_, layerBorderColor_);
  view_->addSubview(blurView_);

  contentView_ = std::make_shared<vx::View>();
  contentView_->setBackgroundColor(vx::Color::clear());
  contentView_->setClipsToBounds(true);
  contentView_->layer().setCornerRadius(layerCornerRadius_ - layerBorderWidth_ - (layerBorderWidth_ != 0 ? 1 : 0));
  view_->addSubview(contentView_);

  titleScrollView_ = makeArea();
  contentScrollView_ = makeArea();
  buttonScrollView_ = makeArea();
  buttonScrollView_->setShowsHorizontalScrollIndicator(false);
  contentView_->addSubview(titleScrollView_);
  contentView_->addSubview(contentScrollView_);
  contentView_->addSubview(buttonScrollView_);

  titleHeight_ = buildTitleRow(w, m);
  double c = buildMessage(w, m);
  bool buttonsEnabled = true;
  if (innerView_) {
    c = buildInnerView(c, w, m);
  } else if (type_ == VXAlertViewType::VXAlertViewTypeProgress) {
    c = buildProgress(c, w, m);
  } else if (type_ == VXAlertViewType::VXAlertViewTypeTextField) {
    c = buildTextFields(c, w, m, &buttonsEnabled);
  }
  if (cancelAction_ && style_ == 1 && cancelButtonOffsetY_ != 0) addCancelButton();
  buttonAreaHeight_ = buildButtons(&c, w, m, buttonsEnabled);
  contentHeight_ = c;
  contentScrollView_->setContentSize({w, c});
  buttonScrollView_->setContentSize({w, buttonAreaHeight_});
}

double VXAlertView::buildTitleRow(double w, double m) {
  double t = 0;
  const bool hasTitle = title_ && !title_->empty();
  if (hasTitle) {
    titleLabel_ = std::make_shared<vx::Label>();
    titleLabel_->setText(*title_);
    titleLabel_->setTextColor(titleTextColor_);
    titleLabel_->setTextAlignment(alignmentOf(titleTextAlignment_));
    titleLabel_->setNumberOfLines(5);
    titleLabel_->setLineBreakMode(vx::LineBreakMode::byWordWrapping);
    titleLabel_->setBackgroundColor(vx::Color::clear());
    titleLabel_->setFont(titleFont_);
    titleLabel_->setFrame({20, m, w - 40, fittedHeight(*titleLabel_, w - 40)});
    titleScrollView_->addSubview(titleLabel_);
    t = titleLabel_->frame().maxY() + m / 2;
  }
  if (topRightAction_) {
    topRightButton_ = createTopButtonWithAction(topRightAction_);
    titleScrollView_->addSubview(topRightButton_);
    const vx::Size fitted = topRightButton_->sizeThatFits({w, 1e7});
    const double bw = std::max(fitted.width, 44.0);
    topRightButton_->setFrame({w - 24 - bw, m, bw, fitted.height});
    const vx::Rect button = topRightButton_->frame();
    if (titleLabel_) {
      const double labelWidth = w - 2 * (bw + 24 + 8);
      const double h = fittedHeight(*titleLabel_, labelWidth);
      titleLabel_->setFrame({w / 2 - labelWidth / 2, button.midY() - h / 2, labelWidth, h});
      t = std::max(titleLabel_->frame().maxY(), button.maxY()) + m / 2;
    } else {
      t = button.maxY() + m / 2;
    }
  }
  titleScrollView_->setContentSize({w, t});
  return t;
}

double VXAlertView::buildMessage(double w, double m) {
  const bool hasTitle = title_ && !title_->empty();
  const bool hasMessage = message_ && !message_->empty();
  double c = 0;
  if (hasTitle && hasMessage && seperateLineBetweenTitleAndMessage_) {
    auto line = getLineLabelWithOffset(0);
    contentScrollView_->addSubview(line);
    c = line->frame().size.height;
  }
  if (!hasMessage) return c;
  // Long messages read better from the left; the ratio of the message's
  // height to one line of its own font counts its explicit lines.
  vx::TextAlignment alignment = alignmentOf(messageTextAlignment_);
  if (messageTextAlignment_ == 1 && explicitLines(*message_) > 4) alignment = vx::TextAlignment::left;
  vx::ParagraphStyle paragraph;
  paragraph.lineSpacing = messageLineSpacing_;
  paragraph.alignment = alignment;
  paragraph.lineBreakMode = vx::LineBreakMode::byWordWrapping;
  vx::TextAttributes attributes;
  attributes.font = messageFont_;
  attributes.foregroundColor = messageTextColor_;
  attributes.paragraphStyle = paragraph;
  messageLabel_ = std::make_shared<vx::Label>();
  messageLabel_->setFont(messageFont_);
  messageLabel_->setTextColor(messageTextColor_);
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setLineBreakMode(vx::LineBreakMode::byWordWrapping);
  messageLabel_->setBackgroundColor(vx::Color::clear());
  messageLabel_->setTextAlignment(alignment);
  messageLabel_->setAttributedText(vx::AttributedString(*message_, attributes));
  if (!hasTitle) c = m;
  messageLabel_->setFrame({20, c, w - 40, fittedHeight(*messageLabel_, w - 40)});
  contentScrollView_->addSubview(messageLabel_);
  return messageLabel_->frame().maxY() + m / 2;
}

double VXAlertView::buildInnerView(double c, double w, double m) {
  innerContainerView_ = std::make_shared<vx::View>();
  innerContainerView_->setBackgroundColor(vx::Color::clear());
  const vx::Size fitting = innerView_->systemLayoutSizeFitting({0, 0});
  vx::Rect inner = innerView_->frame();
  // A view without constraints answers its own size.
  if (fitting.width > 0) inner.size.width = fitting.width;
  if (fitting.height > 0) inner.size.height = fitting.height;
  if (c == 0 && !(title_ && !title_->empty())) c = m;
  innerContainerView_->setFrame({0, c, w, inner.size.height});
  innerView_->setFrame({w / 2 - inner.size.width / 2, 0, inner.size.width, inner.size.height});
  innerContainerView_->addSubview(innerView_);
  contentScrollView_->addSubview(innerContainerView_);
  return innerContainerView_->frame().maxY();
}

double VXAlertView::buildProgress(double c, double w, double m) {
  progressView_ = std::make_shared<vx::ProgressView>();
  progressView_->setProgress(progress_);
  progressView_->setBackgroundColor(vx::Color::clear());
  if (progressViewProgressTintColor_) progressView_->setProgressTintColor(*progressViewProgressTintColor_);
  progressView_->setTrackTintColor(progressViewTrackTintColor_);
  const double barHeight = progressView_->sizeThatFits({w - 40, 0}).height;
  progressView_->setFrame({20, c + m, w - 40, barHeight});
  contentScrollView_->addSubview(progressView_);
  c = progressView_->frame().maxY();
  if (progressLabelText_) {
    progressLabel_ = std::make_shared<vx::Label>();
    progressLabel_->setText(*progressLabelText_);
    progressLabel_->setTextColor(progressLabelTextColor_);
    progressLabel_->setTextAlignment(alignmentOf(progressLabelTextAlignment_));
    progressLabel_->setNumberOfLines(static_cast<int>(progressLabelNumberOfLines_));
    progressLabel_->setBackgroundColor(vx::Color::clear());
    progressLabel_->setFont(progressLabelFont_);
    progressLabel_->setLineBreakMode(static_cast<vx::LineBreakMode>(progressLabelLineBreakMode_));
    const double height = progressLabelFont_.lineHeight() * static_cast<double>(progressLabelNumberOfLines_);
    progressLabel_->setFrame({20, c + m / 2, w - 40, height});
    contentScrollView_->addSubview(progressLabel_);
    c = progressLabel_->frame().maxY();
  }
  return c;
}

double VXAlertView::buildTextFields(double c, double w, double m, bool* buttonsEnabled) {
  std::vector<std::shared_ptr<VXAlertTextField>> fields;
  auto self = std::static_pointer_cast<VXAlertView>(shared_from_this());
  std::weak_ptr<VXAlertView> weak = self;
  for (std::uint64_t i = 0; i < numberOfTextFields_; ++i) {
    if (i > 0) {
      auto line = std::make_shared<vx::Label>();
      line->setBackgroundColor(separateLineColor_);
      line->setFrame({20, c, w - 40, hairline()});
      contentScrollView_->addSubview(line);
      c += hairline();
    }
    auto field = std::make_shared<VXAlertTextField>();
    field->setTintColor(tintColor_);
    field->setDelegate(std::static_pointer_cast<vx::TextFieldDelegate>(self));
    field->setTag(static_cast<int>(i));
    field->setBackgroundColor(textFieldsBackgroundColor_);
    field->addAction(
        [weak](vx::Control& sender) {
          auto alert = weak.lock();
          auto* edited = dynamic_cast<vx::TextField*>(&sender);
          if (alert && edited) alert->textFieldChanged(*edited);
        },
        vx::ControlEvent::editingChanged);
    field->setTextColor(textFieldsTextColor_);
    field->setFont(textFieldsFont_);
    field->setTextAlignment(alignmentOf(textFieldsTextAlignment_));
    field->setClearsOnBeginEditing(textFieldsClearsOnBeginEditing_);
    field->setClearButtonMode(static_cast<vx::TextFieldViewMode>(std::clamp<std::int64_t>(textFieldsClearButtonMode_, 0, 3)));
    field->setAccessibilityIdentifier("alert_textfied_" + std::to_string(i));
    field->setReturnKeyType(i + 1 == numberOfTextFields_ ? vx::ReturnKeyType::done : vx::ReturnKeyType::next);
    if (textFieldsSetupHandler_) textFieldsSetupHandler_(*field, i);
    if (i == 0 && disableButtonIfNoText_) *buttonsEnabled = !field->text().empty();
    field->setFrame({0, c, w, textFieldsHeight_});
    contentScrollView_->addSubview(field);
    fields.push_back(field);
    c = field->frame().maxY();
  }
  textFieldsArray_ = std::move(fields);
  return c + 10 - m / 2;
}

double VXAlertView::buildButtons(double* c, double w, double m, bool buttonsEnabled) {
  const std::size_t n = actions_.size();
  double e = 0;
  buttons_.clear();
  alertBtns_.clear();
  if (!(style_ == 1 || shouldHideLine_)) {
    *c += spacingBetweenContentAndButton_ != 0 ? spacingBetweenContentAndButton_ : m / 2;
    if (n > 0) {
      auto line = getLineLabelWithOffset(0);
      buttonScrollView_->addSubview(line);
      e = line->frame().size.height;
    }
  }
  auto widthWithin = [](double wanted, double space) { return wanted == 0 || wanted > space ? space : wanted; };
  if (n > 2 || (style_ == 1 && n > 0)) {
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0 && !shouldHideLine_) {
        auto line = getLineLabelWithOffset(e);
        buttonScrollView_->addSubview(line);
        e += line->frame().size.height;
      }
      auto button = createButtonWithAction(actions_[i]);
      const double bw = widthWithin(actions_[i]->width, w);
      button->setFrame({(w - bw) / 2, e, bw, buttonHeight_});
      button->setTag(static_cast<int>(i));
      if (i + 1 == n) button->setEnabled(buttonsEnabled);
      buttonScrollView_->addSubview(button);
      buttons_.push_back(button);
      e += buttonHeight_ + actions_[i]->verticalSpacing;
      if (i + 1 == n && style_ == 1 && !isCancelButtonSperateWithSelf()) {
        if (auto key = vx::Window::keyWindow(); key && key->windowSafeAreaInsets().bottom > 0) e += 20;
      }
      alertBtns_.clear();
      alertBtns_.push_back(button);
    }
  } else if (n == 1) {
    auto button = createButtonWithAction(actions_[0]);
    const double bw = widthWithin(actions_[0]->width, w);
    button->setFrame({(w - bw) / 2, e, bw, buttonHeight_});
    button->setTag(0);
    button->setEnabled(buttonsEnabled);
    buttonScrollView_->addSubview(button);
    buttons_.push_back(button);
    alertBtns_ = {button};
    e += buttonHeight_;
  } else if (n == 2) {
    const double h = w / 2;
    const double d = widthWithin(actions_[0]->width, h);
    const double g = widthWithin(actions_[1]->width, h);
    auto left = createButtonWithAction(actions_[0]);
    left->setFrame({(h - d) / 2, e, d, buttonHeight_});
    left->setTag(0);
    auto right = createButtonWithAction(actions_[1]);
    right->setFrame({(3 * h - g) / 2, e, g, buttonHeight_});
    right->setTag(1);
    right->setEnabled(buttonsEnabled);
    buttonScrollView_->addSubview(left);
    buttonScrollView_->addSubview(right);
    if (!shouldHideLine_) {
      auto line = std::make_shared<vx::Label>();
      line->setBackgroundColor(separateLineColor_);
      line->setFrame({h, e, hairline(), buttonHeight_});
      buttonScrollView_->addSubview(line);
    }
    buttons_ = {left, right};
    alertBtns_ = {left, right};
    e += buttonHeight_ + std::max(actions_[0]->verticalSpacing, actions_[1]->verticalSpacing);
  }
  return e;
}

// ---- Placing

void VXAlertView::layoutViewsWithSize(vx::Size size) {
  if (!view_ || !contentView_) return;
  if (size.width == 0 && size.height == 0) size = containerSize();
  const double W = size.width;
  const double H = size.height;
  const double k = keyboardHeight_;
  const double w = width();
  const bool separate = isCancelButtonSperateWithSelf() && cancelButton_ != nullptr;

  view_->setFrame({0, 0, W, H});
  backgroundView_->setFrame({0, 0, W, H});

  double M = (H - k) * 4 / 6;
  if (separate) M -= buttonHeight_ + cancelButtonOffsetY_;
  double t = titleHeight_, a = contentHeight_, b = buttonAreaHeight_;
  double total = t + a + b;
  if (total >= M) {
    total = M;
    if (b < 0.3 * M) {
      a = M - b - t;
    } else if (a < 0.7 * M) {
      b = M - a - t;
    } else {
      a = 0.7 * (M - t);
      b = 0.3 * (M - t);
    }
  }

  const double x = (W - w) / 2;
  double y = 0;
  vx::AffineTransform transform = vx::AffineTransform::identity();
  double alpha = 1;
  if (style_ == 0) {
    y = (H - k - total) / 2;
    if (!showing_) {
      transform = vx::AffineTransform::makeScale(1.2, 1.2);
      alpha = 0;
    }
  } else {
    const double g = separate ? 8 + buttonHeight_ + cancelButtonOffsetY_ : 0;
    y = H - g - total;
  }

  if (style_ == 1) {
    vx::Rect cancelRect =
        separate ? vx::Rect{x, H - cancelButtonOffsetY_ - buttonHeight_, w, buttonHeight_ + cancelButtonOffsetY_}
                 : vx::Rect{};
    scrollViewCenterShowed_ = centerOf({x, y, w, total});
    cancelButtonCenterShowed_ = centerOf(cancelRect);
    cancelSepViewCenterShowed_ = {cancelRect.midX(), cancelRect.minY() - 4};
    const double D = separate ? total + 8 + buttonHeight_ + cancelButtonOffsetY_ : total;
    scrollViewCenterHidden_ = {x + w / 2, y + total / 2 + D + layerBorderWidth_ + layerShadowRadius_};
    cancelButtonCenterHidden_ = {cancelButtonCenterShowed_.x, cancelButtonCenterShowed_.y + D};
    cancelSepViewCenterHidden_ = {cancelRect.midX(), cancelRect.minY() + D - 4};
    if (!showing_) {
      y += D;
      cancelRect.origin.y += D;
    }
    if (separate) {
      // Centres are recorded for the animations; frames need an identity
      // transform, which sheets keep.
      cancelButton_->setFrame(cancelRect);
      const vx::Rect shadowRect = outset(cancelRect, layerBorderWidth_ + layerShadowRadius_);
      shadowCancelView_->setFrame(shadowRect);
      shadowCancelView_->setNeedsDisplay();
      cancelSeperateView_->setFrame({0, shadowRect.minY() - 9, w, 9});
      blurCancelView_->setFrame(outset(cancelRect, layerBorderWidth_));
    }
  }

  const vx::Rect panel{x, y, w, total};
  auto place = [&](vx::View& view, const vx::Rect& frame) {
    view.setTransform(vx::AffineTransform::identity());
    view.setFrame(frame);
    view.setTransform(transform);
    view.setAlpha(alpha);
  };
  place(*contentView_, panel);
  titleScrollView_->setFrame({0, 0, w, t});
  contentScrollView_->setFrame({0, t, w, a});
  buttonScrollView_->setFrame({0, t + a, w, b});
  place(*shadowView_, outset(panel, layerBorderWidth_ + layerShadowRadius_));
  shadowView_->setNeedsDisplay();
  place(*blurView_, outset(panel, layerBorderWidth_));
  if (style_ == 1) {
    // Only the top corners of a sheet are rounded.
    blurView_->layer().setCornerRadius(10);
    blurView_->layer().setMaskedCorners(vx::kCornerMinXMinY | vx::kCornerMaxXMinY);
  }
}
