#pragma once
// Drives the check-password page: the current password is checked with the
// cloud before a new account is bound. The password is kept only for the
// check and never logged. Main thread only.
#include <memory>
#include <string>

#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseProtocols.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXCheckPasswordProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXCheckPasswordPresenter : public vx::Object, public VXCheckPasswordPresenterProtocol {
  VX_DECLARE_CLASS(VXCheckPasswordPresenter, vx::Object)

 public:
  VXCheckPasswordPresenter() = default;
  // initWithView:router:
  VXCheckPasswordPresenter(std::weak_ptr<VXCheckPasswordViewProtocol> view,
                           std::shared_ptr<VXCheckPasswordRouterProtocol> router);

  std::shared_ptr<VXCheckPasswordViewProtocol> view() const { return view_.lock(); }
  const std::shared_ptr<VXCheckPasswordRouterProtocol>& router() const { return router_; }
  int viewType() const { return viewType_; }
  const std::string& password() const { return password_; }
  // A use case of its own, made on first use.
  std::shared_ptr<VXPasswordUsecaseProtocol> passwordUsecase();
  void setPasswordUsecase(std::shared_ptr<VXPasswordUsecaseProtocol> usecase) { passwordUsecase_ = std::move(usecase); }

  void loadView() override;
  void setViewType(int type) override { viewType_ = type; }
  void checkPassword() override;
  void changePasswordText(const std::string& text) override;
  void gotoFgtPasswordPage() override;

 private:
  std::weak_ptr<VXCheckPasswordViewProtocol> view_;
  std::shared_ptr<VXCheckPasswordRouterProtocol> router_;
  std::shared_ptr<VXPasswordUsecaseProtocol> passwordUsecase_;
  std::string password_;
  int viewType_ = 0;
};
