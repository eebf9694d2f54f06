#include "VXCardTransitionScene.h"

#include "VXModuleManager/VXModuleCenter.h"
#include "VXNavigationController/VXNaviRefreshing.h"
#include "VXModuleManager/VXTabService.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/TabBar.h"
#include "vx/ui/TransitionCoordinator.h"
#include "vx/ui/View.h"
#include "vx/ui/ViewController.h"

namespace vx_card_transition {

namespace {

std::shared_ptr<vx::TabBar> mainTabBar() {
  auto service = std::dynamic_pointer_cast<VXTabServiceProtocol>(VXModuleCenter::tabService());
  return service ? service->tabBar() : nullptr;
}

}  // namespace

std::shared_ptr<vx::Label> CardScene::cardName() const { return cardParts ? cardParts->nameLabel() : nullptr; }
std::shared_ptr<vx::View> CardScene::cardEditImage() const { return cardParts ? cardParts->editImageView() : nullptr; }
std::shared_ptr<vx::View> CardScene::cardAction() const { return cardParts ? cardParts->actionView() : nullptr; }
std::shared_ptr<vx::View> CardScene::cardDim() const { return cardParts ? cardParts->dimView() : nullptr; }
std::shared_ptr<vx::Label> CardScene::headerName() const { return headerParts ? headerParts->nameLabel() : nullptr; }
std::shared_ptr<vx::View> CardScene::headerEditName() const {
  return headerParts ? headerParts->editNameButton() : nullptr;
}
std::shared_ptr<vx::View> CardScene::headerEditImage() const {
  return headerParts ? headerParts->editImageButton() : nullptr;
}
std::shared_ptr<vx::Label> CardScene::headerSubName() const {
  return headerParts ? headerParts->subNameLabel() : nullptr;
}
std::shared_ptr<vx::View> CardScene::headerIndicator() const {
  return headerParts ? headerParts->sceneInfoIndicator() : nullptr;
}

CardScene prepareCardScene(vx::TransitionContext& context, bool push,
                           const std::function<std::shared_ptr<vx::ImageView>(const std::shared_ptr<vx::View>&)>& render) {
  CardScene scene;
  scene.context = &context;
  scene.container = context.containerViewRef();
  auto from = context.viewController(vx::TransitionKey::from);
  auto to = context.viewController(vx::TransitionKey::to);
  scene.list = push ? from : to;
  scene.detail = push ? to : from;
  if (scene.list) scene.listView = scene.list->view();
  if (scene.detail) scene.detailView = scene.detail->view();
  // The platform left the arriving view where its own slide would start.
  if (to && to->isViewLoaded()) to->view()->setFrame(context.finalFrame(to.get()));

  if (auto* list = dynamic_cast<VXCardListTransitionProtocol*>(scene.list.get())) {
    scene.card = list->animationView();
    scene.cardParts = dynamic_cast<VXCardTransitionCardParts*>(scene.card.get());
    if (scene.cardParts) scene.cardBackground = scene.cardParts->backgroundImageView();
  }
  if (auto* detail = dynamic_cast<VXCardDetailTransitionProtocol*>(scene.detail.get())) {
    scene.area = detail->animationView();
    scene.detailBackground = detail->bgImageView();
    scene.header = detail->animateMainView();
    scene.headerParts = dynamic_cast<VXCardTransitionHeaderParts*>(scene.header.get());
  }
  scene.tabBar = mainTabBar();
  if (scene.tabBar) scene.tabBarImage = render(scene.tabBar);
  if (auto name = scene.cardName()) scene.nameCopy = copyLabel(*name);
  return scene;
}

bool bothAdoptCardProtocol(vx::ViewController& a, vx::ViewController& b) {
  return dynamic_cast<VXCardTransitionProtocol*>(&a) && dynamic_cast<VXCardTransitionProtocol*>(&b);
}

void setAlpha(const std::shared_ptr<vx::View>& view, double alpha) {
  if (view) view->setAlpha(alpha);
}

void setHidden(const std::shared_ptr<vx::View>& view, bool hidden) {
  if (view) view->setHidden(hidden);
}

void addTo(const std::shared_ptr<vx::View>& parent, const std::shared_ptr<vx::View>& child) {
  if (parent && child) parent->addSubview(child);
}

void removeView(const std::shared_ptr<vx::View>& view) {
  if (view) view->removeFromSuperview();
}

std::shared_ptr<vx::View> snapshotAtFrame(const std::shared_ptr<vx::View>& view) {
  if (!view) return nullptr;
  auto snapshot = std::make_shared<vx::ImageView>(view->snapshotImage());
  snapshot->setFrame(view->frame());
  return snapshot;
}

std::shared_ptr<vx::Label> copyLabel(const vx::Label& label) {
  auto copy = std::make_shared<vx::Label>(label.frame());
  copy->setText(label.text());
  copy->setTextColor(label.textColor());
  copy->setFont(label.font());
  return copy;
}

vx::Rect frameIn(const std::shared_ptr<vx::View>& view, const vx::View* target) {
  if (!view) return vx::Rect::zero();
  return view->convertRectTo(view->bounds(), target);
}

void moveBy(const std::shared_ptr<vx::View>& view, double dy) {
  if (!view) return;
  vx::Rect frame = view->frame();
  frame.origin.x = 0;
  frame.origin.y += dy;
  view->setFrame(frame);
}

void rerenderItems(vx::ViewController* screen) {
  if (!screen) return;
  auto* nav = screen->navigationController();
  if (!nav) return;
  vx_refreshRightItem(*nav);
  vx_refreshBackAndLeftItems(*nav);
}

void finish(vx::TransitionContext* context) {
  if (context) context->completeTransition(!context->transitionWasCancelled());
}

std::shared_ptr<vx::TransitionContext> retainContext(vx::TransitionContext& context) {
  return std::static_pointer_cast<vx::TransitionContext>(context.shared_from_this());
}

}  // namespace vx_card_transition
