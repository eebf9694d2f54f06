#include "VXNavigationController/VXNaviBarItem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "VXNavigationController/VXNaviBarAppearance.h"
#include "VXNavigationController/VXViewControllerProxy.h"
#include "vx/sys/Bundle.h"
#include "vx/ui/BarButtonItem.h"
#include "vx/ui/View.h"

namespace {

bool isUnset(double value) { return value == kVXNaviUnset; }

// Whether a weak pointer was ever given an object (an expired one was).
bool wasGiven(const std::weak_ptr<vx::Object>& target) {
  const std::weak_ptr<vx::Object> none;
  return target.owner_before(none) || none.owner_before(target);
}

// A left-pointing chevron, drawn when the navigation resources carry no
// back arrow. Only its shape counts: it is drawn as a template.
vx::ImageRef drawnBackArrow() {
  constexpr int kScale = 2, kWidth = 12 * kScale, kHeight = 21 * kScale;
  constexpr double kHalfStroke = 1.1 * kScale;
  const vx::Point tip{2.0 * kScale, 10.5 * kScale}, top{10.0 * kScale, 1.5 * kScale},
      bottom{10.0 * kScale, 19.5 * kScale};
  auto distance = [](vx::Point p, vx::Point a, vx::Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
  };
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth * kHeight * 4), 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const vx::Point p{x + 0.5, y + 0.5};
      const double d = std::min(distance(p, tip, top), distance(p, tip, bottom));
      const double coverage = std::clamp(kHalfStroke + 0.5 - d, 0.0, 1.0);
      auto* px = &rgba[static_cast<std::size_t>((y * kWidth + x) * 4)];
      px[3] = static_cast<std::uint8_t>(std::lround(coverage * 255));
    }
  }
  auto image = vx::Image::fromRgba(kWidth, kHeight, rgba.data(), kScale);
  return image ? image.value() : nullptr;
}

vx::ImageRef backArrowImage() {
  vx::ImageRef image;
  if (auto bundle = vx::Bundle::main()) {
    image = vx::Image::imageNamed("VXNavigationRes.bundle/vx_navi_back", bundle->resourcePath());
  }
  if (!image) image = drawnBackArrow();
  return image ? image->withRenderingMode(vx::ImageRenderingMode::AlwaysTemplate) : nullptr;
}

}  // namespace

bool vx_naviInsetsUnset(const vx::EdgeInsets& insets) {
  return isUnset(insets.top) && isUnset(insets.left) && isUnset(insets.bottom) && isUnset(insets.right);
}

// ---- Factories

std::shared_ptr<VXNaviBarItem> VXNaviBarItem::itemWithTitle(std::optional<std::string> title) {
  auto item = std::make_shared<VXNaviBarItem>();
  item->normalTitle_ = std::move(title);
  return item;
}

std::shared_ptr<VXNaviBarItem> VXNaviBarItem::itemWithImage(vx::ImageRef image) {
  auto item = std::make_shared<VXNaviBarItem>();
  item->normalImage_ = std::move(image);
  return item;
}

std::shared_ptr<VXNaviBarItem> VXNaviBarItem::itemWithCustomView(std::shared_ptr<vx::View> view) {
  if (!view) return nullptr;
  auto item = std::make_shared<VXNaviBarItem>();
  item->customView_ = std::move(view);
  return item;
}

std::shared_ptr<VXNaviBarItem> VXNaviBarItem::itemWithUIBarButtonItem(const std::shared_ptr<vx::BarButtonItem>& source) {
  if (!source) return nullptr;
  auto item = std::make_shared<VXNaviBarItem>();
  if (source->customView()) {
    item->customView_ = source->customView();
  } else {
    if (!source->title().empty()) item->normalTitle_ = source->title();
    item->normalImage_ = source->image();
    item->imageInsets_ = source->imageInsets();
    if (source->hasAction()) {
      // The platform item keeps its own target; a tap of the converted
      // item goes through it (which also honours its enabled flag).
      item->action_ = [source](VXNaviBarItem&) { source->performAction(); };
    }
    item->status_ = source->isEnabled() ? kStatusNormal : kStatusDisable;
    item->normalTintColor_ = source->tintColor();
    // The platform bar item keeps two looks only, normal and disabled;
    // looks it was never given stay open for the appearance.
    const vx::TextAttributes none;
    if (source->titleTextAttributes(true) != none) item->normalTitleAttribute_ = source->titleTextAttributes(true);
    if (source->titleTextAttributes(false) != none) item->disableTitleAttribute_ = source->titleTextAttributes(false);
    item->tag_ = source->tag();
  }
  item->accessibilityIdentifier_ = source->accessibilityIdentifier();
  item->accessibilityLabel_ = source->accessibilityLabel();
  item->accessibilityHint_ = source->accessibilityHint();
  item->accessibilityValue_ = source->accessibilityValue();
  item->isAccessibilityElement_ = source->isAccessibilityElement();
  return item;
}

std::shared_ptr<VXNaviBarItem> VXNaviBarItem::itemWithMaker(const std::function<void(VXNaviBarItemMaker&)>& block) {
  if (!block) return nullptr;
  VXNaviBarItemMaker maker;
  block(maker);
  return maker.item();
}

std::shared_ptr<VXNaviBarItem> VXNaviBarItem::eraserItem() {
  // Never destroyed: screens may hold it past static destruction.
  static auto* eraser = new std::shared_ptr<VXNaviBarItem>([] {
    auto item = std::make_shared<VXNaviBarItem>();
    item->isEraserItem_ = true;
    return item;
  }());
  return *eraser;
}

std::shared_ptr<VXNaviBarItem> VXNaviBarItem::backItem() {
  return itemWithMaker([](VXNaviBarItemMaker& make) {
    make.renderingMode(kRenderingTemplate).normalImage(backArrowImage()).accessibilityLabel("Back");
  });
}

std::shared_ptr<VXNaviBarItem> VXNaviBarItem::cancelItem() {
  return itemWithMaker([](VXNaviBarItemMaker& make) {
    make.normalTitle("Cancel").accessibilityLabel("Cancel").leftEdge(16);
  });
}

std::shared_ptr<VXNaviBarItem> VXNaviBarItem::centerItem(std::optional<std::string> title) {
  return itemWithMaker([&](VXNaviBarItemMaker& make) {
    make.normalTitle(std::move(title)).userInteractionEnabled(false);
  });
}

// ---- Copying and merging

std::shared_ptr<VXNaviBarItem> VXNaviBarItem::copy() const {
  auto item = std::make_shared<VXNaviBarItem>();
  copyToItem(*item);
  return item;
}

void VXNaviBarItem::copyToItem(VXNaviBarItem& item) const {
  if (&item == this) return;
  item.customView_ = customView_;
  item.status_ = status_;
  item.titleFont_ = titleFont_;
  item.normalTitle_ = normalTitle_;
  item.selectTitle_ = selectTitle_;
  item.disableTitle_ = disableTitle_;
  item.normalTitleAttribute_ = normalTitleAttribute_;
  item.selectTitleAttribute_ = selectTitleAttribute_;
  item.disableTitleAttribute_ = disableTitleAttribute_;
  item.normalImage_ = normalImage_;
  item.selectImage_ = selectImage_;
  item.disableImage_ = disableImage_;
  item.renderingMode_ = renderingMode_;
  item.normalBackgroundColor_ = normalBackgroundColor_;
  item.selectBackgroundColor_ = selectBackgroundColor_;
  item.disableBackgroundColor_ = disableBackgroundColor_;
  item.normalBackgroundImage_ = normalBackgroundImage_;
  item.selectBackgroundImage_ = selectBackgroundImage_;
  item.disableBackgroundImage_ = disableBackgroundImage_;
  item.normalTintColor_ = normalTintColor_;
  // The stored tint, so that the copy still derives its own from its
  // normal tint when none was given.
  item.selectTintColor_ = selectTintColor_;
  item.disableTintColor_ = disableTintColor_;
  item.alpha_ = alpha_;
  item.size_ = size_;
  item.titleBreakMode_ = titleBreakMode_;
  item.imageContentMode_ = imageContentMode_;
  item.clipToBounds_ = clipToBounds_;
  item.titleInsets_ = titleInsets_;
  item.imageInsets_ = imageInsets_;
  item.contentInsets_ = contentInsets_;
  item.leftEdge_ = leftEdge_;
  item.rightEdge_ = rightEdge_;
  item.offset_ = offset_;
  item.userInteractionEnabled_ = userInteractionEnabled_;
  item.hitExtend_ = hitExtend_;
  item.target_ = target_;
  item.action_ = action_;
  item.decorateView_ = decorateView_;
  item.decorateLocation_ = decorateLocation_;
  item.isEraserItem_ = isEraserItem_;
  item.tag_ = tag_;
  item.accessibilityIdentifier_ = accessibilityIdentifier_;
  item.accessibilityHint_ = accessibilityHint_;
  item.accessibilityLabel_ = accessibilityLabel_;
  item.accessibilityValue_ = accessibilityValue_;
  item.isAccessibilityElement_ = isAccessibilityElement_;
  item.changed();
}

void VXNaviBarItem::_mergeWithAppearance(const VXNaviBarItemAppearance& appearance) {
  if (!normalTitleAttribute_) normalTitleAttribute_ = appearance.normalTitleAttribute();
  if (!selectTitleAttribute_) selectTitleAttribute_ = appearance.selectTitleAttribute();
  if (!disableTitleAttribute_) disableTitleAttribute_ = appearance.disableTitleAttribute();
  if (!titleFont_) titleFont_ = appearance.titleFont();
  if (!normalTintColor_) normalTintColor_ = appearance.normalTintColor();
  // Read through the getter: a normal tint (just merged or not) already
  // gives a select tint, so the slot's reaches only untinted items.
  if (!selectTintColor()) selectTintColor_ = appearance.selectTintColor();
  if (!disableTintColor_) disableTintColor_ = appearance.disableTintColor();
  if (isUnset(leftEdge_)) leftEdge_ = appearance.leftEdge();
  if (isUnset(rightEdge_)) rightEdge_ = appearance.rightEdge();
  if (vx_naviInsetsUnset(hitExtend_)) hitExtend_ = appearance.hitExtend();
  changed();
}

// ---- Fields with rules

std::optional<vx::Color> VXNaviBarItem::selectTintColor() const {
  if (selectTintColor_) return selectTintColor_;
  if (normalTintColor_) return normalTintColor_->withAlphaComponent(0.6);
  return std::nullopt;
}

void VXNaviBarItem::setSelectTintColor(std::optional<vx::Color> color) {
  selectTintColor_ = std::move(color);
  changed();
}

void VXNaviBarItem::setIsEraserItem(bool value) {
  isEraserItem_ = value;
  changed();
}

void VXNaviBarItem::changed() const { VXViewControllerProxy::itemDidChange(*this); }

// ---- Action

bool VXNaviBarItem::respondsToAction() const {
  if (!action_) return false;
  return !wasGiven(target_) || !target_.expired();
}

bool VXNaviBarItem::performAction(VXNaviBarItem& item) {
  if (!respondsToAction()) return false;
  // The action may drop the last other reference to either item.
  auto keepSelf = shared_from_this();
  auto keepItem = item.weak_from_this().lock();
  auto target = target_.lock();
  auto action = action_;
  action(item);
  return true;
}

std::shared_ptr<vx::BarButtonItem> VXNaviBarItem::barButtonItem() {
  std::weak_ptr<VXNaviBarItem> weak = std::static_pointer_cast<VXNaviBarItem>(shared_from_this());
  auto button = normalImage_ && !normalTitle_
                    ? std::make_shared<vx::BarButtonItem>(normalImage_, vx::BarButtonItemStyle::plain)
                    : std::make_shared<vx::BarButtonItem>(normalTitle_.value_or(""), vx::BarButtonItemStyle::plain);
  button->setAction([weak](vx::BarButtonItem&) {
    if (auto item = weak.lock()) {
      if (item->status() != kStatusDisable && item->userInteractionEnabled()) item->performAction();
    }
  });
  button->setEnabled(status_ != kStatusDisable && userInteractionEnabled_);
  if (normalTintColor_) button->setTintColor(normalTintColor_);
  button->setTag(static_cast<int>(tag_));
  if (!accessibilityIdentifier_.empty()) button->setAccessibilityIdentifier(accessibilityIdentifier_);
  button->setAccessibilityLabel(accessibilityLabel_);
  button->setAccessibilityHint(accessibilityHint_);
  button->setAccessibilityValue(accessibilityValue_);
  button->setIsAccessibilityElement(isAccessibilityElement_);
  if (normalTintColor_ || titleFont_) {
    auto attributes = button->titleTextAttributes();
    if (normalTintColor_) attributes.foregroundColor = *normalTintColor_;
    if (titleFont_) attributes.font = *titleFont_;
    button->setTitleTextAttributes(std::move(attributes));
  }
  return button;
}
