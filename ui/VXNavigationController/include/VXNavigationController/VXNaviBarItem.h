#pragma once
// One control a screen shows in the navigation bar: a back arrow, a title,
// an icon, a custom view. The item only describes the control; the bar
// renders a copy of it, completed from the screen's tints and the shared
// appearance, so the screen's own item is never touched by the renderer.
//
// Built directly, through the factories, or with a maker whose setters
// chain:
//
//   auto item = VXNaviBarItem::itemWithMaker([](VXNaviBarItemMaker& make) {
//     make.normalTitle("Save").normalTintColor(vx::Color::white()).titleFont(vx::Font::systemFont(17));
//   });
//
// Lengths and insets hold kVXNaviUnset where nothing is given, so that 0
// stays a given value. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/AttributedString.h"
#include "vx/ui/Color.h"
#include "vx/ui/Font.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/Image.h"

namespace vx {
class BarButtonItem;
class View;
}  // namespace vx
class VXNaviBarItemAppearance;
class VXViewControllerProxy;

// "Not given": the smallest positive normal double. A given 0 is a value.
inline constexpr double kVXNaviUnset = 2.2250738585072014e-308;
inline constexpr vx::EdgeInsets kVXNaviUnsetInsets{kVXNaviUnset, kVXNaviUnset, kVXNaviUnset, kVXNaviUnset};
// All four components unset.
bool vx_naviInsetsUnset(const vx::EdgeInsets& insets);

// Accessibility traits (the platform's bit values).
enum : std::uint64_t {
  kVXAccessibilityTraitNone = 0,
  kVXAccessibilityTraitButton = 1u << 0,
  kVXAccessibilityTraitImage = 1u << 2,
  kVXAccessibilityTraitStaticText = 1u << 6,
  kVXAccessibilityTraitHeader = 1u << 16,
};

class VXNaviBarItem : public vx::Object {
  VX_DECLARE_CLASS(VXNaviBarItem, vx::Object)

 public:
  // Runs on a tap of the rendered control with the item shown (a copy of
  // the screen's item).
  using Action = std::function<void(VXNaviBarItem& item)>;
  // The control state the rendered button starts in: 2 disabled, 1 or 4
  // highlighted, anything else normal.
  enum : std::uint64_t { kStatusNormal = 0, kStatusSelect = 1, kStatusDisable = 2, kStatusSelected = 4 };
  // Image rendering modes (the platform's values).
  enum : std::int64_t { kRenderingAutomatic = 0, kRenderingOriginal = 1, kRenderingTemplate = 2 };

  VXNaviBarItem() = default;

  // ---- Factories
  static std::shared_ptr<VXNaviBarItem> itemWithTitle(std::optional<std::string> title);
  static std::shared_ptr<VXNaviBarItem> itemWithImage(vx::ImageRef image);
  // Null for a null view.
  static std::shared_ptr<VXNaviBarItem> itemWithCustomView(std::shared_ptr<vx::View> view);
  // Null for a null item.
  static std::shared_ptr<VXNaviBarItem> itemWithUIBarButtonItem(const std::shared_ptr<vx::BarButtonItem>& item);
  // The maker's item after the block ran; null for a null block.
  static std::shared_ptr<VXNaviBarItem> itemWithMaker(const std::function<void(class VXNaviBarItemMaker&)>& block);
  // The one shared item that removes a control (the same object each call).
  static std::shared_ptr<VXNaviBarItem> eraserItem();
  // A new back arrow (template image, "Back" for accessibility).
  static std::shared_ptr<VXNaviBarItem> backItem();
  // A new "Cancel" title with a left edge of 16.
  static std::shared_ptr<VXNaviBarItem> cancelItem();
  // A new title item that takes no touches.
  static std::shared_ptr<VXNaviBarItem> centerItem(std::optional<std::string> title);

  // ---- Copying and merging
  std::shared_ptr<VXNaviBarItem> copy() const;
  // Writes this item's fields into `item` (not the traits, the rendered
  // view nor the proxy; views and images are shared, not duplicated).
  void copyToItem(VXNaviBarItem& item) const;
  // Fills the fields still open from the slot's appearance.
  void _mergeWithAppearance(const VXNaviBarItemAppearance& appearance);

  std::shared_ptr<vx::View> currentNaviBarItemView() const { return barItemView_.lock(); }
  // The same item only (a proxy's pointer aliases its item, so it is equal).
  bool isEqual(const VXNaviBarItem* other) const { return other == this; }
  std::size_t hash() const { return std::hash<const void*>()(this); }

  // Whether a tap would run the action: one is set and its target, when
  // one was given, is still alive.
  bool respondsToAction() const;
  // Runs the action with `item` (the tapped copy, or this item) when it
  // answers; returns whether it ran.
  bool performAction(VXNaviBarItem& item);
  bool performAction() { return performAction(*this); }

  // A plain platform bar button showing the item, whose tap runs the
  // action (for bars that do not render items themselves).
  std::shared_ptr<vx::BarButtonItem> barButtonItem();

  // ---- Fields (getter and setter each; the setters tell a held refresh
  // proxy that the screen's group needs rendering again)
#define VX_NAVI_ITEM_FIELD(Type, name, Name, init) \
 public:                                           \
  const Type& name() const { return name##_; }     \
  void set##Name(Type value) {                     \
    name##_ = std::move(value);                    \
    changed();                                     \
  }                                                \
                                                   \
 private:                                          \
  Type name##_ = init;

  VX_NAVI_ITEM_FIELD(bool, clipToBounds, ClipToBounds, false)
  VX_NAVI_ITEM_FIELD(bool, userInteractionEnabled, UserInteractionEnabled, true)
  VX_NAVI_ITEM_FIELD(std::string, accessibilityIdentifier, AccessibilityIdentifier, {})
  VX_NAVI_ITEM_FIELD(std::shared_ptr<vx::View>, customView, CustomView, nullptr)
  VX_NAVI_ITEM_FIELD(std::uint64_t, status, Status, kStatusNormal)
  VX_NAVI_ITEM_FIELD(std::optional<vx::Font>, titleFont, TitleFont, std::nullopt)
  VX_NAVI_ITEM_FIELD(std::optional<std::string>, normalTitle, NormalTitle, std::nullopt)
  VX_NAVI_ITEM_FIELD(std::optional<vx::TextAttributes>, normalTitleAttribute, NormalTitleAttribute, std::nullopt)
  VX_NAVI_ITEM_FIELD(std::optional<std::string>, selectTitle, SelectTitle, std::nullopt)
  VX_NAVI_ITEM_FIELD(std::optional<vx::TextAttributes>, selectTitleAttribute, SelectTitleAttribute, std::nullopt)
  VX_NAVI_ITEM_FIELD(std::optional<std::string>, disableTitle, DisableTitle, std::nullopt)
  VX_NAVI_ITEM_FIELD(std::optional<vx::TextAttributes>, disableTitleAttribute, DisableTitleAttribute, std::nullopt)
  VX_NAVI_ITEM_FIELD(vx::ImageRef, normalImage, NormalImage, nullptr)
  VX_NAVI_ITEM_FIELD(vx::ImageRef, selectImage, SelectImage, nullptr)
  VX_NAVI_ITEM_FIELD(vx::ImageRef, disableImage, DisableImage, nullptr)
  VX_NAVI_ITEM_FIELD(std::int64_t, renderingMode, RenderingMode, kRenderingAutomatic)
  VX_NAVI_ITEM_FIELD(std::optional<vx::Color>, normalBackgroundColor, NormalBackgroundColor, std::nullopt)
  VX_NAVI_ITEM_FIELD(std::optional<vx::Color>, selectBackgroundColor, SelectBackgroundColor, std::nullopt)
  VX_NAVI_ITEM_FIELD(std::optional<vx::Color>, disableBackgroundColor, DisableBackgroundColor, std::nullopt)
  VX_NAVI_ITEM_FIELD(vx::ImageRef, normalBackgroundImage, NormalBackgroundImage, nullptr)
  VX_NAVI_ITEM_FIELD(vx::ImageRef, selectBackgroundImage, SelectBackgroundImage, nullptr)
  VX_NAVI_ITEM_FIELD(vx::ImageRef, disableBackgroundImage, DisableBackgroundImage, nullptr)
  VX_NAVI_ITEM_FIELD(std::optional<vx::Color>, normalTintColor, NormalTintColor, std::nullopt)
  VX_NAVI_ITEM_FIELD(std::optional<vx::Color>, disableTintColor, DisableTintColor, std::nullopt)
  VX_NAVI_ITEM_FIELD(double, alpha, Alpha, 1.0)
  VX_NAVI_ITEM_FIELD(vx::LineBreakMode, titleBreakMode, TitleBreakMode, vx::LineBreakMode::byTruncatingTail)
  VX_NAVI_ITEM_FIELD(vx::ContentMode, imageContentMode, ImageContentMode, vx::ContentMode::ScaleToFill)
  VX_NAVI_ITEM_FIELD(double, leftEdge, LeftEdge, kVXNaviUnset)
  VX_NAVI_ITEM_FIELD(double, rightEdge, RightEdge, kVXNaviUnset)
  VX_NAVI_ITEM_FIELD(std::weak_ptr<vx::Object>, target, Target, {})
  VX_NAVI_ITEM_FIELD(Action, action, Action, nullptr)
  VX_NAVI_ITEM_FIELD(std::shared_ptr<vx::View>, decorateView, DecorateView, nullptr)
  VX_NAVI_ITEM_FIELD(std::int64_t, tag, Tag, 0)
  VX_NAVI_ITEM_FIELD(vx::Size, size, Size, {})
  VX_NAVI_ITEM_FIELD(vx::Offset, offset, Offset, {})
  VX_NAVI_ITEM_FIELD(vx::Point, decorateLocation, DecorateLocation, (vx::Point{1.0, 0.0}))
  VX_NAVI_ITEM_FIELD(vx::EdgeInsets, titleInsets, TitleInsets, {})
  VX_NAVI_ITEM_FIELD(vx::EdgeInsets, imageInsets, ImageInsets, {})
  VX_NAVI_ITEM_FIELD(vx::EdgeInsets, contentInsets, ContentInsets, kVXNaviUnsetInsets)
  VX_NAVI_ITEM_FIELD(vx::EdgeInsets, hitExtend, HitExtend, kVXNaviUnsetInsets)
  // Accessibility attributes of the item (passed on to the rendered view).
  VX_NAVI_ITEM_FIELD(std::string, accessibilityLabel, AccessibilityLabel, {})
  VX_NAVI_ITEM_FIELD(std::string, accessibilityHint, AccessibilityHint, {})
  VX_NAVI_ITEM_FIELD(std::string, accessibilityValue, AccessibilityValue, {})
  VX_NAVI_ITEM_FIELD(std::uint64_t, accessibilityTraits, AccessibilityTraits, kVXAccessibilityTraitNone)
  VX_NAVI_ITEM_FIELD(bool, isAccessibilityElement, IsAccessibilityElement, true)
#undef VX_NAVI_ITEM_FIELD

 public:
  // The stored select tint; else the normal tint at alpha 0.6; else none.
  std::optional<vx::Color> selectTintColor() const;
  // The stored select tint only (what a copy takes).
  const std::optional<vx::Color>& storedSelectTintColor() const { return selectTintColor_; }
  void setSelectTintColor(std::optional<vx::Color> color);

  // Set only on the shared eraser item.
  bool isEraserItem() const { return isEraserItem_; }
  void setIsEraserItem(bool value);

  // The view last rendered for the item (weak; written by the renderer).
  std::shared_ptr<vx::View> barItemView() const { return barItemView_.lock(); }
  void setBarItemView(const std::shared_ptr<vx::View>& view) { barItemView_ = view; }
  // The refresh proxy last handed out for the item (weak).
  std::shared_ptr<VXViewControllerProxy> proxy() const { return proxy_.lock(); }
  void setProxy(const std::shared_ptr<VXViewControllerProxy>& proxy) { proxy_ = proxy; }

 private:
  void changed() const;

  std::optional<vx::Color> selectTintColor_;
  bool isEraserItem_ = false;
  bool hasTarget_ = false;
  std::weak_ptr<vx::View> barItemView_;
  std::weak_ptr<VXViewControllerProxy> proxy_;
};

using VXNaviBarItemRef = std::shared_ptr<VXNaviBarItem>;

// Builds one item with chained setters named like the item's fields.
class VXNaviBarItemMaker {
 public:
  VXNaviBarItemMaker() : item_(std::make_shared<VXNaviBarItem>()) {}
  const std::shared_ptr<VXNaviBarItem>& item() const { return item_; }
  void setItem(std::shared_ptr<VXNaviBarItem> item) { item_ = std::move(item); }

#define VX_NAVI_MAKER_FIELD(Type, name, Name) \
  VXNaviBarItemMaker& name(Type value) {      \
    item_->set##Name(std::move(value));       \
    return *this;                             \
  }
  VX_NAVI_MAKER_FIELD(std::optional<vx::Font>, titleFont, TitleFont)
  VX_NAVI_MAKER_FIELD(std::uint64_t, status, Status)
  VX_NAVI_MAKER_FIELD(std::optional<std::string>, normalTitle, NormalTitle)
  VX_NAVI_MAKER_FIELD(std::optional<vx::TextAttributes>, normalTitleAttribute, NormalTitleAttribute)
  VX_NAVI_MAKER_FIELD(std::optional<std::string>, selectTitle, SelectTitle)
  VX_NAVI_MAKER_FIELD(std::optional<vx::TextAttributes>, selectTitleAttribute, SelectTitleAttribute)
  VX_NAVI_MAKER_FIELD(std::optional<std::string>, disableTitle, DisableTitle)
  VX_NAVI_MAKER_FIELD(std::optional<vx::TextAttributes>, disableTitleAttribute, DisableTitleAttribute)
  VX_NAVI_MAKER_FIELD(vx::ImageRef, normalImage, NormalImage)
  VX_NAVI_MAKER_FIELD(vx::ImageRef, selectImage, SelectImage)
  VX_NAVI_MAKER_FIELD(vx::ImageRef, disableImage, DisableImage)
  VX_NAVI_MAKER_FIELD(std::int64_t, renderingMode, RenderingMode)
  VX_NAVI_MAKER_FIELD(std::optional<vx::Color>, normalBackgroundColor, NormalBackgroundColor)
  VX_NAVI_MAKER_FIELD(std::optional<vx::Color>, selectBackgroundColor, SelectBackgroundColor)
  VX_NAVI_MAKER_FIELD(std::optional<vx::Color>, disableBackgroundColor, DisableBackgroundColor)
  VX_NAVI_MAKER_FIELD(vx::ImageRef, normalBackgroundImage, NormalBackgroundImage)
  VX_NAVI_MAKER_FIELD(vx::ImageRef, selectBackgroundImage, SelectBackgroundImage)
  VX_NAVI_MAKER_FIELD(vx::ImageRef, disableBackgroundImage, DisableBackgroundImage)
  VX_NAVI_MAKER_FIELD(std::optional<vx::Color>, normalTintColor, NormalTintColor)
  VX_NAVI_MAKER_FIELD(std::optional<vx::Color>, selectTintColor, SelectTintColor)
  VX_NAVI_MAKER_FIELD(std::optional<vx::Color>, disableTintColor, DisableTintColor)
  VX_NAVI_MAKER_FIELD(double, alpha, Alpha)
  VX_NAVI_MAKER_FIELD(vx::Size, size, Size)
  VX_NAVI_MAKER_FIELD(vx::ContentMode, imageContentMode, ImageContentMode)
  VX_NAVI_MAKER_FIELD(bool, clipToBounds, ClipToBounds)
  VX_NAVI_MAKER_FIELD(vx::EdgeInsets, titleInsets, TitleInsets)
  VX_NAVI_MAKER_FIELD(vx::EdgeInsets, imageInsets, ImageInsets)
  VX_NAVI_MAKER_FIELD(vx::EdgeInsets, contentInsets, ContentInsets)
  VX_NAVI_MAKER_FIELD(double, leftEdge, LeftEdge)
  VX_NAVI_MAKER_FIELD(double, rightEdge, RightEdge)
  VX_NAVI_MAKER_FIELD(vx::Offset, offset, Offset)
  VX_NAVI_MAKER_FIELD(bool, userInteractionEnabled, UserInteractionEnabled)
  VX_NAVI_MAKER_FIELD(vx::EdgeInsets, hitExtend, HitExtend)
  VX_NAVI_MAKER_FIELD(std::weak_ptr<vx::Object>, target, Target)
  VX_NAVI_MAKER_FIELD(VXNaviBarItem::Action, action, Action)
  VX_NAVI_MAKER_FIELD(std::shared_ptr<vx::View>, decorateView, DecorateView)
  VX_NAVI_MAKER_FIELD(vx::Point, decorateLocation, DecorateLocation)
  VX_NAVI_MAKER_FIELD(std::int64_t, tag, Tag)
  VX_NAVI_MAKER_FIELD(vx::LineBreakMode, labelBreakMode, TitleBreakMode)
  VX_NAVI_MAKER_FIELD(bool, isAccessibilityElement, IsAccessibilityElement)
  VX_NAVI_MAKER_FIELD(std::string, accessibilityIdentifier, AccessibilityIdentifier)
  VX_NAVI_MAKER_FIELD(std::uint64_t, accessibilityTraits, AccessibilityTraits)
  VX_NAVI_MAKER_FIELD(std::string, accessibilityLabel, AccessibilityLabel)
  VX_NAVI_MAKER_FIELD(std::string, accessibilityHint, AccessibilityHint)
  VX_NAVI_MAKER_FIELD(std::string, accessibilityValue, AccessibilityValue)
#undef VX_NAVI_MAKER_FIELD

 private:
  std::shared_ptr<VXNaviBarItem> item_;
};
