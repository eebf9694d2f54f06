#include "BuildModules.h"

#include "VXConfigHubModule/VXConfigHubModuleImpl.h"
#include "VXCrashProtection/VXCrashProtection.h"
#include "VXLanguageDynamicBiz/VXAppLanguage.h"
#include "VXLanguageDynamicBiz/VXLocalizedHookHub.h"
#include "VXLanguageDynamicUpdate/VXLanguageDynamicUpdate.h"
#include "VXLanguageManager/VXLanguageManagerImpl.h"
#include "VXLogLibrary/VXLoggerImpl.h"
#include "VXModuleTabbarStyle/VXModuleTabbarStyleImpl.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXReleaseDebugger/VXReleaseDebugger.h"
#include "VXSmartBasicModule/VXSmartBasicModuleImpl.h"

vx::Status vxRegisterBuildModules() {
  for (auto* registerClasses :
       {&VXLogLibraryRegisterClasses, &VXSmartBasicModuleRegisterClasses, &VXConfigHubModuleRegisterClasses,
        &vxRegisterLanguageDynamicBizClasses, &vxRegisterLanguageDynamicUpdateClasses,
        &vxRegisterLanguageManagerClasses, &vxRegisterReleaseDebuggerClasses, &VXModuleTabbarStyleRegisterClasses}) {
    if (auto status = registerClasses(); !status.ok()) return status;
  }
  // What the modules do as they load: guard unknown messages, apply the
  // stored application language, put the lookup hooks in place and let the
  // theme answer system-font requests.
  VXCrashProtection::install();
  VXAppLanguage::load();
  VXLocalizedHookHub::load();
  vx_installThemeFonts();
  return vx::okStatus();
}
