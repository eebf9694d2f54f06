#include "VXNavigationController/VXNaviItemButton.h"

#include <cmath>
#include <limits>

#include "VXNavigationController/VXNaviBarItem.h"
#include "VXUIKit/VXColorHelpers.h"
#include "vx/ui/AttributedString.h"

namespace {

using vx::ControlState;

// Halves away from zero, in single precision, as the bar's layout rounds.
double roundPoint(double value) { return std::round(static_cast<float>(value)); }

bool sizeOpen(double length) {
  return length == 0 || length == std::numeric_limits<double>::max() || length == kVXNaviUnset;
}

// The image in the rendering mode its state's tint asks for: templated
// only when tinted and not told to keep its own colours.
vx::ImageRef imageForTint(const vx::ImageRef& image, const std::optional<vx::Color>& tint, std::int64_t mode) {
  const auto wanted = tint && mode != VXNaviBarItem::kRenderingOriginal ? vx::ImageRenderingMode::AlwaysTemplate
                                                                       : vx::ImageRenderingMode::AlwaysOriginal;
  return image->renderingMode() == wanted ? image : image->withRenderingMode(wanted);
}

vx::ImageRef background(const vx::ImageRef& image, const std::optional<vx::Color>& color) {
  if (image) return image;
  if (!color) return nullptr;
  auto filled = vx_imageWithColor(*color);
  return filled ? filled->resizable({0.1, 0.1, 0.1, 0.1}) : nullptr;
}

std::uint64_t traitsFor(const VXNaviBarItem& item) {
  if (item.accessibilityTraits() != kVXAccessibilityTraitNone) return item.accessibilityTraits();
  if (item.userInteractionEnabled() || (!item.target().expired() && item.action())) return kVXAccessibilityTraitButton;
  if (item.normalImage()) return kVXAccessibilityTraitImage;
  if (item.normalTitle()) return kVXAccessibilityTraitStaticText;
  return kVXAccessibilityTraitNone;
}

}  // namespace

// ---- VXNavigationBarCustomButton

std::shared_ptr<VXNavigationBarCustomButton> VXNavigationBarCustomButton::buttonWithBarItem(
    const std::shared_ptr<VXNaviBarItem>& item) {
  if (!item) return nullptr;
  const VXNaviBarItem& b = *item;
  if (!b.customView() && !b.normalTitle() && !b.selectTitle() && !b.disableTitle() && !b.normalImage() &&
      !b.selectImage() && !b.disableImage()) {
    return nullptr;
  }
  auto button = std::make_shared<VXNavigationBarCustomButton>();
  button->setUserInteractionEnabled(b.userInteractionEnabled());
  button->setAdjustsImageWhenHighlighted(false);
  button->titleLabel()->setLineBreakMode(b.titleBreakMode());
  button->titleLabel()->setNumberOfLines(1);
  button->imageView()->setContentMode(b.imageContentMode());
  button->setClipsToBounds(b.clipToBounds());
  button->barItem_ = item;
  button->setIsAccessibilityElement(b.isAccessibilityElement());
  button->traits_ = traitsFor(b);
  if (b.titleFont()) button->titleLabel()->setFont(*b.titleFont());

  const auto selectTint = b.selectTintColor();
  if (b.normalTintColor()) button->setTitleColor(b.normalTintColor(), ControlState::normal);
  if (selectTint) button->setTitleColor(selectTint, ControlState::highlighted);
  if (b.disableTintColor()) button->setTitleColor(b.disableTintColor(), ControlState::disabled);

  struct Look {
    const std::optional<std::string>& title;
    const std::optional<vx::TextAttributes>& attributes;
    const vx::ImageRef& image;
    std::optional<vx::Color> tint;
    ControlState state;
  };
  const Look looks[] = {
      {b.normalTitle(), b.normalTitleAttribute(), b.normalImage(), b.normalTintColor(), ControlState::normal},
      {b.selectTitle(), b.selectTitleAttribute(), b.selectImage(), selectTint, ControlState::highlighted},
      {b.disableTitle(), b.disableTitleAttribute(), b.disableImage(), b.disableTintColor(), ControlState::disabled},
  };
  for (const auto& look : looks) {
    if (look.title) {
      if (look.attributes) {
        button->setAttributedTitle(vx::AttributedString(*look.title, *look.attributes), look.state);
      } else {
        button->setTitle(*look.title, look.state);
      }
    }
    if (look.image) button->setImage(imageForTint(look.image, look.tint, b.renderingMode()), look.state);
  }
  // The select background is the selected state's, unlike the other
  // select looks.
  if (auto image = background(b.normalBackgroundImage(), b.normalBackgroundColor())) {
    button->setBackgroundImage(image, ControlState::normal);
  }
  if (auto image = background(b.selectBackgroundImage(), b.selectBackgroundColor())) {
    button->setBackgroundImage(image, ControlState::selected);
  }
  if (auto image = background(b.disableBackgroundImage(), b.disableBackgroundColor())) {
    button->setBackgroundImage(image, ControlState::disabled);
  }

  button->setAlpha(b.alpha());
  if (b.alpha() <= 0) button->setHidden(true);
  button->setTitleEdgeInsets(b.titleInsets());
  button->setImageEdgeInsets(b.imageInsets());
  button->setContentEdgeInsets(vx_naviInsetsUnset(b.contentInsets()) ? vx::EdgeInsets::zero() : b.contentInsets());

  vx::View::performWithoutAnimation([&] {
    if (sizeOpen(b.size().width) || sizeOpen(b.size().height)) {
      button->sizeToFit();
    } else {
      button->setFrame({0, 0, b.size().width, b.size().height});
    }
    if (const auto& decorate = b.decorateView()) {
      const auto size = button->frame().size;
      decorate->setCenter({roundPoint(size.width * b.decorateLocation().x),
                           roundPoint(size.height * b.decorateLocation().y)});
      button->addSubview(decorate);
    }
  });

  if (b.status() == VXNaviBarItem::kStatusDisable) {
    button->setEnabled(false);
  } else if (b.status() == VXNaviBarItem::kStatusSelected || b.status() == VXNaviBarItem::kStatusSelect) {
    button->setHighlighted(true);
  } else {
    button->setTintColor(b.normalTintColor());
  }
  return button;
}

void VXNavigationBarCustomButton::setHighlighted(bool highlighted) {
  if (highlighted == isHighlighted()) return;
  vx::Button::setHighlighted(highlighted);
  _updateTintColor();
}

void VXNavigationBarCustomButton::setSelected(bool selected) {
  if (selected == isSelected()) return;
  vx::Button::setSelected(selected);
  _updateTintColor();
}

void VXNavigationBarCustomButton::setEnabled(bool enabled) {
  vx::Button::setEnabled(enabled);
  _updateTintColor();
}

void VXNavigationBarCustomButton::_updateTintColor() {
  if (!barItem_) return;
  std::optional<vx::Color> tint;
  // Exact states only: combined states take the normal tint.
  const auto current = state();
  if (current == ControlState::disabled) {
    tint = barItem_->disableTintColor();
  } else if (current == ControlState::selected || current == ControlState::highlighted) {
    tint = barItem_->selectTintColor();
  }
  setTintColor(tint ? tint : barItem_->normalTintColor());
}

// ---- VXNaviBarItemContainer

VXNaviBarItemContainer::VXNaviBarItemContainer(const std::vector<std::shared_ptr<VXBarButtonItem>>& items,
                                               std::uint64_t alignment)
    : vx::Button(vx::ButtonType::custom), alignment_(alignment) {
  setFrame({0, 0, 0, kHeight});
  setUserInteractionEnabled(true);
  setIsAccessibilityElement(false);
  setupUI(items);
}

std::shared_ptr<VXNaviBarItemContainer> VXNaviBarItemContainer::containerWithItems(
    const std::vector<std::shared_ptr<VXBarButtonItem>>& items, std::uint64_t alignment) {
  return std::make_shared<VXNaviBarItemContainer>(items, alignment);
}

void VXNaviBarItemContainer::setContentSize(vx::Size size) {
  if (size == contentSize_) return;
  contentSize_ = size;
  invalidateIntrinsicContentSize();
}

void VXNaviBarItemContainer::setupUI(const std::vector<std::shared_ptr<VXBarButtonItem>>& items) {
  vx::View::performWithoutAnimation([&] {
    const double height = frame().size.height;
    double next = 0, rowWidth = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const auto& element = items[i];
      const auto& view = element ? element->customView() : nullptr;
      if (!view) continue;
      addSubview(view);
      auto center = view->center();
      center.y = height / 2;
      view->setCenter(center);
      auto frame = view->frame();
      frame.origin.x = (i == 0 && alignment_ == kAlignmentLeft) ? 0 : next + element->vx_leftEdge();
      view->setFrame(frame);
      next = frame.maxX() + element->vx_rightEdge();
      if (i + 1 == items.size()) {
        rowWidth = frame.maxX() + (alignment_ == kAlignmentRight ? 0 : element->vx_rightEdge());
      }
      frame.origin.x = roundPoint(frame.origin.x + element->vx_offset().horizontal);
      frame.origin.y = roundPoint(frame.origin.y + element->vx_offset().vertical);
      view->setFrame(frame);
    }
    auto frame = this->frame();
    frame.size.width = rowWidth;
    setFrame(frame);
    setContentSize({rowWidth, height});
  });
}


bool VXNaviBarItemContainer::pointInside(vx::Point p, const vx::Event* event) const {
  if (vx::Button::pointInside(p, event)) return true;
  for (const auto& sub : subviews()) {
    if (sub->pointInside(convertPointTo(p, sub.get()), event)) return true;
  }
  return false;
}

std::shared_ptr<vx::View> VXNaviBarItemContainer::hitTest(vx::Point p, const vx::Event* event) {
  auto hit = vx::Button::hitTest(p, event);
  return hit.get() == this ? nullptr : hit;
}
