#include "VXAnimationKit/VXPushScreenshotTransition.h"

#include "VXCardTransitionScene.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/Renderer.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TabBar.h"
#include "vx/ui/View.h"

namespace {

using namespace vx_card_transition;
using vx::AnimationOptions;
using vx::View;

void animatePush(CardScene s) {
  auto ctx = retainContext(*s.context);
  vx::Rect r = frameIn(s.cardBackground, s.listView.get());
  r.size.height += 9;
  if (s.detailView) s.detailView->layoutIfNeeded();
  const vx::Rect f = s.area ? s.area->frame() : vx::Rect::zero();

  auto editSnapshot = snapshotAtFrame(s.cardEditImage());
  auto actionSnapshot = snapshotAtFrame(s.cardAction());
  addTo(s.header, actionSnapshot);
  addTo(s.header, s.nameCopy);
  addTo(s.header, editSnapshot);

  for (const auto& part : {s.headerEditName(), s.headerEditImage(), std::shared_ptr<View>(s.headerName()),
                           std::shared_ptr<View>(s.headerSubName()), s.headerIndicator()}) {
    setAlpha(part, 0);
  }
  const vx::Color detailBackground = s.detailView ? s.detailView->backgroundColor() : vx::Color::clear();
  if (s.detailView) {
    s.detailView->setBackgroundColor(vx::Color::clear());
    s.detailView->setUserInteractionEnabled(false);
  }
  setHidden(s.tabBar, true);
  if (s.area) {
    s.area->setFrame(r);
    if (s.cardBackground) s.area->layer().setCornerRadius(s.cardBackground->layer().cornerRadius());
  }
  setHidden(s.cardBackground, true);
  addTo(s.container, s.detailView);
  addTo(s.container, s.tabBarImage);

  View::animateWithSpring(0.3, 0, 0.8, 0, AnimationOptions::none, [s] {
    if (s.area) s.area->setTransform(vx::AffineTransform::makeScale(0.96, 0.96));
  });
  View::animate(0.5, [s] { setAlpha(s.nameCopy, 0); });
  View::animateWithSpring(
      0.85, 0.15, 0.68, 0.5, AnimationOptions::curveEaseOut,
      [s, f, detailBackground, editSnapshot, actionSnapshot] {
        setAlpha(s.tabBarImage, 0);
        if (s.detailView) s.detailView->setBackgroundColor(detailBackground);
        setAlpha(s.detailBackground, 1);
        if (s.area) {
          s.area->setTransform(vx::AffineTransform::identity());
          vx::Rect frame = s.area->frame();
          frame.origin.y = f.origin.y;
          s.area->setFrame(frame);
          s.area->layer().setCornerRadius(0);
        }
        setAlpha(editSnapshot, 0);
        setAlpha(actionSnapshot, 0);
        setAlpha(s.headerEditImage(), 1);
        setAlpha(s.headerSubName(), 1);
        setAlpha(s.headerIndicator(), 1);
        rerenderItems(s.detail.get());
      },
      [s, ctx](bool) {
        removeView(s.nameCopy);
        if (s.detailView) s.detailView->setUserInteractionEnabled(true);
        setHidden(s.cardBackground, false);
        finish(ctx.get());
      });
  View::animate(0.4, 0.4, AnimationOptions::none, [s, f] {
    if (s.area) s.area->setFrame(f);
    setAlpha(s.headerEditName(), 1);
    setAlpha(s.headerName(), 1);
  });
}

void animatePopWithHeader(CardScene s) {
  auto ctx = retainContext(*s.context);
  auto headerName = s.headerName();
  auto cardName = s.cardName();

  std::shared_ptr<vx::Label> label = std::make_shared<vx::Label>();
  if (headerName) {
    label->setText(headerName->text());
    label->setTextColor(headerName->textColor());
  }
  if (cardName) {
    label->setFont(cardName->font());
    label->setFrame(cardName->frame());
    label->setNumberOfLines(cardName->numberOfLines());
  }

  auto cardImage = std::make_shared<vx::ImageView>();
  if (s.cardBackground) {
    cardImage->setImage(s.cardBackground->image());
    cardImage->setContentMode(s.cardBackground->contentMode());
    cardImage->layer().setCornerRadius(s.cardBackground->layer().cornerRadius());
  }
  cardImage->setClipsToBounds(true);
  cardImage->setFrame(frameIn(s.header, s.container.get()));

  auto dim = std::make_shared<View>(cardImage->bounds());
  dim->setBackgroundColor(vx::Color::black().withAlphaComponent(0.2));
  dim->setUserInteractionEnabled(false);
  dim->layer().setCornerRadius(8);
  dim->setClipsToBounds(true);

  auto holder = std::make_shared<View>(cardImage->frame());
  holder->layer().setShadowColor(vx::Color::black().withAlphaComponent(0.2));
  holder->layer().setShadowOffset({0, 4});
  holder->layer().setShadowOpacity(1);
  holder->layer().setShadowRadius(8);
  holder->layer().setShouldRasterize(true);
  holder->layer().setContentsScale(vx::Screen::main()->scale());

  auto nameSnapshot = snapshotAtFrame(headerName);
  auto editNameSnapshot = snapshotAtFrame(s.headerEditName());
  auto editImageSnapshot = snapshotAtFrame(s.headerEditImage());
  auto subNameSnapshot = snapshotAtFrame(s.headerSubName());
  auto indicatorSnapshot = snapshotAtFrame(s.headerIndicator());
  std::shared_ptr<View> editImage, actionImage, dimImage;
  if (auto v = s.cardEditImage()) editImage = VXPushScreenshotTransition::screenShotView(v);
  if (auto v = s.cardAction()) actionImage = VXPushScreenshotTransition::screenShotView(v);
  if (auto v = s.cardDim()) dimImage = VXPushScreenshotTransition::screenShotView(v);

  moveBy(s.tabBarImage, s.tabBarImage ? s.tabBarImage->frame().height() : 0);
  setHidden(s.tabBar, true);
  setHidden(s.header, true);
  setHidden(s.card, true);
  setAlpha(dimImage, 0);
  setAlpha(editImage, 0);
  setAlpha(actionImage, 0);
  label->setAlpha(0);

  for (const auto& part : {indicatorSnapshot, nameSnapshot, subNameSnapshot, editImageSnapshot, editNameSnapshot, dim,
                           dimImage, editImage, actionImage, std::shared_ptr<View>(label)}) {
    addTo(cardImage, part);
  }
  cardImage->setFrame(holder->bounds());
  // The card image shrinks with its holder.
  cardImage->setAutoresizingMask(vx::kAutoresizingFlexibleWidth | vx::kAutoresizingFlexibleHeight);
  holder->addSubview(cardImage);

  if (s.container && s.listView) s.container->insertSubviewBelow(s.listView, s.detailView.get());
  addTo(s.container, holder);
  addTo(s.container, s.tabBarImage);

  View::animateWithSpring(0.3, 0, 0.8, 0.3, AnimationOptions::none,
                          [nameSnapshot, indicatorSnapshot, subNameSnapshot, editNameSnapshot] {
                            setAlpha(nameSnapshot, 0);
                            setAlpha(indicatorSnapshot, 0);
                            setAlpha(subNameSnapshot, 0);
                            setAlpha(editNameSnapshot, 0);
                          });
  View::animateWithSpring(
      0.85, 0.25, 0.7, 0.3, AnimationOptions::curveEaseOut,
      [s, holder, cardImage, dim, editImageSnapshot, editImage, actionImage, dimImage] {
        vx::Rect target = frameIn(s.cardBackground, s.listView.get());
        target.size.height += 9;
        holder->setFrame(target);
        if (s.cardBackground) cardImage->layer().setCornerRadius(s.cardBackground->layer().cornerRadius());
        cardImage->setBackgroundColor(vx::Color::black().withAlphaComponent(0.2));
        setAlpha(s.detailView, 0);
        setAlpha(editImageSnapshot, 0);
        setAlpha(s.area, 0);
        setAlpha(dim, 0);
        moveBy(s.tabBarImage, s.tabBarImage ? -s.tabBarImage->frame().height() : 0);
        setAlpha(dimImage, 1);
        setAlpha(editImage, 1);
        setAlpha(actionImage, 1);
        rerenderItems(s.list.get());
      },
      [s, ctx, holder, cardImage, label](bool) {
        setHidden(s.tabBar, false);
        setHidden(s.card, false);
        setHidden(s.header, false);
        holder->removeFromSuperview();
        removeView(s.tabBarImage);
        cardImage->removeFromSuperview();
        label->removeFromSuperview();
        finish(ctx.get());
      });
  View::animate(0.3, 0.4, AnimationOptions::none, [label] { label->setAlpha(1); });
}

void animatePopWithoutHeader(CardScene s) {
  auto ctx = retainContext(*s.context);
  auto cardImage = VXPushScreenshotTransition::screenShotView(s.cardBackground);
  {
    vx::Rect frame = cardImage->frame();
    frame.origin.y = -frame.height();
    cardImage->setFrame(frame);
  }
  moveBy(s.tabBarImage, s.tabBarImage ? s.tabBarImage->frame().height() : 0);
  setHidden(s.tabBar, true);
  setHidden(s.card, true);
  if (s.container && s.listView) s.container->insertSubviewBelow(s.listView, s.detailView.get());
  addTo(s.container, cardImage);
  addTo(s.container, s.tabBarImage);
  View::animateWithSpring(
      0.85, 0.25, 0.7, 0.3, AnimationOptions::curveEaseOut,
      [s, cardImage] {
        vx::Rect target = frameIn(s.cardBackground, s.listView.get());
        target.size.height += 9;
        cardImage->setFrame(target);
        if (s.cardBackground) cardImage->layer().setCornerRadius(s.cardBackground->layer().cornerRadius());
        cardImage->setBackgroundColor(vx::Color::black().withAlphaComponent(0.2));
        setAlpha(s.detailView, 0);
        setAlpha(s.area, 0);
        moveBy(s.tabBarImage, s.tabBarImage ? -s.tabBarImage->frame().height() : 0);
        rerenderItems(s.list.get());
      },
      [s, ctx, cardImage](bool) {
        setHidden(s.tabBar, false);
        setHidden(s.card, false);
        removeView(s.tabBarImage);
        cardImage->removeFromSuperview();
        finish(ctx.get());
      });
}

}  // namespace

std::shared_ptr<vx::ViewControllerAnimatedTransitioning> VXPushScreenshotTransition::animationControllerForOperation(
    vx::NavigationController& /*nav*/, vx::NavigationOperation operation, vx::ViewController& from,
    vx::ViewController& to) {
  auto* fromCard = dynamic_cast<VXCardTransitionProtocol*>(&from);
  auto* toCard = dynamic_cast<VXCardTransitionProtocol*>(&to);
  if (!fromCard || !toCard) return nullptr;
  if (fromCard->disableAnimation() || toCard->disableAnimation()) return nullptr;
  isPush_ = operation == vx::NavigationOperation::push;
  const bool listToDetail =
      dynamic_cast<VXCardListTransitionProtocol*>(&from) && dynamic_cast<VXCardDetailTransitionProtocol*>(&to);
  const bool detailToList =
      dynamic_cast<VXCardDetailTransitionProtocol*>(&from) && dynamic_cast<VXCardListTransitionProtocol*>(&to);
  if ((isPush_ && listToDetail) || (operation == vx::NavigationOperation::pop && detailToList)) {
    return std::dynamic_pointer_cast<vx::ViewControllerAnimatedTransitioning>(shared_from_this());
  }
  return nullptr;
}

double VXPushScreenshotTransition::transitionDuration(const vx::TransitionContext* /*context*/) const { return 1.1; }

void VXPushScreenshotTransition::animateTransition(vx::TransitionContext& context) {
  CardScene scene = prepareCardScene(context, isPush_, &VXPushScreenshotTransition::screenShotView);
  if (isPush_) {
    animatePush(std::move(scene));
  } else if (scene.header) {
    animatePopWithHeader(std::move(scene));
  } else {
    animatePopWithoutHeader(std::move(scene));
  }
}

std::shared_ptr<vx::ImageView> VXPushScreenshotTransition::screenShotView(const std::shared_ptr<vx::View>& view) {
  auto imageView = std::make_shared<vx::ImageView>();
  if (!view) return imageView;
  imageView->setFrame(view->frame());
  vx::RenderOptions options;
  options.scale = vx::Screen::main()->scale();
  imageView->setImage(vx::renderView(*view, options));
  return imageView;
}
