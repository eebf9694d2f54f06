#include "VXIdentificationModule/VXIdentificationProtocolImpl.h"

#include "VXIdentificationModule/VXGestureLockViewController.h"
#include "VXIdentificationModule/VXGestureLockWindow.h"
#include "VXIdentificationModule/VXGesturePasswordService.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/ui/NavigationController.h"

void VXIdentificationProtocolImpl::defineClass(vx::ClassBuilder<VXIdentificationProtocolImpl>& c) {
  c.adopts<VXGesturePasswordProtocol>();
  // Callers that reach the service by message name.
  c.method("enableGesture", [](VXIdentificationProtocolImpl& self, const vx::Array&) {
    return vx::Value(self.enableGesture());
  });
  c.method("gestureViewController", [](VXIdentificationProtocolImpl& self, const vx::Array&) {
    return vx::Value(vx::ObjectRef(self.gestureViewController()));
  });
  c.method("isScreenUnlock", [](VXIdentificationProtocolImpl& self, const vx::Array&) {
    return vx::Value(self.isScreenUnlock());
  });
  c.method("unlockTask:", [](VXIdentificationProtocolImpl& self, const vx::Array& args) {
    auto box = args.empty() ? nullptr : args[0].asObjectOf<VXRouteCallBackBox>();
    if (box) {
      self.unlockTask([box] { box->call(vx::Value()); });
    } else {
      self.unlockTask(nullptr);
    }
    return vx::Value();
  });
  c.method("gesturePasswordWindowStart", [](VXIdentificationProtocolImpl& self, const vx::Array&) {
    self.gesturePasswordWindowStart();
    return vx::Value();
  });
  c.method("getGesturePasswd", [](VXIdentificationProtocolImpl& self, const vx::Array&) {
    return vx::Value(self.getGesturePasswd());
  });
  c.method("enableGesturePasswd", [](VXIdentificationProtocolImpl& self, const vx::Array&) {
    return vx::Value(self.enableGesturePasswd());
  });
  c.method("gesturePasswdIsEnable:", [](VXIdentificationProtocolImpl& self, const vx::Array& args) {
    self.gesturePasswdIsEnable(!args.empty() && args[0].asBool(false));
    return vx::Value();
  });
}

void VXIdentificationProtocolImpl::unlockTask(std::function<void()> task) {
  VXGestureLockWindow::sharedInstance()->setBlock(std::move(task));
}

bool VXIdentificationProtocolImpl::enableGesture() { return VXGestureLockWindow::sharedInstance()->enableGesture(); }

std::shared_ptr<vx::ViewController> VXIdentificationProtocolImpl::gestureViewController() {
  return VXGestureLockWindow::sharedInstance()->gestureViewController();
}

bool VXIdentificationProtocolImpl::isScreenUnlock() { return VXGestureLockWindow::sharedInstance()->isScreenUnlock(); }

void VXIdentificationProtocolImpl::gotoGesturePasswordVCWithType(VXGesturePasswordType type,
                                                                 std::function<void(bool)> handler) {
  auto page = std::make_shared<VXGestureLockViewController>();
  page->setType(type);
  page->setCloseHandler(std::move(handler));
  auto top = vxTopViewController();
  if (auto* navigation = top ? top->navigationController() : nullptr) navigation->pushViewController(page, true);
}

void VXIdentificationProtocolImpl::gesturePasswordWindowStart() { VXGestureLockWindow::sharedInstance()->start(); }

std::string VXIdentificationProtocolImpl::getGesturePasswd() { return VXGesturePasswordService::getGesturePasswd(); }

bool VXIdentificationProtocolImpl::enableGesturePasswd() { return VXGesturePasswordService::enableGesturePasswd(); }

void VXIdentificationProtocolImpl::gesturePasswdIsEnable(bool enable) {
  VXGesturePasswordService::gesturePasswdIsEnable(enable);
}
