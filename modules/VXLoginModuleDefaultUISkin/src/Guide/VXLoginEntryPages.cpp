#include "VXLoginModuleDefaultUISkin/Guide/VXLoginEntryPages.h"

#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "VXLoginModuleDefaultUISkin/Anonymous/VXAnonymousExitViewController.h"
#include "VXLoginModuleDefaultUISkin/Anonymous/VXAnonymousLoginViewController.h"
#include "VXLoginModuleDefaultUISkin/Channel/VXLoginChannelHandlers.h"
#include "VXLoginModuleDefaultUISkin/Guide/VXGuideViewController.h"
#include "VXLoginModuleDefaultUISkin/Social/VXAppleSignInHandler.h"
#include "vx/runtime/Class.h"

namespace {

// The request facade's Sign in with Apple, through the shared handler.
void vxLoginEntryInstallAppleSignIn() {
  VXLoginModuleRequestBiz::setAppleSignInCall(
      [](std::function<void(const VXAppleIDCredential&)> success, VXUserFailure failure) {
        VXAppleSignInHandler::sharedInstance()->handleAppleIDVerificationWithSuccess(
            [success](const VXAppleIDCredentialModel& model) {
              VXAppleIDCredential credential;
              credential.user = model.userIdentifier;
              if (!model.email.empty()) credential.email = model.email;
              if (model.fullName && !model.fullName->givenName.empty()) credential.givenName = model.fullName->givenName;
              if (model.fullName && !model.fullName->familyName.empty()) {
                credential.familyName = model.fullName->familyName;
              }
              credential.identityToken = model.identityToken;
              if (success) success(credential);
            },
            [failure](const std::optional<vx::Error>& error) {
              if (!failure) return;
              failure(error ? *error
                            : vx::Error(vx::kAuthorizationErrorDomain,
                                        static_cast<int>(vx::AuthorizationError::unknown)));
            });
      });
}

}  // namespace

vx::Status vxLoginEntryPagesRegisterClasses() {
  auto& registry = vx::ClassRegistry::shared();
  for (vx::Status s : {registry.registerClass<VXGuideViewController>(),
                       registry.registerClass<VXAnonymousLoginViewController>(),
                       registry.registerClass<VXAnonymousExitViewController>(),
                       registry.registerClass<VXAppleSignInHandler>()}) {
    if (!s.ok()) return s;
  }
  vxLoginEntryInstallAppleSignIn();
  vxLoginChannelHandlersRegister();
  return vx::okStatus();
}
