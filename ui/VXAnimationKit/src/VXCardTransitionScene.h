#pragma once
// What both card animators take from a transition before they move
// anything: the two screens in their roles, the card, the detail area and
// header with their parts, the tab bar with its picture, and a copy of the
// card's name label. Each part may be missing; the helpers below do nothing
// with a missing view.
#include <functional>
#include <memory>

#include "VXAnimationKit/VXCardTransitionProtocols.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/NavigationController.h"

namespace vx {
class ImageView;
class Label;
class TabBar;
class TransitionContext;
class View;
class ViewController;
}  // namespace vx

namespace vx_card_transition {

struct CardScene {
  vx::TransitionContext* context = nullptr;
  std::shared_ptr<vx::View> container;
  std::shared_ptr<vx::ViewController> list, detail;
  std::shared_ptr<vx::View> listView, detailView;

  std::shared_ptr<vx::View> card;                 // C
  VXCardTransitionCardParts* cardParts = nullptr;
  std::shared_ptr<vx::ImageView> cardBackground;  // C.bg
  std::shared_ptr<vx::View> area;                 // A
  std::shared_ptr<vx::View> detailBackground;     // the detail screen's bgImageView
  std::shared_ptr<vx::View> header;               // H
  VXCardTransitionHeaderParts* headerParts = nullptr;

  std::shared_ptr<vx::TabBar> tabBar;
  std::shared_ptr<vx::ImageView> tabBarImage;     // T
  std::shared_ptr<vx::Label> nameCopy;            // N

  // Pieces by name; null when the card or header lacks them.
  std::shared_ptr<vx::Label> cardName() const;
  std::shared_ptr<vx::View> cardEditImage() const;
  std::shared_ptr<vx::View> cardAction() const;
  std::shared_ptr<vx::View> cardDim() const;
  std::shared_ptr<vx::Label> headerName() const;
  std::shared_ptr<vx::View> headerEditName() const;
  std::shared_ptr<vx::View> headerEditImage() const;
  std::shared_ptr<vx::Label> headerSubName() const;
  std::shared_ptr<vx::View> headerIndicator() const;
};

// The common preparation; `push` says which screen is the list.
CardScene prepareCardScene(vx::TransitionContext& context, bool push,
                           const std::function<std::shared_ptr<vx::ImageView>(const std::shared_ptr<vx::View>&)>& render);

// Whether both screens take part in card transitions.
bool bothAdoptCardProtocol(vx::ViewController& a, vx::ViewController& b);

// The context, held for the length of an animation.
std::shared_ptr<vx::TransitionContext> retainContext(vx::TransitionContext& context);

// ---- Null-tolerant steps
void setAlpha(const std::shared_ptr<vx::View>& view, double alpha);
void setHidden(const std::shared_ptr<vx::View>& view, bool hidden);
void addTo(const std::shared_ptr<vx::View>& parent, const std::shared_ptr<vx::View>& child);
void removeView(const std::shared_ptr<vx::View>& view);
// A snapshot of the view (as it looks now) at the view's frame.
std::shared_ptr<vx::View> snapshotAtFrame(const std::shared_ptr<vx::View>& view);
// A label showing the same text, colour, font and frame.
std::shared_ptr<vx::Label> copyLabel(const vx::Label& label);
// The view's frame in another view's coordinates; zero when absent.
vx::Rect frameIn(const std::shared_ptr<vx::View>& view, const vx::View* target);
// Moves the view vertically by `dy`, x set to `x` when given.
void moveBy(const std::shared_ptr<vx::View>& view, double dy);
// The screen's navigation controller redraws its right items and its back
// and left items, as the bar shows the screen arriving.
void rerenderItems(vx::ViewController* screen);
// Reports the end: finished unless the transition was cancelled.
void finish(vx::TransitionContext* context);

}  // namespace vx_card_transition
