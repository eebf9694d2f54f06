#include "VXSmartBusinessLibrary/VXThemedControls.h"

#include "PackagedResource.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/ui/GestureRecognizer.h"
#include "vx/ui/LayoutConstraint.h"
#include "vx/ui/LongPressGestureRecognizer.h"
#include "vx/ui/TapGestureRecognizer.h"

namespace {

double checkboxSide() { return vxScaledByScreenWidth(22); }

// White marks over dark colours, black over light ones.
vx::Color markColorOver(const vx::Color& color) {
  return vx_isDarkcolor(color) ? vx::Color::white() : vx::Color::black();
}

// `over` laid on `base`: what `over` sets wins.
void addAttributesOver(vx::TextAttributes& base, const vx::TextAttributes& over) {
  if (over.font) base.font = over.font;
  if (over.foregroundColor) base.foregroundColor = over.foregroundColor;
  if (over.backgroundColor) base.backgroundColor = over.backgroundColor;
  if (over.underlineStyle != vx::UnderlineStyle::none) base.underlineStyle = over.underlineStyle;
  if (over.strikethroughStyle != vx::UnderlineStyle::none) base.strikethroughStyle = over.strikethroughStyle;
  if (over.paragraphStyle) base.paragraphStyle = over.paragraphStyle;
  if (!over.link.empty()) base.link = over.link;
}

}  // namespace

// ---- VXCheckbox

std::shared_ptr<VXCheckbox> VXCheckbox::checkbox() { return std::make_shared<VXCheckbox>(); }

VXCheckbox::VXCheckbox() : VXCheckbox(vx::Rect{}) {}

VXCheckbox::VXCheckbox(const vx::Rect& frame)
    : vx::Control(vx::Rect{frame.origin, {checkboxSide(), checkboxSide()}}) {
  initView();
}

void VXCheckbox::initView() {
  const double side = checkboxSide();
  roundView_ = std::make_shared<vx::View>();
  roundView_->setBackgroundColor(vx::Color::clear());
  roundView_->setUserInteractionEnabled(false);
  roundView_->layer().setCornerRadius(side / 2);
  roundView_->layer().setBorderWidth(vxScaledByScreenWidth(1));
  addSubview(roundView_);
  vx::setSize(*roundView_, {side, side});
  vx::centerIn(*roundView_, *this);
  sendSubviewToBack(roundView_.get());
  {
    auto* ring = roundView_.get();  // the action lives on the ring, so it never outlives it
    addThemeUIAction(*roundView_, [ring] { ring->layer().setBorderColor(N7(VXTheme::theme()->B6())); },
                     "borderColor");
  }

  imageView_ = std::make_shared<vx::ImageView>();
  if (auto image = vx_business::packagedImage(kSelectedImageName)) {
    imageView_->setImage(image->withRenderingMode(vx::ImageRenderingMode::AlwaysTemplate));
  }
  imageView_->setBackgroundColor(VXTheme::theme()->M1());
  imageView_->layer().setCornerRadius(frame().size.height / 2);
  addSubview(imageView_);
  vx::pinEdges(*imageView_, *this);
  {
    auto* mark = imageView_.get();
    addThemeUIAction(*imageView_, [mark] { mark->setTintColor(markColorOver(VXTheme::theme()->M1())); },
                     "tintColor");
  }
  setSelected(false);
}

void VXCheckbox::setSelected(bool selected) {
  vx::Control::setSelected(selected);
  if (!roundView_ || !imageView_) return;  // during construction
  roundView_->layer().setBorderWidth(selected ? 0 : vxScaledByScreenWidth(1));
  imageView_->setHidden(!selected);
  roundView_->setHidden(selected);
}

void VXCheckbox::setTintColor(const vx::Color& color) {
  vx::View::setTintColor(color);
  auto* mark = imageView_.get();
  addThemeUIAction(*imageView_, [mark, color] { mark->setTintColor(markColorOver(color)); }, "tintColor");
}

// ---- VXFadeContainerView

std::shared_ptr<VXFadeContainerParam> VXFadeContainerView::themeParam() {
  auto param = std::make_shared<VXFadeContainerParam>();
  const auto b6 = VXTheme::theme()->B6();
  param->setFadeFromColor(vx_themeColorWithAlpha(b6, 0));
  param->setFadeToColor(b6);
  return param;
}

std::shared_ptr<VXFadeContainerView> VXFadeContainerView::textViewContainerViewWithTheme() {
  return initWithParam(themeParam());
}

std::shared_ptr<VXFadeContainerView> VXFadeContainerView::initWithParam(std::shared_ptr<VXFadeContainerParam> param) {
  auto view = std::make_shared<VXFadeContainerView>();
  view->setParam(std::move(param));
  return view;
}

VXFadeContainerView::VXFadeContainerView() : param_(std::make_shared<VXFadeContainerParam>()) {}

void VXFadeContainerView::setParam(std::shared_ptr<VXFadeContainerParam> param) {
  param_ = param ? std::move(param) : std::make_shared<VXFadeContainerParam>();
  setNeedsLayout();
}

void VXFadeContainerView::setContentView(std::shared_ptr<vx::View> view) {
  if (view && view == contentView_) return;  // already pinned here
  if (contentView_) contentView_->removeFromSuperview();
  contentView_ = std::move(view);
  if (!contentView_) return;
  addSubview(contentView_);
  vx::pinEdges(*contentView_, *this);
  setNeedsLayout();
  layoutIfNeeded();
}

vx::Rect VXFadeContainerView::fadeFrame(const vx::Rect& bounds, const VXFadeContainerParam& param) {
  const double height = param.fadeLayerHeight();
  if (param.position() == VXFadeContainerParam::top) return {bounds.origin.x, bounds.origin.y, bounds.width(), height};
  return {bounds.origin.x, bounds.height() - height, bounds.width(), height};
}

void VXFadeContainerView::makeFadeLayer() {
  fadeLayer_ = std::make_shared<vx::GradientLayer>();
  fadeLayer_->setLocations({0, 1});
  fadeLayer_->setStartPoint({0, 0});
  fadeLayer_->setEndPoint({0, 1});
  layer().addSublayer(fadeLayer_);
  auto* self = this;  // the action lives on this view
  addThemeUIAction(
      *this,
      [self] {
        const auto& param = *self->param_;
        const auto from = param.fadeFromColor().value_or(vx::Color::clear());
        const auto to = param.fadeToColor().value_or(vx::Color::white());
        if (param.position() == VXFadeContainerParam::top) {
          self->fadeLayer_->setColors({to, from});
        } else {
          self->fadeLayer_->setColors({from, to});
        }
      },
      "layer.colors");
}

void VXFadeContainerView::layoutSubviews() {
  vx::View::layoutSubviews();
  if (!fadeLayer_ && shared()) makeFadeLayer();
  if (!fadeLayer_) return;
  // The band stays above content set after it was made, or it would fade
  // nothing.
  const auto& sublayers = layer().sublayers();
  if (sublayers.empty() || sublayers.back() != fadeLayer_) {
    fadeLayer_->removeFromSuperlayer();
    layer().addSublayer(fadeLayer_);
  }
  fadeLayer_->setFrame(fadeFrame(bounds(), *param_));
}

// ---- VXNoMenuTextView

VXNoMenuTextView::VXNoMenuTextView() : VXNoMenuTextView(vx::Rect{}) {}

VXNoMenuTextView::VXNoMenuTextView(const vx::Rect& frame) : vx::TextView(frame) {
  setEditable(false);
  setScrollEnabled(false);
  disableLongPress();
}

void VXNoMenuTextView::disableLongPress() {
  for (const auto& recognizer : gestureRecognizers()) {
    if (dynamic_cast<vx::LongPressGestureRecognizer*>(recognizer.get())) recognizer->setEnabled(false);
    if (auto* tap = dynamic_cast<vx::TapGestureRecognizer*>(recognizer.get())) tap->setNumberOfTapsRequired(1);
  }
}

bool VXNoMenuTextView::canPerformAction(std::string_view) const { return false; }

// ---- VXLinkTextView

VXLinkTextView::VXLinkTextView() : VXLinkTextView(vx::Rect{}) {}

VXLinkTextView::VXLinkTextView(const vx::Rect& frame) : VXNoMenuTextView(frame) {
  const auto theme = VXTheme::theme();
  setBackgroundColor(theme->B2());
  linkTextColor_ = theme->M4();
  addTapGesture();
}

void VXLinkTextView::addTapGesture() {
  auto tap = std::make_shared<vx::TapGestureRecognizer>([](vx::GestureRecognizer& recognizer) {
    // The recognizer belongs to the view, so the view is there while it fires.
    if (auto* view = dynamic_cast<VXLinkTextView*>(recognizer.view())) view->tappedTextView(recognizer);
  });
  addGestureRecognizer(tap);
  setSelectable(true);
}

void VXLinkTextView::tappedTextView(vx::GestureRecognizer& recognizer) {
  if (recognizer.state() != vx::GestureRecognizerState::ended) return;
  const auto point = recognizer.locationInView(recognizer.view());
  const auto index = characterIndexAt(point);
  if (!index) return;
  const auto text = attributedText();
  const auto& attributes = text.attributesAt(*index);
  if (attributes.link.empty() || !tappedBlock_) return;
  auto block = tappedBlock_;  // the block may replace itself
  block(attributes.link);
}

void VXLinkTextView::requestRefresh() {
  needRefresh_ = true;
  setNeedsLayout();
}

void VXLinkTextView::setLinkTextColor(const vx::Color& color) {
  linkTextColor_ = color;
  requestRefresh();
}

void VXLinkTextView::setFullText(std::string text, std::optional<vx::Font> font, std::optional<vx::Color> color,
                                 std::optional<vx::TextAttributes> attributes) {
  attStr_ = vx::AttributedString(std::move(text), attributes.value_or(vx::TextAttributes{}));
  fullTextFont_ = std::move(font);
  fullTextColor_ = std::move(color);
  requestRefresh();
}

bool VXLinkTextView::addLinkAtSubString(std::string_view subString, std::string linkString) {
  return addLinkAtSubString(subString, std::move(linkString), std::nullopt);
}

bool VXLinkTextView::addLinkAtSubString(std::string_view subString, std::string linkString,
                                        const std::optional<vx::TextAttributes>& otherAttributes) {
  return addLinkAtSubString(subString, std::move(linkString), true, otherAttributes);
}

bool VXLinkTextView::addLinkAtSubString(std::string_view subString, std::string linkString, bool useUnderline,
                                        const std::optional<vx::TextAttributes>& otherAttributes) {
  vx::TextAttributes attributes;
  attributes.link = std::move(linkString);
  if (useUnderline) attributes.underlineStyle = vx::UnderlineStyle::single;
  if (otherAttributes) addAttributesOver(attributes, *otherAttributes);
  return addAttributes(attributes, subString);
}

bool VXLinkTextView::addAttributes(const vx::TextAttributes& attributes, std::string_view subString) {
  if (!attStr_ || subString.empty()) return false;
  const auto at = attStr_->string().find(subString);
  if (at == std::string::npos) return false;  // nothing to mark: leave the text as it is
  attStr_->modifyAttributes({at, subString.size()},
                            [&attributes](vx::TextAttributes& run) { addAttributesOver(run, attributes); });
  requestRefresh();
  return true;
}

void VXLinkTextView::layoutSubviews() {
  VXNoMenuTextView::layoutSubviews();
  if (!needRefresh_) return;
  needRefresh_ = false;
  auto shown = attStr_;
  // The whole-text font and colour go over the attributed text, as the
  // view's own font and colour would.
  if (shown && fullTextFont_) shown->setFont(*fullTextFont_, {0, shown->length()});
  if (shown && fullTextColor_) shown->setForegroundColor(*fullTextColor_, {0, shown->length()});
  setAttributedText(std::move(shown));
  vx::TextAttributes linkAttributes;
  linkAttributes.foregroundColor = linkTextColor_;
  setLinkTextAttributes(linkAttributes);
  if (fullTextFont_) setFont(*fullTextFont_);
  if (fullTextColor_) setTextColor(*fullTextColor_);
}
