#include "VXLoginModuleDefaultUISkin/Privacy/VXPrivacyAgreementView.h"

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginResources.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleServices/VXPrivacyAndServiceModuleProtocol.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/VXThemedControls.h"
#include "vx/ui/Font.h"
#include "vx/ui/TapGestureRecognizer.h"

namespace {
// The names carry a blank after "vx_reg_": that is how the pictures are
// packaged.
constexpr const char* kVXPrivacySelectedImage = "VXLoginModule.bundle/login/vx_reg_ privacy_selected";
constexpr const char* kVXPrivacyUnselectedImage = "VXLoginModule.bundle/login/vx_reg_ privacy_unselected";
constexpr const char* kVXPrivacyThemeActionKey = "backgroundColor";
}  // namespace

VXPrivacyAgreementView::VXPrivacyAgreementView() {
  initView();
  makeConstraint();
  setAgree(false);
}

void VXPrivacyAgreementView::initView() {
  const auto theme = VXTheme::theme();
  setBackgroundColor(theme->B6());

  selectImageBgView_ = std::make_shared<vx::View>();
  selectImageBgView_->layer().setCornerRadius(2);
  selectImageBgView_->setClipsToBounds(true);
  addSubview(selectImageBgView_);

  selectImageView_ = std::make_shared<vx::ImageView>();
  selectImageView_->setAccessibilityIdentifier("login_agree");
  selectImageView_->setUserInteractionEnabled(true);
  selectImageView_->setContentMode(vx::ContentMode::Center);
  // The recognizer belongs to the image view, which this row owns.
  selectImageView_->addGestureRecognizer(
      std::make_shared<vx::TapGestureRecognizer>([this](vx::GestureRecognizer&) { handleAgree(); }));
  addSubview(selectImageView_);

  textView_ = std::make_shared<VXLinkTextView>();
  const std::string service = vx_localized("service_agreement");
  const std::string privacy = vx_localized("privacy");
  const std::string sentence =
      vx_localized("vx_private_user_agree_tip") + " " + service + " " + vx_localized("login_and") + " " + privacy;
  vx::TextAttributes attributes;
  vx::ParagraphStyle paragraph;
  paragraph.lineSpacing = 3;
  attributes.paragraphStyle = paragraph;
  textView_->setFullText(sentence, vx::Font::systemFont(13), N3(theme->B6()), attributes);
  textView_->setLinkTextColor(N1(theme->B6()));
  textView_->addLinkAtSubString(service, kVXAgreementLink);
  textView_->addLinkAtSubString(privacy, kVXPrivacyLink);
  textView_->urlTapped([](const std::string& link) { VXPrivacyAgreementView::openLink(link); });
  addSubview(textView_);
}

void VXPrivacyAgreementView::makeConstraint() {
  for (vx::View* v : {static_cast<vx::View*>(selectImageView_.get()), selectImageBgView_.get(),
                      static_cast<vx::View*>(textView_.get())}) {
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  vx::LayoutConstraint::activate({
      selectImageView_->leftAnchor().constraintEqualTo(leftAnchor()),
      selectImageView_->widthAnchor().constraintEqualToConstant(32),
      selectImageView_->heightAnchor().constraintEqualToConstant(32),
      selectImageView_->centerYAnchor().constraintEqualTo(textView_->centerYAnchor()),
      selectImageBgView_->widthAnchor().constraintEqualToConstant(14),
      selectImageBgView_->heightAnchor().constraintEqualToConstant(14),
      selectImageBgView_->rightAnchor().constraintEqualTo(selectImageView_->rightAnchor(), -9),
      selectImageBgView_->centerYAnchor().constraintEqualTo(textView_->centerYAnchor()),
      textView_->topAnchor().constraintEqualTo(topAnchor()),
      textView_->bottomAnchor().constraintEqualTo(bottomAnchor()),
      textView_->rightAnchor().constraintEqualTo(rightAnchor()),
      textView_->leftAnchor().constraintEqualTo(selectImageView_->rightAnchor(), -5),
      textView_->heightAnchor().constraintGreaterThanOrEqualToConstant(30),
  });
}

void VXPrivacyAgreementView::setAgree(bool agree) {
  agree_ = agree;
  if (agree) {
    selectImageView_->setImage(vxlogin_templateImageNamed(kVXPrivacySelectedImage));
  } else {
    selectImageView_->setImage(vxlogin_imageNamed(kVXPrivacyUnselectedImage));
  }
  // Re-applied after every theme change; a later registration replaces
  // this one.
  std::weak_ptr<vx::View> weakBg = selectImageBgView_;
  std::weak_ptr<vx::ImageView> weakImage = selectImageView_;
  addThemeUIAction(
      *selectImageView_,
      [weakBg, weakImage, agree] {
        auto bg = weakBg.lock();
        auto image = weakImage.lock();
        if (!bg || !image) return;
        const auto theme = VXTheme::theme();
        if (!agree) {
          bg->setBackgroundColor(theme->B6());
          return;
        }
        if (vx_isDarkcolor(theme->app_bg_color())) {
          bg->setBackgroundColor(theme->M3());
          image->setTintColor(N1(theme->M3()));
        } else {
          const vx::Color square = N6(theme->B6());
          bg->setBackgroundColor(square);
          image->setTintColor(N1(square));
        }
      },
      kVXPrivacyThemeActionKey);
  if (tappedBlock_) {
    auto block = tappedBlock_;
    block();
  }
}

void VXPrivacyAgreementView::openLink(const std::string& link) {
  if (link != kVXAgreementLink && link != kVXPrivacyLink) return;
  auto service = VXModuleCenter::typedServiceOf<VXPrivacyAndServiceModuleProtocol>();
  if (!service) return;
  if (link == kVXAgreementLink) {
    service->pushServiceVC();
  } else {
    service->pushPrivacyVC();
  }
}
