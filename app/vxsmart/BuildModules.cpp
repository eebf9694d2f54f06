#include "BuildModules.h"

#include "KavoSmartBaseKit/KavoSmartSDK+Push.h"
#include "KavoSmartBaseKit/KavoSmartUser+Social.h"
#include "KavoSmartBLEKit/KavoSmartBLEKit.h"
#include "KavoSmartBLEMeshKit/KavoSmartBLEMeshKit.h"
#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"
#include "KavoSmartDeviceCoreKit/VXSocketService.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"
#include "KavoSmartHomeKit/VXHomeMessageHandler.h"
#include "VXConfigHubModule/VXConfigHubModuleImpl.h"
#include "VXCrashProtection/VXCrashProtection.h"
#include "VXIdentificationModule/VXIdentificationModuleImpl.h"
#include "VXLanguageDynamicBiz/VXAppLanguage.h"
#include "VXLanguageDynamicBiz/VXLocalizedHookHub.h"
#include "VXLanguageDynamicUpdate/VXLanguageDynamicUpdate.h"
#include "VXLanguageManager/VXLanguageManagerImpl.h"
#include "VXLogLibrary/VXLoggerImpl.h"
#include "VXLoginModuleBizKit/VXLoginModuleBizKitImpl.h"
#include "VXLoginModuleDefaultUISkin/VXLoginModuleDefaultUISkinImpl.h"
#include "VXModuleTabbarStyle/VXModuleTabbarStyleImpl.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXReleaseDebugger/VXReleaseDebugger.h"
#include "VXOOMMonitor/VXOOMMonitorImpl.h"
#include "VXPrivacyAndServiceModule/VXPrivacyAndServiceModuleImpl.h"
#include "VXSmartBasicModule/VXSmartBasicModuleImpl.h"
#include "VXSmartBusinessMaskModule/VXSmartBusinessMaskModuleImpl.h"
#include "VXSmartClientConfigModule/VXSmartClientConfigModuleImpl.h"
#include "VXSplashModule/VXSplashModuleImpl.h"
#include "VXTemplateSkeleton/VXJsonConfig.h"
#include "VXTestFlight/VXTestFlightImpl.h"
#include "VXUIAutoTester/VXUIAutoTester.h"
#include "vx/ui/Application.h"

namespace {

// The LAN service follows sign-in and sign-out, and keeps its links through
// a short background task of the application when it goes to the background.
void loadLanService() {
  auto lan = VXSocketService::sharedInstance();
  lan->setBackgroundTasks(
      {[](std::function<void()> expire) {
         return vx::Application::shared()->beginBackgroundTask("lan", std::move(expire));
       },
       [](VXSocketServiceBackgroundTasks::TaskId id) { vx::Application::shared()->endBackgroundTask(id); }});
  VXSocketService::load();
}

}  // namespace

vx::Status vxRegisterBuildModules() {
  for (auto* registerClasses :
       {&VXLogLibraryRegisterClasses, &VXLoginModuleBizKitRegisterClasses, &VXLoginModuleDefaultUISkinRegisterClasses,
        &VXIdentificationModuleRegisterClasses, &VXPrivacyAndServiceModuleRegisterClasses,
        &VXSmartBasicModuleRegisterClasses, &VXConfigHubModuleRegisterClasses,
        &vxRegisterLanguageDynamicBizClasses, &vxRegisterLanguageDynamicUpdateClasses,
        &vxRegisterLanguageManagerClasses, &vxRegisterReleaseDebuggerClasses, &VXModuleTabbarStyleRegisterClasses,
        &VXSplashModuleRegisterClasses, &VXOOMMonitorRegisterClasses, &VXTestFlightRegisterClasses,
        &VXUIAutoTesterRegisterClasses, &VXSmartClientConfigModuleRegisterClasses,
        &VXSmartBusinessMaskModuleRegisterClasses}) {
    if (auto status = registerClasses(); !status.ok()) return status;
  }
  // What the modules do as they load: guard unknown messages, apply the
  // stored application language, put the lookup hooks in place, let the
  // theme answer system-font requests and take the automation launch
  // arguments (the process arguments are set by now); the page registry
  // starts reading the packaged page configuration in the background (the
  // main bundle is set by now; pages asking before it lands show their rows
  // from their next request on). The SDK's services
  // join up as their classes load: the home data cache hands the device
  // cache its queue, the push service takes the tokens set on the SDK, and
  // the account facade gets its social logins and avatar upload, the
  // Bluetooth LE and mesh device families enter the device family registry,
  // and the MQTT intake and the LAN service follow sign-in and sign-out.
  VXCrashProtection::install();
  VXHomeDataCacheService::load();
  VXHomeMessageHandler::load();
  KavoSmartBLEKit_registerFamilies();
  KavoSmartBLEMeshKit_registerFamilies();
  VXMessageHandleService::load();
  loadLanService();
  KavoSmartSDK_pushService(*KavoSmartSDK::sharedInstance());
  KavoSmartUser_installSocialServices(*KavoSmartUser::sharedInstance());
  VXAppLanguage::load();
  VXLocalizedHookHub::load();
  vx_installThemeFonts();
  vxuiautotest_applyLaunchArguments();
  VXJsonConfigPageRegistry::shareInstance().loadPackagedConfiguration();
  return vx::okStatus();
}
