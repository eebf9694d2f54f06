#include "VXPageMenuView/VXPageMenuItem.h"

#include <algorithm>
#include <cmath>

#include "vx/ui/Animation.h"
#include "vx/ui/AttributedString.h"

namespace {

// The stroke a restyled label carries, as an associated value of it.
class PageMenuStroke : public vx::Object {
  VX_DECLARE_CLASS(PageMenuStroke, vx::Object)

 public:
  double width = 0;
  vx::Color color;
};
const char kStrokeKey = 0;

std::shared_ptr<PageMenuStroke> strokeOf(const vx::Label& label) {
  return label.associatedObject<PageMenuStroke>(&kStrokeKey);
}

constexpr double kRestyleDuration = 0.15;

double clampUnit(double value) { return std::clamp(value, 0.0, 1.0); }

const VXPageMenuItemAppearance* appearanceOf(const vx::View& view) {
  return dynamic_cast<const VXPageMenuItemAppearance*>(&view);
}

void restyleLabel(vx::Label& label, const VXPageMenuItemAppearance* appearance, const std::optional<vx::Color>& color,
                  double rate, bool animated) {
  std::optional<vx::Font> normalFont = appearance ? appearance->normalTextFont() : std::nullopt;
  const std::optional<vx::Font> selectFont = appearance ? appearance->selectTextFont() : std::nullopt;
  const double normalSize = normalFont ? normalFont->pointSize() : 0;
  if (normalSize == 0 && label.font().pointSize() == 0) return;
  // A normal font of size 0 would make the scale below divide by zero: the
  // label's own font stands in for it, as for a missing one.
  if (!normalFont || normalSize == 0) normalFont = label.font();

  const double stroke =
      selectFont ? rate * std::floor((vx_weightValue(*selectFont) - vx_weightValue(*normalFont)) * 8) : 0;
  const double scale =
      selectFont ? rate * (selectFont->pointSize() / normalFont->pointSize() - 1) + 1 : 1;
  if (label.text().empty()) return;

  vx::TextAttributes attributes;
  attributes.font = *normalFont;
  // Without both colours there is nothing to interpolate: the label keeps
  // its own text colour instead of losing it.
  attributes.foregroundColor = color ? *color : label.textColor();
  const double strokeWidth = -std::fabs(stroke);
  const vx::Color strokeColor = *attributes.foregroundColor;
  // Animation blocks run inside the call, so the block may borrow locals.
  auto apply = [&] {
    label.setAttributedText(vx::AttributedString(label.text(), attributes));
    auto stroke = std::make_shared<PageMenuStroke>();
    stroke->width = strokeWidth;
    stroke->color = strokeColor;
    label.setAssociated(&kStrokeKey, vx::Value(stroke));
    label.setTransform(vx::AffineTransform::makeScale(scale, scale));
  };
  if (animated) {
    vx::View::transition(label, kRestyleDuration, vx::AnimationOptions::transitionCrossDissolve, apply);
  } else {
    apply();
  }
}

}  // namespace

std::vector<std::shared_ptr<vx::View>> VXPageMenuTitleItem::targetViews() {
  if (auto self = shared()) return {self};
  return {};
}

std::vector<std::shared_ptr<vx::View>> VXPageMenuImageItem::targetViews() {
  if (auto self = shared()) return {self};
  return {};
}

std::optional<vx::Color> dynamicColorForNormalColor(const std::optional<vx::Color>& normalColor,
                                                    const std::optional<vx::Color>& selectedColor, double rate) {
  if (!normalColor || !selectedColor) return std::nullopt;
  const auto n = normalColor->components();
  const auto s = selectedColor->components();
  auto mix = [rate](double from, double to) { return clampUnit(from + (to - from) * rate); };
  return vx::Color::rgba(mix(n.red, s.red), mix(n.green, s.green), mix(n.blue, s.blue), mix(n.alpha, s.alpha));
}

void vx_updateItemCellWithRate(vx::View& view, double rate, bool animated) {
  const double r = clampUnit(static_cast<float>(rate));
  const auto* appearance = appearanceOf(view);
  const auto color = dynamicColorForNormalColor(appearance ? appearance->normalColor() : std::nullopt,
                                                appearance ? appearance->selectedColor() : std::nullopt, r);
  const auto tint = dynamicColorForNormalColor(appearance ? appearance->normalTintColor() : std::nullopt,
                                               appearance ? appearance->selectedTintColor() : std::nullopt, r);
  if (auto* label = dynamic_cast<vx::Label*>(&view)) {
    restyleLabel(*label, appearance, color, r, animated);
    return;
  }
  // Image items and any other view: background and tint.
  // Animation blocks run inside the call, so the block may borrow locals.
  auto apply = [&] {
    view.setBackgroundColor(color ? *color : vx::Color::clear());
    view.setTintColor(tint);
  };
  if (animated) {
    vx::View::animate(kRestyleDuration, apply);
  } else {
    apply();
  }
}

void vx_updateItemCellRate(vx::View& view, double rate) { vx_updateItemCellWithRate(view, rate, false); }
void vx_selectItemCellWithAnimation(vx::View& view, bool animated) { vx_updateItemCellWithRate(view, 1, animated); }
void vx_disSelectItemCellWithAnimation(vx::View& view, bool animated) {
  vx_updateItemCellWithRate(view, 0, animated);
}

double vx_pageMenuStrokeWidth(const vx::Label& label) {
  auto stroke = strokeOf(label);
  return stroke ? stroke->width : 0;
}

std::optional<vx::Color> vx_pageMenuStrokeColor(const vx::Label& label) {
  auto stroke = strokeOf(label);
  if (!stroke) return std::nullopt;
  return stroke->color;
}

vx::Value vx_pageMenuTraits(const vx::Font& font) { return vx::Value::dict({{"weight", vx::Value(font.weight())}}); }

double vx_weightValue(const vx::Font& font) {
  const vx::Value traits = vx_pageMenuTraits(font);
  const vx::Value* weight = traits.find("weight");
  if (weight == nullptr || !weight->isNumber()) return 0;
  return static_cast<float>(weight->asDouble());
}
