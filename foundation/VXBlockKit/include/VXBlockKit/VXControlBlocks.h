#pragma once
// Event handlers for controls as blocks, and a tap handler for any view.
//
// Handlers are kept per exact event mask in a table associated with the
// control; each is a target of the control (its action is invoke), owned by
// the table, so dropping a mask's set also ends its registrations.

#include <functional>
#include <memory>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/Control.h"
#include "vx/ui/View.h"

using BKSenderBlock = std::function<void(vx::Object& sender)>;

class VXControlEventHandler : public vx::Object {
  VX_DECLARE_CLASS(VXControlEventHandler, vx::Object)

 public:
  VXControlEventHandler() = default;
  VXControlEventHandler(BKSenderBlock handler, vx::ControlEvents controlEvents)
      : handler_(std::move(handler)), controlEvents_(controlEvents) {}
  static std::shared_ptr<VXControlEventHandler> initWithHandler(BKSenderBlock handler,
                                                                vx::ControlEvents controlEvents) {
    return std::make_shared<VXControlEventHandler>(std::move(handler), controlEvents);
  }

  const BKSenderBlock& handler() const { return handler_; }
  vx::ControlEvents controlEvents() const { return controlEvents_; }
  // A new handler with the same block and mask (also reachable as the
  // message "copy").
  std::shared_ptr<VXControlEventHandler> copyWithZone() const {
    return std::make_shared<VXControlEventHandler>(handler_, controlEvents_);
  }
  // Runs the block with the sender; nothing when there is no block.
  void invoke(vx::Object& sender) const {
    if (handler_) handler_(sender);
  }

 private:
  static void defineClass(vx::ClassBuilder<VXControlEventHandler>& c);

  BKSenderBlock handler_;
  vx::ControlEvents controlEvents_ = vx::ControlEvent::none;
};

// Adds a handler for the mask; several handlers of one mask all run, in the
// order they were added.
void bk_addEventHandler(vx::Control& control, BKSenderBlock handler, vx::ControlEvents controlEvents);
// Removes the handlers added for exactly this mask; handlers of another
// mask, even an overlapping one, stay.
void bk_removeEventHandlersForControlEvents(vx::Control& control, vx::ControlEvents controlEvents);
// Whether handlers are registered for exactly this mask.
bool bk_hasEventHandlersForControlEvents(const vx::Control& control, vx::ControlEvents controlEvents);

// Runs the block when the view is tapped once with one finger. A later call
// replaces the block (each call adds a recognizer, the new one waiting for
// the earlier single taps to fail), so one tap runs the last block once.
void bk_whenTapped(vx::View& view, std::function<void()> block);
// The tap action: runs the view's current tap block, when there is one.
void vx_didReviceTapGesture(vx::View& view);
