#include "VXTabBarController/VXTabBar.h"

#include <algorithm>
#include <cmath>

#include "VXTabBarController/VXTabBarController.h"
#include "vx/ui/Window.h"

namespace {

// Markers on the views the bar adds, so it can find them again by kind.
constexpr char kVXTabBarCustomButtonKey[] = "kVXTabBarCustomButtonKey";
constexpr char kVXTabBarCustomBadgeKey[] = "kVXTabBarCustomBadgeKey";

// Space of the home indicator taken out of the buttons' vertical centre.
constexpr double kHomeIndicatorAllowance = 34;

bool sameInsets(const vx::EdgeInsets& a, const vx::EdgeInsets& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// The key window, made when there is none (the bar's centre line depends on
// the window's safe area).
std::shared_ptr<vx::Window> keyWindowOrNew() {
  if (auto window = vx::Window::keyWindow()) return window;
  auto window = std::make_shared<vx::Window>();
  window->setBackgroundColor(vx::Color::white());
  window->makeKeyAndVisible();
  return window;
}

}  // namespace

// ---- VXTabButton

void VXTabButton::setVx_hitMask(vx::ImageRef mask) {
  vx_hitMask_ = std::move(mask);
  vx_hitMaskData_.reset();
}

std::vector<std::uint8_t> VXTabButton::bitMapOfImage(const vx::Image& image) {
  const int width = static_cast<int>(image.size().width);
  const int height = static_cast<int>(image.size().height);
  std::vector<std::uint8_t> data;
  if (width <= 0 || height <= 0) return data;
  data.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  const double sx = static_cast<double>(image.pixelWidth()) / width;
  const double sy = static_cast<double>(image.pixelHeight()) / height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      vx::PixelColor pixel = image.pixelAt(static_cast<int>(x * sx), static_cast<int>(y * sy));
      std::uint8_t* out = &data[(static_cast<std::size_t>(y) * width + x) * 4];
      auto premultiply = [&](std::uint8_t c) {
        return static_cast<std::uint8_t>((static_cast<unsigned>(c) * pixel.a + 127) / 255);
      };
      out[0] = premultiply(pixel.r);
      out[1] = premultiply(pixel.g);
      out[2] = premultiply(pixel.b);
      out[3] = pixel.a;
    }
  }
  return data;
}

const std::vector<std::uint8_t>& VXTabButton::vx_hitMaskData() const {
  if (!vx_hitMaskData_) {
    vx_hitMaskData_ = vx_hitMask_ ? bitMapOfImage(*vx_hitMask_) : std::vector<std::uint8_t>();
  }
  return *vx_hitMaskData_;
}

bool VXTabButton::pointInside(vx::Point p, const vx::Event* event) const {
  if (!vx::Button::pointInside(p, event)) return false;
  if (!vx_hitMask_) return true;
  if (!(p.x * p.y > 0)) return true;
  const auto& data = vx_hitMaskData();
  const double maskWidth = static_cast<int>(vx_hitMask_->size().width);
  const double frameWidth = frame().width();
  if (frameWidth <= 0 || maskWidth <= 0) return false;
  const double scale = maskWidth / frameWidth;
  const auto column = static_cast<std::size_t>(p.x * scale);
  const auto row = static_cast<std::size_t>(p.y * scale);
  const std::size_t offset = (static_cast<std::size_t>(maskWidth) * row + column) * 4;
  if (offset + 4 > data.size()) return false;
  return data[offset] == 255;
}

// ---- VXTabBar

VXTabBar::VXTabBar() { setTranslucent(false); }

bool VXTabBar::isCustomButton(const vx::View& view) { return view.associated(kVXTabBarCustomButtonKey).asBool(false); }

bool VXTabBar::isCustomBadgeView(const vx::View& view) {
  return view.associated(kVXTabBarCustomBadgeKey).asBool(false);
}

void VXTabBar::setTabSeparatorImage(vx::ImageRef image) {
  tabSeparatorImage_ = image;
  // The separator replaces the bar's own top line and background drawing.
  setShadowImage(std::move(image));
  setBackgroundImage(nullptr);
}

const std::shared_ptr<vx::ImageView>& VXTabBar::backgroundImageView() {
  if (!backgroundImageView_) {
    backgroundImageView_ = std::make_shared<vx::ImageView>(bounds());
    backgroundImageView_->setContentMode(vx::ContentMode::ScaleAspectFit);
    backgroundImageView_->setBackgroundColor(vx::Color::white());
    insertSubview(backgroundImageView_, 0);
  }
  return backgroundImageView_;
}

std::optional<vx::Color> VXTabBar::tabBackgroundColor() const {
  if (!backgroundImageView_) return std::nullopt;
  return backgroundImageView_->backgroundColor();
}

void VXTabBar::setTabBackgroundColor(std::optional<vx::Color> color) {
  backgroundImageView()->setBackgroundColor(color.value_or(vx::Color::clear()));
}

vx::ImageRef VXTabBar::tabBackgroundImage() const {
  return backgroundImageView_ ? backgroundImageView_->image() : nullptr;
}

void VXTabBar::setTabBackgroundImage(vx::ImageRef image) { backgroundImageView()->setImage(std::move(image)); }

void VXTabBar::setItemLayout(std::vector<double> layout) {
  itemLayout_ = std::move(layout);
  setNeedsLayout();
}

std::optional<vx::TextAttributes> VXTabBar::titleTextAttributes(vx::ControlState state) const {
  if (state == vx::ControlState::selected) return selectedTitleAttributes_;
  if (state == vx::ControlState::normal) return normalTitleAttributes_;
  return std::nullopt;
}

void VXTabBar::setTitleTextAttributes(vx::ControlState state, const vx::TextAttributes& attributes) {
  if (state == vx::ControlState::selected) {
    selectedTitleAttributes_ = attributes;
    if (attributes.foregroundColor) setTintColor(attributes.foregroundColor);
  } else if (state == vx::ControlState::normal) {
    normalTitleAttributes_ = attributes;
    if (attributes.foregroundColor) setUnselectedItemTintColor(attributes.foregroundColor);
  }
}

VXTabItemAttributeRef VXTabBar::attributeAt(std::size_t index) const {
  const auto& list = items();
  if (index >= list.size()) return nullptr;
  auto* item = dynamic_cast<VXTabBarItem*>(list[index].get());
  return item ? item->attribute() : nullptr;
}

std::shared_ptr<VXTabButton> VXTabBar::customTabButtonAtTabIndex(std::size_t index) const {
  auto attribute = attributeAt(index);
  return attribute ? attribute->customButton() : nullptr;
}

std::shared_ptr<vx::View> VXTabBar::systemTabButtonAtTabIndex(std::size_t index) {
  layoutIfNeeded();
  return index < systemButtonArr_.size() ? systemButtonArr_[index] : nullptr;
}

void VXTabBar::refreshCustomBtnState() {
  const auto& list = items();
  auto selected = selectedItem();
  for (const auto& item : list) {
    auto* tabItem = dynamic_cast<VXTabBarItem*>(item.get());
    auto attribute = tabItem ? tabItem->attribute() : nullptr;
    if (auto button = attribute ? attribute->customButton() : nullptr) button->setSelected(item == selected);
  }
}

void VXTabBar::removeAllCustomButton() {
  auto views = subviews();
  for (const auto& view : views) {
    if (isCustomButton(*view)) view->removeFromSuperview();
  }
}

void VXTabBar::removeAllCustomBageView() {
  auto views = subviews();
  for (const auto& view : views) {
    if (isCustomBadgeView(*view)) view->removeFromSuperview();
  }
}

void VXTabBar::sortSubviews() {
  systemButtonArr_.clear();
  for (const auto& view : subviews()) {
    if (dynamic_cast<vx::TabBarButton*>(view.get()) && !isCustomButton(*view)) systemButtonArr_.push_back(view);
  }
  std::stable_sort(systemButtonArr_.begin(), systemButtonArr_.end(),
                   [](const auto& a, const auto& b) { return a->center().x < b->center().x; });
}

void VXTabBar::layoutSubviews() {
  vx::TabBar::layoutSubviews();
  if (backgroundImageView_) backgroundImageView_->setFrame(bounds());
  sortSubviews();

  const double width = bounds().width();
  if (!systemButtonArr_.empty() && itemLayout_.size() == systemButtonArr_.size()) {
    double rightEdge = 0;
    for (std::size_t i = 0; i < systemButtonArr_.size(); ++i) {
      auto& button = systemButtonArr_[i];
      const double centre = width * std::clamp(itemLayout_[i], 0.0, 1.0);
      vx::Rect frame = button->frame();
      frame.origin.x = rightEdge;
      frame.size.width = std::max(0.0, (centre - rightEdge) * 2);
      button->setFrame(frame);
      rightEdge = frame.maxX();
    }
  }
  placeCustomViews();
}

void VXTabBar::placeCustomViews() {
  auto window = keyWindowOrNew();
  const double allowance = window->windowSafeAreaInsets().bottom > 0 ? kHomeIndicatorAllowance : 0;
  const double centreLine = (bounds().height() - allowance) / 2;
  auto selected = selectedItem();
  const auto& list = items();
  const std::size_t count = std::min(list.size(), systemButtonArr_.size());
  for (std::size_t i = 0; i < count; ++i) {
    auto* item = dynamic_cast<VXTabBarItem*>(list[i].get());
    auto attribute = item ? item->attribute() : nullptr;
    if (!attribute) continue;
    const vx::Rect system = systemButtonArr_[i]->frame();
    if (auto button = attribute->customButton()) {
      if (button->superview() != this) {
        button->setAssociated(kVXTabBarCustomButtonKey, vx::Value(true));
        addSubview(button);
      }
      bringSubviewToFront(button.get());
      const vx::Point offset = button->vx_centerOffset();
      button->setCenter({system.origin.x + system.width() / 2 + offset.x, centreLine + offset.y});
      button->setSelected(list[i] == selected);
      // Touches on the custom button are routed to the system button (see
      // hitTest), which then must count them as its own even where the
      // custom button reaches beyond it.
      const vx::Rect raised = button->frame();
      systemButtonArr_[i]->setHitTestExtension({std::max(0.0, system.minY() - raised.minY()),
                                                std::max(0.0, system.minX() - raised.minX()),
                                                std::max(0.0, raised.maxY() - system.maxY()),
                                                std::max(0.0, raised.maxX() - system.maxX())});
    } else {
      systemButtonArr_[i]->setHitTestExtension({});
    }
    if (const auto& badge = attribute->customBadgeView()) {
      if (badge->superview() != this) {
        badge->setAssociated(kVXTabBarCustomBadgeKey, vx::Value(true));
        addSubview(badge);
      }
      bringSubviewToFront(badge.get());
      vx::Point origin, offset;
      if (auto* placement = attribute->customBadgeViewProtocol()) {
        origin = placement->originLocation();
        offset = placement->offset();
      }
      const vx::Rect frame = badge->frame();
      badge->setCenter({system.origin.x + system.width() * origin.x + offset.x + frame.width() / 2,
                        system.origin.y + system.height() * origin.y + offset.y + frame.height() / 2});
    }
  }
}

bool VXTabBar::pointInside(vx::Point p, const vx::Event* event) const {
  if (vx::TabBar::pointInside(p, event)) return true;
  // A custom button rising above the bar takes touches there too.
  for (const auto& view : subviews()) {
    if (!isCustomButton(*view) || view->isHidden()) continue;
    if (view->pointInside(convertPointTo(p, view.get()), event)) return true;
  }
  return false;
}

std::shared_ptr<vx::View> VXTabBar::hitTest(vx::Point p, const vx::Event* event) {
  auto hit = vx::TabBar::hitTest(p, event);
  if (!hit || !isCustomButton(*hit)) return hit;
  // The tap goes to the tab through the system button at that position.
  const auto& list = items();
  for (std::size_t i = 0; i < list.size() && i < systemButtonArr_.size(); ++i) {
    if (auto button = customTabButtonAtTabIndex(i); button && button == hit) return systemButtonArr_[i];
  }
  return hit;
}

vx::Size VXTabBar::sizeThatFits(vx::Size size) const {
  vx::Size fitted = vx::TabBar::sizeThatFits(size);
  const double inset = safeAreaInsets().bottom;
  if (inset > 0 && fitted.height < 50) fitted.height += inset;
  return fitted;
}

void VXTabBar::safeAreaInsetsDidChange() {
  vx::EdgeInsets insets = safeAreaInsets();
  if (sameInsets(insets, oldSafeAreaInsets_)) return;
  oldSafeAreaInsets_ = insets;
  if (auto* parent = superview()) {
    parent->setNeedsLayout();
    parent->layoutIfNeeded();
  }
}

void VXTabBar::geometryDidChange(const vx::Rect& oldBounds) {
  vx::TabBar::geometryDidChange(oldBounds);
  // The bar stays pinned to the bottom edge of its superview.
  auto* parent = superview();
  if (!parent || pinning_) return;
  vx::Rect frame = this->frame();
  const double bottom = parent->bounds().maxY();
  if (frame.maxY() != bottom) {
    pinning_ = true;
    frame.origin.y = parent->bounds().height() - frame.height();
    setFrame(frame);
    pinning_ = false;
  }
}
