#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"

#include <algorithm>

#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "vx/ui/Font.h"

namespace {
// Space between the spinner and the title.
constexpr double kVXLoadingButtonSpinnerGap = 10;
}  // namespace

VXLoadingButton::VXLoadingButton() {
  setClipsToBounds(true);
  const auto theme = VXTheme::theme();
  vx::Button::setTitleColor(N1(theme->M1()), vx::ControlState::normal);

  contentView_ = std::make_shared<vx::View>();
  contentView_->setUserInteractionEnabled(false);
  addSubview(contentView_);
  label_ = std::make_shared<vx::Label>();
  label_->setFont(vx::Font::boldSystemFont(16));
  label_->setTextColor(N1(theme->M1()));
  label_->setTextAlignment(vx::TextAlignment::center);
  contentView_->addSubview(label_);
  loadingView_ = std::make_shared<vx::ActivityIndicatorView>(vx::ActivityIndicatorStyle::white);
  loadingView_->setColor(N1(theme->M1()));
  loadingView_->setHidesWhenStopped(true);
  contentView_->addSubview(loadingView_);

  setEnabled(false);
  layoutWithSpinner(false);
}

void VXLoadingButton::startLoading() {
  loadingView_->startAnimating();
  layoutWithSpinner(true);
}

void VXLoadingButton::stopLoading() {
  loadingView_->stopAnimating();
  layoutWithSpinner(false);
}

void VXLoadingButton::setEnabled(bool enabled) {
  vx::Button::setEnabled(enabled);
  applyStateColors();
}

void VXLoadingButton::applyStateColors() {
  const auto theme = VXTheme::theme();
  const vx::Color onM1 = N1(theme->M1());
  if (isEnabled()) {
    setBackgroundColor(theme->M1());
    label_->setTextColor(onM1);
    return;
  }
  setBackgroundColor(vx_DisableColor(theme->M1()));
  // On a dark theme the full-strength title would glare on the dimmed
  // background, so it is dimmed as well.
  label_->setTextColor(vx_isDarkcolor(theme->B1()) ? vx_DisableColor(onM1) : onM1);
}

void VXLoadingButton::setTitle(const std::string& title) {
  label_->setText(title);
  setNeedsLayout();
}

std::string VXLoadingButton::title() const { return label_->text(); }

void VXLoadingButton::setTitleColor(const vx::Color& color) { label_->setTextColor(color); }

vx::Color VXLoadingButton::titleColor() const { return label_->textColor(); }

void VXLoadingButton::layoutWithSpinner(bool spinner) {
  spinnerShown_ = spinner;
  setNeedsLayout();
}

void VXLoadingButton::layoutSubviews() {
  vx::Button::layoutSubviews();
  // The title (and the spinner left of it) are centred together in the
  // button; the content view hugs them.
  const vx::Size titleSize = label_->intrinsicContentSize();
  const double titleWidth = std::max(0.0, titleSize.width);
  const double titleHeight = std::max(0.0, titleSize.height);
  const vx::Size spinnerSize = loadingView_->intrinsicContentSize();
  double width = titleWidth;
  double height = titleHeight;
  if (spinnerShown_) {
    width += spinnerSize.width + kVXLoadingButtonSpinnerGap;
    height = std::max(height, spinnerSize.height);
  }
  const vx::Rect b = bounds();
  contentView_->setFrame({{(b.size.width - width) / 2, (b.size.height - height) / 2}, {width, height}});
  if (spinnerShown_) {
    loadingView_->setFrame({{0, (height - spinnerSize.height) / 2}, spinnerSize});
    label_->setFrame({{spinnerSize.width + kVXLoadingButtonSpinnerGap, (height - titleHeight) / 2}, {titleWidth, titleHeight}});
  } else {
    label_->setFrame({{0, 0}, {width, height}});
  }
}
