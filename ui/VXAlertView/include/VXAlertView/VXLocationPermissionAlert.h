#pragma once
// An alert asking to let the application use the location at all times,
// with a small picture of the matching row of the system settings between
// the title and the buttons.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VXAlertView/VXAlertView.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"

class VXLocationPermissionAlert : public vx::Object {
  VX_DECLARE_CLASS(VXLocationPermissionAlert, vx::Object)

 public:
  VXLocationPermissionAlert() = default;
  // A new object that shows the alert at once. (The class-level show of the
  // same arguments would clash with the instance show below in C++; this
  // is the one entry for both.)
  static std::shared_ptr<VXLocationPermissionAlert> initAlertView(std::string title,
                                                                  std::vector<std::string> buttonTitles,
                                                                  std::optional<std::string> cancelButtonTitle,
                                                                  VXAlertView::ActionHandler actionHandler);
  // Shows a new alert with the picture, unless the last one still shows.
  void showAlertView(const std::string& title, const std::vector<std::string>& buttonTitles,
                     const std::optional<std::string>& cancelButtonTitle, VXAlertView::ActionHandler actionHandler);

  const std::shared_ptr<VXAlertView>& alertView() const { return alertView_; }
  void setAlertView(std::shared_ptr<VXAlertView> alert) { alertView_ = std::move(alert); }
  // The picture and its parts, made on first use.
  const std::shared_ptr<vx::View>& innerView();
  const std::shared_ptr<vx::ImageView>& bgView();
  const std::shared_ptr<vx::ImageView>& iconView();
  const std::shared_ptr<vx::ImageView>& arrowView();
  const std::shared_ptr<vx::Label>& leftLabel();
  const std::shared_ptr<vx::Label>& rightLabel();
  // The resource name of the background picture now shown.
  const std::string& bgImageName() const { return bgImageName_; }

 private:
  std::shared_ptr<VXAlertView> alertView_;
  std::shared_ptr<vx::View> innerView_;
  std::shared_ptr<vx::ImageView> bgView_;
  std::shared_ptr<vx::ImageView> iconView_;
  std::shared_ptr<vx::ImageView> arrowView_;
  std::shared_ptr<vx::Label> leftLabel_;
  std::shared_ptr<vx::Label> rightLabel_;
  std::string bgImageName_;
};
