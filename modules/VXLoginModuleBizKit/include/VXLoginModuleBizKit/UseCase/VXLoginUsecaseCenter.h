#pragma once
// One use case of each kind, made on first request and kept. The shared
// center serves the login service and the channel handlers; a page that
// wants use cases of its own makes a center of its own.
//
// Two flows that share one use case of the center must not overlap: each
// use case serves one request at a time.

#include <memory>

#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseProtocols.h"
#include "vx/runtime/Object.h"

class VXLoginUsecaseCenter : public vx::Object {
  VX_DECLARE_CLASS(VXLoginUsecaseCenter, vx::Object)
 public:
  VXLoginUsecaseCenter() = default;
  static std::shared_ptr<VXLoginUsecaseCenter> sharedInstance();
  // Tests: the next sharedInstance() is a new center.
  static void resetForTesting();

  // Each accessor makes its use case on first use; the setter replaces it
  // (null: the next access makes a new one).
  std::shared_ptr<VXAuthCodeUsecaseProtocol> authcodeUsecase();
  void setAuthcodeUsecase(std::shared_ptr<VXAuthCodeUsecaseProtocol> usecase);
  std::shared_ptr<VXAnonymousUsecaseProtocol> anonymousUsecase();
  void setAnonymousUsecase(std::shared_ptr<VXAnonymousUsecaseProtocol> usecase);
  std::shared_ptr<VXLoginUsecaseProtocol> loginUsecase();
  void setLoginUsecase(std::shared_ptr<VXLoginUsecaseProtocol> usecase);
  std::shared_ptr<VXRegisterUsecaseProtocol> registerUsecase();
  void setRegisterUsecase(std::shared_ptr<VXRegisterUsecaseProtocol> usecase);
  std::shared_ptr<VXVerifyCodeUsecaseProtocol> verifyUsecase();
  void setVerifyUsecase(std::shared_ptr<VXVerifyCodeUsecaseProtocol> usecase);
  std::shared_ptr<VXSocialLoginUsecaseProtocol> socailLoginUsecase();
  void setSocailLoginUsecase(std::shared_ptr<VXSocialLoginUsecaseProtocol> usecase);
  std::shared_ptr<VXPasswordUsecaseProtocol> settingPasswordUsecase();
  void setSettingPasswordUsecase(std::shared_ptr<VXPasswordUsecaseProtocol> usecase);
  std::shared_ptr<VXBindAccountUsecaseProtocol> bindUsecase();
  void setBindUsecase(std::shared_ptr<VXBindAccountUsecaseProtocol> usecase);
  std::shared_ptr<VXRegionUsecaseProtocol> regionUsecase();
  void setRegionUsecase(std::shared_ptr<VXRegionUsecaseProtocol> usecase);
  std::shared_ptr<VXCloudAppUsecaseProtocol> cloudAppUsecase();
  void setCloudAppUsecase(std::shared_ptr<VXCloudAppUsecaseProtocol> usecase);

 private:
  std::shared_ptr<VXAuthCodeUsecaseProtocol> authcodeUsecase_;
  std::shared_ptr<VXAnonymousUsecaseProtocol> anonymousUsecase_;
  std::shared_ptr<VXLoginUsecaseProtocol> loginUsecase_;
  std::shared_ptr<VXRegisterUsecaseProtocol> registerUsecase_;
  std::shared_ptr<VXVerifyCodeUsecaseProtocol> verifyUsecase_;
  std::shared_ptr<VXSocialLoginUsecaseProtocol> socailLoginUsecase_;
  std::shared_ptr<VXPasswordUsecaseProtocol> settingPasswordUsecase_;
  std::shared_ptr<VXBindAccountUsecaseProtocol> bindUsecase_;
  std::shared_ptr<VXRegionUsecaseProtocol> regionUsecase_;
  std::shared_ptr<VXCloudAppUsecaseProtocol> cloudAppUsecase_;
};
