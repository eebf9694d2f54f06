// The Bluetooth permission guides. The designs are drawn for a 375-point
// screen; every length scales with the screen width.
#include "VXAlertView/VXBLEGuideViews.h"

#include "VXAlertHelpers.h"
#include <algorithm>
#include <cmath>

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXFoundationKit_iOS/VXNetworkHelpers.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXUIKit/VXColorHelpers.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "VXUIKit/VXViewGeometry.h"
#include "vx/device/SystemVersion.h"
#include "vx/sys/Bundle.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Application.h"
#include "vx/ui/Image.h"
#include "vx/ui/Layer.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TapGestureRecognizer.h"

namespace {

using alert_helpers::bundleImage;
using alert_helpers::fittedHeight;
using alert_helpers::scaled;

constexpr double kSlideDuration = 0.25;
constexpr double kCoverOpacity = 0.7;

const char kTipsIcon[] = "VXAlertView.bundle/vx_bleShare_tipsIcon";
const char kTipsArrow[] = "VXAlertView.bundle/vx_bleShare_tipsArrow";
const char kShareBgLight[] = "VXAlertView.bundle/vx_activator_bleShare_bg_light";
const char kShareBgDark[] = "VXAlertView.bundle/vx_activator_bleShare_bg_drak";
const char kLimitArrow[] = "VXAlertView.bundle/vx_activator_bleLimit_arrow";
const char kEnabledMark[] = "VXAlertView.bundle/vx_activator_bleEnable";
const char kSystemLight[] = "VXAlertView.bundle/vx_activator_bleSystem_light";
const char kSystemDark[] = "VXAlertView.bundle/vx_activator_bleSystem_drak";

bool darkTheme() { return vx_isDarkcolor(VXTheme::theme()->app_bg_color()); }

const vx::Color& b4() { return VXTheme::theme()->B4(); }

std::shared_ptr<vx::Label> guideLabel(const std::string& key, const vx::Font& font, const vx::Color& color) {
  auto label = std::make_shared<vx::Label>();
  label->setText(vx_localized(key));
  label->setFont(font);
  label->setTextColor(color);
  label->setNumberOfLines(0);
  return label;
}


void placeAt(vx::View& view, double x, double y, double w, double h) { view.setFrame({x, y, w, h}); }

// The tip bar at the head of a sheet; its arrow closes the sheet.
std::shared_ptr<VXBLEShareTipsView> makeTopItem(VXGuideSheetView& sheet) {
  auto bar = std::make_shared<VXBLEShareTipsView>();
  bar->setBackgroundColor(b4());
  bar->layer().setShadowColor(vxColorFromHexAlpha(0x000000, 0.05));
  bar->layer().setShadowOffset({0, 4});
  bar->layer().setShadowOpacity(1);
  bar->layer().setShadowRadius(8);
  std::weak_ptr<VXGuideSheetView> weak = std::static_pointer_cast<VXGuideSheetView>(sheet.shared());
  bar->setBlock([weak] {
    if (auto self = weak.lock()) self->close();
  });
  return bar;
}

}  // namespace

// ---- VXGuideSheetView

const std::shared_ptr<vx::Control>& VXGuideSheetView::bgCover() {
  if (!bgCover_) {
    bgCover_ = std::make_shared<vx::Control>();
    bgCover_->setFrame(vx::Screen::main()->bounds());
    bgCover_->setBackgroundColor(*vx_themeColorWithHexString("#333333"));
    bgCover_->setAlpha(kCoverOpacity);
    std::weak_ptr<VXGuideSheetView> weak = std::static_pointer_cast<VXGuideSheetView>(shared());
    bgCover_->addAction(
        [weak](vx::Control&) {
          if (auto self = weak.lock()) self->close();
        },
        vx::ControlEvent::touchUpInside);
  }
  return bgCover_;
}

void VXGuideSheetView::showBleTypeView(const std::shared_ptr<vx::View>& superView, double topMargin) {
  if (isShow_ || !superView) return;
  auto cover = bgCover();
  superView->addSubview(cover);
  superView->addSubview(shared());
  const double width = frame().size.width;
  const double height = fittingHeight();
  const double x = superView->bounds().midX() - width / 2;
  setFrame({x, vxScreenHeight() - topMargin, width, height});
  superView->layoutIfNeeded();
  cover->setAlpha(0);
  auto self = std::static_pointer_cast<VXGuideSheetView>(shared());
  vx::View::animate(kSlideDuration, [self, cover, superView, x, width, height] {
    self->setFrame({x, vxScreenHeight() - height + scaled(8), width, height});
    superView->layoutIfNeeded();
    cover->setAlpha(kCoverOpacity);
  });
  isShow_ = true;
}

void VXGuideSheetView::dismissFromSuperview() {
  if (!isShow_) return;
  auto* parent = superview();
  if (!parent) {
    isShow_ = false;
    return;
  }
  parent->layoutIfNeeded();
  auto cover = bgCover();
  cover->setAlpha(kCoverOpacity);
  auto self = std::static_pointer_cast<VXGuideSheetView>(shared());
  const double parentHeight = parent->bounds().size.height;
  vx::View::animate(
      kSlideDuration,
      [self, cover, parentHeight] {
        vx::Rect f = self->frame();
        f.origin.y = parentHeight;
        self->setFrame(f);
        cover->setAlpha(0);
      },
      [self, cover](bool) {
        self->isShow_ = false;
        cover->removeFromSuperview();
        self->removeFromSuperview();
      });
}

void VXGuideSheetView::close() {}

// ---- VXBLEShareTipsView

VXBLEShareTipsView::VXBLEShareTipsView() {
  tipsIconView_ = std::make_shared<vx::ImageView>(bundleImage(kTipsIcon));
  tipsTitleLabel_ = guideLabel("vx_bleLimit_tipsTitle", vx::Font::systemFont(15, vx::FontWeight::medium), N1(b4()));
  tipsDesLabel_ = guideLabel("vx_bleLimit_tipsDetail", vx::Font::systemFont(13), N3(b4()));
  tipsArrowView_ = std::make_shared<vx::ImageView>(bundleImage(kTipsArrow));
  tipsArrowView_->setUserInteractionEnabled(true);
  setVx_hitExtend(*tipsArrowView_, {20, 20, 20, 20});
  addSubview(tipsIconView_);
  addSubview(tipsTitleLabel_);
  addSubview(tipsDesLabel_);
  addSubview(tipsArrowView_);
  // The view is not yet owned by a shared pointer here: the tap finds the
  // bar through the recognizer's view.
  tipsArrowView_->addGestureRecognizer(std::make_shared<vx::TapGestureRecognizer>([](vx::GestureRecognizer& tap) {
    auto* arrow = tap.view();
    auto* bar = arrow ? dynamic_cast<VXBLEShareTipsView*>(arrow->superview()) : nullptr;
    if (bar) bar->tipsArrowViewTap();
  }));
}

double VXBLEShareTipsView::fittingHeight() const { return scaled(24) + scaled(36) + scaled(24); }

void VXBLEShareTipsView::layoutSubviews() {
  const double w = bounds().size.width;
  placeAt(*tipsIconView_, scaled(30), scaled(24), scaled(31), scaled(36));
  const double centerY = scaled(24) + scaled(18);
  const double titleHeight = fittedHeight(*tipsTitleLabel_, scaled(250));
  placeAt(*tipsTitleLabel_, scaled(71), centerY - scaled(1) - titleHeight, scaled(250), titleHeight);
  placeAt(*tipsDesLabel_, scaled(71), centerY + scaled(1), scaled(250), fittedHeight(*tipsDesLabel_, scaled(250)));
  // The arrow turns about its centre, so its place is set through bounds
  // and centre.
  tipsArrowView_->setBounds({0, 0, scaled(10), scaled(7)});
  tipsArrowView_->setCenter({w - scaled(30) - scaled(5), centerY});
}

void VXBLEShareTipsView::downArrowRotation(double radians) {
  vx::Animation::performWithoutAnimation(
      [&] { tipsArrowView_->setTransform(vx::AffineTransform::makeRotation(radians)); });
}

void VXBLEShareTipsView::tipsArrowViewTap() {
  if (block_) {
    auto block = block_;
    block();
  }
}

// ---- VXBLEPermissionGuideView

std::shared_ptr<VXBLEPermissionGuideView> VXBLEPermissionGuideView::initWithWidth(double width) {
  auto sheet = std::make_shared<VXBLEPermissionGuideView>();
  sheet->setFrame({0, 0, width, 0});
  sheet->setupUI();
  sheet->setIsShow(false);
  return sheet;
}

void VXBLEPermissionGuideView::setupUI() {
  // Theme actions hold the sheet weakly: the theme manager may outlive it.
  std::weak_ptr<VXBLEPermissionGuideView> weak = std::static_pointer_cast<VXBLEPermissionGuideView>(shared());
  addThemeUIAction(
      *this,
      [weak] {
        if (auto self = weak.lock()) self->layer().setBackgroundColor(b4());
      },
      "layer.backgroundColor");
  layer().setCornerRadius(scaled(16));
  setClipsToBounds(true);

  topItemView_ = makeTopItem(*this);
  bleBgView_ = std::make_shared<vx::ImageView>();
  addThemeUIAction(
      *bleBgView_,
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->bleBgImageName_ = darkTheme() ? kShareBgDark : kShareBgLight;
        self->bleBgView_->setImage(bundleImage(self->bleBgImageName_));
      },
      "image");
  openShareLabel_ =
      guideLabel("vx_activator_bleLimit_share", vx::Font::systemFont(14, vx::FontWeight::medium), N2(b4()));
  shareTextLabel_ = guideLabel("vx_activator_bleLimit_shareText", vx::Font::systemFont(11, vx::FontWeight::medium),
                               *vx_themeColorWithHexString("#22242C"));
  goSettingLabel_ = guideLabel("vx_geofence_privacy_set", vx::Font::systemFont(14, vx::FontWeight::medium),
                               VXTheme::theme()->M4());
  goSettingLabel_->setUserInteractionEnabled(true);
  setVx_hitExtend(*goSettingLabel_, {10, 20, 10, 10});
  goSettingLabel_->addGestureRecognizer(std::make_shared<vx::TapGestureRecognizer>([weak](vx::GestureRecognizer&) {
    if (auto sheet = weak.lock()) sheet->gotoAppSetting();
  }));
  arrowImageName_ = kLimitArrow;
  arrowView_ = std::make_shared<vx::ImageView>(bundleImage(kLimitArrow));
  lineView_ = std::make_shared<vx::View>();
  lineView_->setBackgroundColor(N7(b4()));
  titleLabel_ =
      guideLabel("vx_activator_bleLimit_system_open", vx::Font::systemFont(14, vx::FontWeight::medium), N2(b4()));
  iconView_ = std::make_shared<vx::ImageView>();
  addThemeUIAction(
      *iconView_,
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->iconImageName_ = darkTheme() ? kSystemDark : kSystemLight;
        self->iconView_->setImage(bundleImage(self->iconImageName_));
      },
      "image");
  bottomView_ = std::make_shared<vx::View>();
  for (const auto& view : std::initializer_list<std::shared_ptr<vx::View>>{
           topItemView_, bleBgView_, openShareLabel_, shareTextLabel_, goSettingLabel_, arrowView_, lineView_,
           titleLabel_, iconView_, bottomView_}) {
    addSubview(view);
  }
  setVx_height(*this, fittingHeight());
}

double VXBLEPermissionGuideView::fittingHeight() const {
  // Tip bar, picture, line, system picture and spacer, down to the safe
  // area.
  return scaled(451) + vxSafeAreaBottom();
}

void VXBLEPermissionGuideView::layoutSubviews() {
  const double w = bounds().size.width;
  placeAt(*topItemView_, 0, 0, w, topItemView_->fittingHeight());
  const double picTop = scaled(84) + scaled(16);
  placeAt(*bleBgView_, w - scaled(12) - scaled(195), picTop, scaled(195), scaled(152));
  const double picMid = picTop + scaled(76);
  const double shareHeight = fittedHeight(*openShareLabel_, scaled(127));
  placeAt(*openShareLabel_, scaled(30), picMid - scaled(3) - shareHeight, scaled(127), shareHeight);
  const double textHeight = fittedHeight(*shareTextLabel_, scaled(88));
  placeAt(*shareTextLabel_, bleBgView_->frame().minX() + scaled(43), picTop + scaled(53) - textHeight / 2, scaled(88), textHeight);
  const vx::Size link = goSettingLabel_->sizeThatFits({scaled(117), 1e7});
  const double linkWidth = std::min(link.width, scaled(117));
  placeAt(*goSettingLabel_, scaled(30), picMid + scaled(3), linkWidth, link.height);
  placeAt(*arrowView_, goSettingLabel_->frame().maxX() + scaled(3), goSettingLabel_->frame().midY() - scaled(4.5), scaled(6), scaled(9));
  const double lineTop = picTop + scaled(152) + scaled(16);
  placeAt(*lineView_, scaled(10), lineTop, w - scaled(20), 1);
  const double iconTop = lineTop + 1 + scaled(18);
  placeAt(*iconView_, w - scaled(12) - scaled(195), iconTop, scaled(195), scaled(152));
  const double captionWidth = std::max(0.0, iconView_->frame().minX() - scaled(10) - scaled(30));
  const double captionHeight = fittedHeight(*titleLabel_, captionWidth);
  placeAt(*titleLabel_, scaled(30), iconView_->frame().midY() - captionHeight / 2, captionWidth, captionHeight);
  placeAt(*bottomView_, 0, iconView_->frame().maxY() + scaled(12), w, scaled(16));
}

void VXBLEPermissionGuideView::updateContent(bool done) {
  const vx::Color colour = *vx_themeColorWithHexString(done ? "#A2A3AA" : "#027AFF");
  goSettingLabel_->setText(vx_localized(done ? "vx_activator_bleLimit_open" : "vx_geofence_privacy_set"));
  goSettingLabel_->setTextColor(colour);
  goSettingLabel_->setUserInteractionEnabled(!done);
  arrowImageName_ = done ? kEnabledMark : kLimitArrow;
  auto image = bundleImage(arrowImageName_);
  arrowView_->setImage(image ? image->withRenderingMode(vx::ImageRenderingMode::AlwaysTemplate) : nullptr);
  arrowView_->setTintColor(colour);
  setNeedsLayout();
}

void VXBLEPermissionGuideView::gotoAppSetting() { vx::Application::shared()->openURL(vx_appPrefsLocation()); }

void VXBLEPermissionGuideView::close() {
  auto keep = shared();
  dismissFromSuperview();
  if (auto block = this->block()) block();
}

// ---- VXBLESystemGuideView

std::shared_ptr<VXBLESystemGuideView> VXBLESystemGuideView::initWithWidth(double width) {
  auto sheet = std::make_shared<VXBLESystemGuideView>();
  sheet->setFrame({0, 0, width, 0});
  sheet->setupUI();
  sheet->setIsShow(false);
  return sheet;
}

void VXBLESystemGuideView::setupUI() {
  layer().setBackgroundColor(b4());
  layer().setCornerRadius(scaled(16));
  topItemView_ = makeTopItem(*this);
  titleLabel_ = guideLabel("vx_activator_bleLimit_system_open", vx::Font::systemFont(16, vx::FontWeight::semibold),
                           N2(b4()));
  iconImageName_ = darkTheme() ? kSystemDark : kSystemLight;
  iconView_ = std::make_shared<vx::ImageView>(bundleImage(iconImageName_));
  bottomView_ = std::make_shared<vx::View>();
  addSubview(topItemView_);
  addSubview(titleLabel_);
  addSubview(iconView_);
  addSubview(bottomView_);
  setVx_height(*this, fittingHeight());
}

double VXBLESystemGuideView::fittingHeight() const { return scaled(84) + scaled(152) + scaled(12) + vxSafeAreaBottom(); }

void VXBLESystemGuideView::layoutSubviews() {
  const double w = bounds().size.width;
  placeAt(*topItemView_, 0, 0, w, topItemView_->fittingHeight());
  placeAt(*iconView_, w - scaled(12) - scaled(195), scaled(84), scaled(195), scaled(152));
  const double captionWidth = std::max(0.0, iconView_->frame().minX() - scaled(10) - scaled(25));
  const double captionHeight = fittedHeight(*titleLabel_, captionWidth);
  placeAt(*titleLabel_, scaled(25), iconView_->frame().midY() - captionHeight / 2, captionWidth, captionHeight);
  placeAt(*bottomView_, 0, iconView_->frame().maxY() + scaled(12), w, scaled(16));
}

void VXBLESystemGuideView::close() {
  auto keep = shared();
  dismissFromSuperview();
  if (auto block = this->block()) block();
}

// ---- VXBLEGuideAlertTool

std::function<void()> VXBLEGuideAlertTool::closedBlock() {
  std::weak_ptr<VXBLEGuideAlertTool> weak = std::static_pointer_cast<VXBLEGuideAlertTool>(shared_from_this());
  return [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (auto delegate = self->delegate()) delegate->doSomethingWhenAlertClosed();
  };
}

const std::shared_ptr<VXBLESystemGuideView>& VXBLEGuideAlertTool::oneBleAlertView() {
  if (!oneBleAlertView_) {
    oneBleAlertView_ = VXBLESystemGuideView::initWithWidth(vxScreenWidth());
    oneBleAlertView_->setBlock(closedBlock());
  }
  return oneBleAlertView_;
}

const std::shared_ptr<VXBLEPermissionGuideView>& VXBLEGuideAlertTool::twoBleAlertView() {
  if (!twoBleAlertView_) {
    twoBleAlertView_ = VXBLEPermissionGuideView::initWithWidth(vxScreenWidth());
    twoBleAlertView_->setBlock(closedBlock());
  }
  return twoBleAlertView_;
}

void VXBLEGuideAlertTool::showBleAertView(std::int64_t type, const std::shared_ptr<vx::View>& superView,
                                          double topMargin) {
  if (type != 1 && type != 2) return;
  if (vx::SystemVersion::majorVersion() >= 13) {
    auto sheet = twoBleAlertView();
    sheet->updateContent(type == 2);
    sheet->showBleTypeView(superView, topMargin);
  } else {
    oneBleAlertView()->showBleTypeView(superView, topMargin);
  }
}

void VXBLEGuideAlertTool::dismissBleAlertView() {
  if (twoBleAlertView_) twoBleAlertView_->dismissFromSuperview();
  if (oneBleAlertView_) oneBleAlertView_->dismissFromSuperview();
}
