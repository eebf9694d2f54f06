#pragma once
// The page that shows the bound e-mail address or mobile number and starts
// replacing it.
#include <memory>
#include <string>

#include "VXLoginModuleDefaultUISkin/Base/VXLoginBaseViewController.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXChangeBindAccountProtocols.h"
#include "vx/ui/Button.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"

class VXAlertView;

inline constexpr const char* kVXChangeBindAccountButtonId = "change_account_button";
inline constexpr const char* kVXChangeBindAccountNameId = "change_account_name";

class VXChangeBindAccountViewController : public VXLoginBaseViewController, public VXChangeBindAccountViewProtocol {
  VX_DECLARE_CLASS(VXChangeBindAccountViewController, VXLoginBaseViewController)

 public:
  VXChangeBindAccountViewController();
  ~VXChangeBindAccountViewController() override;

  const std::shared_ptr<VXChangeBindAccountPresenterProtocol>& presenter() const { return presenter_; }
  void setPresenter(std::shared_ptr<VXChangeBindAccountPresenterProtocol> presenter) {
    presenter_ = std::move(presenter);
  }

  void viewDidLoad() override;

  const std::shared_ptr<vx::Label>& navTitleLabel();
  const std::shared_ptr<vx::ImageView>& iconImageView();
  const std::shared_ptr<vx::Label>& subTitleLabel();
  const std::shared_ptr<vx::Label>& accountLabel();
  const std::shared_ptr<vx::Button>& changeButton();
  const std::shared_ptr<vx::Label>& contentLabel();

  // ---- VXChangeBindAccountViewProtocol
  void configureTitle(const std::string& title) override;
  void configureIcon(const std::string& imageName) override;
  void configureSubTitle(const std::string& text) override;
  void configureAccount(const std::string& account) override;
  void configureButtonTitle(const std::string& title) override;
  void configureContent(const std::string& text) override;
  void overTimesInday() override;
  void showSubscribedInfoWithText(const std::string& text) override;

 private:
  void makeConstraints();

  std::shared_ptr<VXChangeBindAccountPresenterProtocol> presenter_;
  std::shared_ptr<vx::Label> navTitleLabel_;
  std::shared_ptr<vx::ImageView> iconImageView_;
  std::shared_ptr<vx::Label> subTitleLabel_;
  std::shared_ptr<vx::Label> accountLabel_;
  std::shared_ptr<vx::Button> changeButton_;
  std::shared_ptr<vx::Label> contentLabel_;
  std::string iconName_;
};
