#include "VXUIKit/VXButton.h"

#include <algorithm>
#include <limits>

#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"

namespace {
constexpr double kUnbounded = std::numeric_limits<double>::max();
using HAlign = vx::ControlContentHorizontalAlignment;
using VAlign = vx::ControlContentVerticalAlignment;
}  // namespace

void VXButton::setVx_imageLocation(VXButtonImageLocation location) {
  if (location == imageLocation_) return;
  imageLocation_ = location;
  setNeedsLayout();
}

void VXButton::setVx_imageTitleSpace(double space) {
  if (space == imageTitleSpace_) return;
  imageTitleSpace_ = space;
  setNeedsLayout();
}

bool VXButton::hasImage() const { return currentImage() != nullptr; }

bool VXButton::hasTitle() const {
  if (auto attributed = currentAttributedTitle(); attributed && !attributed->empty()) return true;
  return !currentTitle().empty();
}

vx::Size VXButton::naturalImageSize(vx::Size available) const {
  if (imageView() && imageView()->image()) return imageView()->sizeThatFits(available);
  auto image = currentImage();
  return image ? image->size() : vx::Size{0, 0};
}

void VXButton::layoutSubviews() {
  vx::Button::layoutSubviews();
  if (!bounds().isEmpty()) vx_refreshItemEdgeInsets();
}

void VXButton::vx_refreshItemEdgeInsets() {
  switch (imageLocation_) {
    case VXButtonImageLocation::left: layoutHorizontal(true); break;
    case VXButtonImageLocation::right: layoutHorizontal(false); break;
    case VXButtonImageLocation::top: layoutVertical(true); break;
    case VXButtonImageLocation::bottom: layoutVertical(false); break;
    default: break;
  }
}

void VXButton::layoutVertical(bool imageFirst) {
  const auto c = contentEdgeInsets();
  const auto ii = imageEdgeInsets();
  const auto ti = titleEdgeInsets();
  const bool image = hasImage();
  const bool title = hasTitle();
  const double s = image && title ? imageTitleSpace_ : 0;
  const double bw = bounds().size.width;
  const double bh = bounds().size.height;
  const double W = bw - c.left - c.right;
  const double H = bh - c.top - c.bottom;

  vx::Rect imageFrame, titleFrame;
  double aw = 0, iw = 0, ih = 0, IH = 0;
  if (image) {
    aw = W - ii.left - ii.right;
    const double ah = H - ii.top - ii.bottom;
    const auto natural = naturalImageSize({aw, ah});
    iw = std::min(aw, natural.width);
    ih = std::min(ah, natural.height);
    IH = ih + ii.top + ii.bottom;
  }
  double tw0 = 0, tw = 0, th = 0, TH = 0;
  if (title) {
    tw0 = W - ti.left - ti.right;
    const double th0 = H - IH - s - ti.top - ti.bottom;
    const auto fit = titleLabel()->sizeThatFits({tw0, th0});
    tw = std::min(tw0, fit.width);
    th = std::min(th0, fit.height);
    TH = th + ti.top + ti.bottom;
  }

  switch (contentHorizontalAlignment()) {
    case HAlign::center:
      imageFrame.origin.x = c.left + ii.left + (aw - iw) / 2;
      titleFrame.origin.x = c.left + ti.left + (tw0 - tw) / 2;
      break;
    case HAlign::left:
      imageFrame.origin.x = c.left + ii.left;
      titleFrame.origin.x = c.left + ti.left;
      break;
    case HAlign::right:
      imageFrame.origin.x = bw - c.right - ii.right - iw;
      titleFrame.origin.x = bw - c.right - ti.right - tw;
      break;
    case HAlign::fill:
      imageFrame.origin.x = c.left + ii.left;
      titleFrame.origin.x = c.left + ti.left;
      iw = aw;
      tw = tw0;
      break;
    default:
      break;
  }
  imageFrame.size = {iw, ih};
  titleFrame.size = {tw, th};

  const auto v = contentVerticalAlignment();
  if (v == VAlign::fill && !(image && title)) {
    imageFrame.size.height = H - ii.top - ii.bottom;
    imageFrame.origin.y = c.top + ii.top;
    titleFrame.size.height = H - ti.top - ti.bottom;
    titleFrame.origin.y = c.top + ti.top;
  } else if (imageFirst) {
    switch (v) {
      case VAlign::center:
      case VAlign::top: {
        const double start = v == VAlign::top ? c.top : c.top + (H - s - IH - TH) / 2;
        imageFrame.origin.y = start + ii.top;
        titleFrame.origin.y = start + IH + s + ti.top;
        break;
      }
      case VAlign::bottom:
        titleFrame.origin.y = bh - c.bottom - ti.bottom - th;
        imageFrame.origin.y = bh - c.bottom - TH - s - ii.bottom - ih;
        break;
      case VAlign::fill:
        imageFrame.origin.y = c.top + ii.top;
        titleFrame.origin.y = c.top + IH + s + ti.top;
        titleFrame.size.height = bh - c.bottom - ti.bottom - titleFrame.origin.y;
        break;
    }
  } else {
    switch (v) {
      case VAlign::center:
      case VAlign::top: {
        const double start = v == VAlign::top ? c.top : c.top + (H - s - IH - TH) / 2;
        titleFrame.origin.y = start + ti.top;
        imageFrame.origin.y = start + TH + s + ii.top;
        break;
      }
      case VAlign::bottom:
        imageFrame.origin.y = bh - c.bottom - ii.bottom - ih;
        titleFrame.origin.y = bh - c.bottom - IH - s - ti.bottom - th;
        break;
      case VAlign::fill:
        imageFrame.origin.y = bh - c.bottom - ii.bottom - ih;
        titleFrame.origin.y = c.top + ti.top;
        titleFrame.size.height = bh - c.bottom - IH - s - ti.bottom - titleFrame.origin.y;
        break;
    }
  }
  if (image) imageView()->setFrame(imageFrame);
  if (title) titleLabel()->setFrame(titleFrame);
}

void VXButton::layoutHorizontal(bool imageFirst) {
  const auto c = contentEdgeInsets();
  const auto ii = imageEdgeInsets();
  const auto ti = titleEdgeInsets();
  const bool image = hasImage();
  const bool title = hasTitle();
  const double s = image && title ? imageTitleSpace_ : 0;
  const double bw = bounds().size.width;
  const double bh = bounds().size.height;
  const double W = bw - c.left - c.right;
  const double H = bh - c.top - c.bottom;

  vx::Rect imageFrame, titleFrame;
  double iw = 0, ih = 0, IW = 0;
  if (image) {
    const double aw = W - ii.left - ii.right;
    const double ah = H - ii.top - ii.bottom;
    const auto natural = naturalImageSize({aw, ah});
    iw = std::min(aw, natural.width);
    ih = std::min(ah, natural.height);
    IW = iw + ii.left + ii.right;
  }
  double tw = 0, th = 0, TW = 0;
  if (title) {
    const double tw0 = W - ti.left - ti.right - IW - s;
    const double th0 = H - ti.top - ti.bottom;
    const auto fit = titleLabel()->sizeThatFits({tw0, th0});
    tw = std::min(tw0, fit.width);
    th = std::min(th0, fit.height);
    TW = tw + ti.left + ti.right;
  }
  imageFrame.size = {iw, ih};
  titleFrame.size = {tw, th};

  switch (contentVerticalAlignment()) {
    case VAlign::center:
      imageFrame.origin.y = c.top + (H - ih) / 2 + ii.top;
      titleFrame.origin.y = c.top + (H - th) / 2 + ti.top;
      break;
    case VAlign::top:
      imageFrame.origin.y = c.top + ii.top;
      titleFrame.origin.y = c.top + ti.top;
      break;
    case VAlign::bottom:
      imageFrame.origin.y = bh - c.bottom - ii.bottom - ih;
      titleFrame.origin.y = bh - c.bottom - ti.bottom - th;
      break;
    case VAlign::fill:
      imageFrame.size.height = H - ii.top - ii.bottom;
      imageFrame.origin.y = c.top + ii.top;
      titleFrame.size.height = H - ti.top - ti.bottom;
      titleFrame.origin.y = c.top + ti.top;
      break;
  }

  const double total = s + IW + TW;
  const bool fits = total <= W;
  const double start = c.left + (W - total) / 2;
  auto h = contentHorizontalAlignment();
  if (h == HAlign::fill && !(image && title)) {
    imageFrame.size.width = W - ii.left - ii.right;
    imageFrame.origin.x = c.left + ii.left;
    titleFrame.size.width = W - ti.left - ti.right;
    titleFrame.origin.x = c.left + ti.left;
  } else if (!imageFirst) {
    if (h == HAlign::left && !fits) h = HAlign::right;
    switch (h) {
      case HAlign::center:
        titleFrame.origin.x = start + ti.left;
        imageFrame.origin.x = start + TW + s + ii.left;
        break;
      case HAlign::left:
        titleFrame.origin.x = c.left + ti.left;
        imageFrame.origin.x = c.left + TW + s + ii.left;
        break;
      case HAlign::right:
        imageFrame.origin.x = bw - c.right - ii.right - iw;
        titleFrame.origin.x = bw - c.right - IW - s - ti.right - tw;
        break;
      case HAlign::fill:
        imageFrame.origin.x = bw - c.right - ii.right - iw;
        titleFrame.origin.x = c.left + ti.left;
        titleFrame.size.width = imageFrame.origin.x - ii.left - s - ti.right - titleFrame.origin.x;
        break;
      default:
        break;
    }
  } else {
    if (h == HAlign::right && !fits) h = HAlign::left;
    switch (h) {
      case HAlign::center:
        imageFrame.origin.x = start + ii.left;
        titleFrame.origin.x = start + IW + s + ti.left;
        break;
      case HAlign::left:
        imageFrame.origin.x = c.left + ii.left;
        titleFrame.origin.x = c.left + IW + s + ti.left;
        break;
      case HAlign::right:
        titleFrame.origin.x = bw - c.right - ti.right - tw;
        imageFrame.origin.x = bw - c.right - TW - s - IW + ii.left;
        break;
      case HAlign::fill:
        imageFrame.origin.x = c.left + ii.left;
        titleFrame.origin.x = c.left + IW + s + ti.left;
        titleFrame.size.width = bw - c.right - ti.right - titleFrame.origin.x;
        break;
      default:
        break;
    }
  }
  if (image) imageView()->setFrame(imageFrame);
  if (title) titleLabel()->setFrame(titleFrame);
}

vx::Size VXButton::sizeThatFits(vx::Size size) const {
  if (size == bounds().size) size = {kUnbounded, kUnbounded};
  const auto c = contentEdgeInsets();
  const auto ii = imageEdgeInsets();
  const auto ti = titleEdgeInsets();
  const bool image = hasImage();
  const bool title = hasTitle();
  const double s = image && title ? imageTitleSpace_ : 0;
  const double W = size.width - c.left - c.right;
  const double H = size.height - c.top - c.bottom;
  switch (imageLocation_) {
    case VXButtonImageLocation::left:
    case VXButtonImageLocation::right: {
      double IW = 0, IH = 0, TW = 0, TH = 0;
      if (image) {
        const double ah = H - ii.top - ii.bottom;
        const auto natural = naturalImageSize({kUnbounded, ah});
        IW = natural.width + ii.left + ii.right;
        IH = std::min(natural.height, ah) + ii.top + ii.bottom;
      }
      if (title) {
        const double ah = H - ti.top - ti.bottom;
        const auto fit = titleLabel()->sizeThatFits({W - ti.left - ti.right - IW - s, ah});
        TW = fit.width + ti.left + ti.right;
        TH = std::min(fit.height, ah) + ti.top + ti.bottom;
      }
      return {s + c.left + c.right + IW + TW, c.top + c.bottom + std::max(IH, TH)};
    }
    case VXButtonImageLocation::top:
    case VXButtonImageLocation::bottom: {
      double IW = 0, IH = 0, TW = 0, TH = 0;
      if (image) {
        const double aw = W - ii.left - ii.right;
        const auto natural = naturalImageSize({aw, kUnbounded});
        IH = natural.height + ii.top + ii.bottom;
        IW = std::min(natural.width, aw) + ii.left + ii.right;
      }
      if (title) {
        const double a = H - IH - s - ti.top - ti.bottom;
        const auto fit = titleLabel()->sizeThatFits({W - ti.left - ti.right, a});
        TW = fit.width + ti.left + ti.right;
        TH = std::min(fit.height, a) + ti.top + ti.bottom;
      }
      return {c.left + c.right + std::max(IW, TW), s + c.top + c.bottom + IH + TH};
    }
    default:
      return {0, 0};
  }
}

vx::Size VXButton::intrinsicContentSize() const { return sizeThatFits({kUnbounded, kUnbounded}); }

std::string VXButton::backgroundColorKey(vx::ControlState state) {
  return "VXButton_State_" + std::to_string(static_cast<unsigned long>(state));
}

void VXButton::vx_setBackgroundColor(const vx::Color& color, vx::ControlState state) {
  hasColorTable_ = true;
  backgroundColors_[backgroundColorKey(state)] = color;
  if (state == this->state()) vx::View::setBackgroundColor(color);
}

std::optional<vx::Color> VXButton::vx_backgroundColorForState(vx::ControlState state) const {
  auto found = backgroundColors_.find(backgroundColorKey(state));
  if (found == backgroundColors_.end()) return std::nullopt;
  return found->second;
}

void VXButton::setBackgroundColor(const vx::Color& color) { vx_setBackgroundColor(color, vx::ControlState::normal); }

void VXButton::vx_updateBackgroundColor() {
  if (!hasColorTable_) return;
  auto color = vx_backgroundColorForState(state());
  if (!color) color = vx_backgroundColorForState(vx::ControlState::normal);
  if (!color) return;
  if (*color != backgroundColor()) vx::View::setBackgroundColor(*color);
}

void VXButton::setSelected(bool selected) {
  vx::Button::setSelected(selected);
  vx_updateBackgroundColor();
}

void VXButton::setHighlighted(bool highlighted) {
  vx::Button::setHighlighted(highlighted);
  vx_updateBackgroundColor();
}

void VXButton::setEnabled(bool enabled) {
  vx::Button::setEnabled(enabled);
  vx_updateBackgroundColor();
}
