#include "VXLoginModuleDefaultUISkin/VXLoginModuleDefaultUISkinImpl.h"

#include "VXLoginModuleDefaultUISkin/AuthCode/VXLoginCodePages.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginBaseViewController.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginTextFieldView.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXLoginAccountPages.h"
#include "VXLoginModuleDefaultUISkin/Guide/VXLoginEntryPages.h"
#include "VXLoginModuleDefaultUISkin/PasswordLogin/VXLoginViewController.h"
#include "VXLoginModuleDefaultUISkin/Service/VXLoginProtocolImpl.h"
#include "VXLoginModuleDefaultUISkin/Privacy/VXPrivacyAgreementView.h"
#include "VXLoginModuleDefaultUISkin/Region/VXCountryCodeSelectView.h"
#include "VXLoginModuleDefaultUISkin/Region/VXCountrySelectView.h"
#include "VXLoginModuleDefaultUISkin/Region/VXRegionBaseViewController.h"
#include "VXLoginModuleDefaultUISkin/Region/VXRegionSelectViewController.h"

vx::Status VXLoginModuleDefaultUISkinRegisterClasses() {
  auto& registry = vx::ClassRegistry::shared();
  for (const vx::ClassInfo* cls : {
           &VXLoginModuleDefaultUISkinImpl::staticClass(),
           &VXLoginSkinLaunchTask::staticClass(),
           &VXLoginBaseViewController::staticClass(),
           &VXLoadingButton::staticClass(),
           &VXLoginTextFieldView::staticClass(),
           &VXLoginTextField::staticClass(),
           &VXPrivacyAgreementView::staticClass(),
           &VXCountryCodeSelectView::staticClass(),
           &VXCountrySelectView::staticClass(),
           &VXRegionBaseViewController::staticClass(),
           &VXRegionSelectViewController::staticClass(),
           &VXRegionCell::staticClass(),
           &VXLoginViewController::staticClass(),
           &VXLoginProtocolImpl::staticClass(),
       }) {
    if (auto status = registry.registerClass(*cls); !status.ok()) return status;
  }
  if (auto status = vxLoginCodePagesRegisterClasses(); !status.ok()) return status;
  if (auto status = vxLoginEntryPagesRegisterClasses(); !status.ok()) return status;
  return vxLoginAccountPagesRegisterClasses();
}
