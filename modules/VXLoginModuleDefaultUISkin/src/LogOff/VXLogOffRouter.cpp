#include "VXLoginModuleDefaultUISkin/LogOff/VXLogOffRouter.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeVerifyViewController.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXLoginAccountText.h"
#include "VXLoginModuleDefaultUISkin/LogOff/VXLogOffConfirmViewController.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/ui/NavigationController.h"

namespace vxlogoff_router {
void pushOnTop(const std::shared_ptr<vx::ViewController>& page) {
  auto top = vxTopViewController();
  if (top && top->navigationController()) top->navigationController()->pushViewController(page, true);
}
}  // namespace vxlogoff_router

void VXLogOffRouter::gotoAuthCodePageWithType(int type) {
  auto user = KavoSmartUser::sharedInstance();
  std::string account;
  std::string text;
  if (type == VXLogOffCheckTypePhoneCode) {
    account = vxaccount_nationalNumber(user->phoneNumber().value_or(""));
    text = "code_has_send_to_phone";
  } else if (type == VXLogOffCheckTypeEmailCode) {
    account = user->email().value_or("");
    text = "code_has_send_to_email";
  } else {
    return;
  }
  goToAuthCodeForLogOff(vx_localized(text), account);
}

void VXLogOffRouter::goToAuthCodeForLogOff(const std::string& text, const std::string& account) {
  auto page = std::make_shared<VXAuthCodeVerifyViewController>();
  page->setType(VXAuthCodeVerifyTypeLogOff);
  page->setAttentionText(vxaccount_format("%@ %@", {text, account}));
  page->setAccount(account);
  page->setCountryCode(KavoSmartUser::sharedInstance()->countryCode().value_or(""));
  page->resendAuthCode();
  vxlogoff_router::pushOnTop(page);
}

void VXLogOffRouter::gotoLogOffPage() { vxlogoff_router::pushOnTop(std::make_shared<VXLogOffConfirmViewController>()); }
