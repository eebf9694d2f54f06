#include "VXProgressHUD/VXHUDLoadingView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "vx/sys/Clock.h"
#include "vx/ui/DisplayLink.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTop = -kPi / 2;          // where head and tail start
constexpr double kOneTurnOn = 3 * kPi / 2;  // the top, one turn on
constexpr double kSweepPerCycle = 8 * kPi / 3;
constexpr double kTailLag = 2 * kPi / 3;  // the 120-degree arc

// Colours held by layers are fixed values: they are resolved inside a theme
// action so that a theme change resolves them again.
vx::Color resolved(const vx::Color& color) { return color.resolvedColor(); }

}  // namespace

vx::Color vxHUDDefaultColor() {
  // Worked out on each use so that it follows the theme in force.
  return vx::Color::dynamic([](const vx::TraitCollection& traits) {
    return N1(N5(VXTheme::theme()->app_bg_color())).resolvedColor(traits);
  });
}

// ---- Ring

VXHUDLoadingView::VXHUDLoadingView(std::shared_ptr<VXLoadingIndicatorBuilder> builder)
    : vx::View(vx::Rect{0, 0, 2 * (builder ? builder->radius() : 0) + 2, 2 * (builder ? builder->radius() : 0) + 2}),
      builder_(std::move(builder)) {
  setBackgroundColor(vx::Color::clear());
  animatLayer_ = std::make_shared<vx::ShapeLayer>();
  animatLayer_->setFrame(bounds());
  animatLayer_->setLineCap(vx::ShapeLineCap::round);
  animatLayer_->setLineWidth(2);
}

std::shared_ptr<VXHUDLoadingView> VXHUDLoadingView::initWithBuilder(
    std::shared_ptr<VXLoadingIndicatorBuilder> builder) {
  std::shared_ptr<VXHUDLoadingView> view(new VXHUDLoadingView(std::move(builder)));
  std::weak_ptr<VXHUDLoadingView> weak = view;
  addThemeUIAction(
      *view,
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->animatLayer_->setFillColor(vx::Color::clear());
        const auto& builder = self->builder_;
        self->animatLayer_->setStrokeColor(
            resolved(builder && builder->lineColor() ? *builder->lineColor() : vxHUDDefaultColor()));
      },
      "animatLayer");
  view->layer().addSublayer(view->animatLayer_);
  return view;
}

VXHUDLoadingView::~VXHUDLoadingView() {
  // The run loop holds the link; only the link's callback knew this view.
  if (link_) link_->invalidate();
}

double VXHUDLoadingView::width() const { return builder_ ? 2 * builder_->radius() : 0; }

void VXHUDLoadingView::beginAnimation() {
  if (link_) return;
  std::weak_ptr<VXHUDLoadingView> weak = std::static_pointer_cast<VXHUDLoadingView>(shared());
  link_ = vx::DisplayLink::create([weak](vx::DisplayLink&) {
    if (auto self = weak.lock()) self->tiktok();
  });
  link_->addToMainRunLoop();
}

bool VXHUDLoadingView::isAnimating() const { return link_ && link_->isScheduled(); }

void VXHUDLoadingView::tiktok() {
  const double now = vx::Clock::shared()->wallTime().secondsSince1970 * 1000.0;
  if (startMSeconds_ == 0) startMSeconds_ = now;
  // A wall clock set back by the user would give a negative elapsed time;
  // the cycle restarts from there instead of drawing from a negative phase.
  auto elapsed = static_cast<long long>(now - startMSeconds_);
  if (elapsed < 0) {
    startMSeconds_ = now;
    elapsed = 0;
  }
  setProgress(static_cast<double>(elapsed % static_cast<long long>(kCycleMilliseconds)) / kCycleMilliseconds);
}

void VXHUDLoadingView::setProgress(double progress) {
  progress_ = progress;
  redrawAnimateLayer();
}

double VXHUDLoadingView::headAngle(double p) {
  return std::clamp(p * kSweepPerCycle + kTop, kTop, kOneTurnOn);
}

double VXHUDLoadingView::tailAngle(double p) {
  return std::clamp(p * kSweepPerCycle + kTop - kTailLag, kTop, kOneTurnOn);
}

vx::Path VXHUDLoadingView::arcPath(double p, vx::Size size, double radius) {
  const double head = headAngle(p);
  const double tail = tailAngle(p);
  if (head == tail) return {};
  // From the head back to the tail, against the clockwise direction.
  return vx::Path::arc({size.width / 2, size.height / 2}, radius, head, tail, false);
}

void VXHUDLoadingView::redrawAnimateLayer() {
  animatLayer_->setPath(arcPath(progress_, frame().size, builder_ ? builder_->radius() : 0));
}

// ---- Marks

VXHUDMarkView::VXHUDMarkView() : vx::View(vx::Rect{0, 0, kSide, kSide}) {}

void VXHUDMarkView::install(vx::Path path) {
  shapeLayer_ = std::make_shared<vx::ShapeLayer>();
  shapeLayer_->setLineWidth(2);
  shapeLayer_->setFillColor(vx::Color::clear());
  shapeLayer_->setLineCap(vx::ShapeLineCap::round);
  shapeLayer_->setLineJoin(vx::ShapeLineJoin::bevel);
  shapeLayer_->setPath(std::move(path));
  std::weak_ptr<vx::ShapeLayer> weakLayer = shapeLayer_;
  addThemeUIAction(
      *this,
      [weakLayer] {
        if (auto layer = weakLayer.lock()) layer->setStrokeColor(resolved(vxHUDDefaultColor()));
      },
      "strokeColor");
  layer().addSublayer(shapeLayer_);
}

namespace {

vx::Path circleOfMark(double w, double h) {
  vx::Path path;
  path.addArc({w / 2, h / 2}, 20, kTop, kOneTurnOn, true);
  return path;
}

}  // namespace

vx::Path VXHUDSuccessAnimationView::markPath(double w, double h) {
  auto path = circleOfMark(w, h);
  path.moveTo({w / 4 + 1, h / 2 + 1});
  path.addLineTo({w / 2 - 3, 3 * h / 4 - 3});
  path.addLineTo({3 * w / 4 - 1, h / 3 + 1});
  return path;
}

std::shared_ptr<VXHUDSuccessAnimationView> VXHUDSuccessAnimationView::create() {
  auto view = std::make_shared<VXHUDSuccessAnimationView>();
  view->install(markPath(view->frame().size.width, view->frame().size.height));
  return view;
}

vx::Path VXHUDWarningAnimationView::markPath(double w, double h) {
  auto path = circleOfMark(w, h);
  path.moveTo({w / 2, 13});
  path.addLineTo({w / 2, 22});
  // A zero-length segment: the round cap draws it as a dot.
  path.moveTo({w / 2, 26});
  path.addLineTo({w / 2, 26});
  return path;
}

std::shared_ptr<VXHUDWarningAnimationView> VXHUDWarningAnimationView::create() {
  auto view = std::make_shared<VXHUDWarningAnimationView>();
  view->install(markPath(view->frame().size.width, view->frame().size.height));
  return view;
}
