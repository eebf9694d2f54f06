#pragma once
// The first-use guide module: its service decides whether a guide is due,
// queues the home page's guides so they appear one after another, records
// in the key-value store who saw which guide, and covers the tab bar while
// a guide is up.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "VXModuleServices/VXSmartBusinessMaskModuleProtocol.h"
#include "VXSmartBusinessMaskModule/VXSceneGuideViews.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

class VXBlockSerialQueue;
namespace vx {
class Window;
}

inline constexpr const char* kVXLeadTipApiName = "kavo.m.common.lead.tip";
inline constexpr const char* kVXLeadTipApiVersion = "1.0";
// Guide flags in the key-value store.
inline constexpr const char* kVXUserActivatorShowKey = "userActivatorShow";
inline constexpr const char* kVXSmartIsShowIPCMaskView = "VXSmartIsShowIPCMaskView";
inline constexpr const char* kVXKVSmartShowEnergyEntrance = "VXKVSmartShowEnergyEntrance";
inline constexpr const char* kVXSmartIsShowSecurityView = "VXSmartIsShowSecurityView";
inline constexpr const char* kVXSmartIsShowSceneNewMASkView = "VXSmartIsShowSceneNewMASkView";

// The lead-tip cloud call and, once per process, the refresh of the
// camera-entry values from the client configuration.
class VXLeadTipRequest : public VXApiRequest {
  VX_DECLARE_CLASS(VXLeadTipRequest, VXApiRequest)

 public:
  using TipsSuccess = std::function<void(const std::optional<std::vector<VXLeadTipModel>>& tips)>;

  VXLeadTipRequest() = default;
  // Made on first use, which also refreshes the camera-entry values.
  static std::shared_ptr<VXLeadTipRequest> shareInstance();
  static void resetForTesting();

  // The scene tips; none when the answer has no list. A malformed answer
  // goes to `failure` with an error saying what was wrong.
  void requestSceneBannerGuideSuccess(TipsSuccess success, VXApiFailureBlock failure);
  // Stores the camera-entry values of the client configuration (cached or
  // fetched) again. The blocks are not called.
  void requestIPCConfigSuccess(std::function<void()> success, VXApiFailureBlock failure);
};

class VXSmartBussniessMaskProtocolImpl : public vx::Object, public VXSmartBusinessMaskModuleProtocol {
  VX_DECLARE_CLASS(VXSmartBussniessMaskProtocolImpl, vx::Object)

 public:
  VXSmartBussniessMaskProtocolImpl();

  void showUserGuideInVC(const std::string& className) override;
  void showIPCMaskViewOnView(const std::shared_ptr<vx::View>& view) override;
  void showSecurityViewOnView(const std::shared_ptr<vx::View>& view) override;
  void showEnergyEntranceViewInView(const std::shared_ptr<vx::View>& view) override;
  void runMaskSerial() override;
  // Does nothing: the camera guide closes itself.
  void hideIPCMaskView() override {}
  void showSceneMaskViewOnView(const std::shared_ptr<vx::View>& view) override;
  void checkIfNeedRecoverySceneMaskView() override;
  void hideSceneMaskView() override;

  void showSceneMaskViewWithBannerData(const std::optional<std::vector<VXLeadTipModel>>& tips);

  const std::shared_ptr<VXLeadTipRequest>& request() const { return request_; }
  std::shared_ptr<VXBlockSerialQueue> homeIndexSerial();
  const std::shared_ptr<VXSceneMaskView>& sceneMaskView() const { return sceneMaskView_; }
  bool ifNeedRecoveryMaskView() const { return ifNeedRecoveryMaskView_; }

  // A cover over the root tab bar controller's tab bar (null when the
  // window's root is no tab bar controller).
  static std::shared_ptr<vx::View> tabbarMaskViewWithWindow(const std::shared_ptr<vx::Window>& window);

 private:
  // Queues a header-icon guide made by `make`, recorded under `key`.
  void queueHeaderGuide(const std::shared_ptr<vx::View>& view, const char* key,
                        std::function<std::shared_ptr<class VXHeaderIconGuideView>()> make);

  std::shared_ptr<VXLeadTipRequest> request_;
  std::shared_ptr<VXBlockSerialQueue> homeIndexSerial_;
  std::shared_ptr<VXSceneMaskView> sceneMaskView_;
  bool ifNeedRecoveryMaskView_ = false;
};

class VXSmartBusinessMaskModuleImpl : public vx::Object,
                                      public VXModuleServicesProtocol,
                                      public VXModuleLaunchTasksProtocol {
  VX_DECLARE_CLASS(VXSmartBusinessMaskModuleImpl, vx::Object)

 public:
  vx::Array registModuleServices() const;
  // The service class doubles as the launch task (made once, nothing run).
  vx::Array registLaunchTasks() const;

 private:
  static void defineClass(vx::ClassBuilder<VXSmartBusinessMaskModuleImpl>& c);
};

// Registers the module's classes by name.
vx::Status VXSmartBusinessMaskModuleRegisterClasses();
