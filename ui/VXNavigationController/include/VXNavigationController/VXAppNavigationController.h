#pragma once
// The application's navigation controller: renders every screen's own bar
// (VXNaviRender.h) on its bar, offers a full-screen swipe-back next to the
// edge swipe, keeps the bar below the status area and lets the screens
// decide status bar, orientation and presentation style.
//
// It is its own delegate: the installed delegate is always its delegate
// proxy, which refreshes the bar alongside every push and pop. A delegate
// set by the owner (a transition animator, say) is kept aside, weakly, and
// asked the optional questions: which animator a push or pop gets is its
// choice.
#include <memory>
#include <string>

#include "VXNavigationController/VXNaviRefreshing.h"
#include "VXNavigationController/VXNaviRender.h"
#include "vx/ui/GestureRecognizer.h"
#include "vx/ui/NavigationController.h"

namespace vx {
class PanGestureRecognizer;
}
class VXNavigationBar;

class VXAppNavigationController : public vx::NavigationController,
                                  public vx::NavigationControllerDelegate,
                                  public vx::GestureRecognizerDelegate,
                                  public VXNaviBarRefreshing {
  VX_DECLARE_CLASS(VXAppNavigationController, vx::NavigationController)

 public:
  // Shows a VXNavigationBar.
  VXAppNavigationController();
  ~VXAppNavigationController() override;
  static std::shared_ptr<VXAppNavigationController> initWithRootViewController(
      const std::shared_ptr<vx::ViewController>& root);

  // The bar as the application's own kind, whose navi-something values the
  // refreshes below set.
  VXNavigationBar& naviBar() const;

  // ---- Life cycle
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidLayoutSubviews() override;
  // Lays the view out again on the next main-queue turn (the application
  // is about to enter the foreground).
  void vx_appEnterForeground();

  // ---- Stack: the rendering steps around the platform's push and pops
  bool pushViewController(const std::shared_ptr<vx::ViewController>& controller, bool animated) override;
  std::shared_ptr<vx::ViewController> popViewController(bool animated) override;
  std::vector<std::shared_ptr<vx::ViewController>> popToViewController(const vx::ViewController* controller,
                                                                       bool animated) override;
  std::vector<std::shared_ptr<vx::ViewController>> popToRootViewController(bool animated) override;

  // ---- Delegate: setting this controller installs its proxy; anything
  // else is kept as the external delegate (weakly).
  void setDelegate(std::weak_ptr<vx::NavigationControllerDelegate> delegate) override;
  std::shared_ptr<vx::NavigationControllerDelegate> externalDelegte() const { return externalDelegate_.lock(); }

  // Questions the proxy passes on: the external delegate's answers.
  void willShowViewController(vx::NavigationController& nav, vx::ViewController& controller, bool animated) override;
  void didShowViewController(vx::NavigationController& nav, vx::ViewController& controller, bool animated) override;
  std::shared_ptr<vx::ViewControllerAnimatedTransitioning> animationControllerForOperation(
      vx::NavigationController& nav, vx::NavigationOperation operation, vx::ViewController& from,
      vx::ViewController& to) override;
  std::shared_ptr<vx::ViewControllerInteractiveTransitioning> interactionControllerForAnimationController(
      vx::NavigationController& nav, vx::ViewControllerAnimatedTransitioning& animator) override;
  unsigned supportedInterfaceOrientations(vx::NavigationController& nav) override;

  // ---- Swipe back
  // A one-finger pan anywhere that drives the interactive pop; made on
  // first use; on only for screens of pop gesture type 2.
  std::shared_ptr<vx::PanGestureRecognizer> fullScreenPopGestureRecognizer();
  bool gestureRecognizerShouldBegin(vx::GestureRecognizer& recognizer) override;

  // ---- Appearance of this controller's bars (the shared one unless set)
  const VXNaviBarAppearance& naviApperance() const { return vx_naviApperance(*this); }
  void setNaviApperance(std::shared_ptr<VXNaviBarAppearance> appearance) {
    setVx_naviApperance(*this, std::move(appearance));
  }

  // ---- Bar-level refreshes of this controller's bar
  void vx_refreshBarAlpha() override;
  void vx_refreshTransform() override;
  void vx_refreshBackground() override;
  void vx_refreshBackgroundAlpha() override;
  void vx_refreshBackgroundColor() override;
  void vx_refreshBackgroundImage() override;
  void vx_refreshSeparator() override;
  void vx_refreshBlurAlpha() override;
  void vx_refreshPopGesture() override;
  void vx_refreshHitThrough() override;

  // ---- Status bar, orientation, presentation
  // The top screen, unless something it presented is showing and not on
  // its way out.
  vx::ViewController* vx_childVCForStatusBar() const;
  vx::ViewController* childViewControllerForStatusBarStyle() const override { return vx_childVCForStatusBar(); }
  vx::ViewController* childViewControllerForStatusBarHidden() const override { return vx_childVCForStatusBar(); }
  bool shouldAutorotate() const override;
  unsigned supportedInterfaceOrientations() const override;
  vx::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;
  // Presented as the stored style ("vx_presentStyle"); else as the screen
  // on top asks; else the information key "VX_ModalPresentationStyle"; else
  // full screen. Setting only stores it.
  vx::ModalPresentationStyle modalPresentationStyle() const override;
  void setModalPresentationStyle(vx::ModalPresentationStyle style) override;

 private:
  void commonInit();
  // The screen whose answers decide orientation now.
  const vx::ViewController* orientationScreen() const;
  void placeBar();

  std::weak_ptr<vx::NavigationControllerDelegate> externalDelegate_;
  std::shared_ptr<vx::PanGestureRecognizer> fullScreenPop_;
};

// The one key of a controller's stored presentation style among its
// associated values (text "vx_presentStyle"; the key is this string's
// address, so every module uses this object).
const std::string& vx_presentStyleKey();
// The stored style, else the information key "VX_ModalPresentationStyle"
// (a number, or a number as text), else full screen.
vx::ModalPresentationStyle vx_storedOrDefaultPresentStyle(const vx::ViewController& controller);
