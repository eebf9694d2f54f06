#include "VXUIKit/VXSearchBar.h"

#include <algorithm>
#include <mutex>

#include "vx/ui/Button.h"
#include "vx/ui/Image.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/TextField.h"

namespace {

std::function<VXSearchThemeColors()>& themeProvider() {
  static std::function<VXSearchThemeColors()> provider;
  return provider;
}

std::shared_ptr<VXSearchBarAppearance>& sharedBarAppearance() {
  static std::shared_ptr<VXSearchBarAppearance> shared;
  return shared;
}

bool sameInsets(const vx::EdgeInsets& insets) { return insets == vx::EdgeInsets{}; }

vx::Rect shrink(const vx::Rect& frame, const vx::EdgeInsets& e) {
  return {frame.origin.x + e.left, frame.origin.y + e.top, frame.size.width - e.left - e.right,
          frame.size.height - e.top - e.bottom};
}

}  // namespace

vx::Color VXSearchThemeColors::textColor(const vx::Color& background, int level) const {
  if (textColorOfLevel) return textColorOfLevel(background, level);
  static constexpr double kAlpha[] = {0.9, 0.7, 0.5, 0.4, 0.3, 0.2, 0.1, 0.05};
  const double alpha = kAlpha[std::clamp(level, 1, 8) - 1];
  return dark(background) ? vx::Color::rgba(1, 1, 1, alpha) : vx::Color::rgba(0, 0, 0, alpha);
}

bool VXSearchThemeColors::dark(const vx::Color& color) const {
  if (isDark) return isDark(color);
  // Light only with saturation up to 0.4 and brightness from 0.6.
  const auto c = color.resolvedColor().components();
  const double maxC = std::max({c.red, c.green, c.blue});
  const double minC = std::min({c.red, c.green, c.blue});
  const double saturation = maxC > 0 ? (maxC - minC) / maxC : 0;
  return !(saturation <= 0.4 && maxC >= 0.6);
}

void VXSearchBarAppearance::setThemeColorsProvider(std::function<VXSearchThemeColors()> provider) {
  themeProvider() = std::move(provider);
}

VXSearchThemeColors VXSearchBarAppearance::themeColors() {
  return themeProvider() ? themeProvider()() : VXSearchThemeColors{};
}

std::shared_ptr<VXSearchBarAppearance> VXSearchBarAppearance::appearance() {
  auto& shared = sharedBarAppearance();
  if (!shared) shared = std::make_shared<VXSearchBarAppearance>();
  return shared;
}

void VXSearchBarAppearance::resetForTesting() { sharedBarAppearance().reset(); }

VXSearchBarAppearance::VXSearchBarAppearance() {
  const auto theme = themeColors();
  backgroundColor = theme.appBackground;
  separatorColor = theme.textColor(theme.appBackground, 7);
  // Decided again at each resolution, as the theme may change.
  searchFieldBackgroundColor = vx::Color::dynamic([](const vx::TraitCollection&) {
    const auto now = themeColors();
    return now.dark(now.appBackground) ? vx::Color::rgba(1, 1, 1, 0.05) : vx::Color::rgba(0, 0, 0, 0.05);
  });
  cancelButtonNormalColor = theme.textColor(theme.appBackground, 5);
  cancelButtonDisableColor = cancelButtonNormalColor->withAlphaComponent(0.4);
}

VXSearchBar::VXSearchBar() { setUp(); }

VXSearchBar::VXSearchBar(const vx::Rect& frame) : vx::SearchBar(frame) { setUp(); }

void VXSearchBar::setUp() {
  const auto appearance = VXSearchBarAppearance::appearance();
  const auto theme = VXSearchBarAppearance::themeColors();
  // An empty image: the platform draws no background of its own.
  setBackgroundImage(vx::Image::withColor(vx::Color::clear(), {1, 1}));
  setBackgroundColor(appearance->backgroundColor);
  if (appearance->tintColor()) setTintColor(*appearance->tintColor());
  setTranslucent(appearance->translucent);
  setSearchTextPositionAdjustment(appearance->searchTextOffset);
  const auto hint = theme.textColor(theme.b6, 3);
  if (searchIconView()) searchIconView()->setTintColor(hint);
  if (appearance->placeholder) {
    vx::TextAttributes attributes;
    attributes.foregroundColor = hint;
    searchTextField()->setAttributedPlaceholder(vx::AttributedString(*appearance->placeholder, attributes));
  }
  separatorHeight_ = appearance->separatorHeight;
  setVx_separatorColor(appearance->separatorColor);
  textFieldInsets_ = appearance->searchFieldInsets;
  cancelButtonInsets_ = appearance->cancelButtonInsets;
  setAccessibilityIdentifier(appearance->searchAccessibilityIdentifier);
}

void VXSearchBar::styleTextField(const std::shared_ptr<vx::TextField>& field) {
  const auto appearance = VXSearchBarAppearance::appearance();
  field->setTag(kTextFieldTag);
  if (appearance->searchFieldBackgroundColor) field->setBackgroundColor(*appearance->searchFieldBackgroundColor);
  if (appearance->searchTextColor) field->setTextColor(*appearance->searchTextColor);
  if (appearance->searchTextFont) field->setFont(*appearance->searchTextFont);
  if (appearance->searchFieldCorner >= 0) field->layer().setCornerRadius(appearance->searchFieldCorner);
  field->setClipsToBounds(true);
}

std::shared_ptr<vx::TextField> VXSearchBar::vx_textField() {
  if (auto known = textField_.lock()) return known;
  if (auto field = searchTextField()) {
    textField_ = field;
    styleTextField(field);
    return field;
  }
  setNeedsLayout();
  layoutIfNeeded();
  return textField_.lock();
}

void VXSearchBar::setVx_separatorColor(std::optional<vx::Color> color) {
  separatorColor_ = std::move(color);
  if (!separatorColor_) {
    if (separatorView_) separatorView_->removeFromSuperview();
    separatorView_.reset();
    return;
  }
  if (!separatorView_) {
    separatorView_ = std::make_shared<vx::ImageView>();
    separatorHeight_ = VXSearchBarAppearance::appearance()->separatorHeight;
    addSubview(separatorView_);
  }
  separatorView_->setBackgroundColor(*separatorColor_);
  placeSeparator();
}

void VXSearchBar::placeSeparator() {
  if (!separatorView_) return;
  const auto b = bounds();
  separatorView_->setFrame({0, b.size.height - separatorHeight_, b.size.width, separatorHeight_});
}

bool VXSearchBar::isFirstResponder() const {
  if (vx::SearchBar::isFirstResponder()) return true;
  auto field = searchTextField();
  return field && field->isFirstResponder();
}

void VXSearchBar::setVXActive(bool active) {
  // Only activation is asked for anywhere.
  if (active) becomeFirstResponder();
}

void VXSearchBar::layoutSubviews() {
  vx::SearchBar::layoutSubviews();
  vx_layoutTextField();
  vx_layoutCancelButton();
  placeSeparator();
}

void VXSearchBar::vx_layoutTextField() {
  auto field = textField_.lock();
  if (!field) {
    field = searchTextField();
    if (field) {
      textField_ = field;
      styleTextField(field);
    }
  }
  if (field && !sameInsets(textFieldInsets_)) field->setFrame(shrink(field->frame(), textFieldInsets_));
}

void VXSearchBar::vx_layoutCancelButton() {
  auto button = cancelButton_.lock();
  if (!button) {
    // The cancel button counts as made once the bar shows it.
    if (!showsCancelButton() || !cancelButton()) return;
    button = cancelButton();
    cancelButton_ = button;
    const auto appearance = VXSearchBarAppearance::appearance();
    button->setTag(kCancelButtonTag);
    button->setAccessibilityIdentifier(appearance->cancelAccessibilityIdentifier);
    if (appearance->cancelButtonNormalColor) button->setTitleColor(*appearance->cancelButtonNormalColor);
    if (appearance->cancelButtonHighlightColor) {
      button->setTitleColor(*appearance->cancelButtonHighlightColor, vx::ControlState::highlighted);
    }
    if (appearance->cancelButtonDisableColor) {
      button->setTitleColor(*appearance->cancelButtonDisableColor, vx::ControlState::disabled);
    }
    if (appearance->cancelButtonFont) button->titleLabel()->setFont(*appearance->cancelButtonFont);
    if (auto delegate = std::dynamic_pointer_cast<VXSearchBarDelegate>(this->delegate())) {
      delegate->vx_searchBarCancelButtonInitial();
    }
    // The platform places the styled button again; its pass shrinks it.
    setNeedsLayout();
    layoutIfNeeded();
    return;
  }
  if (!sameInsets(cancelButtonInsets_)) button->setFrame(shrink(button->frame(), cancelButtonInsets_));
}

VXSearchBarContainerView::VXSearchBarContainerView(const std::shared_ptr<vx::SearchBar>& bar) : bar_(bar) {
  if (!bar) return;
  addSubview(bar);
  if (bar->bounds().isEmpty()) bar->sizeToFit();
  setFrame(bar->bounds());
}

bool VXSearchBarContainerView::pointInside(vx::Point point, const vx::Event* event) const {
  if (vx::View::pointInside(point, event)) return true;
  auto bar = bar_.lock();
  return bar && bar->pointInside(convertPointTo(point, bar.get()), event);
}
