#include "ATGestureLockView/ATGestureLockView.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Button.h"
#include "vx/ui/Canvas.h"
#include "vx/ui/Screen.h"

namespace {

constexpr double kFactorySide = 250;
constexpr double kFactoryTop = 206;
constexpr double kErrorDuration = 1.0;
constexpr const char kNormalNodeImage[] = "ATGestureLockView.bundle/gesture_node_normal";
constexpr const char kSelectedNodeImage[] = "ATGestureLockView.bundle/gesture_node_selected_gray_dark";

// The pad's node pictures from its resource bundle; where the bundle is
// not installed, a drawn stand-in of the same shape (a ring, a ring with a
// dot) keeps the pad usable.
vx::ImageRef nodeImage(const char* name, bool selected) {
  if (auto bundle = vx::Bundle::main()) {
    if (auto image = vx::Image::imageNamed(name, bundle->bundlePath())) return image;
  }
  const double side = 62;
  vx::Canvas canvas({side, side}, vx::Screen::main()->scale());
  vx::Path ring = vx::Path::ellipse({1, 1, side - 2, side - 2});
  ring.setLineWidth(2);
  canvas.stroke(ring, vx::Color::black());
  if (selected) canvas.fillEllipse({side / 2 - 10, side / 2 - 10, 20, 20}, vx::Color::black());
  return canvas.makeImage();
}

// Every pixel takes the colour and keeps the image's alpha.
vx::ImageRef tinted(const vx::ImageRef& image, const vx::Color& color) {
  if (!image) return nullptr;
  vx::Canvas canvas(image->size(), image->scale());
  canvas.drawImage(*image, vx::Rect{{0, 0}, image->size()}, color.resolvedColor());
  return canvas.makeImage();
}

std::optional<int> parseNode(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

ATGestureLockView::ATGestureLockView() { _lockViewInitialize(); }

ATGestureLockView::ATGestureLockView(const vx::Rect& frame) : vx::View(frame) { _lockViewInitialize(); }

ATGestureLockView::~ATGestureLockView() { errorEnd_.cancel(); }

void ATGestureLockView::_lockViewInitialize() {
  setBackgroundColor(vx::Color::clear());
  lineColor_ = vx::Color::black().withAlphaComponent(0.3);
  lineWidth_ = 16;
  contentInsets_ = vx::EdgeInsets::zero();
  contentView_ = std::make_shared<vx::View>(bounds().insetBy(contentInsets_));
  contentView_->setBackgroundColor(vx::Color::clear());
  addSubview(contentView_);
  buttonSize_ = {62, 62};
  setNumberOfGestureNodes(9);
  gestureNodesPerRow_ = 3;
  selectedButtons_.clear();
  trackedLocation_ = {-1, -1};
}

std::shared_ptr<ATGestureLockView> ATGestureLockView::vx_createLockViewWithDefaultConfig() {
  auto view = std::make_shared<ATGestureLockView>();
  view->setFrame({(vxScreenWidth() - kFactorySide) * 0.5, kFactoryTop, kFactorySide, kFactorySide});
  std::weak_ptr<ATGestureLockView> weak = view;
  addThemeUIAction(
      *view,
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        const auto theme = VXTheme::theme();
        self->setNormalGestureNodeImage(tinted(nodeImage(kNormalNodeImage, false), N4(theme->B6())));
        self->setErrorGestureNodeImage(tinted(nodeImage(kSelectedNodeImage, true), theme->M2()));
        self->setSelectedGestureNodeImage(tinted(nodeImage(kSelectedNodeImage, true), N2(theme->B6())));
      },
      "image");
  const auto theme = VXTheme::theme();
  view->setLineColor(N4(theme->B6()));
  view->setErrorLineColor(theme->M2());
  view->setLineWidth(1);
  view->setContentInsets(vx::EdgeInsets::zero());
  view->setNumberOfGestureNodes(9);
  view->setGestureNodesPerRow(3);
  return view;
}

void ATGestureLockView::setDelegate(std::weak_ptr<ATGestureLockViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  const auto d = delegate_.lock();
  const unsigned answered = d ? d->answeredGestureLockCallbacks() : 0;
  delegateBegin_ = answered & kATGestureLockBegin;
  delegateEnd_ = answered & kATGestureLockEnd;
  delegateCancel_ = answered & kATGestureLockCancel;
}

void ATGestureLockView::setNumberOfGestureNodes(std::size_t count) {
  if (count == numberOfGestureNodes_) return;
  numberOfGestureNodes_ = count;
  for (const auto& button : buttons_) button->removeFromSuperview();
  buttons_.clear();
  selectedButtons_.clear();
  for (std::size_t i = 0; i < count; ++i) {
    auto button = vx::Button::withType(vx::ButtonType::custom);
    button->setUserInteractionEnabled(false);
    button->setTag(static_cast<int>(i) + kATGestureNodeTagBase);
    button->setFrame({{0, 0}, buttonSize_});
    button->setBackgroundColor(vx::Color::clear());
    button->setClipsToBounds(true);
    button->layer().setCornerRadius(buttonSize_.width * 0.5);
    button->setAccessibilityIdentifier(kATGestureNodeAccessibilityId);
    if (normalImage_) button->setImage(normalImage_, vx::ControlState::normal);
    if (selectedImage_) button->setImage(selectedImage_, vx::ControlState::selected);
    if (errorImage_) button->setImage(errorImage_, vx::ControlState::highlighted);
    contentView_->addSubview(button);
    buttons_.push_back(button);
  }
  setNeedsLayout();
}

void ATGestureLockView::setGestureNodesPerRow(std::size_t perRow) {
  gestureNodesPerRow_ = perRow;
  setNeedsLayout();
}

namespace {

void growToFit(vx::Size& size, const vx::ImageRef& image) {
  const vx::Size s = image->size();
  size.width = std::max(size.width, s.width);
  size.height = std::max(size.height, s.height);
}

}  // namespace

void ATGestureLockView::setNormalGestureNodeImage(vx::ImageRef image) {
  if (image == normalImage_) return;
  normalImage_ = std::move(image);
  if (normalImage_) growToFit(buttonSize_, normalImage_);
  // The node covers the line beneath it.
  const vx::Color cover = VXTheme::theme()->B6();
  for (const auto& button : buttons_) {
    button->setImage(normalImage_, vx::ControlState::normal);
    button->setBackgroundColor(cover);
  }
}

void ATGestureLockView::setSelectedGestureNodeImage(vx::ImageRef image) {
  if (image == selectedImage_) return;
  selectedImage_ = std::move(image);
  if (selectedImage_) growToFit(buttonSize_, selectedImage_);
  for (const auto& button : buttons_) button->setImage(selectedImage_, vx::ControlState::selected);
}

void ATGestureLockView::setErrorGestureNodeImage(vx::ImageRef image) {
  if (image == errorImage_) return;
  errorImage_ = std::move(image);
  if (errorImage_) growToFit(buttonSize_, errorImage_);
  for (const auto& button : buttons_) button->setImage(errorImage_, vx::ControlState::highlighted);
}

void ATGestureLockView::layoutSubviews() {
  vx::View::layoutSubviews();
  contentView_->setFrame(bounds().insetBy(contentInsets_));
  if (buttons_.empty()) return;
  // No columns leaves nowhere to put a node.
  if (gestureNodesPerRow_ == 0) return;
  const double width = contentView_->bounds().width();
  const double height = contentView_->bounds().height();
  const double w = buttonSize_.width, h = buttonSize_.height;
  const std::size_t columns = gestureNodesPerRow_;
  const auto rows = static_cast<std::size_t>(
      std::ceil(static_cast<float>(buttons_.size()) / static_cast<float>(columns)));
  // A single column or row has no gap to spread; its nodes line up from
  // the start.
  const double hGap = columns > 1 ? (width - w * static_cast<double>(columns)) / static_cast<double>(columns - 1) : 0;
  const double vGap = rows > 1 ? (height - h * static_cast<double>(rows)) / static_cast<double>(rows - 1) : 0;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const std::size_t column = i % columns, row = i / columns;
    const float x = std::floor(static_cast<float>((hGap + w) * static_cast<double>(column)));
    const float y = std::floor(static_cast<float>((vGap + h) * static_cast<double>(row)));
    auto& button = buttons_[i];
    button->setFrame({x, y, w, h});
    button->layer().setCornerRadius(w * 0.5);
    button->setClipsToBounds(true);
    button->setAccessibilityIdentifier(kATGestureNodeAccessibilityId);
  }
}

std::shared_ptr<vx::Button> ATGestureLockView::_buttonContainsThePoint(vx::Point point) const {
  for (const auto& button : buttons_) {
    if (button->frame().contains(point)) return button;
  }
  return nullptr;
}

vx::ImageRef ATGestureLockView::imageWithColor(const vx::Color& color, vx::Size size) {
  return vx::Image::withColor(color, size);
}

void ATGestureLockView::selectButton(const std::shared_ptr<vx::Button>& button) {
  button->setSelected(true);
  button->setHighlighted(false);
  selectedButtons_.push_back(button);
}

std::string ATGestureLockView::passcodeOfSelection() const {
  std::string passcode;
  for (const auto& button : selectedButtons_) {
    if (!passcode.empty()) passcode += ",";
    passcode += std::to_string(nodeNumber(*button));
  }
  return passcode;
}

void ATGestureLockView::touchesBegan(const vx::TouchList& touches, const vx::Event* /*event*/) {
  if (isErrorView_ || touches.empty()) return;
  const vx::Point location = touches.front()->locationInView(contentView_.get());
  auto button = _buttonContainsThePoint(location);
  if (!button) return;
  selectButton(button);
  trackedLocation_ = location;
  if (auto d = delegate(); d && delegateBegin_) d->gestureLockViewDidBegin(*this, std::to_string(nodeNumber(*button)));
}

void ATGestureLockView::touchesMoved(const vx::TouchList& touches, const vx::Event* /*event*/) {
  if (isErrorView_ || touches.empty()) return;
  const vx::Point location = touches.front()->locationInView(contentView_.get());
  if (!contentView_->bounds().contains(location)) return;
  auto button = _buttonContainsThePoint(location);
  if (button && std::find(selectedButtons_.begin(), selectedButtons_.end(), button) == selectedButtons_.end()) {
    selectButton(button);
    if (selectedButtons_.size() == 1) {
      if (auto d = delegate(); d && delegateBegin_) {
        d->gestureLockViewDidBegin(*this, std::to_string(nodeNumber(*button)));
      }
    }
  }
  trackedLocation_ = location;
  setNeedsDisplay();
}

void ATGestureLockView::touchesEnded(const vx::TouchList& /*touches*/, const vx::Event* /*event*/) {
  if (isErrorView_) return;
  finishPath(kATGestureLockEnd);
}

void ATGestureLockView::touchesCancelled(const vx::TouchList& /*touches*/, const vx::Event* /*event*/) {
  finishPath(kATGestureLockCancel);
}

void ATGestureLockView::finishPath(unsigned callback) {
  const bool answered = callback == kATGestureLockEnd ? delegateEnd_ : delegateCancel_;
  std::string passcode;
  if (!selectedButtons_.empty() && answered) passcode = passcodeOfSelection();
  for (const auto& button : selectedButtons_) {
    button->setSelected(false);
    button->setHighlighted(false);
  }
  selectedButtons_.clear();
  trackedLocation_ = {-1, -1};
  setNeedsDisplay();
  if (passcode.empty()) return;
  auto d = delegate();
  if (!d) return;
  if (callback == kATGestureLockEnd) {
    d->gestureLockViewDidEnd(*this, passcode);
  } else {
    d->gestureLockViewDidCanceled(*this, passcode);
  }
}

void ATGestureLockView::showErrorView(const std::string& passcode) {
  std::vector<std::shared_ptr<vx::Button>> errorNodes;
  std::string_view rest = passcode;
  while (true) {
    const auto comma = rest.find(',');
    // Elements that name no node of this pad are passed over.
    if (auto node = parseNode(rest.substr(0, comma))) {
      if (auto view = viewWithTag(*node + kATGestureNodeTagBase)) {
        if (auto button = std::dynamic_pointer_cast<vx::Button>(view)) {
          button->setHighlighted(true);
          button->setSelected(false);
          errorNodes.push_back(button);
        }
      }
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  selectedButtons_ = std::move(errorNodes);
  setNeedsDisplay();
  isErrorView_ = true;
  std::weak_ptr<ATGestureLockView> weak = std::static_pointer_cast<ATGestureLockView>(shared());
  errorEnd_ = vx::RunLoop::main().schedule(vx::durationFromSeconds(kErrorDuration), [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->isErrorView_ = false;
    self->touchesCancelled({}, nullptr);
  });
}

void ATGestureLockView::drawContent(vx::Canvas& canvas, const vx::Rect& rect) const {
  vx::View::drawContent(canvas, rect);
  if (selectedButtons_.empty()) return;
  const std::optional<vx::Color>& color = isErrorView_ ? errorLineColor_ : lineColor_;
  if (!color) return;
  vx::Path path;
  bool first = true;
  for (const auto& button : selectedButtons_) {
    const vx::Point centre = contentView_->convertPointTo(button->center(), this);
    if (first) {
      path.moveTo(centre);
      first = false;
    } else {
      path.addLineTo(centre);
    }
  }
  // The finger's position is kept in the content view's coordinates; it is
  // drawn in this view's like the node centres.
  if (trackedLocation_.x != -1 && trackedLocation_.y != -1) {
    path.addLineTo(contentView_->convertPointTo(trackedLocation_, this));
  }
  path.setLineWidth(lineWidth_);
  path.setLineJoin(vx::LineJoin::Round);
  canvas.stroke(path, *color);
}

int ATGestureLockView::nodeNumber(const vx::Button& button) { return button.tag() - kATGestureNodeTagBase; }
