#pragma once
// The client configuration module: fetches the account's configuration
// dictionary from the cloud at every registration, sign-in and automatic
// sign-in, keeps it in the key-value store, clears it at sign-out, and
// answers other modules through VXClientConfigService.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "VXModuleServices/VXClientConfigService.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"
#include "vx/sys/NotificationCenter.h"

inline constexpr const char* kVXClientConfigApiName = "kavo.m.client.conf.get";
inline constexpr const char* kVXClientConfigApiVersion = "1.0";
inline constexpr const char* kVXClientConfigErrorDomain = "com.kavo.client.config";
inline constexpr std::int64_t kVXClientConfigNilKeyError = -999;

// The module's one cloud call.
class VXClientConfigRequest : public VXApiRequest {
  VX_DECLARE_CLASS(VXClientConfigRequest, VXApiRequest)

 public:
  using Success = std::function<void(const vx::Value& config)>;

  VXClientConfigRequest() = default;

  // Fetches and stores the configuration, then hands it to `success` (an
  // empty dictionary when the cloud answered something else). `failure`
  // gets the cloud call's error; nothing stored changes then.
  void getClientConfigWithSuccess(Success success, VXApiFailureBlock failure);

  // What a fetched result changes in the store (shared with the guide
  // service, which refreshes the camera-entry values the same way). Values
  // of the wrong kind are left out and logged; a result that is no
  // dictionary stores nothing and answers false.
  static bool storeConfig(const vx::Value& result, bool storeWholeDictionary = true);
};

class VXSmartClientConfigModuleImpl : public vx::Object,
                                      public VXClientConfigService,
                                      public VXModuleServicesProtocol {
  VX_DECLARE_CLASS(VXSmartClientConfigModuleImpl, vx::Object)

 public:
  // Observes the account notifications until destroyed.
  VXSmartClientConfigModuleImpl();
  ~VXSmartClientConfigModuleImpl() override;

  vx::Array registModuleServices() const;

  // Made on first use and reused by every getAllConfigWithCompletion. The
  // guide service's launch task may ask from a background queue while the
  // main thread does, so the first use is guarded.
  std::shared_ptr<VXClientConfigRequest> configRequest();

  void getAllConfigWithCompletion(ConfigCompletion completion) override;
  void getCacheConfigWithKey(std::optional<std::string> key, EntryCompletion completion) override;
  vx::Value getCacheConfigByKey(std::string_view key) override;
  vx::Value ipcSwitch() override;
  vx::Value ipcThreshold() override;
  vx::Value deviceGroupGuideUrl() override;

  // Account events: the first three fetch anew, the last two drop the cache.
  void didRegisterSuccess();
  void didLoginSuccess();
  void didAutoLoginSuccess();
  void didForcedLogOut();
  void didLogOut();

 private:
  static void defineClass(vx::ClassBuilder<VXSmartClientConfigModuleImpl>& c);

  std::mutex requestMutex_;
  std::shared_ptr<VXClientConfigRequest> configRequest_;
  std::vector<vx::ObserverToken> observers_;
};

// Registers the module's classes by name so the module list can name it.
vx::Status VXSmartClientConfigModuleRegisterClasses();
