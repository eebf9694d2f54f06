#include "BuildModules.h"

#include "KavoSmartBaseKit/KavoSmartSDK+Push.h"
#include "KavoSmartBaseKit/KavoSmartUser+Social.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"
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
#include "VXOOMMonitor/VXOOMMonitorImpl.h"
#include "VXSmartBasicModule/VXSmartBasicModuleImpl.h"
#include "VXSplashModule/VXSplashModuleImpl.h"
#include "VXTestFlight/VXTestFlightImpl.h"
#include "VXUIAutoTester/VXUIAutoTester.h"

vx::Status vxRegisterBuildModules() {
  for (auto* registerClasses :
       {&VXLogLibraryRegisterClasses, &VXSmartBasicModuleRegisterClasses, &VXConfigHubModuleRegisterClasses,
        &vxRegisterLanguageDynamicBizClasses, &vxRegisterLanguageDynamicUpdateClasses,
        &vxRegisterLanguageManagerClasses, &vxRegisterReleaseDebuggerClasses, &VXModuleTabbarStyleRegisterClasses,
        &VXSplashModuleRegisterClasses, &VXOOMMonitorRegisterClasses, &VXTestFlightRegisterClasses,
        &VXUIAutoTesterRegisterClasses}) {
    if (auto status = registerClasses(); !status.ok()) return status;
  }
  // What the modules do as they load: guard unknown messages, apply the
  // stored application language, put the lookup hooks in place, let the
  // theme answer system-font requests and take the automation launch
  // arguments (the process arguments are set by now). The SDK's services
  // join up as their classes load: the home data cache hands the device
  // cache its queue, the push service takes the tokens set on the SDK, and
  // the account facade gets its social logins and avatar upload.
  VXCrashProtection::install();
  VXHomeDataCacheService::load();
  KavoSmartSDK_pushService(*KavoSmartSDK::sharedInstance());
  KavoSmartUser_installSocialServices(*KavoSmartUser::sharedInstance());
  VXAppLanguage::load();
  VXLocalizedHookHub::load();
  vx_installThemeFonts();
  vxuiautotest_applyLaunchArguments();
  return vx::okStatus();
}
