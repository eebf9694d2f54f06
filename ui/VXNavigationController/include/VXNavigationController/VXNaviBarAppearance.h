#pragma once
// The application-wide defaults of the navigation bar: visibility, alphas,
// background, separator, transform, swipe-back gesture, status bar and
// hit-through, and one item appearance for each item slot (back, left,
// center, right). A screen inherits these where it sets nothing of its
// own; the application shell writes the theme's colours in once at launch.
// Bars read the shared object whenever they are drawn, so a later change
// reaches the bars shown afterwards. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>

#include "vx/ui/AttributedString.h"
#include "vx/ui/Color.h"
#include "vx/ui/Font.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/Image.h"

namespace vx {
class Layer;
}

#define VX_NAVI_APPEARANCE_FIELD(Type, name, Name, init) \
 public:                                                 \
  const Type& name() const { return name##_; }           \
  void set##Name(Type value) { name##_ = std::move(value); } \
                                                         \
 private:                                                \
  Type name##_ = init;

// The defaults of one item slot, filled into the items of that slot where
// they leave a value open.
class VXNaviBarItemAppearance {
  VX_NAVI_APPEARANCE_FIELD(std::optional<vx::Font>, titleFont, TitleFont, vx::Font::boldSystemFont(17))
  VX_NAVI_APPEARANCE_FIELD(std::optional<vx::TextAttributes>, normalTitleAttribute, NormalTitleAttribute, std::nullopt)
  VX_NAVI_APPEARANCE_FIELD(std::optional<vx::TextAttributes>, selectTitleAttribute, SelectTitleAttribute, std::nullopt)
  VX_NAVI_APPEARANCE_FIELD(std::optional<vx::TextAttributes>, disableTitleAttribute, DisableTitleAttribute,
                           std::nullopt)
  VX_NAVI_APPEARANCE_FIELD(std::optional<vx::Color>, normalTintColor, NormalTintColor, kDefaultTint())
  VX_NAVI_APPEARANCE_FIELD(std::optional<vx::Color>, selectTintColor, SelectTintColor, std::nullopt)
  VX_NAVI_APPEARANCE_FIELD(std::optional<vx::Color>, disableTintColor, DisableTintColor,
                           kDefaultTint().withAlphaComponent(0.2))
  VX_NAVI_APPEARANCE_FIELD(double, leftEdge, LeftEdge, 0)
  VX_NAVI_APPEARANCE_FIELD(double, rightEdge, RightEdge, 0)
  VX_NAVI_APPEARANCE_FIELD(vx::EdgeInsets, hitExtend, HitExtend, {})

 public:
  // 0x495054, opaque.
  static vx::Color kDefaultTint();
};

class VXNaviBarAppearance {
 public:
  // The shared object, created on first call.
  static VXNaviBarAppearance& shareAppearance();
  static VXNaviBarAppearance& appearance() { return shareAppearance(); }
  // Back to the built-in defaults (between tests).
  void resetForTesting();

  VX_NAVI_APPEARANCE_FIELD(bool, naviBarHidden, NaviBarHidden, false)
  VX_NAVI_APPEARANCE_FIELD(bool, naviBarUseAlphaInsteadHidden, NaviBarUseAlphaInsteadHidden, true)
  VX_NAVI_APPEARANCE_FIELD(bool, naviBarHitThrough, NaviBarHitThrough, false)
  VX_NAVI_APPEARANCE_FIELD(bool, statusBarHidden, StatusBarHidden, false)
  VX_NAVI_APPEARANCE_FIELD(double, leftEdgeForFirstLeftItem, LeftEdgeForFirstLeftItem, 16)
  VX_NAVI_APPEARANCE_FIELD(double, rightEdgeForLastRightItem, RightEdgeForLastRightItem, 16)
  VX_NAVI_APPEARANCE_FIELD(double, naviBarAlpha, NaviBarAlpha, 1.0)
  VX_NAVI_APPEARANCE_FIELD(double, naviBarBlurAlpha, NaviBarBlurAlpha, 0.0)
  VX_NAVI_APPEARANCE_FIELD(double, naviBarBackgroundAlpha, NaviBarBackgroundAlpha, 1.0)
  VX_NAVI_APPEARANCE_FIELD(double, naviBarSeparatorAlpha, NaviBarSeparatorAlpha, 1.0)
  VX_NAVI_APPEARANCE_FIELD(std::optional<vx::Color>, naviBarBackgroundColor, NaviBarBackgroundColor,
                           vx::Color::white())
  VX_NAVI_APPEARANCE_FIELD(vx::ImageRef, naviBarBackgroundImage, NaviBarBackgroundImage, nullptr)
  VX_NAVI_APPEARANCE_FIELD(std::shared_ptr<vx::Layer>, naviBarBackgroundLayer, NaviBarBackgroundLayer, nullptr)
  VX_NAVI_APPEARANCE_FIELD(std::optional<vx::Color>, naviBarSeparatorColor, NaviBarSeparatorColor,
                           vx::Color::lightGray().withAlphaComponent(0.4))
  VX_NAVI_APPEARANCE_FIELD(std::uint64_t, naviBarPopGestureType, NaviBarPopGestureType, 1)
  VX_NAVI_APPEARANCE_FIELD(std::int64_t, statusBarStyle, StatusBarStyle, 0)
  VX_NAVI_APPEARANCE_FIELD(std::int64_t, statusBarAnimation, StatusBarAnimation, 0)
  VX_NAVI_APPEARANCE_FIELD(vx::AffineTransform, naviBarTransform, NaviBarTransform,
                           vx::AffineTransform::identity())

 public:
  // The slot appearances: built with the slot's defaults on the first
  // read that finds none, then the same object, so changes made to it stay
  // in effect. Setting null makes the next read build a fresh default.
  std::shared_ptr<VXNaviBarItemAppearance> naviBarBackItem() const;
  void setNaviBarBackItem(std::shared_ptr<VXNaviBarItemAppearance> item) { back_ = std::move(item); }
  std::shared_ptr<VXNaviBarItemAppearance> naviBarLeftItem() const;
  void setNaviBarLeftItem(std::shared_ptr<VXNaviBarItemAppearance> item) { left_ = std::move(item); }
  std::shared_ptr<VXNaviBarItemAppearance> naviBarCenterItem() const;
  void setNaviBarCenterItem(std::shared_ptr<VXNaviBarItemAppearance> item) { center_ = std::move(item); }
  std::shared_ptr<VXNaviBarItemAppearance> naviBarRightItem() const;
  void setNaviBarRightItem(std::shared_ptr<VXNaviBarItemAppearance> item) { right_ = std::move(item); }

  // The slot defaults of a new slot appearance.
  static std::shared_ptr<VXNaviBarItemAppearance> defaultBackItem();
  static std::shared_ptr<VXNaviBarItemAppearance> defaultLeftItem();
  static std::shared_ptr<VXNaviBarItemAppearance> defaultCenterItem();
  static std::shared_ptr<VXNaviBarItemAppearance> defaultRightItem();

 private:
  // Built lazily by the const getters.
  mutable std::shared_ptr<VXNaviBarItemAppearance> back_, left_, center_, right_;
};

#undef VX_NAVI_APPEARANCE_FIELD
