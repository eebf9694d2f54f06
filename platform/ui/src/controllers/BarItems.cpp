#include "vx/ui/BarButtonItem.h"
#include "vx/ui/NavigationItem.h"
#include "vx/ui/TabBarItem.h"
#include "vx/ui/View.h"

namespace vx {

// ---- BarItem

void BarItem::setTitle(std::string title) {
  if (title == title_) return;
  title_ = std::move(title);
  changed();
}

void BarItem::setImage(ImageRef image) {
  image_ = std::move(image);
  changed();
}

void BarItem::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  changed();
}

void BarItem::setImageInsets(const EdgeInsets& insets) {
  imageInsets_ = insets;
  changed();
}

void BarItem::setAccessibilityIdentifier(std::string id) {
  accessibilityIdentifier_ = std::move(id);
  changed();
}

void BarItem::setAccessibilityLabel(std::string label) {
  accessibilityLabel_ = std::move(label);
  changed();
}

void BarItem::setAccessibilityHint(std::string hint) {
  accessibilityHint_ = std::move(hint);
  changed();
}

void BarItem::setAccessibilityValue(std::string value) {
  accessibilityValue_ = std::move(value);
  changed();
}

void BarItem::setIsAccessibilityElement(bool element) {
  accessibilityElement_ = element;
  changed();
}

void BarItem::setTitleTextAttributes(TextAttributes attributes, bool enabled) {
  (enabled ? titleAttributes_ : disabledTitleAttributes_) = std::move(attributes);
  changed();
}

// ---- BarButtonItem

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, Action action)
    : style_(style), action_(std::move(action)) {
  setTitle(std::move(title));
}

BarButtonItem::BarButtonItem(ImageRef image, BarButtonItemStyle style, Action action)
    : style_(style), action_(std::move(action)) {
  setImage(std::move(image));
}

BarButtonItem::BarButtonItem(BarButtonSystemItem systemItem, Action action)
    : style_(systemItem == BarButtonSystemItem::done ? BarButtonItemStyle::done : BarButtonItemStyle::plain),
      systemItem_(systemItem),
      action_(std::move(action)) {}

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : customView_(std::move(customView)) {}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
  style_ = style;
  changed();
}

bool BarButtonItem::isSpace() const {
  return systemItem_ == BarButtonSystemItem::flexibleSpace || systemItem_ == BarButtonSystemItem::fixedSpace;
}

void BarButtonItem::setWidth(double width) {
  width_ = width;
  changed();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
  customView_ = std::move(view);
  changed();
}

void BarButtonItem::setTintColor(std::optional<Color> tint) {
  tint_ = std::move(tint);
  changed();
}

void BarButtonItem::setTarget(std::weak_ptr<void> owner, Action action) {
  owner_ = std::move(owner);
  hasOwner_ = true;
  action_ = std::move(action);
}

void BarButtonItem::setAction(Action action) {
  owner_.reset();
  hasOwner_ = false;
  action_ = std::move(action);
}

bool BarButtonItem::performAction() {
  if (!isEnabled() || !action_) return false;
  std::shared_ptr<void> keep;
  if (hasOwner_) {
    keep = owner_.lock();
    if (!keep) return false;
  }
  auto action = action_;  // the action may replace itself
  auto self = std::static_pointer_cast<BarButtonItem>(shared_from_this());
  action(*self);
  return true;
}

std::string BarButtonItem::displayTitle() const {
  if (!title().empty() || !systemItem_) return title();
  switch (*systemItem_) {
    case BarButtonSystemItem::done: return "Done";
    case BarButtonSystemItem::cancel: return "Cancel";
    case BarButtonSystemItem::edit: return "Edit";
    case BarButtonSystemItem::save: return "Save";
    case BarButtonSystemItem::add: return "+";
    case BarButtonSystemItem::compose: return "Compose";
    case BarButtonSystemItem::reply: return "Reply";
    case BarButtonSystemItem::action: return "Share";
    case BarButtonSystemItem::organize: return "Organize";
    case BarButtonSystemItem::bookmarks: return "Bookmarks";
    case BarButtonSystemItem::search: return "Search";
    case BarButtonSystemItem::refresh: return "Refresh";
    case BarButtonSystemItem::stop: return "Stop";
    case BarButtonSystemItem::camera: return "Camera";
    case BarButtonSystemItem::trash: return "Delete";
    case BarButtonSystemItem::play: return "Play";
    case BarButtonSystemItem::pause: return "Pause";
    case BarButtonSystemItem::rewind: return "Rewind";
    case BarButtonSystemItem::fastForward: return "Fast Forward";
    case BarButtonSystemItem::undo: return "Undo";
    case BarButtonSystemItem::redo: return "Redo";
    case BarButtonSystemItem::close: return "Close";
    case BarButtonSystemItem::flexibleSpace:
    case BarButtonSystemItem::fixedSpace: return {};
  }
  return {};
}

// ---- NavigationItem

void NavigationItem::setTitle(std::string title) {
  if (title == title_) return;
  title_ = std::move(title);
  changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
  titleView_ = std::move(view);
  changed();
}

void NavigationItem::setPrompt(std::string prompt) {
  prompt_ = std::move(prompt);
  changed();
}

void NavigationItem::setBackBarButtonItem(BarButtonItemRef item) {
  backItem_ = std::move(item);
  listenToItems();
  changed();
}

void NavigationItem::setBackButtonTitle(std::optional<std::string> title) {
  backButtonTitle_ = std::move(title);
  changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool /*animated*/) {
  hidesBackButton_ = hides;
  changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool value) {
  leftSupplementsBack_ = value;
  changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<BarButtonItemRef> items, bool /*animated*/) {
  std::erase(items, nullptr);
  leftItems_ = std::move(items);
  listenToItems();
  changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItemRef item, bool animated) {
  std::vector<BarButtonItemRef> items;
  if (item) items.push_back(std::move(item));
  setLeftBarButtonItems(std::move(items), animated);
}

void NavigationItem::setRightBarButtonItems(std::vector<BarButtonItemRef> items, bool /*animated*/) {
  std::erase(items, nullptr);
  rightItems_ = std::move(items);
  listenToItems();
  changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItemRef item, bool animated) {
  std::vector<BarButtonItemRef> items;
  if (item) items.push_back(std::move(item));
  setRightBarButtonItems(std::move(items), animated);
}

void NavigationItem::setChangeListener(std::function<void()> listener) {
  listener_ = std::move(listener);
  listenToItems();
}

void NavigationItem::listenToItems() {
  // Changes of the bar button items reach the bar through this item's
  // listener; the item holds itself weakly in the closures.
  std::weak_ptr<Object> weakSelf = weak_from_this();
  auto forward = [weakSelf] {
    if (auto self = std::static_pointer_cast<NavigationItem>(weakSelf.lock())) self->changed();
  };
  for (auto& item : leftItems_) item->setChangeListener(listener_ ? forward : std::function<void()>{});
  for (auto& item : rightItems_) item->setChangeListener(listener_ ? forward : std::function<void()>{});
  if (backItem_) backItem_->setChangeListener(listener_ ? forward : std::function<void()>{});
}

// ---- TabBarItem

TabBarItem::TabBarItem(std::string title, ImageRef image, ImageRef selectedImage)
    : selectedImage_(std::move(selectedImage)) {
  setTitle(std::move(title));
  setImage(std::move(image));
}

void TabBarItem::setSelectedImage(ImageRef image) {
  selectedImage_ = std::move(image);
  changed();
}

void TabBarItem::setBadgeValue(std::optional<std::string> value) {
  if (value == badge_) return;
  badge_ = std::move(value);
  changed();
}

void TabBarItem::setBadgeColor(std::optional<Color> color) {
  badgeColor_ = std::move(color);
  changed();
}

void TabBarItem::setTitlePositionAdjustment(Point offset) {
  titleOffset_ = offset;
  changed();
}

}  // namespace vx
