#pragma once
// The first-use guide service, as the home page and the scene tab see it
// (VXModuleCenter::typedServiceOf<VXSmartBusinessMaskModuleProtocol>()).
// Header only, so callers do not link the guide module. Main thread only.
#include <memory>
#include <string>
#include <string_view>

namespace vx {
class View;
}

class VXSmartBusinessMaskModuleProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXSmartBusinessMaskModuleProtocol";
  virtual ~VXSmartBusinessMaskModuleProtocol() = default;

  // Home page guides: each only queues its guide; runMaskSerial shows the
  // queued ones one after another.
  virtual void showUserGuideInVC(const std::string& className) = 0;
  virtual void showIPCMaskViewOnView(const std::shared_ptr<vx::View>& view) = 0;
  virtual void showSecurityViewOnView(const std::shared_ptr<vx::View>& view) = 0;
  virtual void showEnergyEntranceViewInView(const std::shared_ptr<vx::View>& view) = 0;
  virtual void runMaskSerial() = 0;
  virtual void hideIPCMaskView() = 0;

  // Scene tab guides.
  virtual void showSceneMaskViewOnView(const std::shared_ptr<vx::View>& view) = 0;
  virtual void checkIfNeedRecoverySceneMaskView() = 0;
  virtual void hideSceneMaskView() = 0;
};
