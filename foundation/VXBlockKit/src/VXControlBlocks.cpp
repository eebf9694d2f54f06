#include "VXBlockKit/VXControlBlocks.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "vx/ui/TapGestureRecognizer.h"

void VXControlEventHandler::defineClass(vx::ClassBuilder<VXControlEventHandler>& c) {
  c.method("copy", [](VXControlEventHandler& self, const vx::Array&) -> vx::Value { return self.copyWithZone(); });
}

namespace {

const char kControlHandlersKey = 0;
const char kTapBlockKey = 0;

// A control's handlers by exact event mask. Each set owns its handlers; the
// control's registrations name them as owners, so they end with the set.
class ControlHandlerTable : public vx::Object {
  VX_DECLARE_CLASS(ControlHandlerTable, vx::Object)
 public:
  std::map<std::uint32_t, std::vector<std::shared_ptr<VXControlEventHandler>>> sets;
};

// The tap block kept with a view.
class TapBlockBox : public vx::Object {
  VX_DECLARE_CLASS(TapBlockBox, vx::Object)
 public:
  explicit TapBlockBox(std::function<void()> block) : block(std::move(block)) {}
  std::function<void()> block;
};

std::uint32_t maskOf(vx::ControlEvents events) { return static_cast<std::uint32_t>(events); }

std::shared_ptr<ControlHandlerTable> handlerTable(const vx::Control& control) {
  return control.associatedObject<ControlHandlerTable>(&kControlHandlersKey);
}

}  // namespace

void bk_addEventHandler(vx::Control& control, BKSenderBlock handler, vx::ControlEvents controlEvents) {
  auto table = handlerTable(control);
  if (!table) {
    table = std::make_shared<ControlHandlerTable>();
    control.setAssociated(&kControlHandlersKey, table);
  }
  auto target = VXControlEventHandler::initWithHandler(std::move(handler), controlEvents);
  table->sets[maskOf(controlEvents)].push_back(target);
  std::weak_ptr<VXControlEventHandler> weakTarget = target;
  control.addTarget(
      std::weak_ptr<vx::Object>(target),
      [weakTarget](vx::Control& sender) {
        if (auto live = weakTarget.lock()) live->invoke(sender);
      },
      controlEvents);
}

void bk_removeEventHandlersForControlEvents(vx::Control& control, vx::ControlEvents controlEvents) {
  auto table = handlerTable(control);
  if (!table) return;
  auto it = table->sets.find(maskOf(controlEvents));
  if (it == table->sets.end()) return;
  auto handlers = std::move(it->second);
  table->sets.erase(it);
  for (const auto& handler : handlers) control.removeTarget(handler.get(), controlEvents);
}

bool bk_hasEventHandlersForControlEvents(const vx::Control& control, vx::ControlEvents controlEvents) {
  auto table = handlerTable(control);
  if (!table) return false;
  auto it = table->sets.find(maskOf(controlEvents));
  return it != table->sets.end() && !it->second.empty();
}

void bk_whenTapped(vx::View& view, std::function<void()> block) {
  auto recognizer = std::make_shared<vx::TapGestureRecognizer>();
  recognizer->setNumberOfTouchesRequired(1);
  recognizer->setNumberOfTapsRequired(1);
  // The recognizer belongs to the view, so the action reaches the view
  // through it rather than holding the view.
  recognizer->addAction([](vx::GestureRecognizer& r) {
    if (r.view()) vx_didReviceTapGesture(*r.view());
  });
  for (const auto& existing : view.gestureRecognizers()) {
    auto tap = std::dynamic_pointer_cast<vx::TapGestureRecognizer>(existing);
    if (tap && tap->numberOfTouchesRequired() == 1 && tap->numberOfTapsRequired() == 1) {
      recognizer->requireGestureRecognizerToFail(tap);
    }
  }
  view.setAssociated(&kTapBlockKey, std::make_shared<TapBlockBox>(std::move(block)));
  view.addGestureRecognizer(recognizer);
}

void vx_didReviceTapGesture(vx::View& view) {
  auto box = view.associatedObject<TapBlockBox>(&kTapBlockKey);
  if (!box || !box->block) return;
  auto block = box->block;  // the block may replace itself
  block();
}
