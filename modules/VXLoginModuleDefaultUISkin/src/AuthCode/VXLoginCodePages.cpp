#include "VXLoginModuleDefaultUISkin/AuthCode/VXLoginCodePages.h"

#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeRequestViewController.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeVerifyViewController.h"
#include "VXLoginModuleDefaultUISkin/Password/VXForgetPasswordViewController.h"
#include "VXLoginModuleDefaultUISkin/Password/VXSetPasswordViewController.h"
#include "VXLoginModuleDefaultUISkin/Register/VXRegisterTabViewController.h"
#include "vx/runtime/Class.h"

vx::Status vxLoginCodePagesRegisterClasses() {
  auto& registry = vx::ClassRegistry::shared();
  for (const vx::ClassInfo* cls : {&VXAuthCodeRequestViewController::staticClass(),
                                   &VXAuthCodeVerifyViewController::staticClass(),
                                   &VXSetPasswordViewController::staticClass(),
                                   &VXForgetPasswordViewController::staticClass(),
                                   &VXRegisterTabViewController::staticClass(),
                                   &VXRegisterPageViewController::staticClass()}) {
    if (auto status = registry.registerClass(*cls); !status.ok()) return status;
  }
  return vx::okStatus();
}
