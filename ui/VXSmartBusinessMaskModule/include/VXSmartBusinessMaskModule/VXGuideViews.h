#pragma once
// The full-screen guide overlays: four point at a button of a tab screen's
// top bar (the energy, camera-preview and security buttons of the home
// header and the scene tab's add button), one at the home page's
// add-device button. Each dims the screen, repeats the button's icon where
// the button is, points at it and explains it, and reports its closing
// through dismissAction. When to show them is decided by the guide service.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vx/ui/View.h"

namespace vx {
class Button;
class ImageView;
class Label;
}  // namespace vx

// The header buttons whose presence moves an icon along the header.
struct VXGuideHeaderSwitches {
  bool voice = false;
  bool camera = false;
  bool security = false;
  // Asked now: the voice service (off when none is registered) and the home
  // page service (both off when none is registered).
  static VXGuideHeaderSwitches current();
};

class VXHeaderIconGuideView : public vx::View {
  VX_DECLARE_CLASS(VXHeaderIconGuideView, vx::View)

 public:
  // Black at 70 % opacity.
  static vx::Color dimColor();
  // 24 points on screens with a notch, else 0.
  static double notchOffset();

  std::function<void()> dismissAction;

  // The confirmation button's action.
  virtual void knowAction();

  const std::shared_ptr<vx::ImageView>& iconView() const { return icon_; }
  const std::shared_ptr<vx::ImageView>& pointerView() const { return pointer_; }
  const std::shared_ptr<vx::Label>& titleLabel() const { return title_; }
  const std::shared_ptr<vx::Label>& tipLabel() const { return tip_; }
  const std::shared_ptr<vx::Button>& button() const { return button_; }

 protected:
  // What differs between the members of the family.
  struct Look {
    vx::Color background;
    vx::ImageRef icon;
    double iconRightInset = 0;
    double iconTop = 0;
    double iconSide = 38;
    std::string titleKey;
    std::string tipKey;
    // 0: one line, natural alignment; else centred lines this far from the
    // sides.
    double tipSideInset = 0;
    double buttonHeight = 42;
    std::optional<double> buttonCornerRadius;  // none: the theme's C1_2
    bool boldButtonFont = true;
  };
  VXHeaderIconGuideView();
  // Builds the content; subclasses call it from their constructor.
  void build(const Look& look);
  // Where pointer and button go; the base places them as on the home page.
  virtual void placePointer();
  virtual void placeButton();

  std::shared_ptr<vx::ImageView> icon_;
  std::shared_ptr<vx::ImageView> pointer_;
  std::shared_ptr<vx::Label> title_;
  std::shared_ptr<vx::Label> tip_;
  std::shared_ptr<vx::Button> button_;
};

class VXEnergyEntranceGuideView : public VXHeaderIconGuideView {
  VX_DECLARE_CLASS(VXEnergyEntranceGuideView, VXHeaderIconGuideView)

 public:
  VXEnergyEntranceGuideView() : VXEnergyEntranceGuideView(VXGuideHeaderSwitches::current()) {}
  explicit VXEnergyEntranceGuideView(const VXGuideHeaderSwitches& switches);
  // Right inset of the icon: the buttons to its right, added up.
  static double iconRightInset(const VXGuideHeaderSwitches& switches);
};

class VXIPCPreviewGuideView : public VXHeaderIconGuideView {
  VX_DECLARE_CLASS(VXIPCPreviewGuideView, VXHeaderIconGuideView)

 public:
  VXIPCPreviewGuideView() : VXIPCPreviewGuideView(VXGuideHeaderSwitches::current()) {}
  explicit VXIPCPreviewGuideView(const VXGuideHeaderSwitches& switches);
  static double iconRightInset(const VXGuideHeaderSwitches& switches);
};

class VXSecurityGuideView : public VXHeaderIconGuideView {
  VX_DECLARE_CLASS(VXSecurityGuideView, VXHeaderIconGuideView)

 public:
  VXSecurityGuideView() : VXSecurityGuideView(VXGuideHeaderSwitches::current()) {}
  explicit VXSecurityGuideView(const VXGuideHeaderSwitches& switches);
  static double iconRightInset(const VXGuideHeaderSwitches& switches);
};

// Points at the scene tab's add button; drawn over the scene guide
// container, which removes it.
class VXSceneAddGuideView : public VXHeaderIconGuideView {
  VX_DECLARE_CLASS(VXSceneAddGuideView, VXHeaderIconGuideView)

 public:
  VXSceneAddGuideView();
  // Runs dismissAction only; the container takes the guide away.
  void knowAction() override;

 protected:
  void placePointer() override;
  void placeButton() override;
};

// The add icon of the home and scene headers: the bundle picture drawn as a
// template in the theme's M1 N1 colour.
vx::ImageRef vxmask_addButtonImage();

class VXAddDeviceGuideView : public vx::View {
  VX_DECLARE_CLASS(VXAddDeviceGuideView, vx::View)

 public:
  static constexpr double kAnimationDuration = 1.0;

  VXAddDeviceGuideView();

  // Shows the guide when the top screen is of the named class (or a
  // subclass); otherwise calls the completion at once.
  void showInVC(std::string vcName, std::function<void()> completion);
  void show(std::function<void()> completion);
  // The button: runs the stored completion, then hides.
  void buttonAction();
  void viewHidden();

  const std::string& vcName() const { return vcName_; }
  const std::shared_ptr<vx::View>& addImageBg() const { return addImageBg_; }
  const std::shared_ptr<vx::ImageView>& addImage() const { return addImage_; }
  const std::shared_ptr<vx::ImageView>& arrowImage() const { return arrowImage_; }
  const std::shared_ptr<vx::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<vx::Label>& subTitleLabel() const { return subTitleLabel_; }
  const std::shared_ptr<vx::Button>& button() const { return button_; }

 private:
  std::shared_ptr<vx::View> addImageBg_;
  std::shared_ptr<vx::ImageView> addImage_;
  std::shared_ptr<vx::ImageView> arrowImage_;
  std::shared_ptr<vx::Label> titleLabel_;
  std::shared_ptr<vx::Label> subTitleLabel_;
  std::shared_ptr<vx::Button> button_;
  std::function<void()> block_;
  std::string vcName_;
};
