#pragma once
// Drives the log-off check page: fills it from the signed-in account and
// checks the account password. The password is kept only for the check
// and never logged. Main thread only.
#include <memory>
#include <string>

#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseProtocols.h"
#include "VXLoginModuleDefaultUISkin/LogOff/VXLogOffProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXLogOffPresenter : public vx::Object, public VXLogOffPresenterProtocol {
  VX_DECLARE_CLASS(VXLogOffPresenter, vx::Object)

 public:
  VXLogOffPresenter() = default;

  std::shared_ptr<VXLogOffViewProtocol> view() const { return view_.lock(); }
  void setView(std::weak_ptr<VXLogOffViewProtocol> view) { view_ = std::move(view); }
  const std::string& password() const { return password_; }
  // Made on first use.
  std::shared_ptr<VXPasswordUsecaseProtocol> passwordUsecase();
  void setPasswordUsecase(std::shared_ptr<VXPasswordUsecaseProtocol> usecase) { passwordUsecase_ = std::move(usecase); }

  // ---- VXLogOffPresenterProtocol
  void checkButtonEnable(const std::string& text) override;
  void viewLoadWithType(int type) override;
  void routerAuthcodeWithType(int type) override;
  void checkPassword() override;
  std::shared_ptr<VXLogOffRouterProtocol> router() const override { return router_; }
  void setRouter(std::shared_ptr<VXLogOffRouterProtocol> router) override { router_ = std::move(router); }

  // The router's confirmation page.
  void gotoPage();

 private:
  std::weak_ptr<VXLogOffViewProtocol> view_;
  std::shared_ptr<VXLogOffRouterProtocol> router_;
  std::string password_;
  std::shared_ptr<VXPasswordUsecaseProtocol> passwordUsecase_;
};
