#pragma once
// Guides shown when a pairing or discovery screen needs Bluetooth and the
// application may not use it (type 1) or the system's Bluetooth is off
// (type 2): a sheet that slides up over a dimmed cover. From system version
// 13 the sheet has two steps (the application's permission, with a link to
// its settings page, and the system switch); before, one step. A tip bar
// heads each sheet.
#include <functional>
#include <memory>
#include <string>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/Control.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/View.h"

// Base of both sheets: the cover, sliding in and out, the close callback.
class VXGuideSheetView : public vx::View {
  VX_DECLARE_CLASS(VXGuideSheetView, vx::View)

 public:
  VXGuideSheetView() = default;
  // Slides the sheet up in `superView` from `topMargin` points above the
  // bottom edge; nothing while it shows already.
  void showBleTypeView(const std::shared_ptr<vx::View>& superView) { showBleTypeView(superView, 0); }
  void showBleTypeView(const std::shared_ptr<vx::View>& superView, double topMargin);
  // Slides it out and takes it and its cover away.
  void dismissFromSuperview();
  // Dismisses, then runs the block.
  virtual void close();

  bool isShow() const { return isShow_; }
  void setIsShow(bool value) { isShow_ = value; }
  const std::function<void()>& block() const { return block_; }
  void setBlock(std::function<void()> block) { block_ = std::move(block); }
  // Created on first use: the screen's bounds, "#333333" at 0.7.
  const std::shared_ptr<vx::Control>& bgCover();
  // The height the sheet's contents need for its width.
  virtual double fittingHeight() const { return frame().size.height; }

 private:
  bool isShow_ = false;
  std::function<void()> block_;
  std::shared_ptr<vx::Control> bgCover_;
};

// The tip bar: icon, title, description and a turnable arrow.
class VXBLEShareTipsView : public vx::View {
  VX_DECLARE_CLASS(VXBLEShareTipsView, vx::View)

 public:
  VXBLEShareTipsView();
  // Replaces the arrow's transform by a rotation, without animation.
  void downArrowRotation(double radians);
  void tipsArrowViewTap();
  void layoutSubviews() override;
  // Its height for any width.
  double fittingHeight() const;

  const std::shared_ptr<vx::ImageView>& tipsIconView() const { return tipsIconView_; }
  const std::shared_ptr<vx::Label>& tipsTitleLabel() const { return tipsTitleLabel_; }
  const std::shared_ptr<vx::Label>& tipsDesLabel() const { return tipsDesLabel_; }
  const std::shared_ptr<vx::ImageView>& tipsArrowView() const { return tipsArrowView_; }
  const std::function<void()>& block() const { return block_; }
  void setBlock(std::function<void()> block) { block_ = std::move(block); }

 private:
  std::shared_ptr<vx::ImageView> tipsIconView_;
  std::shared_ptr<vx::Label> tipsTitleLabel_;
  std::shared_ptr<vx::Label> tipsDesLabel_;
  std::shared_ptr<vx::ImageView> tipsArrowView_;
  std::function<void()> block_;
};

// The two-step sheet (system version 13 and later).
class VXBLEPermissionGuideView : public VXGuideSheetView {
  VX_DECLARE_CLASS(VXBLEPermissionGuideView, VXGuideSheetView)

 public:
  VXBLEPermissionGuideView() = default;
  static std::shared_ptr<VXBLEPermissionGuideView> initWithWidth(double width);
  // done: the application's permission is there (type 2).
  void updateContent(bool done);
  // Opens the application's page of the system settings.
  void gotoAppSetting();
  void close() override;
  void layoutSubviews() override;
  double fittingHeight() const override;

  const std::shared_ptr<VXBLEShareTipsView>& topItemView() const { return topItemView_; }
  const std::shared_ptr<vx::ImageView>& bleBgView() const { return bleBgView_; }
  const std::shared_ptr<vx::Label>& openShareLabel() const { return openShareLabel_; }
  const std::shared_ptr<vx::Label>& goSettingLabel() const { return goSettingLabel_; }
  const std::shared_ptr<vx::Label>& shareTextLabel() const { return shareTextLabel_; }
  const std::shared_ptr<vx::ImageView>& arrowView() const { return arrowView_; }
  const std::shared_ptr<vx::View>& lineView() const { return lineView_; }
  const std::shared_ptr<vx::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<vx::ImageView>& iconView() const { return iconView_; }
  const std::shared_ptr<vx::View>& bottomView() const { return bottomView_; }
  // The resource names of the pictures now shown.
  const std::string& bleBgImageName() const { return bleBgImageName_; }
  const std::string& iconImageName() const { return iconImageName_; }
  const std::string& arrowImageName() const { return arrowImageName_; }

 private:
  void setupUI();
  std::shared_ptr<VXBLEShareTipsView> topItemView_;
  std::shared_ptr<vx::ImageView> bleBgView_;
  std::shared_ptr<vx::Label> openShareLabel_;
  std::shared_ptr<vx::Label> goSettingLabel_;
  std::shared_ptr<vx::Label> shareTextLabel_;
  std::shared_ptr<vx::ImageView> arrowView_;
  std::shared_ptr<vx::View> lineView_;
  std::shared_ptr<vx::Label> titleLabel_;
  std::shared_ptr<vx::ImageView> iconView_;
  std::shared_ptr<vx::View> bottomView_;
  std::string bleBgImageName_;
  std::string iconImageName_;
  std::string arrowImageName_;
};

// The one-step sheet (before system version 13).
class VXBLESystemGuideView : public VXGuideSheetView {
  VX_DECLARE_CLASS(VXBLESystemGuideView, VXGuideSheetView)

 public:
  VXBLESystemGuideView() = default;
  static std::shared_ptr<VXBLESystemGuideView> initWithWidth(double width);
  void close() override;
  void layoutSubviews() override;
  double fittingHeight() const override;

  const std::shared_ptr<VXBLEShareTipsView>& topItemView() const { return topItemView_; }
  const std::shared_ptr<vx::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<vx::ImageView>& iconView() const { return iconView_; }
  const std::shared_ptr<vx::View>& bottomView() const { return bottomView_; }
  const std::string& iconImageName() const { return iconImageName_; }

 private:
  void setupUI();
  std::shared_ptr<VXBLEShareTipsView> topItemView_;
  std::shared_ptr<vx::Label> titleLabel_;
  std::shared_ptr<vx::ImageView> iconView_;
  std::shared_ptr<vx::View> bottomView_;
  std::string iconImageName_;
};

class VXBLEGuideAlertToolDelegate {
 public:
  virtual ~VXBLEGuideAlertToolDelegate() = default;
  virtual void doSomethingWhenAlertClosed() {}
};

// Picks the sheet for a guide type and the system version, shows and
// dismisses it, and tells its delegate when a sheet closes.
class VXBLEGuideAlertTool : public vx::Object {
  VX_DECLARE_CLASS(VXBLEGuideAlertTool, vx::Object)

 public:
  VXBLEGuideAlertTool() = default;
  // Types other than 1 (not allowed) and 2 (switched off) show nothing.
  void showBleAertView(std::int64_t type, const std::shared_ptr<vx::View>& superView, double topMargin);
  void showBleAertView(std::int64_t type, const std::shared_ptr<vx::View>& superView) {
    showBleAertView(type, superView, 0);
  }
  // Dismisses both sheets without telling the delegate.
  void dismissBleAlertView();

  std::shared_ptr<VXBLEGuideAlertToolDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<VXBLEGuideAlertToolDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<VXBLESystemGuideView>& oneBleAlertView();
  const std::shared_ptr<VXBLEPermissionGuideView>& twoBleAlertView();
  const std::shared_ptr<VXGuideSheetView>& alertView() const { return alertView_; }
  void setAlertView(std::shared_ptr<VXGuideSheetView> view) { alertView_ = std::move(view); }

 private:
  std::function<void()> closedBlock();
  std::weak_ptr<VXBLEGuideAlertToolDelegate> delegate_;
  std::shared_ptr<VXBLESystemGuideView> oneBleAlertView_;
  std::shared_ptr<VXBLEPermissionGuideView> twoBleAlertView_;
  std::shared_ptr<VXGuideSheetView> alertView_;
};
