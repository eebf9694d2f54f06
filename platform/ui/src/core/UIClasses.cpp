#include "vx/ui/UIClasses.h"

#include "vx/runtime/Class.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Control.h"
#include "vx/ui/GestureRecognizer.h"
#include "vx/ui/Layer.h"
#include "vx/ui/LayoutConstraint.h"
#include "vx/ui/Screen.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/StackView.h"
#include "vx/ui/View.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

namespace vx {

Status registerCoreUIClasses() {
  auto& registry = ClassRegistry::shared();
  Status status = okStatus();
  auto add = [&status](Status result) {
    if (status.ok() && !result.ok()) status = std::move(result);
  };
  add(registry.registerClass<Responder>());
  add(registry.registerClass<Touch>());
  add(registry.registerClass<View>());
  add(registry.registerClass<Window>());
  add(registry.registerClass<StackView>());
  add(registry.registerClass<Layer>());
  add(registry.registerClass<ShapeLayer>());
  add(registry.registerClass<GradientLayer>());
  add(registry.registerClass<LayerAnimation>());
  add(registry.registerClass<LayoutConstraint>());
  add(registry.registerClass<LayoutGuide>());
  add(registry.registerClass<Screen>());
  return status;
}

Status registerUIClasses() {
  // Each area of the UI layer registers its own classes; the first failure
  // is reported, the others still run.
  Status status = okStatus();
  for (auto registrar : {&registerCoreUIClasses, &registerControlClasses, &registerListClasses,
                         &registerControllerClasses, &registerExtrasUIClasses}) {
    Status result = registrar();
    if (status.ok() && !result.ok()) status = std::move(result);
  }
  return status;
}

}  // namespace vx
