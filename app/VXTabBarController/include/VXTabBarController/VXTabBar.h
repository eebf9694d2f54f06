#pragma once
// The bar of the main tab bar controller: the platform's tab bar plus a
// module's own buttons and badge views drawn over the tabs, a separator
// image along the top, a background image view, an optional horizontal
// layout of the tab buttons, and touches on raised custom buttons routed to
// their tabs.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "VXModuleManager/VXTabItemAttribute.h"
#include "vx/ui/Button.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/TabBar.h"

// A module's own button over a tab. With a hit mask only the mask's pixels
// whose (premultiplied) red is full take touches.
class VXTabButton : public vx::Button {
  VX_DECLARE_CLASS(VXTabButton, vx::Button)
 public:
  VXTabButton() = default;
  const vx::ImageRef& vx_hitMask() const { return vx_hitMask_; }
  void setVx_hitMask(vx::ImageRef mask);
  // The mask's pixels, 4 bytes each (R, G, B premultiplied, alpha last),
  // rows of width x 4 bytes at the mask's size in points; made on first use.
  const std::vector<std::uint8_t>& vx_hitMaskData() const;
  // Offset of the button's centre from the centre of its tab.
  vx::Point vx_centerOffset() const { return vx_centerOffset_; }
  void setVx_centerOffset(vx::Point offset) { vx_centerOffset_ = offset; }

  bool pointInside(vx::Point p, const vx::Event* event) const override;
  static std::vector<std::uint8_t> bitMapOfImage(const vx::Image& image);

 private:
  vx::ImageRef vx_hitMask_;
  mutable std::optional<std::vector<std::uint8_t>> vx_hitMaskData_;
  vx::Point vx_centerOffset_;
};

class VXTabBar : public vx::TabBar {
  VX_DECLARE_CLASS(VXTabBar, vx::TabBar)
 public:
  VXTabBar();

  const vx::ImageRef& tabSeparatorImage() const { return tabSeparatorImage_; }
  void setTabSeparatorImage(vx::ImageRef image);
  std::optional<vx::Color> tabBackgroundColor() const;
  void setTabBackgroundColor(std::optional<vx::Color> color);
  vx::ImageRef tabBackgroundImage() const;
  void setTabBackgroundImage(vx::ImageRef image);
  // Horizontal centres of the tab buttons as fractions of the bar width
  // (clamped to 0...1); used only with one entry per button.
  const std::vector<double>& itemLayout() const { return itemLayout_; }
  void setItemLayout(std::vector<double> layout);
  // Created on first need, behind every other subview, filling the bar.
  const std::shared_ptr<vx::ImageView>& backgroundImageView();
  // The platform's tab buttons from left to right, as of the last layout.
  const std::vector<std::shared_ptr<vx::View>>& systemButtonArr() const { return systemButtonArr_; }
  vx::EdgeInsets oldSafeAreaInsets() const { return oldSafeAreaInsets_; }

  // Title looks per item state as the controller applied them (the normal
  // and selected foreground colours also tint the tab buttons).
  std::optional<vx::TextAttributes> titleTextAttributes(vx::ControlState state) const;
  void setTitleTextAttributes(vx::ControlState state, const vx::TextAttributes& attributes);

  std::shared_ptr<VXTabButton> customTabButtonAtTabIndex(std::size_t index) const;
  std::shared_ptr<vx::View> systemTabButtonAtTabIndex(std::size_t index);
  void refreshCustomBtnState();
  void removeAllCustomButton();
  void removeAllCustomBageView();
  void sortSubviews();

  void layoutSubviews() override;
  bool pointInside(vx::Point p, const vx::Event* event) const override;
  std::shared_ptr<vx::View> hitTest(vx::Point p, const vx::Event* event) override;
  vx::Size sizeThatFits(vx::Size size) const override;
  void safeAreaInsetsDidChange() override;

  static bool isCustomButton(const vx::View& view);
  static bool isCustomBadgeView(const vx::View& view);

 protected:
  void geometryDidChange(const vx::Rect& oldBounds) override;

 private:
  VXTabItemAttributeRef attributeAt(std::size_t index) const;
  void placeCustomViews();

  vx::ImageRef tabSeparatorImage_;
  std::vector<double> itemLayout_;
  std::shared_ptr<vx::ImageView> backgroundImageView_;
  std::vector<std::shared_ptr<vx::View>> systemButtonArr_;
  vx::EdgeInsets oldSafeAreaInsets_;
  std::optional<vx::TextAttributes> normalTitleAttributes_;
  std::optional<vx::TextAttributes> selectedTitleAttributes_;
  bool pinning_ = false;
};
