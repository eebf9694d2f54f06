#include "VXUIKit/VXViewCategories.h"

#include "VXUIKit/VXViewGeometry.h"
#include "vx/ui/Button.h"
#include "vx/ui/Canvas.h"
#include "vx/ui/Label.h"
#include "vx/ui/Layer.h"
#include "vx/ui/View.h"

namespace {

constexpr double kDefaultFontSize = 16;

std::optional<vx::Font> pingFang(const char* name, double size) {
  return vx::Font::fontWithName(name, size > 0 ? size : kDefaultFontSize);
}

VXEmptyViewProtocol* hooksOf(vx::View& emptyView) { return dynamic_cast<VXEmptyViewProtocol*>(&emptyView); }

void finishShowing(vx::View* emptyView) {
  if (!emptyView) return;
  if (auto* hooks = hooksOf(*emptyView)) {
    hooks->setIsShowing(true);
    hooks->vx_emptyViewDidShow();
  }
}

void finishHiding(vx::View* emptyView) {
  if (!emptyView) return;
  if (auto* hooks = hooksOf(*emptyView)) {
    hooks->setIsShowing(false);
    hooks->vx_emptyViewDidHide();
  }
}

}  // namespace

void vx_showEmptyView(vx::View& view, bool animated) {
  auto emptyView = vx_emptyView(view);
  if (!emptyView) return;
  auto* hooks = hooksOf(*emptyView);
  if (emptyView->superview() != &view) {
    emptyView->setAlpha(0);
    view.insertSubview(emptyView, 0);
    if (hooks) hooks->vx_emptyViewDidAddToSuperView();
  }
  if (hooks) {
    hooks->vx_emptyViewShouldLayout();
    hooks->vx_emptyViewWillShow();
    // The completion holds the empty view weakly: a list that goes away
    // mid-animation must not be kept by its own empty view.
    std::weak_ptr<vx::View> weak = emptyView;
    if (animated && hooks->vx_emptyViewShowAnimation([weak] {
          auto strong = weak.lock();
          finishShowing(strong.get());
        })) {
      return;
    }
  }
  emptyView->setAlpha(1);
  finishShowing(emptyView.get());
}

void vx_hideEmptyView(vx::View& view, bool animated) {
  auto emptyView = vx_emptyView(view);
  if (!emptyView) return;
  if (auto* hooks = hooksOf(*emptyView)) {
    hooks->vx_emptyViewWillHide();
    std::weak_ptr<vx::View> weak = emptyView;
    if (animated && hooks->vx_emptyViewHideAnimation([weak] {
          auto strong = weak.lock();
          finishHiding(strong.get());
        })) {
      return;
    }
  }
  emptyView->setAlpha(0);
  finishHiding(emptyView.get());
}

std::shared_ptr<vx::Button> vx_buttonWithFont(const std::optional<vx::Font>& font,
                                              const std::optional<vx::Color>& textColor,
                                              const std::optional<vx::Color>& backgroundColor, const vx::Rect& frame) {
  auto button = vx::Button::withType(vx::ButtonType::custom);
  if (font) button->titleLabel()->setFont(*font);
  if (textColor) button->setTitleColor(*textColor, vx::ControlState::normal);
  if (backgroundColor) button->setBackgroundColor(*backgroundColor);
  button->setFrame(frame);
  return button;
}

std::optional<vx::Font> vx_pingFangSCRegular(double size) { return pingFang("PingFangSC-Regular", size); }
std::optional<vx::Font> vx_pingFangSCSemibold(double size) { return pingFang("PingFangSC-Semibold", size); }
std::optional<vx::Font> vx_pingFangSCThin(double size) { return pingFang("PingFangSC-Thin", size); }
std::optional<vx::Font> vx_pingFangSCLight(double size) { return pingFang("PingFangSC-Light", size); }
std::optional<vx::Font> vx_pingFangSCMedium(double size) { return pingFang("PingFangSC-Medium", size); }
std::optional<vx::Font> vx_pingFangSCUltralight(double size) { return pingFang("PingFangSC-Ultralight", size); }

namespace {
std::shared_ptr<vx::Label> makeLabel(const std::string& text, const std::optional<vx::Font>& font,
                                     const std::optional<vx::Color>& textColor) {
  auto label = std::make_shared<vx::Label>();
  label->setText(text);
  if (textColor) label->setTextColor(*textColor);
  if (font) label->setFont(*font);
  return label;
}
}  // namespace

std::shared_ptr<vx::Label> vx_labelWithText(const std::string& text, const std::optional<vx::Font>& font,
                                            const std::optional<vx::Color>& textColor, const vx::Rect& frame) {
  auto label = makeLabel(text, font, textColor);
  if (frame == vx::Rect{}) {
    label->sizeToFit();
  } else {
    label->setFrame(frame);
  }
  return label;
}

std::shared_ptr<vx::Label> vx_labelWithText(const std::string& text, const std::optional<vx::Font>& font,
                                            const std::optional<vx::Color>& textColor, double widthMax) {
  auto label = makeLabel(text, font, textColor);
  label->setNumberOfLines(0);
  const auto size = label->sizeThatFits({widthMax, 0});
  label->setFrame({{0, 0}, size});
  return label;
}

void addRoundedCorners(vx::View& view, unsigned corners, vx::Size radii) {
  addRoundedCorners(view, corners, radii, view.bounds());
}

void addRoundedCorners(vx::View& view, unsigned corners, vx::Size radii, const vx::Rect& viewRect) {
  auto mask = std::make_shared<vx::ShapeLayer>();
  mask->setPath(vx::Path::roundedRect(viewRect, vx::CornerRadii::forCorners(radii.width, corners)));
  view.layer().setMask(mask);
}
