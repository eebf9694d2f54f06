#pragma once
// Sign-in with an account of another platform (the platform's token from
// the social module, then the cloud sign-in with it), which platforms are
// offered here, and binding WeChat or Line to the signed-in account.
//
// Offered: QQ and WeChat when the phone's country is CN, Facebook, Twitter,
// Google and Line elsewhere, each only when the social module has the
// platform; Apple by the application's entitlements. The sign-in itself
// runs the same steps as VXLoginModuleRequestBiz (whose Sign in with Apple
// call the application installs).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseProtocols.h"

class VXSocialModuleProtocol;
class VXLoginModuleRequestBiz;

class VXSocialLoginUsecase : public VXApiRequest, public VXSocialLoginUsecaseProtocol {
  VX_DECLARE_CLASS(VXSocialLoginUsecase, VXApiRequest)
 public:
  VXSocialLoginUsecase() = default;

  // The social module's service, looked up on first use (null without one).
  std::shared_ptr<VXSocialModuleProtocol> socialImpl();

  bool isQQValid() override;
  bool isWXVaild() override;
  bool isFBVaild() override;
  bool isTWVaild() override;
  bool isGoogleVaild() override;
  bool isLineVaild() override;
  bool isAppleLoginVaild() override;
  bool _isCN() override;
  void loginWithSocialType(std::int64_t type, VXUsecaseSuccess getTokenSuccess, VXUsecaseSuccess loginSuccess,
                           VXUsecaseFailure failure) override;
  void fetchSocailBindInfo(VXUsecaseResultSuccess success, VXUsecaseFailure failure) override;
  void bindWithSocialType(std::int64_t type, VXUsecaseSuccess success, VXUsecaseFailure failure) override;
  void unbindWithSocialType(std::int64_t type, VXUsecaseSuccess success, VXUsecaseFailure failure) override;
  bool isRequestBindInfoWithMode(std::int64_t mode) override;
  bool isAppBindWeChat() override;
  bool isAppBindLine() override;

  // "wx" for WeChat, "line" for Line, "" for any other type.
  static std::string bindTypeString(std::int64_t type);
  void cancelRequest() { pending_.cancel(); }
  bool isRequestPending() const noexcept { return pending_.isPending(); }

 private:
  std::shared_ptr<VXSocialModuleProtocol> socialImpl_;
  std::shared_ptr<VXLoginModuleRequestBiz> loginRequest_;
  VXUsecasePendingRequest pending_;
};
