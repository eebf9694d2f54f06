#pragma once
// The bottom sheet that offers a guest account: the country of the account,
// a headline and a continue button that signs in as a guest at once. A tap
// above the sheet closes it, except while the registration runs. At most
// one popup is shown at a time. Main thread only.
#include <memory>
#include <string>

#include "vx/ui/Label.h"
#include "vx/ui/View.h"

class VXCountrySelectView;
class VXLoadingButton;
class VXLoginModuleRequestBiz;

// The calling code a guest account is made in: the country item's, else
// (an item that could not tell the phone's country) the SDK environment's.
std::string vxAnonymousGuestCountryCode(const VXCountrySelectView& item);

class VXAnonymousLoginPopupView : public vx::View {
  VX_DECLARE_CLASS(VXAnonymousLoginPopupView, vx::View)

 public:
  VXAnonymousLoginPopupView();
  ~VXAnonymousLoginPopupView() override;

  // Shows a new popup over the view and answers it.
  static std::shared_ptr<VXAnonymousLoginPopupView> showInView(const std::shared_ptr<vx::View>& view);
  // The popup shown now, if any.
  static std::shared_ptr<VXAnonymousLoginPopupView> currentPopup();
  static void resetForTesting();

  void hide();
  void loginButtonTapped();

  const std::shared_ptr<vx::View>& contentView() const { return contentView_; }
  const std::shared_ptr<vx::View>& bgView() const { return bgView_; }
  const std::shared_ptr<VXCountrySelectView>& selectCountryItem() const { return selectCountryItem_; }
  const std::shared_ptr<vx::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<vx::Label>& homekitLabel() const { return homekitLabel_; }
  const std::shared_ptr<VXLoadingButton>& continueButton() const { return continueButton_; }
  const std::shared_ptr<VXLoginModuleRequestBiz>& service();
  bool isLoading() const { return isLoading_; }

 private:
  void build();
  double sheetHeight() const;

  std::shared_ptr<vx::View> contentView_;
  std::shared_ptr<vx::View> bgView_;
  std::shared_ptr<VXCountrySelectView> selectCountryItem_;
  std::shared_ptr<vx::Label> titleLabel_;
  std::shared_ptr<vx::Label> homekitLabel_;
  std::shared_ptr<VXLoadingButton> continueButton_;
  std::shared_ptr<VXLoginModuleRequestBiz> service_;
  bool isLoading_ = false;
};
