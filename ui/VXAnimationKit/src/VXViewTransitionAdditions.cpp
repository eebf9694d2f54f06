#include "VXAnimationKit/VXViewTransitionAdditions.h"

#include "VXAnimationKit/VXPresentTransition.h"
#include "vx/runtime/Value.h"
#include "vx/ui/View.h"
#include "vx/ui/ViewController.h"

namespace {

// Addresses serve as the keys of the associated values.
const char kTransitionIdKey = 0;
const char kEnableTransitionKey = 0;

}  // namespace

std::string vx_transitionId(const vx::View& view) { return view.associated(&kTransitionIdKey).asString(); }

void setVx_transitionId(vx::View& view, std::string transitionId) {
  view.setAssociated(&kTransitionIdKey, vx::Value(std::move(transitionId)));
}

bool vx_enableTransition(const vx::ViewController& controller) {
  return controller.associated(&kEnableTransitionKey).asBool();
}

void setVx_enableTransition(vx::ViewController& controller, bool enable) {
  if (enable) {
    controller.setTransitioningDelegate(VXPresentTransition::sharedInstanced());
  } else {
    controller.setTransitioningDelegate({});
  }
  controller.setAssociated(&kEnableTransitionKey, vx::Value(enable));
}

std::vector<std::shared_ptr<vx::View>> recursionSubViews(vx::View& view) {
  std::vector<std::shared_ptr<vx::View>> views;
  if (view.isHidden()) return views;
  if (auto self = view.shared()) views.push_back(std::move(self));
  for (const auto& sub : view.subviews()) {
    auto below = recursionSubViews(*sub);
    views.insert(views.end(), below.begin(), below.end());
  }
  return views;
}
