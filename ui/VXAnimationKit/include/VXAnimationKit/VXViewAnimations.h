#pragma once
// One-call animations on any view: the press feedback of tappable cards,
// fades, slides in from the right, bottom sheets rising and falling, a
// vertical move, a shake and the photo zoom. They keep no state of their own;
// each drives the platform's view animation (or, for the shake, a layer
// animation). Main thread only.
//
// Lengths and times that the callers pass as single-precision values stay
// single precision here, so that 0.3 means the same float everywhere.

#include <functional>

#include "vx/ui/Animation.h"
#include "vx/ui/Geometry.h"

namespace vx {
class View;
}

using VXAnimationFinishBlock = std::function<void(bool finished)>;
using VXAnimationViewBlock = std::function<void(vx::View& view)>;
using VXAnimationPlainBlock = std::function<void()>;

// Press feedback: the key window ignores touches from the call until 0.3 s
// after the feedback ended, so a second card cannot be pressed meanwhile.
void vx_cardClickedAnimatedWithStart(vx::View& view, VXAnimationViewBlock start, VXAnimationViewBlock completion);

// Dimming backdrop: black at alpha 0 animated to black at alpha 0.6.
void vx_fadeInWithAlpha(vx::View& view);

void vx_fadeIn(vx::View& view);
void vx_fadeInWithCompletion(vx::View& view, VXAnimationFinishBlock completion);
void vx_fadeInWithDuration(vx::View& view, float duration, VXAnimationFinishBlock completion);
void vx_fadeOut(vx::View& view);
void vx_fadeOutWithCompletion(vx::View& view, VXAnimationFinishBlock completion);
void vx_fadeOutWithDuration(vx::View& view, float duration, VXAnimationFinishBlock completion);

// Slides in from the right edge of the screen to x = 0.
void vx_push(vx::View& view);
void vx_pushWithCompletion(vx::View& view, VXAnimationFinishBlock completion);

// Rises from the bottom of the screen until its bottom edge meets it.
void vx_present(vx::View& view);
void vx_presentWithCompletion(vx::View& view, VXAnimationFinishBlock completion);
// Rises from the bottom of the superview instead of the screen.
void vx_presentFromSuperView(vx::View& view);
// Jumps to the raised position, then falls below the bottom of the screen.
void vx_dismissModal(vx::View& view);
void vx_dismissModalWithCompletion(vx::View& view, VXAnimationFinishBlock completion);

// Moves the view up by `distance` (down when negative). Without options the
// subviews are laid out during the move.
void vx_verticalMoveWithDuration(vx::View& view, float duration, float distance, float delay);
void vx_verticalMoveWithDuration(vx::View& view, float duration, float distance, float delay,
                                 VXAnimationFinishBlock completion);
void vx_verticalMoveWithDuration(vx::View& view, float duration, float distance, vx::AnimationOptions options,
                                 float delay, VXAnimationFinishBlock completion);

// Key under which the shake runs on the view's layer.
inline constexpr const char kVXShakeAnimationKey[] = "positonAnimation";
// Bounces the layer's y up by `distance` and back, `repeatCount` times; the
// layer's model position never changes.
void vx_shakeWithDistance(vx::View& view, float distance, long repeatCount, float duration);

// Zoom-in from `startFrame` with an overshoot, settling on `endFrame`.
void vx_photoViewAppearAnimateWithStartFrame(vx::View& view, const vx::Rect& startFrame, const vx::Rect& endFrame,
                                             VXAnimationPlainBlock complete);
void vx_photoDisappearAnimateWithStartFrame(vx::View& view, const vx::Rect& startFrame, const vx::Rect& endFrame,
                                            float animateTime, VXAnimationPlainBlock completion);

// Views make no snapshot of their own through this helper.
std::shared_ptr<vx::View> snapShotView(vx::View& view);
