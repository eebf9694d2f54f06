#include "VXLoginModuleDefaultUISkin/BindAccount/VXLoginAccountPages.h"

#include "VXLoginModuleDefaultUISkin/BindAccount/VXAccountVerifyViewController.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXChangeBindAccountViewController.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXCheckPasswordViewController.h"
#include "VXLoginModuleDefaultUISkin/CloudApp/VXCloudAppCell.h"
#include "VXLoginModuleDefaultUISkin/CloudApp/VXCloudAppListViewController.h"
#include "VXLoginModuleDefaultUISkin/LogOff/VXLogOffConfirmViewController.h"
#include "VXLoginModuleDefaultUISkin/LogOff/VXLogOffViewController.h"
#include "VXLoginModuleDefaultUISkin/QRLogin/VXQRLoginViewController.h"
#include "vx/runtime/Class.h"

vx::Status vxLoginAccountPagesRegisterClasses() {
  auto& registry = vx::ClassRegistry::shared();
  for (const vx::ClassInfo* cls : {
           &VXAccountVerifyViewController::staticClass(),
           &VXChangeBindAccountViewController::staticClass(),
           &VXCheckPasswordViewController::staticClass(),
           &VXQRLoginViewController::staticClass(),
           &VXLogOffViewController::staticClass(),
           &VXLogOffConfirmViewController::staticClass(),
           &VXCloudAppListViewController::staticClass(),
           &VXCloudAppCell::staticClass(),
       }) {
    if (auto status = registry.registerClass(*cls); !status.ok()) return status;
  }
  return vx::okStatus();
}
