#pragma once
// The application's navigation controller: a navigation controller whose bar
// follows the shared bar appearance and hides while the screen on top asks
// for no top bar.
#include <memory>
#include <string>

#include "vx/ui/NavigationController.h"

class VXAppNavigationController : public vx::NavigationController {
  VX_DECLARE_CLASS(VXAppNavigationController, vx::NavigationController)

 public:
  VXAppNavigationController();
  explicit VXAppNavigationController(const std::shared_ptr<vx::ViewController>& root);
  static std::shared_ptr<VXAppNavigationController> initWithRootViewController(
      const std::shared_ptr<vx::ViewController>& root);

  bool pushViewController(const std::shared_ptr<vx::ViewController>& controller, bool animated) override;
  std::shared_ptr<vx::ViewController> popViewController(bool animated) override;
  std::vector<std::shared_ptr<vx::ViewController>> popToViewController(const vx::ViewController* controller,
                                                                       bool animated) override;
  std::vector<std::shared_ptr<vx::ViewController>> popToRootViewController(bool animated) override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Presented as the stored style ("vx_presentStyle"); else as the screen
  // on top asks; else the information key "VX_ModalPresentationStyle"; else
  // full screen. Setting only stores it.
  vx::ModalPresentationStyle modalPresentationStyle() const override;
  void setModalPresentationStyle(vx::ModalPresentationStyle style) override;

  // Reads the shared appearance into the bar and shows or hides the bar for
  // the screen on top; called after every change of the stack.
  void applyNaviBarAppearance();
  void updateTopBarVisibility(bool animated = false);
};

// The one key of a controller's stored presentation style among its
// associated values (text "vx_presentStyle"; the key is this string's
// address, so every module uses this object).
const std::string& vx_presentStyleKey();
// The stored style, else the information key "VX_ModalPresentationStyle"
// (a number, or a number as text), else full screen.
vx::ModalPresentationStyle vx_storedOrDefaultPresentStyle(const vx::ViewController& controller);

// Whether the screen hides the shared top navigation bar (default false).
bool vx_topBarHidden(const vx::ViewController& controller);
// Takes effect at once when the screen is on top of an application
// navigation controller, else when it next comes on top.
void setVx_topBarHidden(vx::ViewController& controller, bool hidden);
