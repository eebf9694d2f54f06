#include "vx/ui/TabBar.h"

#include <algorithm>

#include "vx/ui/Canvas.h"
#include "vx/ui/Font.h"
#include "vx/ui/TextLayout.h"

namespace vx {

namespace {
constexpr double kTabTitleFontSize = 10;
constexpr double kBadgeFontSize = 13;
constexpr double kBadgeHeight = 18;
constexpr double kDotSize = 8;
constexpr double kImageSide = 25;

TextLayout line(const std::string& text, double size) {
  TextContainer container;
  container.maximumNumberOfLines = 1;
  return TextLayout::make(text, Font::systemFont(size, FontWeight::medium), container);
}
}  // namespace

// ---- TabBarButton

void TabBarButton::setItem(TabBarItemRef item) {
  item_ = std::move(item);
  if (item_) setAccessibilityIdentifier(item_->accessibilityIdentifier());
  setNeedsDisplay();
}

void TabBarButton::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  setNeedsDisplay();
}

std::optional<std::string> TabBarButton::badgeText() const {
  return item_ ? item_->badgeValue() : std::nullopt;
}

TabBar* TabBarButton::bar() const { return dynamic_cast<TabBar*>(superview()); }

Color TabBarButton::contentColor() const {
  if (item_ && !item_->isEnabled()) return Color::lightGray();
  if (selected_) return tintColor();
  TabBar* tabBar = bar();
  return tabBar && tabBar->unselectedItemTintColor() ? *tabBar->unselectedItemTintColor() : Color::gray();
}

void TabBarButton::drawContent(Canvas& canvas, const Rect& /*rect*/) const {
  if (!item_) return;
  Rect bounds = this->bounds();
  Color color = contentColor();
  const ImageRef& image = selected_ && item_->selectedImage() ? item_->selectedImage() : item_->image();
  double imageTop = 4;
  if (image) {
    Rect target{(bounds.width() - kImageSide) / 2, imageTop, kImageSide, kImageSide};
    if (selected_ && item_->selectedImage()) {
      canvas.drawImage(*image, target, ContentMode::ScaleAspectFit, false);
    } else {
      canvas.drawImage(*image, target, color);
    }
  }
  if (!item_->title().empty()) {
    auto layout = line(item_->title(), kTabTitleFontSize);
    Point offset = item_->titlePositionAdjustment();
    double x = (bounds.width() - layout.size().width) / 2 + offset.x;
    double y = imageTop + kImageSide + 2 + offset.y;
    canvas.drawText(layout, {x, y}, color);
  }
  if (auto badge = item_->badgeValue()) {
    Color fill = item_->badgeColor().value_or(Color::rgba(1, 0.23, 0.19));
    double centerX = bounds.width() / 2 + kImageSide / 2;
    if (badge->empty()) {
      canvas.fillEllipse({centerX - kDotSize / 2, imageTop, kDotSize, kDotSize}, fill);
    } else {
      auto layout = line(*badge, kBadgeFontSize);
      double width = std::max(kBadgeHeight, layout.size().width + 10);
      Rect pill{centerX - kBadgeHeight / 2, imageTop - 2, width, kBadgeHeight};
      canvas.fillEllipse({pill.origin.x, pill.origin.y, kBadgeHeight, kBadgeHeight}, fill);
      canvas.fillEllipse({pill.maxX() - kBadgeHeight, pill.origin.y, kBadgeHeight, kBadgeHeight}, fill);
      canvas.fill(Rect{pill.origin.x + kBadgeHeight / 2, pill.origin.y, width - kBadgeHeight, kBadgeHeight}, fill);
      canvas.drawText(layout, {pill.origin.x + (width - layout.size().width) / 2,
                               pill.origin.y + (kBadgeHeight - layout.size().height) / 2},
                      Color::white());
    }
  }
}

DumpDescription TabBarButton::debugDescriptionForDump() const {
  DumpDescription d{"TabBarButton", item_ ? item_->title() : std::string(), {}};
  if (selected_) d.state = "selected";
  if (auto badge = badgeText()) {
    std::string text = badge->empty() ? "badge dot" : "badge " + *badge;
    d.state = d.state.empty() ? text : d.state + " " + text;
  }
  if (item_ && !item_->isEnabled()) d.state = d.state.empty() ? "disabled" : d.state + " disabled";
  return d;
}

std::string TabBarButton::visibleText() const { return item_ ? item_->title() : std::string(); }

void TabBarButton::touchesBegan(const TouchList& /*touches*/, const Event* /*event*/) { pressed_ = true; }

void TabBarButton::touchesEnded(const TouchList& touches, const Event* /*event*/) {
  bool pressed = pressed_;
  pressed_ = false;
  if (!pressed || touches.empty()) return;
  if (pointInside(touches.front()->locationInView(this), nullptr)) performTap();
}

bool TabBarButton::performTap() {
  if (!item_ || !item_->isEnabled()) return false;
  TabBar* tabBar = bar();
  if (!tabBar) return false;
  tabBar->buttonTapped(*this);
  return true;
}

// ---- TabBar

TabBar::TabBar() {
  setFrame({0, 0, 375, kDefaultHeight});
  setBackgroundColor(Color::fromWhite(0.97, 0.94));
}

void TabBar::setItems(std::vector<TabBarItemRef> items, bool /*animated*/) {
  std::erase(items, nullptr);
  for (auto& old : items_) old->setChangeListener(nullptr);
  items_ = std::move(items);
  if (selected_ && std::find(items_.begin(), items_.end(), selected_) == items_.end()) selected_ = nullptr;
  std::weak_ptr<Object> weak = weak_from_this();
  for (auto& item : items_) {
    item->setChangeListener([weak] {
      if (auto self = std::static_pointer_cast<TabBar>(weak.lock())) self->syncButtons();
    });
  }
  syncButtons();
}

void TabBar::setSelectedItem(TabBarItemRef item) {
  if (item && std::find(items_.begin(), items_.end(), item) == items_.end()) return;
  selected_ = std::move(item);
  syncButtons();
}

void TabBar::syncButtons() {
  // One button per item, kept while its item stays.
  std::vector<std::shared_ptr<TabBarButton>> buttons;
  for (auto& item : items_) {
    std::shared_ptr<TabBarButton> button;
    for (auto& existing : buttons_) {
      if (existing->item() == item) button = existing;
    }
    if (!button) button = std::make_shared<TabBarButton>();
    button->setItem(item);
    button->setSelected(item == selected_);
    buttons.push_back(button);
  }
  for (auto& old : buttons_) {
    if (std::find(buttons.begin(), buttons.end(), old) == buttons.end()) old->removeFromSuperview();
  }
  buttons_ = std::move(buttons);
  for (auto& button : buttons_) {
    if (button->superview() != this) addSubview(button);
  }
  setNeedsLayout();
}

std::vector<std::shared_ptr<TabBarButton>> TabBar::buttons() const { return buttons_; }

std::shared_ptr<TabBarButton> TabBar::buttonForItem(const TabBarItem* item) const {
  for (auto& button : buttons_) {
    if (button->item().get() == item) return button;
  }
  return nullptr;
}

void TabBar::buttonTapped(TabBarButton& button) {
  auto item = button.item();
  if (tapHandler_) {
    auto handler = tapHandler_;
    handler(*this, item);
  } else {
    setSelectedItem(item);
  }
}

void TabBar::layoutSubviews() {
  Rect bounds = this->bounds();
  if (buttons_.empty()) return;
  double width = bounds.width() / static_cast<double>(buttons_.size());
  double height = std::min(bounds.height(), kDefaultHeight);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->setFrame({width * static_cast<double>(i), 0, width, height});
  }
}

void TabBar::tintColorDidChange() {
  for (auto& button : buttons_) button->setNeedsDisplay();
}

void TabBar::setUnselectedItemTintColor(std::optional<Color> color) {
  unselectedTint_ = std::move(color);
  tintColorDidChange();
}

void TabBar::setBarTintColor(std::optional<Color> color) {
  barTint_ = std::move(color);
  setBackgroundColor(barTint_.value_or(Color::fromWhite(0.97, 0.94)));
}

void TabBar::setBackgroundImage(ImageRef image) {
  backgroundImage_ = std::move(image);
  setNeedsDisplay();
}

void TabBar::setShadowImage(ImageRef image) {
  shadowImage_ = std::move(image);
  setNeedsDisplay();
}

void TabBar::drawContent(Canvas& canvas, const Rect& /*rect*/) const {
  Rect bounds = this->bounds();
  if (backgroundImage_) canvas.drawImage(*backgroundImage_, bounds, ContentMode::ScaleToFill, true);
  if (shadowImage_) {
    canvas.drawImage(*shadowImage_, Rect{0, 0, bounds.width(), shadowImage_->size().height});
  } else {
    canvas.fill(Rect{0, 0, bounds.width(), 1.0 / 3}, Color::fromWhite(0, 0.3));
  }
}

}  // namespace vx
