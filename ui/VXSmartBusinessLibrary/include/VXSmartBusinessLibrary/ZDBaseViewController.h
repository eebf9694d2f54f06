#pragma once
// The controller feature screens derive from. It gives every screen the
// same start of its root view (theme background, an empty-state view, no
// automatic scroll insets), first and later appearance hooks, a portrait
// policy, the screen's status bar and modal presentation style, the opt-in
// to per-screen navigation bar rendering, and ready-made overlays: the
// progress HUD (through ZDProgressUtils), an inline loading row and one
// shared load-failed page with a reload action. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "VXNavigationController/VXNaviRender.h"
#include "vx/runtime/Value.h"
#include "vx/ui/Image.h"
#include "vx/ui/ViewController.h"

class ZDLoadingView;
namespace vx {
class View;
}

// The information property list key read here.
inline constexpr const char* kVXViewControllerBasedStatusBarInfoKey = "UIViewControllerBasedStatusBarAppearance";

class ZDBaseViewController : public vx::ViewController, public VXNaviRenderScreen {
  VX_DECLARE_CLASS(ZDBaseViewController, vx::ViewController)

 public:
  ZDBaseViewController();
  // Opens the screen with route parameters: takes the theme's status bar
  // style. The dictionary is for the subclass to read; the base keeps none
  // of it.
  explicit ZDBaseViewController(const vx::Dictionary& query);
  ~ZDBaseViewController() override;

  // ---- Life cycle
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  virtual void viewDidAppearAtFirstTime(bool animated) { (void)animated; }
  virtual void viewDidAppearNotAtFirstTime(bool animated) { (void)animated; }

  // ---- Empty state (asked once, in viewDidLoad)
  virtual std::optional<std::string> titleForEmptyView() { return std::nullopt; }
  virtual std::optional<std::string> imageNameForEmptyView() { return std::string("vx_list_empty"); }
  virtual vx::ImageRef imageForEmptyView() { return nullptr; }

  // ---- Load-failed page
  virtual void reloadButtonClicked() {}
  void showLoadFailedPage();
  void hideLoadFailedPage();
  // The page shared by every controller (null until first shown).
  static std::shared_ptr<vx::View> loadFailedPage();
  static void resetLoadFailedPageForTesting();

  // ---- Orientation
  bool shouldAutorotate() const override { return true; }
  unsigned supportedInterfaceOrientations() const override { return vx::kOrientationMaskPortrait; }
  vx::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return vx::InterfaceOrientation::portrait;
  }

  // ---- Status bar
  bool statusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden);
  // 0 (defaultStyle) means the theme's style.
  vx::StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(vx::StatusBarStyle style);
  bool prefersStatusBarHidden() const override { return statusBarHidden_; }
  vx::StatusBarStyle preferredStatusBarStyle() const override;
  // The information key "UIViewControllerBasedStatusBarAppearance", read
  // once; YES when absent.
  static bool vx_viewControllerBasedStatusBarAppearance();
  static void resetStatusBarAppearanceFlagForTesting();

  // ---- Modal presentation style: kept under the associated key the
  // application navigation controller reads ("vx_presentStyle"), with its
  // fallback (the information key "VX_ModalPresentationStyle", else full
  // screen).
  vx::ModalPresentationStyle modalPresentationStyle() const override;
  void setModalPresentationStyle(vx::ModalPresentationStyle style) override;

  // ---- Navigation bar rendering: the stored flag, YES when none.
  bool vx_enableVXNaviRender() override;

  // ---- Progress HUD on the key window
  void showProgressView();
  void showProgressView(const std::string& text);
  void hideProgressView();

  // ---- Inline loading row
  const std::shared_ptr<ZDLoadingView>& loadingView();
  void showLoadingView();
  void hideLoadingView();
  bool holdsLoadingView() const { return loadingView_ != nullptr; }

  // ---- Appearance bookkeeping
  bool loadAtFirstTime() const { return loadAtFirstTime_; }
  void setLoadAtFirstTime(bool value) { loadAtFirstTime_ = value; }
  // Whole seconds since 1970 of the latest appearance.
  std::int64_t enterTime() const { return enterTime_; }

 private:
  void setUpRootView();

  bool statusBarHidden_ = false;
  vx::StatusBarStyle statusBarStyle_ = vx::StatusBarStyle::defaultStyle;
  bool loadAtFirstTime_ = false;
  std::int64_t enterTime_ = 0;
  std::shared_ptr<ZDLoadingView> loadingView_;
};
