#pragma once
// View controllers: one screen (or a part of one) with its view, its life
// cycle, its children and what it presents.
//
// The view is made on first use (loadView, then viewDidLoad). Appearance
// calls come in pairs around each transition: viewWillAppear/viewDidAppear
// when the view comes on screen, viewWillDisappear/viewDidDisappear when it
// goes; a controller never gets a "will" twice in a row for the same
// direction, and a cancelled transition reverses the "will" it started.
// Containers hand the calls down to the children whose views are inside
// their view.
//
// Ownership: a controller owns its view, its children and the controller it
// presents; parent and presenting controllers are back references. Windows
// take a root controller through Window::setRootViewController, which puts
// the controller's view into the window, filling it, and runs its
// appearance once the window is shown.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Result.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/Responder.h"
#include "vx/ui/TraitCollection.h"
#include "vx/ui/TransitionCoordinator.h"
#include "vx/ui/View.h"

namespace vx {

class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;
class PresentationController;
class Window;

// Values are those the platform's settings files use for the style number.
enum class ModalPresentationStyle : int {
  automatic = -2,
  none = -1,
  fullScreen = 0,
  pageSheet = 1,
  formSheet = 2,
  currentContext = 3,
  custom = 4,
  overFullScreen = 5,
  overCurrentContext = 6,
  popover = 7,
};

enum class ModalTransitionStyle { coverVertical, flipHorizontal, crossDissolve, partialCurl };

enum class StatusBarStyle : int { defaultStyle = 0, lightContent = 1, darkContent = 3 };

enum class InterfaceOrientation { unknown = 0, portrait = 1, portraitUpsideDown = 2, landscapeLeft = 4, landscapeRight = 3 };

// Bit set of orientations.
enum InterfaceOrientationMask : unsigned {
  kOrientationMaskPortrait = 1u << 1,
  kOrientationMaskPortraitUpsideDown = 1u << 2,
  kOrientationMaskLandscapeRight = 1u << 3,
  kOrientationMaskLandscapeLeft = 1u << 4,
  kOrientationMaskLandscape = (1u << 3) | (1u << 4),
  kOrientationMaskAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4),
  kOrientationMaskAllButUpsideDown = (1u << 1) | (1u << 3) | (1u << 4),
};

// Edges along which a screen's view reaches under the bars (bit set).
enum RectEdge : unsigned {
  kRectEdgeNone = 0,
  kRectEdgeTop = 1,
  kRectEdgeLeft = 2,
  kRectEdgeBottom = 4,
  kRectEdgeRight = 8,
  kRectEdgeAll = 15,
};

enum class AppearanceState { disappeared, appearing, appeared, disappearing };

class ViewController : public Responder, public ViewOwnerHooks {
  VX_DECLARE_CLASS(ViewController, Responder)

 public:
  ViewController();
  ~ViewController() override;
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  std::shared_ptr<ViewController> sharedController() {
    return std::static_pointer_cast<ViewController>(shared_from_this());
  }

  // ---- View
  // Loads the view when needed.
  const std::shared_ptr<View>& view();
  std::shared_ptr<View> viewIfLoaded() const { return view_; }
  bool isViewLoaded() const { return view_ != nullptr; }
  void loadViewIfNeeded();
  // Replaces the view (null unloads it without calling viewDidLoad again
  // until it is made anew).
  void setView(std::shared_ptr<View> view);
  // Makes the view: the base makes a plain view of the screen's size with
  // the system background. Overrides call setView and not the base.
  virtual void loadView();
  virtual void viewDidLoad() {}

  // ---- Life cycle (overrides may skip calling the base; it does nothing)
  virtual void viewWillAppear(bool animated) { (void)animated; }
  virtual void viewDidAppear(bool animated) { (void)animated; }
  virtual void viewWillDisappear(bool animated) { (void)animated; }
  virtual void viewDidDisappear(bool animated) { (void)animated; }
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  virtual void viewSafeAreaInsetsDidChange() {}
  virtual void traitCollectionDidChange(const TraitCollection& previous) { (void)previous; }
  TraitCollection traitCollection() const;

  AppearanceState appearanceState() const { return appearance_; }
  // Whether the view is on screen (appeared) or on its way (appearing).
  bool isVisible() const { return appearance_ == AppearanceState::appearing || appearance_ == AppearanceState::appeared; }
  // Starts / ends the appearance calls by hand (containers of one's own).
  // A begin in the direction already under way is ignored; a begin in the
  // other direction while one is under way reverses it (a cancelled
  // transition).
  void beginAppearanceTransition(bool isAppearing, bool animated);
  void endAppearanceTransition();
  // True: appearance calls of this controller go on to the children whose
  // views are inside its view.
  virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }

  bool isBeingPresented() const { return beingPresented_; }
  bool isBeingDismissed() const { return beingDismissed_; }
  bool isMovingToParentViewController() const { return movingToParent_; }
  bool isMovingFromParentViewController() const { return movingFromParent_; }

  // ---- Title and items
  const std::string& title() const { return title_; }
  // Also the title of the navigation item and the tab item. When the title
  // changed, the title observer hears of it afterwards.
  void setTitle(std::string title);
  // One process-wide observer of title changes, for code that draws a
  // screen's title itself (such as a navigation bar showing it as a custom
  // item) and must not depend on screens calling anything else. Answers
  // the previous observer, so a newcomer can call it on. Null: none.
  using TitleObserver = std::function<void(ViewController& controller)>;
  static TitleObserver setTitleObserver(TitleObserver observer);
  NavigationItem& navigationItem();
  const std::shared_ptr<NavigationItem>& navigationItemRef();
  TabBarItem& tabBarItem();
  const std::shared_ptr<TabBarItem>& tabBarItemRef();
  void setTabBarItem(std::shared_ptr<TabBarItem> item);
  bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
  void setHidesBottomBarWhenPushed(bool value) { hidesBottomBar_ = value; }
  unsigned edgesForExtendedLayout() const { return extendedEdges_; }
  void setEdgesForExtendedLayout(unsigned edges);
  bool extendedLayoutIncludesOpaqueBars() const { return includesOpaqueBars_; }
  void setExtendedLayoutIncludesOpaqueBars(bool value);
  bool automaticallyAdjustsScrollViewInsets() const { return adjustsScrollInsets_; }
  void setAutomaticallyAdjustsScrollViewInsets(bool value) { adjustsScrollInsets_ = value; }
  Size preferredContentSize() const { return preferredContentSize_; }
  void setPreferredContentSize(Size size) { preferredContentSize_ = size; }

  // ---- Containment
  ViewController* parent() const { return parent_; }
  std::shared_ptr<ViewController> parentRef() const;
  const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
  // Calls child->willMoveToParent(this); the caller adds the child's view
  // and then calls child->didMoveToParent(this).
  void addChild(const std::shared_ptr<ViewController>& child);
  // Calls didMoveToParent(nullptr) after leaving the parent; the caller
  // calls willMoveToParent(nullptr) first and removes the view.
  void removeFromParent();
  virtual void willMoveToParent(ViewController* parent) { (void)parent; }
  virtual void didMoveToParent(ViewController* parent) { (void)parent; }
  // The nearest navigation / tab bar controller among the ancestors.
  NavigationController* navigationController() const;
  TabBarController* tabBarController() const;

  // ---- Presentation
  // Presents over the controller that provides the presentation context:
  // the nearest ancestor defining one for the current-context styles, the
  // root of this controller's tree otherwise. Refused (nothing happens, the
  // completion does not run) when the presenter already presents, when
  // the controller to present is already in a tree, or when this
  // controller is not on screen.
  void present(const std::shared_ptr<ViewController>& controller, bool animated,
               std::function<void()> completion = nullptr);
  // Dismisses what this controller (or an ancestor) presents, with
  // everything above it; when it presents nothing, dismisses the presented
  // controller it belongs to. The completion runs after the did-disappear
  // calls (at once when there is nothing to dismiss).
  void dismiss(bool animated, std::function<void()> completion = nullptr);
  // The controller presented by this controller or its nearest ancestor
  // that presents one.
  std::shared_ptr<ViewController> presentedViewController() const;
  // The controller that presented this one or its nearest presented
  // ancestor.
  std::shared_ptr<ViewController> presentingViewController() const;
  // The presentation this controller is the presented part of (while
  // presented), else null.
  std::shared_ptr<PresentationController> presentationController() const { return presentation_; }

  virtual ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
  virtual void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle_ = style; }
  ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
  void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle_ = style; }
  std::shared_ptr<ViewControllerTransitioningDelegate> transitioningDelegate() const {
    return transitioningDelegate_.lock();
  }
  void setTransitioningDelegate(std::weak_ptr<ViewControllerTransitioningDelegate> delegate) {
    transitioningDelegate_ = std::move(delegate);
  }
  bool definesPresentationContext() const { return definesContext_; }
  void setDefinesPresentationContext(bool value) { definesContext_ = value; }
  bool isModalInPresentation() const { return modalInPresentation_; }
  void setModalInPresentation(bool value) { modalInPresentation_ = value; }
  bool modalPresentationCapturesStatusBarAppearance() const { return capturesStatusBar_; }
  void setModalPresentationCapturesStatusBarAppearance(bool value) { capturesStatusBar_ = value; }

  // The transition this controller takes part in (as moving controller,
  // or as the container running it), null when none.
  std::shared_ptr<TransitionCoordinator> transitionCoordinator() const;

  // ---- Status bar and orientation
  virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::defaultStyle; }
  virtual bool prefersStatusBarHidden() const { return false; }
  // The child that decides the status bar in this controller's place
  // (null: this controller decides).
  virtual ViewController* childViewControllerForStatusBarStyle() const { return nullptr; }
  virtual ViewController* childViewControllerForStatusBarHidden() const { return nullptr; }
  // Asks the application to read the status bar preferences again.
  void setNeedsStatusBarAppearanceUpdate();
  virtual bool shouldAutorotate() const { return true; }
  virtual unsigned supportedInterfaceOrientations() const { return kOrientationMaskAllButUpsideDown; }
  virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const {
    return InterfaceOrientation::portrait;
  }
  virtual bool prefersHomeIndicatorAutoHidden() const { return false; }

  // ---- Safe area
  EdgeInsets additionalSafeAreaInsets() const { return additionalSafeArea_; }
  // Applied to the view (and kept for a view loaded later).
  void setAdditionalSafeAreaInsets(const EdgeInsets& insets);

  // ---- Responder: the view's superview for a root view... the parent or
  // the presenter otherwise.
  Responder* nextResponder() const override;

  std::string description() const override;

  // ---- Used by the containers of this module
  // Presented view containers, transitions and window roots reach here.
  struct Internal;

 protected:
  // Containers place their children's views here, after
  // viewWillLayoutSubviews and before the view's own layout.
  virtual void layoutChildViews() {}
  // The controller whose transition this container runs (for the
  // coordinator question).
  void setActiveTransition(const std::shared_ptr<TransitionContext>& context) { activeTransition_ = context; }
  std::shared_ptr<TransitionContext> activeTransition() const { return activeTransition_.lock(); }
  void setMovingToParent(bool value) { movingToParent_ = value; }
  void setMovingFromParent(bool value) { movingFromParent_ = value; }

  // ViewOwnerHooks
  void ownedViewWillLayoutSubviews() override;
  void ownedViewDidLayoutSubviews() override;
  void ownedViewDidMoveToWindow(Window* window) override;
  void ownedViewSafeAreaInsetsDidChange() override;
  void ownedViewTraitCollectionDidChange(const TraitCollection& previous) override;

 private:
  friend struct Internal;

  void forwardAppearanceBegin(bool appearing, bool animated);

  std::shared_ptr<View> view_;
  bool loadingView_ = false;
  std::string title_;
  std::shared_ptr<NavigationItem> navigationItem_;
  std::shared_ptr<TabBarItem> tabBarItem_;
  bool hidesBottomBar_ = false;
  unsigned extendedEdges_ = kRectEdgeAll;
  bool includesOpaqueBars_ = false;
  bool adjustsScrollInsets_ = true;
  Size preferredContentSize_;

  AppearanceState appearance_ = AppearanceState::disappeared;
  bool appearanceAnimated_ = false;
  std::vector<std::weak_ptr<ViewController>> forwarded_;
  bool beingPresented_ = false;
  bool beingDismissed_ = false;
  bool movingToParent_ = false;
  bool movingFromParent_ = false;

  ViewController* parent_ = nullptr;
  std::vector<std::shared_ptr<ViewController>> children_;

  std::shared_ptr<ViewController> presented_;
  std::weak_ptr<ViewController> presenting_;
  std::shared_ptr<PresentationController> presentation_;
  ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::automatic;
  ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::coverVertical;
  std::weak_ptr<ViewControllerTransitioningDelegate> transitioningDelegate_;
  bool definesContext_ = false;
  bool modalInPresentation_ = false;
  bool capturesStatusBar_ = false;
  // Held weakly: running transitions are owned by TransitionContext's
  // list of running transitions, so none of them keeps a controller alive
  // through a cycle.
  std::weak_ptr<TransitionContext> activeTransition_;
  // Where the presenter's view sat before a covering presentation took it
  // off screen.
  std::weak_ptr<View> removedViewSuperview_;
  std::size_t removedViewIndex_ = 0;

  EdgeInsets additionalSafeArea_;
  EdgeInsets barInsets_;
  bool windowAppearancePending_ = false;
};

using ViewControllerRef = std::shared_ptr<ViewController>;

// Makes Window::setRootViewController install controllers (called by every
// controller's constructor; harmless to call again).
void installWindowRootHook();

// Registers the controller module's classes for lookup by name.
Status registerControllerClasses();

}  // namespace vx
