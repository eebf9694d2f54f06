#include "vx/ui/AuthorizationController.h"

#include <mutex>

#include "vx/sys/RunLoop.h"
#include "vx/ui/Window.h"

namespace vx {

namespace {

struct AuthorizationSheetSlot {
  std::mutex mutex;
  AuthorizationController::Sheet sheet;
};

AuthorizationSheetSlot& authorizationSheetSlot() {
  static AuthorizationSheetSlot slot;
  return slot;
}

}  // namespace

void AuthorizationController::setSystemSheet(Sheet sheet) {
  auto& slot = authorizationSheetSlot();
  std::lock_guard lock(slot.mutex);
  slot.sheet = std::move(sheet);
}

void AuthorizationController::resetForTesting() { setSystemSheet(nullptr); }

std::shared_ptr<AuthorizationController> AuthorizationController::create(std::vector<AppleIDRequest> requests) {
  return std::make_shared<AuthorizationController>(std::move(requests));
}

void AuthorizationController::finish(const std::function<void(AuthorizationControllerDelegate&)>& call) {
  // Delivered on the main loop after the sheet answered, once.
  auto self = shared_from_this();
  RunLoop::main().post([self, call] {
    if (self->answered_) return;
    self->answered_ = true;
    if (auto delegate = self->delegate_.lock()) call(*delegate);
    self->selfWhilePerforming_.reset();
  });
}

void AuthorizationController::performRequests() {
  answered_ = false;
  selfWhilePerforming_ = shared_from_this();
  Sheet sheet;
  {
    auto& slot = authorizationSheetSlot();
    std::lock_guard lock(slot.mutex);
    sheet = slot.sheet;
  }
  std::weak_ptr<AuthorizationController> weak = weak_from_this();
  auto failed = [weak](const Error& error) {
    if (auto self = weak.lock()) {
      self->finish([self, error](AuthorizationControllerDelegate& d) { d.authorizationControllerDidFail(*self, error); });
    }
  };
  if (!sheet) {
    failed(Error(kAuthorizationErrorDomain, static_cast<int>(AuthorizationError::notHandled),
                 "No account service handles this request"));
    return;
  }
  std::shared_ptr<Window> anchor;
  if (auto provider = provider_.lock()) anchor = provider->presentationAnchor(*this);
  auto authorized = [weak](const Authorization& authorization) {
    if (auto self = weak.lock()) {
      self->finish([self, authorization](AuthorizationControllerDelegate& d) {
        d.authorizationControllerDidComplete(*self, authorization);
      });
    }
  };
  RunLoop::main().post([sheet, requests = requests_, anchor, authorized, failed] {
    sheet(requests, anchor, authorized, failed);
  });
}

}  // namespace vx
