#include "VXAnimationKit/VXViewAnimations.h"

#include <memory>

#include "VXUIKit/VXScreenMetrics.h"
#include "vx/runtime/Value.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Application.h"
#include "vx/ui/Layer.h"
#include "vx/ui/View.h"
#include "vx/ui/Window.h"

namespace {

constexpr float kDefaultFadeDuration = 0.3f;
constexpr double kSlideDuration = 0.3;

// Animation blocks outlive the call: they hold the view as the phone's
// blocks retain what they use.
std::shared_ptr<vx::View> retained(vx::View& view) { return view.shared(); }

vx::AnimationCompletion passFinished(VXAnimationFinishBlock completion) {
  if (!completion) return nullptr;
  return [completion = std::move(completion)](bool finished) { completion(finished); };
}

void setY(vx::View& view, double y) {
  vx::Rect frame = view.frame();
  frame.origin.y = y;
  view.setFrame(frame);
}

void slideY(vx::View& view, double fromY, double toY, VXAnimationFinishBlock completion) {
  setY(view, fromY);
  auto held = retained(view);
  vx::View::animate(
      kSlideDuration, [held, &view, toY] { setY(view, toY); }, passFinished(std::move(completion)));
}

}  // namespace

void vx_cardClickedAnimatedWithStart(vx::View& view, VXAnimationViewBlock start, VXAnimationViewBlock completion) {
  // The window that is key now gets its touches back, even if another one
  // has become key by the time the feedback ends.
  std::weak_ptr<vx::Window> window;
  if (auto app = vx::Application::shared()) window = app->keyWindow();
  if (auto w = window.lock()) w->setUserInteractionEnabled(false);
  if (start) start(view);
  auto held = retained(view);
  vx::View::animateWithSpring(0.23, 0, 0.8, 0, vx::AnimationOptions::none,
                              [held, &view] { view.setTransform(vx::AffineTransform::makeScale(0.96, 0.96)); });
  vx::View::animateWithSpring(
      0.23, 0.15, 0.6, 0.5, vx::AnimationOptions::curveEaseOut,
      [held, &view] { view.setTransform(vx::AffineTransform::identity()); },
      [held, completion = std::move(completion), window](bool) {
        if (completion && held) completion(*held);
        vx::RunLoop::main().schedule(vx::durationFromSeconds(0.3), [window] {
          if (auto w = window.lock()) w->setUserInteractionEnabled(true);
        });
      });
}

void vx_fadeInWithAlpha(vx::View& view) {
  view.setBackgroundColor(vx::Color::black().withAlphaComponent(0));
  auto held = retained(view);
  vx::View::animate(0.3, [held, &view] { view.setBackgroundColor(vx::Color::black().withAlphaComponent(0.6)); });
}

void vx_fadeIn(vx::View& view) { vx_fadeInWithCompletion(view, nullptr); }

void vx_fadeInWithCompletion(vx::View& view, VXAnimationFinishBlock completion) {
  vx_fadeInWithDuration(view, kDefaultFadeDuration, std::move(completion));
}

void vx_fadeInWithDuration(vx::View& view, float duration, VXAnimationFinishBlock completion) {
  view.setAlpha(0);
  auto held = retained(view);
  vx::View::animate(static_cast<double>(duration), [held, &view] { view.setAlpha(1); },
                    passFinished(std::move(completion)));
}

void vx_fadeOut(vx::View& view) { vx_fadeOutWithCompletion(view, nullptr); }

void vx_fadeOutWithCompletion(vx::View& view, VXAnimationFinishBlock completion) {
  vx_fadeOutWithDuration(view, kDefaultFadeDuration, std::move(completion));
}

void vx_fadeOutWithDuration(vx::View& view, float duration, VXAnimationFinishBlock completion) {
  view.setAlpha(1);
  auto held = retained(view);
  vx::View::animate(static_cast<double>(duration), [held, &view] { view.setAlpha(0); },
                    passFinished(std::move(completion)));
}

void vx_push(vx::View& view) { vx_pushWithCompletion(view, nullptr); }

void vx_pushWithCompletion(vx::View& view, VXAnimationFinishBlock completion) {
  const vx::Rect frame = view.frame();
  view.setFrame({vxScreenWidth(), frame.origin.y, frame.size.width, frame.size.height});
  auto held = retained(view);
  vx::View::animate(
      kSlideDuration, [held, &view, frame] { view.setFrame({0, frame.origin.y, frame.size.width, frame.size.height}); },
      passFinished(std::move(completion)));
}

void vx_present(vx::View& view) { vx_presentWithCompletion(view, nullptr); }

void vx_presentWithCompletion(vx::View& view, VXAnimationFinishBlock completion) {
  const double screenHeight = vxScreenHeight();
  slideY(view, screenHeight, screenHeight - view.frame().height(), std::move(completion));
}

void vx_presentFromSuperView(vx::View& view) {
  // A view without a superview reads a height of 0, as a message to nothing
  // answers zero.
  const double bottom = view.superview() ? view.superview()->frame().height() : 0;
  slideY(view, bottom, bottom - view.frame().height(), nullptr);
}

void vx_dismissModal(vx::View& view) { vx_dismissModalWithCompletion(view, nullptr); }

void vx_dismissModalWithCompletion(vx::View& view, VXAnimationFinishBlock completion) {
  const double screenHeight = vxScreenHeight();
  slideY(view, screenHeight - view.frame().height(), screenHeight, std::move(completion));
}

void vx_verticalMoveWithDuration(vx::View& view, float duration, float distance, float delay) {
  vx_verticalMoveWithDuration(view, duration, distance, delay, nullptr);
}

void vx_verticalMoveWithDuration(vx::View& view, float duration, float distance, float delay,
                                 VXAnimationFinishBlock completion) {
  vx_verticalMoveWithDuration(view, duration, distance, vx::AnimationOptions::layoutSubviews, delay,
                              std::move(completion));
}

void vx_verticalMoveWithDuration(vx::View& view, float duration, float distance, vx::AnimationOptions options,
                                 float delay, VXAnimationFinishBlock completion) {
  vx::Rect target = view.frame();
  target.origin.y -= static_cast<double>(distance);
  auto held = retained(view);
  vx::View::animate(static_cast<double>(duration), static_cast<double>(delay), options,
                    [held, &view, target] { view.setFrame(target); }, passFinished(std::move(completion)));
}

void vx_shakeWithDistance(vx::View& view, float distance, long repeatCount, float duration) {
  auto animation = std::make_shared<vx::LayerAnimation>("position.y");
  const float fromY = static_cast<float>(view.center().y);
  const float toY = fromY - distance;
  animation->setFromValue(vx::Value(static_cast<double>(fromY)));
  animation->setToValue(vx::Value(static_cast<double>(toY)));
  animation->setDuration(static_cast<double>(duration));
  animation->setRepeatCount(static_cast<double>(static_cast<float>(repeatCount)));
  animation->setAutoreverses(true);
  view.layer().addAnimation(animation, kVXShakeAnimationKey);
}

void vx_photoViewAppearAnimateWithStartFrame(vx::View& view, const vx::Rect& startFrame, const vx::Rect& endFrame,
                                             VXAnimationPlainBlock complete) {
  const vx::Rect& s = startFrame;
  const vx::Rect& e = endFrame;
  const double sx = s.origin.x, sy = s.origin.y, sw = s.size.width, sh = s.size.height;
  const double ex = e.origin.x, ey = e.origin.y, ew = e.size.width, eh = e.size.height;
  // The overshoot lands a little short of the end frame, on the side the
  // picture comes from, so the last step looks like it settles.
  const double x = (sx - sw < ex - ew) ? ex - 5 : ex - 10;
  double y;
  if (sy - sh <= ey - eh) {
    y = sy <= ey - 10 ? ey : ey - 5;
  } else {
    y = ey - 10;
  }
  const vx::Rect overshoot{x, y, ew - 10, eh - 10};
  view.setFrame(startFrame);
  auto held = retained(view);
  vx::View::animate(
      0.3, [held, &view, overshoot] { view.setFrame(overshoot); },
      [held, endFrame, complete = std::move(complete)](bool) {
        vx::View* v = held.get();
        vx::View::animate(
            0.1, [held, v, endFrame] { v->setFrame(endFrame); },
            [complete](bool) {
              if (complete) complete();
            });
      });
}

void vx_photoDisappearAnimateWithStartFrame(vx::View& view, const vx::Rect& startFrame, const vx::Rect& endFrame,
                                            float animateTime, VXAnimationPlainBlock completion) {
  view.setFrame(startFrame);
  auto held = retained(view);
  vx::View::animate(
      static_cast<double>(animateTime), [held, &view, endFrame] { view.setFrame(endFrame); },
      [completion = std::move(completion)](bool) {
        if (completion) completion();
      });
}

std::shared_ptr<vx::View> snapShotView(vx::View& /*view*/) { return nullptr; }
