#pragma once
// Drives the change-bound-account page. The limit of five changes a day is
// counted on this phone by the use case. Main thread only.
#include <memory>

#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseProtocols.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXChangeBindAccountProtocols.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXChangeBindAccountPresenter : public vx::Object, public VXChangeBindAccountPresenterProtocol {
  VX_DECLARE_CLASS(VXChangeBindAccountPresenter, vx::Object)

 public:
  VXChangeBindAccountPresenter() = default;
  // initWithView:router:
  VXChangeBindAccountPresenter(std::weak_ptr<VXChangeBindAccountViewProtocol> view,
                               std::shared_ptr<VXChangeBindAccountRouterProtocol> router);

  std::shared_ptr<VXChangeBindAccountViewProtocol> view() const { return view_.lock(); }
  const std::shared_ptr<VXChangeBindAccountRouterProtocol>& router() const { return router_; }
  int viewType() const { return viewType_; }
  bool isEmail() const { return viewType_ == 1; }
  // A use case of its own, made on first use.
  std::shared_ptr<VXBindAccountUsecaseProtocol> bindUsecase();
  void setBindUsecase(std::shared_ptr<VXBindAccountUsecaseProtocol> usecase) { bindUsecase_ = std::move(usecase); }

  void loadView() override;
  void setViewType(int type) override { viewType_ = type; }
  void didClickChangedButton() override;
  void gotoCheckPagewordPage() override;

 private:
  std::weak_ptr<VXChangeBindAccountViewProtocol> view_;
  std::shared_ptr<VXChangeBindAccountRouterProtocol> router_;
  std::shared_ptr<VXBindAccountUsecaseProtocol> bindUsecase_;
  int viewType_ = 0;
};
