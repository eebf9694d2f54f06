#pragma once
// The gesture-password pad: a grid of round nodes (3 x 3 by default) over
// which one finger draws a path. The touched nodes are joined by a line;
// when the finger lifts, the delegate gets the passcode, the node numbers in
// the order touched joined by "," ("0,1,2,5,8"). A rejected passcode is
// shown in the error colours for one second with showErrorView. Main thread
// only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/sys/Timer.h"
#include "vx/ui/Color.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/Image.h"
#include "vx/ui/View.h"

namespace vx {
class Button;
}
class ATGestureLockView;

// Bit set of the callbacks a delegate answers.
enum ATGestureLockCallbacks : unsigned {
  kATGestureLockBegin = 1,
  kATGestureLockEnd = 2,
  kATGestureLockCancel = 4,
  kATGestureLockAll = 7,
};

class ATGestureLockViewDelegate {
 public:
  virtual ~ATGestureLockViewDelegate() = default;
  // Which callbacks to send; asked once, when the delegate is set.
  virtual unsigned answeredGestureLockCallbacks() const { return kATGestureLockAll; }
  // The first node of a path was touched; the passcode is its number.
  virtual void gestureLockViewDidBegin(ATGestureLockView& view, const std::string& passcode) {
    (void)view, (void)passcode;
  }
  // The finger lifted after touching at least one node.
  virtual void gestureLockViewDidEnd(ATGestureLockView& view, const std::string& passcode) {
    (void)view, (void)passcode;
  }
  // The touches were cancelled with a node touched, or an error state ended.
  virtual void gestureLockViewDidCanceled(ATGestureLockView& view, const std::string& passcode) {
    (void)view, (void)passcode;
  }
};

// Tag of node i is i + this.
inline constexpr int kATGestureNodeTagBase = 20;
inline constexpr const char kATGestureNodeAccessibilityId[] = "gesture_password_button";

class ATGestureLockView : public vx::View {
  VX_DECLARE_CLASS(ATGestureLockView, vx::View)

 public:
  ATGestureLockView();
  explicit ATGestureLockView(const vx::Rect& frame);
  ~ATGestureLockView() override;

  // The pad as every screen shows it: 250 x 250, centred, 206 from the
  // top, with node images and line colours of the current theme (the
  // images follow theme changes).
  static std::shared_ptr<ATGestureLockView> vx_createLockViewWithDefaultConfig();

  std::shared_ptr<ATGestureLockViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ATGestureLockViewDelegate> delegate);

  std::size_t numberOfGestureNodes() const { return numberOfGestureNodes_; }
  // Rebuilds the nodes when the count changes.
  void setNumberOfGestureNodes(std::size_t count);
  std::size_t gestureNodesPerRow() const { return gestureNodesPerRow_; }
  void setGestureNodesPerRow(std::size_t perRow);

  // Image setters ignore the image already set; a larger image grows the
  // node size (never shrinks it).
  const vx::ImageRef& normalGestureNodeImage() const { return normalImage_; }
  void setNormalGestureNodeImage(vx::ImageRef image);
  const vx::ImageRef& selectedGestureNodeImage() const { return selectedImage_; }
  void setSelectedGestureNodeImage(vx::ImageRef image);
  // Shown in the error state (the nodes' highlighted state).
  const vx::ImageRef& errorGestureNodeImage() const { return errorImage_; }
  void setErrorGestureNodeImage(vx::ImageRef image);

  const std::optional<vx::Color>& lineColor() const { return lineColor_; }
  void setLineColor(std::optional<vx::Color> color) { lineColor_ = std::move(color); }
  const std::optional<vx::Color>& errorLineColor() const { return errorLineColor_; }
  void setErrorLineColor(std::optional<vx::Color> color) { errorLineColor_ = std::move(color); }
  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double width) { lineWidth_ = width; }
  vx::Size buttonSize() const { return buttonSize_; }
  void setButtonSize(vx::Size size) { buttonSize_ = size; }
  vx::EdgeInsets contentInsets() const { return contentInsets_; }
  void setContentInsets(const vx::EdgeInsets& insets) { contentInsets_ = insets; }

  const std::shared_ptr<vx::View>& contentView() const { return contentView_; }
  const std::vector<std::shared_ptr<vx::Button>>& buttons() const { return buttons_; }
  const std::vector<std::shared_ptr<vx::Button>>& selectedButtons() const { return selectedButtons_; }
  bool isErrorView() const { return isErrorView_; }
  // Last finger position in the content view; (-1, -1) for none.
  vx::Point trackedLocationInContentView() const { return trackedLocation_; }

  // Shows the nodes of the passcode in the error state and ends it one
  // second later through the cancel handling.
  void showErrorView(const std::string& passcode);

  // The first node, in node order, whose frame holds the point (content
  // view coordinates).
  std::shared_ptr<vx::Button> _buttonContainsThePoint(vx::Point point) const;
  // An image of the size filled with the colour.
  static vx::ImageRef imageWithColor(const vx::Color& color, vx::Size size);

  // vx::View
  void layoutSubviews() override;
  void drawContent(vx::Canvas& canvas, const vx::Rect& rect) const override;
  void touchesBegan(const vx::TouchList& touches, const vx::Event* event) override;
  void touchesMoved(const vx::TouchList& touches, const vx::Event* event) override;
  void touchesEnded(const vx::TouchList& touches, const vx::Event* event) override;
  void touchesCancelled(const vx::TouchList& touches, const vx::Event* event) override;

 private:
  void _lockViewInitialize();
  void selectButton(const std::shared_ptr<vx::Button>& button);
  std::string passcodeOfSelection() const;
  // Ended and cancelled: clears the path, then reports it through `callback`.
  void finishPath(unsigned callback);
  static int nodeNumber(const vx::Button& button);

  // Delegate flags, recorded when the delegate is set.
  bool delegateBegin_ = false;
  bool delegateEnd_ = false;
  bool delegateCancel_ = false;
  bool isErrorView_ = false;
  std::vector<std::shared_ptr<vx::Button>> buttons_;
  std::vector<std::shared_ptr<vx::Button>> selectedButtons_;
  std::size_t numberOfGestureNodes_ = 0;
  std::size_t gestureNodesPerRow_ = 3;
  vx::ImageRef normalImage_;
  vx::ImageRef selectedImage_;
  vx::ImageRef errorImage_;
  std::optional<vx::Color> lineColor_;
  double lineWidth_ = 16;
  std::shared_ptr<vx::View> contentView_;
  std::weak_ptr<ATGestureLockViewDelegate> delegate_;
  std::optional<vx::Color> errorLineColor_;
  vx::Size buttonSize_{62, 62};
  vx::Point trackedLocation_{-1, -1};
  vx::EdgeInsets contentInsets_;
  vx::TimerHandle errorEnd_;
};
