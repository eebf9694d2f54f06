#pragma once
// Drives the QR login confirmation: tells the user which client asks to be
// signed in, and on confirmation tells the cloud to sign it in with this
// account and its current home.
//
// Confirmation is offered only for a client the user can see: a cloud
// platform code that carries its own expiry, or a client whose details the
// cloud gave. A code whose token is malformed, or whose client the cloud
// does not describe, shows an error and sends no sign-in. Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseProtocols.h"
#include "VXLoginModuleDefaultUISkin/QRLogin/VXQRLoginProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

class VXQRLoginPresenter : public vx::Object, public VXQRLoginPresenterProtocol {
  VX_DECLARE_CLASS(VXQRLoginPresenter, vx::Object)

 public:
  VXQRLoginPresenter() = default;
  // initWithView:router:codeInfo:
  VXQRLoginPresenter(std::weak_ptr<VXQRLoginViewProtocol> view, std::shared_ptr<VXQRLoginRouterProtocol> router,
                     vx::Dictionary codeInfo);

  std::shared_ptr<VXQRLoginViewProtocol> view() const { return view_.lock(); }
  const std::shared_ptr<VXQRLoginRouterProtocol>& router() const { return router_; }
  const vx::Dictionary& codeInfo() const { return codeInfo_; }
  // Made on first use.
  std::shared_ptr<VXQRLoginUsecaseProtocol> qrLoginUsecase();
  void setQrLoginUsecase(std::shared_ptr<VXQRLoginUsecaseProtocol> usecase) { qrLoginUsecase_ = std::move(usecase); }
  // Whether the page offers confirmation now.
  bool canConfirm() const { return canConfirm_; }

  // ---- VXQRLoginPresenterProtocol
  void viewLoad() override;
  void handleQRLogin() override;
  void handleCancel() override;

  // ---- Tokens
  // A token the cloud can have issued: 1 to 256 characters of letters,
  // digits, "-", "_" and ".".
  static bool isWellFormedToken(std::string_view token);
  // A cloud platform token: 56 characters ending in "01".
  static bool isPlatformToken(std::string_view token);
  // The expiry a platform token carries (characters 41 to 50 as decimal
  // seconds since 1970); 0 when they are not all digits.
  static double platformTokenExpiry(std::string_view token);

 private:
  std::string token() const;
  void showClientDetails(const vx::Value& result);
  void refuse(const std::string& text);

  std::weak_ptr<VXQRLoginViewProtocol> view_;
  std::shared_ptr<VXQRLoginRouterProtocol> router_;
  vx::Dictionary codeInfo_;
  std::shared_ptr<VXQRLoginUsecaseProtocol> qrLoginUsecase_;
  bool canConfirm_ = false;
};
