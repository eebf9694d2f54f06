#include "VXProgressHUD/VXProgressHUD.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "VXFoundationKit_iOS/VXDispatchHelpers.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXFoundationKit_iOS/VXTextSize.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXProgressHUD/VXHUDLoadingView.h"
#include "VXUIKit/VXSpacingLabel.h"
#include "vx/sys/Bundle.h"
#include "vx/ui/Application.h"
#include "vx/ui/Font.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/Screen.h"
#include "vx/ui/Window.h"

namespace {

// Box geometry (points).
constexpr double kBoxMinWidth = 100;
constexpr double kBoxEmptySide = 100;
constexpr double kBoxCornerRadius = 8;
constexpr double kIndicatorTop = 30;
constexpr double kIndicatorSide = 40;
constexpr double kPercentTop = 32;
constexpr double kCaptionGap = 10;
constexpr double kCaptionBottom = 18;
constexpr double kCaptionSideInset = 25;
constexpr double kTextPadding = 50;  // caption insets on both sides
constexpr double kBorderAllowance = 2;
constexpr double kMeasureWidth = 150;
constexpr double kMeasureHeight = 1000;
// Toast geometry.
constexpr double kToastMinWidth = 112;
constexpr double kToastMinHeight = 40;
constexpr double kToastInset = 16;
constexpr double kToastCornerRadius = 6;
constexpr double kToastScreenShare = 0.6;
// Light loading geometry.
constexpr double kSmallRingSide = 12;
constexpr double kLightGap = 8;
constexpr double kLightWindowMargin = 50;
constexpr double kLightRightInset = 25;
constexpr double kTextFontSize = 14;

vx::Color boxColor() { return N5(VXTheme::theme()->app_bg_color()); }
vx::Color boxTextColor() { return N1(boxColor()); }
vx::Color pageTextColor() { return N2(VXTheme::theme()->app_bg_color()); }
vx::Font textFont() { return vx::Font::systemFont(kTextFontSize); }

double screenWidth() { return vx::Screen::main()->bounds().size.width; }

double toastMaxWidth() { return screenWidth() * kToastScreenShare; }

// An application image by name; "Some.bundle/name" reaches into a resource
// bundle of the main bundle.
vx::ImageRef applicationImage(const std::string& name) {
  auto bundle = vx::Bundle::main();
  if (!bundle || name.empty()) return nullptr;
  return vx::Image::imageNamed(name, bundle->bundlePath());
}

}  // namespace

// ---- Construction

VXProgressHUD::VXProgressHUD(VXProgressHUDType type) : type_(type) {}

VXProgressHUD::~VXProgressHUD() = default;

std::shared_ptr<VXProgressHUD> VXProgressHUD::initWithType(VXProgressHUDType type, vx::View* view) {
  std::shared_ptr<VXProgressHUD> hud(new VXProgressHUD(type));
  hud->setFrame(view ? view->bounds() : vx::Rect::zero());
  hud->setBackgroundColor(vx::Color::clear());
  // Follows its host when the host is resized (rotation, split screens).
  hud->setAutoresizingMask(vx::kAutoresizingFlexibleWidth | vx::kAutoresizingFlexibleHeight);
  hud->buildContent();
  return hud;
}

bool VXProgressHUD::isBoxType() const {
  return type_ == VXProgressHUDTypeLoading || type_ == VXProgressHUDTypeProgress ||
         type_ == VXProgressHUDTypeSuccess || type_ == VXProgressHUDTypeWarning || type_ == VXProgressHUDTypeTips;
}

bool VXProgressHUD::isToastType() const {
  return type_ == VXProgressHUDTypeSimpleMessage || type_ == VXProgressHUDTypeProcessMessage;
}

void VXProgressHUD::buildContent() {
  std::weak_ptr<VXProgressHUD> weak = std::static_pointer_cast<VXProgressHUD>(shared());
  if (isBoxType()) {
    addSubview(blackView());
    switch (type_) {
      case VXProgressHUDTypeLoading:
        blackView_->addSubview(loadingView());
        loadingView_->beginAnimation();
        break;
      case VXProgressHUDTypeProgress:
        blackView_->addSubview(processLabel());
        break;
      case VXProgressHUDTypeSuccess:
        blackView_->addSubview(successAnimationView());
        vxDispatchAfterOnMain(
            [weak] {
              if (auto self = weak.lock()) self->successAnimationView_->beginAnimation();
            },
            0.1);
        break;
      case VXProgressHUDTypeWarning:
        blackView_->addSubview(warningAnimationView());
        vxDispatchAfterOnMain(
            [weak] {
              if (auto self = weak.lock()) self->warningAnimationView_->beginAnimation();
            },
            0.2);
        break;
      case VXProgressHUDTypeTips:
        blackView_->addSubview(iconImageView());
        break;
      default:
        break;
    }
    blackView_->addSubview(subLabel());
  } else if (type_ == VXProgressHUDTypeLightLoading) {
    addSubview(smallerLoadingView());
    addSubview(rightLabel());
    lightTextWidth_ = 0;
    smallerLoadingView_->beginAnimation();
  } else if (isToastType()) {
    addSubview(simpleMessageLabel());
  }
  setNeedsLayout();
}

// ---- Subviews, made on first access

const std::shared_ptr<VXHUDLoadingView>& VXProgressHUD::loadingView() {
  if (!loadingView_) {
    loadingView_ = VXHUDLoadingView::initWithBuilder(
        std::make_shared<VXLoadingIndicatorBuilder>(kIndicatorSide / 2, boxTextColor()));
  }
  return loadingView_;
}

const std::shared_ptr<VXHUDLoadingView>& VXProgressHUD::smallerLoadingView() {
  if (!smallerLoadingView_) {
    smallerLoadingView_ = VXHUDLoadingView::initWithBuilder(
        std::make_shared<VXLoadingIndicatorBuilder>(kSmallRingSide / 2, VXTheme::theme()->M1()));
  }
  return smallerLoadingView_;
}

const std::shared_ptr<VXHUDSuccessAnimationView>& VXProgressHUD::successAnimationView() {
  if (!successAnimationView_) successAnimationView_ = VXHUDSuccessAnimationView::create();
  return successAnimationView_;
}

const std::shared_ptr<VXHUDWarningAnimationView>& VXProgressHUD::warningAnimationView() {
  if (!warningAnimationView_) warningAnimationView_ = VXHUDWarningAnimationView::create();
  return warningAnimationView_;
}

const std::shared_ptr<vx::ImageView>& VXProgressHUD::iconImageView() {
  if (!iconImageView_) {
    iconImageView_ = std::make_shared<vx::ImageView>();
    iconImageView_->setContentMode(vx::ContentMode::ScaleAspectFill);
  }
  return iconImageView_;
}

const std::shared_ptr<vx::View>& VXProgressHUD::blackView() {
  if (!blackView_) {
    blackView_ = std::make_shared<vx::View>();
    blackView_->setBackgroundColor(boxColor());
    blackView_->layer().setCornerRadius(kBoxCornerRadius);
  }
  return blackView_;
}

const std::shared_ptr<vx::Label>& VXProgressHUD::subLabel() {
  if (!subLabel_) {
    subLabel_ = std::make_shared<vx::Label>();
    subLabel_->setFont(textFont());
    subLabel_->setTextColor(boxTextColor());
    subLabel_->setTextAlignment(vx::TextAlignment::center);
    subLabel_->setNumberOfLines(0);
  }
  return subLabel_;
}

const std::shared_ptr<vx::Label>& VXProgressHUD::rightLabel() {
  if (!rightLabel_) {
    rightLabel_ = std::make_shared<vx::Label>();
    rightLabel_->setFont(textFont());
    rightLabel_->setTextColor(pageTextColor());
    rightLabel_->setTextAlignment(vx::TextAlignment::natural);
    rightLabel_->setNumberOfLines(1);
  }
  return rightLabel_;
}

const std::shared_ptr<vx::Label>& VXProgressHUD::processLabel() {
  if (!processLabel_) {
    processLabel_ = std::make_shared<vx::Label>();
    processLabel_->setFont(vx::Font::fontWithName("DINAlternate-Bold", 36)
                               .value_or(vx::Font::systemFont(36, vx::FontWeight::bold)));
    processLabel_->setTextColor(vx::Color::white());
    processLabel_->setTextAlignment(vx::TextAlignment::center);
    processLabel_->setText("0%");
  }
  return processLabel_;
}

const std::shared_ptr<VXSpacingLabel>& VXProgressHUD::simpleMessageLabel() {
  if (!simpleMessageLabel_) {
    simpleMessageLabel_ = std::make_shared<VXSpacingLabel>();
    simpleMessageLabel_->setFont(textFont());
    simpleMessageLabel_->setTextColor(boxTextColor());
    simpleMessageLabel_->setBackgroundColor(boxColor());
    simpleMessageLabel_->layer().setCornerRadius(kToastCornerRadius);
    simpleMessageLabel_->setClipsToBounds(true);
    simpleMessageLabel_->setTextAlignment(vx::TextAlignment::center);
    simpleMessageLabel_->setNumberOfLines(0);
    simpleMessageLabel_->setVx_edgeInsets({kToastInset, kToastInset, kToastInset, kToastInset});
  }
  return simpleMessageLabel_;
}

// ---- Texts

double VXProgressHUD::textWidthWithText(const std::string& text) {
  if (text.empty()) return 0;
  const auto font = textFont();
  return vx_boundingSizeWithFont(text, &font, {kMeasureWidth, kMeasureHeight}, nullptr).width;
}

void VXProgressHUD::setUserMessage(const std::string& text) {
  userMessage_ = text;
  // A loading box never captions itself with the plain "loading" text.
  if (type_ == VXProgressHUDTypeLoading && text == vx_localized("loading")) userMessage_.clear();
  const std::string shown = text.empty() ? std::string() : userMessage_;
  if (type_ == VXProgressHUDTypeLightLoading) {
    rightLabel()->setText(shown);
    lightTextWidth_ = textWidthWithText(shown);
  } else if (isToastType()) {
    simpleMessageLabel()->setText(shown);
    // An empty text keeps the toast as built.
    if (!shown.empty()) sizing_ = Sizing::text;
  } else if (isBoxType()) {
    subLabel()->setText(shown);
    sizing_ = shown.empty() ? Sizing::empty : Sizing::text;
  }
  setNeedsLayout();
  layoutIfNeeded();
}

void VXProgressHUD::setProcess(double percent) {
  const double clamped = std::isnan(percent) ? 0 : std::clamp(percent, 0.0, 100.0);
  char text[16];
  std::snprintf(text, sizeof text, "%.0f%%", clamped);
  processLabel()->setText(text);
}

void VXProgressHUD::setProcessString(const vx::Value& value) {
  if (value.isString()) processLabel()->setText(value.asString());
}

void VXProgressHUD::setProcessMessage(const vx::Value& value) {
  if (value.isString()) setUserMessage(value.asString());
}

// ---- Layout

void VXProgressHUD::layoutSubviews() {
  if (isBoxType()) {
    layoutBox();
  } else if (type_ == VXProgressHUDTypeLightLoading) {
    layoutLight();
  } else if (isToastType()) {
    layoutToast();
  }
}

void VXProgressHUD::layoutBox() {
  const auto hudBounds = bounds();
  double width = kBoxMinWidth;
  if (sizing_ == Sizing::text) {
    width = std::max(kBoxMinWidth, textWidthWithText(subLabel_->text()) + kTextPadding) + kBorderAllowance;
  }
  // The indicator (or the percentage) and the caption below it.
  double indicatorBottom = kIndicatorTop + kIndicatorSide;
  vx::View* indicator = nullptr;
  switch (type_) {
    case VXProgressHUDTypeLoading: indicator = loadingView_.get(); break;
    case VXProgressHUDTypeSuccess: indicator = successAnimationView_.get(); break;
    case VXProgressHUDTypeWarning: indicator = warningAnimationView_.get(); break;
    case VXProgressHUDTypeTips: indicator = iconImageView_.get(); break;
    default: break;
  }
  if (indicator) {
    // Centred on a 40 x 40 slot; the ring's frame is 2 points larger than
    // the size it reports, so it is placed by its centre.
    indicator->setCenter({width / 2, kIndicatorTop + kIndicatorSide / 2});
    if (indicator == iconImageView_.get()) indicator->setBounds({0, 0, kIndicatorSide, kIndicatorSide});
  } else if (type_ == VXProgressHUDTypeProgress) {
    const double h = processLabel_->intrinsicContentSize().height;
    processLabel_->setFrame({0, kPercentTop, width, h});
    indicatorBottom = kPercentTop + h;
  }
  const double captionWidth = width - 2 * kCaptionSideInset;
  const double captionTop = indicatorBottom + kCaptionGap;
  const double captionHeight =
      subLabel_->text().empty() ? 0 : subLabel_->sizeThatFits({captionWidth, 0}).height;
  double height = captionTop + captionHeight + kCaptionBottom;
  if (sizing_ == Sizing::empty) {
    width = kBoxEmptySide;
    height = kBoxEmptySide;
  }
  subLabel_->setFrame({kCaptionSideInset, captionTop, captionWidth, captionHeight});
  blackView_->setFrame({(hudBounds.size.width - width) / 2, (hudBounds.size.height - height) / 2, width, height});
}

void VXProgressHUD::layoutToast() {
  const auto hudBounds = bounds();
  double width = std::min(kToastMinWidth, toastMaxWidth());
  double height = kToastMinHeight;
  if (sizing_ == Sizing::text) {
    const auto font = textFont();
    const auto measured = vx_boundingSizeWithFont(simpleMessageLabel_->text(), &font,
                                                  {toastMaxWidth() - 2 * kToastInset, 0}, nullptr);
    width = std::max(kToastMinWidth, measured.width + 2 * kToastInset) + kBorderAllowance;
    height = std::max(kToastMinHeight, measured.height + 2 * kToastInset) + kBorderAllowance;
  }
  simpleMessageLabel_->setFrame(
      {(hudBounds.size.width - width) / 2, (hudBounds.size.height - height) / 2, width, height});
}

void VXProgressHUD::layoutLight() {
  const auto hudBounds = bounds();
  double group = lightTextWidth_ + kLightGap + kSmallRingSide;
  // The application's key window, whatever its class.
  auto window = vx::Window::keyWindow();
  const double windowWidth = window ? window->bounds().size.width : screenWidth();
  group = std::min(group, windowWidth - kLightWindowMargin);
  const double midY = hudBounds.size.height / 2;
  const double ringCenterX = hudBounds.size.width / 2 - (group - kSmallRingSide) / 2;
  smallerLoadingView_->setCenter({ringCenterX, midY});
  const double textLeft = ringCenterX + kSmallRingSide / 2 + kLightGap;
  const double textRight = hudBounds.size.width - kLightRightInset;
  const double textHeight = rightLabel_->intrinsicContentSize().height;
  rightLabel_->setFrame({textLeft, midY - textHeight / 2, std::max(0.0, textRight - textLeft), textHeight});
}

// ---- Showing and hiding

void VXProgressHUD::showInView(vx::View* view) {
  if (!view) return;
  view->addSubview(shared());
  show();
}

void VXProgressHUD::show() {
  setAlpha(0);
  setTransform(vx::AffineTransform::makeScale(0.7, 0.7));
  auto self = shared();
  vx::View::animateWithSpring(0.3, 0, 0.8, 0, vx::AnimationOptions::none, [self] {
    self->setTransform(vx::AffineTransform::makeScale(1.05, 1.05));
    self->setAlpha(1);
  });
  vx::View::animateWithSpring(0.3, 0.15, 0.6, 0.5, vx::AnimationOptions::curveEaseOut,
                              [self] { self->setTransform(vx::AffineTransform::identity()); });
}

void VXProgressHUD::hide() {
  setTransform(vx::AffineTransform::identity());
  auto self = shared();
  vx::View::animateWithSpring(
      0.3, 0, 0.6, 0.5, vx::AnimationOptions::none,
      [self] {
        self->setTransform(vx::AffineTransform::makeScale(0.7, 0.7));
        self->setAlpha(0);
      },
      [self](bool) { self->removeFromSuperview(); });
}

void VXProgressHUD::hideAfter(double seconds, CompleteBlock after) {
  // The block holds the HUD until it has run, so a HUD nobody else keeps
  // still goes away on time.
  auto self = std::static_pointer_cast<VXProgressHUD>(shared());
  vxDispatchAfterOnMain(
      [self, after = std::move(after)] {
        self->hide();
        if (after) after();
      },
      seconds);
}

// ---- Class operations

std::shared_ptr<vx::Window> VXProgressHUD::getKeyWindow() {
  auto key = vx::Window::keyWindow();
  if (key && &key->classInfo() == &vx::Window::staticClass()) return key;
  auto windows = vx::Application::shared()->windows();
  return windows.empty() ? nullptr : windows.front();
}

namespace {

vx::View* hostOrKeyWindow(vx::View* view, std::shared_ptr<vx::Window>& keep) {
  if (view) return view;
  keep = VXProgressHUD::getKeyWindow();
  return keep.get();
}

std::shared_ptr<VXProgressHUD> present(VXProgressHUDType type, vx::View* host, const std::string* text) {
  auto hud = VXProgressHUD::initWithType(type, host);
  if (text) hud->setUserMessage(*text);
  hud->showInView(host);
  return hud;
}

}  // namespace

std::shared_ptr<VXProgressHUD> VXProgressHUD::showDefaultLoadingMessage(const std::string& text, vx::View* view) {
  std::shared_ptr<vx::Window> keep;
  return present(VXProgressHUDTypeLoading, hostOrKeyWindow(view, keep), &text);
}

std::shared_ptr<VXProgressHUD> VXProgressHUD::showHUDAddedTo(vx::View* view) {
  return present(VXProgressHUDTypeLoading, view, nullptr);
}

std::shared_ptr<VXProgressHUD> VXProgressHUD::showHUDToKeyWindow() {
  auto window = getKeyWindow();
  return present(VXProgressHUDTypeLoading, window.get(), nullptr);
}

std::shared_ptr<VXProgressHUD> VXProgressHUD::showLightLoadingMessage(const std::string& text, vx::View* view) {
  std::shared_ptr<vx::Window> keep;
  return present(VXProgressHUDTypeLightLoading, hostOrKeyWindow(view, keep), &text);
}

std::shared_ptr<VXProgressHUD> VXProgressHUD::showProgressHUDToView(vx::View* view) {
  std::shared_ptr<vx::Window> keep;
  return present(VXProgressHUDTypeProgress, hostOrKeyWindow(view, keep), nullptr);
}

std::shared_ptr<VXProgressHUD> VXProgressHUD::showSuccessMessage(const std::string& text, vx::View* view,
                                                                 CompleteBlock complete) {
  std::shared_ptr<vx::Window> keep;
  auto hud = present(VXProgressHUDTypeSuccess, hostOrKeyWindow(view, keep), &text);
  hud->setCompleteBlock(std::move(complete));
  hud->hideAfter(kSelfHideDelay, [weak = std::weak_ptr<VXProgressHUD>(hud)] {
    auto self = weak.lock();
    if (!self || !self->completeBlock_) return;
    auto block = std::move(self->completeBlock_);
    self->completeBlock_ = nullptr;
    block();
  });
  return hud;
}

std::shared_ptr<VXProgressHUD> VXProgressHUD::showWarningMessage(const std::string& text, vx::View* view,
                                                                 CompleteBlock complete) {
  std::shared_ptr<vx::Window> keep;
  auto hud = present(VXProgressHUDTypeWarning, hostOrKeyWindow(view, keep), &text);
  hud->setCompleteBlock(std::move(complete));
  hud->hideAfter(kSelfHideDelay, [weak = std::weak_ptr<VXProgressHUD>(hud)] {
    auto self = weak.lock();
    if (!self || !self->completeBlock_) return;
    auto block = std::move(self->completeBlock_);
    self->completeBlock_ = nullptr;
    block();
  });
  return hud;
}

std::shared_ptr<VXProgressHUD> VXProgressHUD::showSimpleMessage(const std::string& text, vx::View* view) {
  std::shared_ptr<vx::Window> keep;
  auto hud = present(VXProgressHUDTypeSimpleMessage, hostOrKeyWindow(view, keep), &text);
  hud->hideAfter(kSelfHideDelay, nullptr);
  return hud;
}

std::shared_ptr<VXProgressHUD> VXProgressHUD::showProcessMessage(const std::string& text, vx::View* view) {
  std::shared_ptr<vx::Window> keep;
  return present(VXProgressHUDTypeSimpleMessage, hostOrKeyWindow(view, keep), &text);
}

std::shared_ptr<VXProgressHUD> VXProgressHUD::showtipsMessage(const std::string& text, const std::string& imageStr,
                                                              vx::View* view, float delay, CompleteBlock complete) {
  std::shared_ptr<vx::Window> keep;
  vx::View* host = hostOrKeyWindow(view, keep);
  const bool withIcon = !imageStr.empty();
  auto hud = initWithType(withIcon ? VXProgressHUDTypeTips : VXProgressHUDTypeSimpleMessage, host);
  if (withIcon) hud->iconImageView()->setImage(applicationImage(imageStr));
  hud->setUserMessage(text);
  hud->showInView(host);
  hud->hideAfter(withIcon ? static_cast<double>(delay) : kSelfHideDelay, std::move(complete));
  return hud;
}

std::shared_ptr<VXProgressHUD> VXProgressHUD::showtipsMessage(const std::string& text, const std::string& imageStr,
                                                              vx::View* view, CompleteBlock complete) {
  return showtipsMessage(text, imageStr, view, static_cast<float>(kDefaultTipDelay), std::move(complete));
}

std::shared_ptr<VXProgressHUD> VXProgressHUD::HUDForView(vx::View* view) {
  if (!view) return nullptr;
  const auto& subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if ((*it)->classInfo().isSubclassOf(VXProgressHUD::staticClass())) {
      return std::static_pointer_cast<VXProgressHUD>(*it);
    }
  }
  return nullptr;
}

std::vector<std::shared_ptr<VXProgressHUD>> VXProgressHUD::allHUDForView(vx::View* view) {
  std::vector<std::shared_ptr<VXProgressHUD>> huds;
  if (!view) return huds;
  const auto& subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if ((*it)->classInfo().isSubclassOf(VXProgressHUD::staticClass())) {
      huds.push_back(std::static_pointer_cast<VXProgressHUD>(*it));
    }
  }
  return huds;
}

bool VXProgressHUD::hideHUDFor(vx::View* view) {
  auto hud = HUDForView(view);
  if (!hud) return false;
  hud->hide();
  return true;
}

bool VXProgressHUD::hideHUDForKeyWindow() {
  auto window = getKeyWindow();
  return hideHUDFor(window.get());
}

bool VXProgressHUD::hideAllHUDFor(vx::View* view) {
  std::shared_ptr<vx::Window> keep;
  // A copy: hiding removes HUDs from the subviews later.
  const auto huds = allHUDForView(hostOrKeyWindow(view, keep));
  for (const auto& hud : huds) hud->hide();
  return !huds.empty();
}
