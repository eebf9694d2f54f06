#include "VXLoginModuleDefaultUISkin/Region/VXCountryCodeSelectView.h"

#include "VXLoginModuleBizKit/VXLoginConfig.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginResources.h"
#include "VXLoginModuleDefaultUISkin/Region/VXCountryPicker.h"
#include "VXNavigationController/VXAppNavigationController.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/ui/Font.h"

namespace {
constexpr double kVXCountryRowLabelHeight = 40;
constexpr double kVXCountryRowArrowWidth = 30;
constexpr const char* kVXCountryRowArrowImage = "VXLoginModule.bundle/images/vx_index_arrow";
}  // namespace

// Opens the country picker from the topmost page; shared by both country
// views.
void vxLoginPresentCountryPicker(const std::weak_ptr<ATSelectCountryDelegate>& delegate) {
  auto top = vxTopViewController();
  if (!top) return;
  auto picker = std::make_shared<ZDSelectCountryViewController>();
  picker->setDelegate(delegate);
  auto navigation = VXAppNavigationController::initWithRootViewController(picker);
  top->present(navigation, true);
}

VXCountryCodeSelectView::VXCountryCodeSelectView() {
  // Initial data.
  const auto fixedCode = VXLoginConfig::fixedCountryCode();
  fixed_ = fixedCode.has_value() && !fixedCode->empty();
  if (fixed_) {
    countryCode_ = *fixedCode;
    if (auto model = VXLoginModuleBiz::getCountryModelWithCountryCode(countryCode_)) countryName_ = model->countryName;
  } else if (auto current = ZDCountryService::getCurrentCountryModel()) {
    countryName_ = current->countryName;
    countryCode_ = current->countryCode;
    countryAbb_ = current->countryAbb;
  }

  // Views.
  const auto theme = VXTheme::theme();
  countryLabel_ = std::make_shared<vx::Label>();
  countryLabel_->setFont(vx::Font::systemFont(16));
  countryLabel_->setTextColor(N1(theme->B6()));
  addSubview(countryLabel_);
  arrowImageView_ = std::make_shared<vx::ImageView>();
  arrowImageView_->setImage(vxlogin_templateImageNamed(kVXCountryRowArrowImage));
  arrowImageView_->setTintColor(N7(theme->B6()));
  arrowImageView_->setContentMode(vx::ContentMode::Center);
  arrowImageView_->setHidden(fixed_);
  addSubview(arrowImageView_);
  line_ = std::make_shared<vx::View>();
  line_->setBackgroundColor(N7(theme->B6()));
  addSubview(line_);

  // Constraints: label and arrow side by side, the line under them.
  for (auto* v : {static_cast<vx::View*>(countryLabel_.get()), static_cast<vx::View*>(arrowImageView_.get()),
                  line_.get()}) {
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  vx::LayoutConstraint::activate({
      countryLabel_->topAnchor().constraintEqualTo(topAnchor()),
      countryLabel_->leftAnchor().constraintEqualTo(leftAnchor()),
      countryLabel_->heightAnchor().constraintEqualToConstant(kVXCountryRowLabelHeight),
      countryLabel_->rightAnchor().constraintLessThanOrEqualTo(arrowImageView_->leftAnchor(), -10),
      arrowImageView_->topAnchor().constraintEqualTo(topAnchor()),
      arrowImageView_->rightAnchor().constraintEqualTo(rightAnchor()),
      arrowImageView_->widthAnchor().constraintEqualToConstant(kVXCountryRowArrowWidth),
      arrowImageView_->heightAnchor().constraintEqualToConstant(kVXCountryRowLabelHeight),
      line_->topAnchor().constraintEqualTo(countryLabel_->bottomAnchor()),
      line_->leftAnchor().constraintEqualTo(leftAnchor()),
      line_->rightAnchor().constraintEqualTo(rightAnchor()),
      line_->heightAnchor().constraintEqualToConstant(1),
  });

  loadData();
  addTapGesture();
}

vx::Size VXCountryCodeSelectView::intrinsicContentSize() const { return {kNoIntrinsicMetric, kRowHeight}; }

void VXCountryCodeSelectView::loadData() {
  countryLabel_->setText(showCountryCode_ ? countryName_ + " +" + countryCode_ : countryName_);
}

void VXCountryCodeSelectView::addTapGesture() {
  if (fixed_) return;
  if (tapGestureRecognizer_) removeGestureRecognizer(tapGestureRecognizer_.get());
  // The recognizer belongs to this view, so it may hold the view plainly.
  tapGestureRecognizer_ =
      std::make_shared<vx::TapGestureRecognizer>([this](vx::GestureRecognizer&) { showSelectCountryVC(); });
  addGestureRecognizer(tapGestureRecognizer_);
}

void VXCountryCodeSelectView::setEnable(bool enable) {
  if (enable) {
    arrowImageView_->setHidden(false);
    addTapGesture();
  } else {
    arrowImageView_->setHidden(true);
    if (tapGestureRecognizer_) removeGestureRecognizer(tapGestureRecognizer_.get());
    tapGestureRecognizer_.reset();
  }
}

void VXCountryCodeSelectView::setShowCountryCode(bool show) {
  showCountryCode_ = show;
  loadData();
}

void VXCountryCodeSelectView::setCountryAbb(const std::string& countryAbb) {
  if (fixed_) return;
  countryAbb_ = countryAbb;
  auto model = VXLoginModuleBiz::getCountryModelWithAbb(countryAbb);
  countryCode_ = model ? model->countryCode : std::string();
  countryName_ = model ? model->countryName : std::string();
  loadData();
}

void VXCountryCodeSelectView::setCountryCode(const std::string& countryCode) {
  if (fixed_) return;
  auto model = VXLoginModuleBiz::getCountryModelWithCountryCode(countryCode);
  countryAbb_ = model ? model->countryAbb : std::string();
  countryCode_ = model ? model->countryCode : std::string();
  countryName_ = model ? model->countryName : std::string();
  loadData();
}

void VXCountryCodeSelectView::showSelectCountryVC() {
  vxLoginPresentCountryPicker(std::dynamic_pointer_cast<VXCountryCodeSelectView>(shared_from_this()));
}

void VXCountryCodeSelectView::didSelectCountry(ZDSelectCountryViewController& picker, const ZDCountryModel& model) {
  picker.dismiss(true);
  if (model.countryCode != countryCode_) {
    if (auto delegate = delegate_.lock()) {
      delegate->countryAbbDidChanged(model.countryAbb);
      delegate->countryAbbDidChanged(model.countryAbb, model.countryCode);
    }
  }
  countryName_ = model.countryName;
  countryCode_ = model.countryCode;
  countryAbb_ = model.countryAbb;
  loadData();
}
