#pragma once
// The views that show bar items: the button made for one item, the bar
// button item that carries an item's spacing into its group, and the
// container that lines a group's views up from left to right. Main thread
// only.
#include <cstdint>
#include <memory>
#include <vector>

#include "vx/ui/BarButtonItem.h"
#include "vx/ui/Button.h"

class VXNaviBarItem;

// The bar button item the bar item renderer makes: the view to show and
// the space the item asks for before and after it in its group.
class VXBarButtonItem : public vx::BarButtonItem {
  VX_DECLARE_CLASS(VXBarButtonItem, vx::BarButtonItem)

 public:
  VXBarButtonItem() = default;
  explicit VXBarButtonItem(std::shared_ptr<vx::View> customView) : vx::BarButtonItem(std::move(customView)) {}
  explicit VXBarButtonItem(vx::BarButtonSystemItem systemItem) : vx::BarButtonItem(systemItem) {}

  double vx_leftEdge() const { return leftEdge_; }
  void setVx_leftEdge(double edge) { leftEdge_ = edge; }
  double vx_rightEdge() const { return rightEdge_; }
  void setVx_rightEdge(double edge) { rightEdge_ = edge; }
  vx::Offset vx_offset() const { return offset_; }
  void setVx_offset(vx::Offset offset) { offset_ = offset; }
  // The empty item standing in for missing left items.
  bool isPlaceholder() const { return placeholder_; }
  void setIsPlaceholder(bool value) { placeholder_ = value; }

 private:
  double leftEdge_ = 0;
  double rightEdge_ = 0;
  vx::Offset offset_;
  bool placeholder_ = false;
};

// The button showing one bar item: titles, images, tints and backgrounds
// per state, the item's size and decorate view, and a tint that follows
// the control state. It owns the item it shows (the renderer's copy).
class VXNavigationBarCustomButton : public vx::Button {
  VX_DECLARE_CLASS(VXNavigationBarCustomButton, vx::Button)

 public:
  VXNavigationBarCustomButton() : vx::Button(vx::ButtonType::custom) {}

  // A configured button, or null for an item with nothing to show (no
  // custom view, title or image in any state).
  static std::shared_ptr<VXNavigationBarCustomButton> buttonWithBarItem(const std::shared_ptr<VXNaviBarItem>& item);

  const std::shared_ptr<VXNaviBarItem>& barItem() const { return barItem_; }
  void setBarItem(std::shared_ptr<VXNaviBarItem> item) { barItem_ = std::move(item); }

  // Accessibility traits of the button (the platform's bit values).
  std::uint64_t accessibilityTraits() const { return traits_; }
  void setAccessibilityTraits(std::uint64_t traits) { traits_ = traits; }

  void setHighlighted(bool highlighted) override;
  void setSelected(bool selected) override;
  void setEnabled(bool enabled) override;
  // The tint of the current control state, from the item.
  void _updateTintColor();

 private:
  std::shared_ptr<VXNaviBarItem> barItem_;
  std::uint64_t traits_ = 0;
};

// Lines up the views of a group's bar button items with the spacing their
// items ask for. Touches between the views fall through to the bar.
class VXNaviBarItemContainer : public vx::Button {
  VX_DECLARE_CLASS(VXNaviBarItemContainer, vx::Button)

 public:
  // 1: a left group (the first view starts at 0); 2: a right group (the
  // last view's right edge adds no width).
  enum : std::uint64_t { kAlignmentLeft = 1, kAlignmentRight = 2 };
  static constexpr double kHeight = 44;

  VXNaviBarItemContainer(const std::vector<std::shared_ptr<VXBarButtonItem>>& items, std::uint64_t alignment);
  static std::shared_ptr<VXNaviBarItemContainer> containerWithItems(
      const std::vector<std::shared_ptr<VXBarButtonItem>>& items, std::uint64_t alignment);

  std::uint64_t alignment() const { return alignment_; }
  vx::Size contentSize() const { return contentSize_; }
  void setContentSize(vx::Size size);
  // Lays the items out (the constructor does it once).
  void setupUI(const std::vector<std::shared_ptr<VXBarButtonItem>>& items);

  // The container's alignment-rectangle insets (zero when never set): they
  // shift the group toward the screen edge.
  vx::EdgeInsets vx_layoutAlignmentInsets() const { return alignmentInsets_; }
  void setVx_layoutAlignmentInsets(const vx::EdgeInsets& insets) { alignmentInsets_ = insets; }
  vx::EdgeInsets alignmentRectInsets() const { return vx_layoutAlignmentInsets(); }

  vx::Size intrinsicContentSize() const override { return contentSize_; }
  bool pointInside(vx::Point p, const vx::Event* event) const override;
  std::shared_ptr<vx::View> hitTest(vx::Point p, const vx::Event* event) override;

 private:
  std::uint64_t alignment_ = 0;
  vx::Size contentSize_;
  vx::EdgeInsets alignmentInsets_;
};
