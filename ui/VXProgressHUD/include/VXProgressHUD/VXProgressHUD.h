#pragma once
// The application-wide transient overlay for loading, progress, result and
// message feedback. A HUD covers its host view's bounds with a clear,
// touch-absorbing layer and centres its content in it; its type, chosen at
// creation, picks one of eight presentations.
//
// Every show call makes a new HUD on top of the host (nothing is replaced
// or queued). Hiding is the caller's business, except for the success,
// warning, toast and tip presentations, which hide themselves after a fixed
// time on the main queue. Without a host view a HUD goes to the key window
// (getKeyWindow()). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vx/runtime/Value.h"
#include "vx/ui/View.h"

namespace vx {
class ImageView;
class Label;
class Window;
}  // namespace vx

class VXSpacingLabel;
class VXHUDLoadingView;
class VXHUDSuccessAnimationView;
class VXHUDWarningAnimationView;

enum VXProgressHUDType : std::int32_t {
  VXProgressHUDTypeLoading = 0,         // box: large ring and caption
  VXProgressHUDTypeLightLoading = 1,    // small ring and side text, no box
  VXProgressHUDTypeProgress = 2,        // box: percentage and caption
  VXProgressHUDTypeSuccess = 3,         // box: tick and caption; hides after 2 s
  VXProgressHUDTypeWarning = 4,         // box: exclamation and caption; hides after 2 s
  VXProgressHUDTypeSimpleMessage = 5,   // toast
  VXProgressHUDTypeTips = 6,            // box: icon and caption; hides after the delay
  VXProgressHUDTypeProcessMessage = 7,  // toast that stays
};

class VXProgressHUD : public vx::View {
  VX_DECLARE_CLASS(VXProgressHUD, vx::View)

 public:
  using CompleteBlock = std::function<void()>;

  // Seconds the success, warning and toast presentations stay.
  static constexpr double kSelfHideDelay = 2.0;
  static constexpr double kDefaultTipDelay = 1.0;

  // ---- Showing (a null view means getKeyWindow(); each returns the new HUD)
  static std::shared_ptr<VXProgressHUD> showDefaultLoadingMessage(const std::string& text, vx::View* view);
  // Uses exactly the view given: with none the HUD is attached to nothing.
  static std::shared_ptr<VXProgressHUD> showHUDAddedTo(vx::View* view);
  static std::shared_ptr<VXProgressHUD> showHUDToKeyWindow();
  static std::shared_ptr<VXProgressHUD> showLightLoadingMessage(const std::string& text, vx::View* view);
  static std::shared_ptr<VXProgressHUD> showProgressHUDToView(vx::View* view);
  static std::shared_ptr<VXProgressHUD> showSuccessMessage(const std::string& text, vx::View* view,
                                                           CompleteBlock complete);
  static std::shared_ptr<VXProgressHUD> showWarningMessage(const std::string& text, vx::View* view,
                                                           CompleteBlock complete);
  static std::shared_ptr<VXProgressHUD> showSimpleMessage(const std::string& text, vx::View* view);
  static std::shared_ptr<VXProgressHUD> showProcessMessage(const std::string& text, vx::View* view);
  // An icon tip (type 6) when the image name is not empty, hiding after
  // `delay` seconds; otherwise a toast hiding after 2 s whatever the delay.
  // Either way `complete` runs after the hide.
  static std::shared_ptr<VXProgressHUD> showtipsMessage(const std::string& text, const std::string& imageStr,
                                                        vx::View* view, float delay, CompleteBlock complete);
  static std::shared_ptr<VXProgressHUD> showtipsMessage(const std::string& text, const std::string& imageStr,
                                                        vx::View* view, CompleteBlock complete);

  // ---- Finding and hiding
  // Hides the view's topmost HUD; false when it has none (a null view has none).
  static bool hideHUDFor(vx::View* view);
  static bool hideHUDForKeyWindow();
  // Hides every HUD among the view's direct subviews (null: the key window).
  static bool hideAllHUDFor(vx::View* view);
  static std::shared_ptr<VXProgressHUD> HUDForView(vx::View* view);
  // Topmost first.
  static std::vector<std::shared_ptr<VXProgressHUD>> allHUDForView(vx::View* view);
  // The key window when its class is exactly vx::Window; otherwise the
  // first window of the application's list (null when there is none).
  static std::shared_ptr<vx::Window> getKeyWindow();

  // ---- Instances
  // Frame = the host's bounds (zero without a host); builds the content of
  // the type. Does not attach itself.
  static std::shared_ptr<VXProgressHUD> initWithType(VXProgressHUDType type, vx::View* view);
  ~VXProgressHUD() override;

  // Adds the HUD as the view's topmost subview and animates it in; nothing
  // for a null view.
  void showInView(vx::View* view);
  void show();
  // Animates out; at the end the HUD leaves its superview.
  void hide();

  void setUserMessage(const std::string& text);
  const std::string& userMessage() const { return userMessage_; }
  // Percentage, clamped to 0...100, shown as "%.0f%%".
  void setProcess(double percent);
  // A string is shown unchanged; anything else is ignored.
  void setProcessString(const vx::Value& value);
  // A string goes to setUserMessage; anything else is ignored.
  void setProcessMessage(const vx::Value& value);

  VXProgressHUDType type() const { return type_; }
  const CompleteBlock& completeBlock() const { return completeBlock_; }
  void setCompleteBlock(CompleteBlock block) { completeBlock_ = std::move(block); }

  // Subviews, each made on first access and kept for the HUD's life.
  const std::shared_ptr<VXHUDLoadingView>& loadingView();
  const std::shared_ptr<VXHUDLoadingView>& smallerLoadingView();
  const std::shared_ptr<VXHUDSuccessAnimationView>& successAnimationView();
  const std::shared_ptr<VXHUDWarningAnimationView>& warningAnimationView();
  const std::shared_ptr<vx::ImageView>& iconImageView();
  const std::shared_ptr<vx::View>& blackView();
  const std::shared_ptr<vx::Label>& subLabel();
  const std::shared_ptr<vx::Label>& rightLabel();
  const std::shared_ptr<vx::Label>& processLabel();
  const std::shared_ptr<VXSpacingLabel>& simpleMessageLabel();

  // Width of a text in the system font 14 within 150 x 1000 points; 0 for
  // an empty text.
  static double textWidthWithText(const std::string& text);

  void layoutSubviews() override;

 private:
  explicit VXProgressHUD(VXProgressHUDType type);
  void buildContent();
  bool isBoxType() const;
  bool isToastType() const;
  void layoutBox();
  void layoutToast();
  void layoutLight();
  // Schedules the self-hide after `seconds`, then `after` (held until run).
  void hideAfter(double seconds, CompleteBlock after);

  VXProgressHUDType type_;
  std::string userMessage_;
  CompleteBlock completeBlock_;

  // How the box or toast is sized: as built (Algorithm of creation), from a
  // measured text, or the fixed empty-text box.
  enum class Sizing { initial, text, empty };
  Sizing sizing_ = Sizing::initial;
  double lightTextWidth_ = 0;

  std::shared_ptr<VXHUDLoadingView> loadingView_;
  std::shared_ptr<VXHUDLoadingView> smallerLoadingView_;
  std::shared_ptr<VXHUDSuccessAnimationView> successAnimationView_;
  std::shared_ptr<VXHUDWarningAnimationView> warningAnimationView_;
  std::shared_ptr<vx::ImageView> iconImageView_;
  std::shared_ptr<vx::View> blackView_;
  std::shared_ptr<vx::Label> subLabel_;
  std::shared_ptr<vx::Label> rightLabel_;
  std::shared_ptr<vx::Label> processLabel_;
  std::shared_ptr<VXSpacingLabel> simpleMessageLabel_;
};
