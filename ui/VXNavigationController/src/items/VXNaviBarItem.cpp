#include "VXNavigationController/VXNaviBarItem.h"

#include "vx/ui/BarButtonItem.h"

std::shared_ptr<VXNaviBarItem> VXNaviBarItem::itemWithTitle(std::optional<std::string> title) {
  auto item = std::make_shared<VXNaviBarItem>();
  item->normalTitle = std::move(title);
  return item;
}

std::shared_ptr<VXNaviBarItem> VXNaviBarItem::itemWithMaker(const std::function<void(VXNaviBarItemMaker&)>& block) {
  if (!block) return nullptr;
  VXNaviBarItemMaker maker;
  block(maker);
  return maker.item();
}

std::optional<vx::Color> VXNaviBarItem::selectTintColor() const {
  if (selectTintColor_) return selectTintColor_;
  if (normalTintColor) return normalTintColor->withAlphaComponent(0.6);
  return std::nullopt;
}

void VXNaviBarItem::tap() {
  if (status == kStatusDisable || !userInteractionEnabled || !action) return;
  // The action may drop the last other reference to the item.
  auto self = std::static_pointer_cast<VXNaviBarItem>(shared_from_this());
  action(*this);
}

std::shared_ptr<vx::BarButtonItem> VXNaviBarItem::barButtonItem() {
  std::weak_ptr<VXNaviBarItem> weak = std::static_pointer_cast<VXNaviBarItem>(shared_from_this());
  auto button = normalImage && !normalTitle
                    ? std::make_shared<vx::BarButtonItem>(normalImage, vx::BarButtonItemStyle::plain)
                    : std::make_shared<vx::BarButtonItem>(normalTitle.value_or(""), vx::BarButtonItemStyle::plain);
  button->setAction([weak](vx::BarButtonItem&) {
    if (auto item = weak.lock()) item->tap();
  });
  button->setEnabled(status != kStatusDisable && userInteractionEnabled);
  if (normalTintColor) button->setTintColor(normalTintColor);
  button->setTag(static_cast<int>(tag));
  if (!accessibilityIdentifier.empty()) button->setAccessibilityIdentifier(accessibilityIdentifier);
  if (normalTintColor || titleFont) {
    auto attributes = button->titleTextAttributes();
    if (normalTintColor) attributes.foregroundColor = *normalTintColor;
    if (titleFont) attributes.font = *titleFont;
    button->setTitleTextAttributes(std::move(attributes));
  }
  return button;
}

VXNaviBarItemMaker& VXNaviBarItemMaker::normalTitle(std::optional<std::string> title) {
  item_->normalTitle = std::move(title);
  return *this;
}
VXNaviBarItemMaker& VXNaviBarItemMaker::normalTintColor(std::optional<vx::Color> color) {
  item_->normalTintColor = std::move(color);
  return *this;
}
VXNaviBarItemMaker& VXNaviBarItemMaker::selectTintColor(std::optional<vx::Color> color) {
  item_->setSelectTintColor(std::move(color));
  return *this;
}
VXNaviBarItemMaker& VXNaviBarItemMaker::disableTintColor(std::optional<vx::Color> color) {
  item_->disableTintColor = std::move(color);
  return *this;
}
VXNaviBarItemMaker& VXNaviBarItemMaker::titleFont(std::optional<vx::Font> font) {
  item_->titleFont = std::move(font);
  return *this;
}
VXNaviBarItemMaker& VXNaviBarItemMaker::normalImage(vx::ImageRef image) {
  item_->normalImage = std::move(image);
  return *this;
}
VXNaviBarItemMaker& VXNaviBarItemMaker::status(std::int64_t status) {
  item_->status = status;
  return *this;
}
VXNaviBarItemMaker& VXNaviBarItemMaker::userInteractionEnabled(bool enabled) {
  item_->userInteractionEnabled = enabled;
  return *this;
}
VXNaviBarItemMaker& VXNaviBarItemMaker::tag(std::int64_t tag) {
  item_->tag = tag;
  return *this;
}
VXNaviBarItemMaker& VXNaviBarItemMaker::accessibilityIdentifier(std::string identifier) {
  item_->accessibilityIdentifier = std::move(identifier);
  return *this;
}
VXNaviBarItemMaker& VXNaviBarItemMaker::action(VXNaviBarItem::Action action) {
  item_->action = std::move(action);
  return *this;
}
