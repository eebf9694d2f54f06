#include "VXSmartBusinessMaskModule/VXSmartBusinessMaskModuleImpl.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXModuleServices/VXClientConfigService.h"
#include "VXSmartBusinessLibrary/VXBlockSerialQueue.h"
#include "VXSmartBusinessMaskModule/VXGuideViews.h"
#include "VXSmartClientConfigModule/VXSmartClientConfigModuleImpl.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/ui/TabBar.h"
#include "vx/ui/TabBarController.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

namespace {

std::mutex& requestMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<VXLeadTipRequest>& sharedRequest() {
  static std::shared_ptr<VXLeadTipRequest> request;
  return request;
}

std::string currentUid() {
  const auto& user = KavoSmartUser::sharedInstance();
  return user ? user->uid().value_or("") : std::string();
}

bool listHolds(const vx::Value& list, const std::string& uid) {
  const auto& items = list.asArray();
  return std::any_of(items.begin(), items.end(), [&](const vx::Value& v) { return v.isString() && v.asString() == uid; });
}

void appendUid(const char* key, const std::string& uid) {
  // Read whole, append, write whole: the list is one stored object.
  auto list = VXKVStorage::arrayValueForKey(key).asArray();
  list.push_back(vx::Value(uid));
  VXKVStorage::setObjectValue(vx::Value(std::move(list)), key);
}

// The guide belongs to the screen on top of a tab bar application: the
// main window's root is a tab bar controller and the top screen's root
// view is the given one.
bool isTopScreenOfTabs(const std::shared_ptr<vx::Window>& window, const std::shared_ptr<vx::View>& view) {
  if (!window || !view) return false;
  if (!dynamic_cast<vx::TabBarController*>(window->rootViewController().get())) return false;
  auto top = vxTopViewController();
  return top && top->isViewLoaded() && top->view() == view;
}

}  // namespace

std::shared_ptr<VXLeadTipRequest> VXLeadTipRequest::shareInstance() {
  std::shared_ptr<VXLeadTipRequest> made;
  {
    std::lock_guard lock(requestMutex());
    if (auto& existing = sharedRequest()) return existing;
    made = sharedRequest() = std::make_shared<VXLeadTipRequest>();
  }
  // Once per process, at first use: the camera entry follows the latest
  // client configuration. Outside the lock: the refresh may call back at
  // once from the cache.
  made->requestIPCConfigSuccess(nullptr, nullptr);
  return made;
}

void VXLeadTipRequest::resetForTesting() {
  std::lock_guard lock(requestMutex());
  sharedRequest().reset();
}

void VXLeadTipRequest::requestSceneBannerGuideSuccess(TipsSuccess success, VXApiFailureBlock failure) {
  auto shared = std::make_shared<VXApiFailureBlock>(std::move(failure));
  requestWithApiName(
      kVXLeadTipApiName, vx::Dictionary{{"type", vx::Value(std::int64_t{2})}}, kVXLeadTipApiVersion,
      [success = std::move(success), shared](const vx::Value& result) {
        auto model = VXLeadTipListModel::modelWithJSON(result);
        if (!model) {
          if (*shared) (*shared)(model.error());
          return;
        }
        if (!success) return;
        if (!model.value().hasBannerLeadList) {
          success(std::nullopt);
        } else {
          success(model.value().bannerLeadList);
        }
      },
      [shared](const vx::Error& error) {
        if (*shared) (*shared)(error);
      });
}

void VXLeadTipRequest::requestIPCConfigSuccess(std::function<void()>, VXApiFailureBlock) {
  auto service = VXModuleCenter::typedServiceOf<VXClientConfigService>();
  if (!service) return;
  service->getAllConfigWithCompletion([](const vx::Value& config, const std::optional<vx::Error>&) {
    // The cached dictionary stays as the configuration module keeps it;
    // only the single camera-entry keys are written again.
    if (config.isDictionary()) VXClientConfigRequest::storeConfig(config, false);
  });
}

VXSmartBussniessMaskProtocolImpl::VXSmartBussniessMaskProtocolImpl() : request_(VXLeadTipRequest::shareInstance()) {}

std::shared_ptr<VXBlockSerialQueue> VXSmartBussniessMaskProtocolImpl::homeIndexSerial() {
  if (!homeIndexSerial_) homeIndexSerial_ = std::make_shared<VXBlockSerialQueue>();
  return homeIndexSerial_;
}

void VXSmartBussniessMaskProtocolImpl::showUserGuideInVC(const std::string& className) {
  if (VXKVStorage::integerValueForKey(kVXUserActivatorShowKey, vx::Value(std::int64_t{0})).asInt() != 0) return;
  homeIndexSerial()->addSerialBlock([className](VXBlockSerialQueue::NextBlock next) {
    // Counted as shown before the check, so a guide skipped because its
    // screen is not on top does not come back.
    VXKVStorage::setNumberValue(vx::Value(std::int64_t{1}), kVXUserActivatorShowKey);
    auto guide = std::make_shared<VXAddDeviceGuideView>();
    guide->showInVC(className, std::move(next));
  });
}

void VXSmartBussniessMaskProtocolImpl::queueHeaderGuide(
    const std::shared_ptr<vx::View>& view, const char* key,
    std::function<std::shared_ptr<VXHeaderIconGuideView>()> make) {
  std::weak_ptr<vx::View> weakView = view;
  homeIndexSerial()->addSerialBlock([weakView, key, make = std::move(make)](VXBlockSerialQueue::NextBlock next) {
    const auto uid = currentUid();
    if (listHolds(VXKVStorage::arrayValueForKey(key), uid)) {
      next();
      return;
    }
    auto guide = make();
    auto window = vxMainWindow();
    auto view = weakView.lock();
    if (!isTopScreenOfTabs(window, view)) {
      next();
      return;
    }
    view->addSubview(guide);
    std::weak_ptr<vx::View> cover = tabbarMaskViewWithWindow(window);
    guide->dismissAction = [cover, next] {
      if (auto c = cover.lock()) c->removeFromSuperview();
      next();
    };
    // Without a signed-in user nothing is recorded: the guide comes back.
    if (!uid.empty()) appendUid(key, uid);
  });
}

void VXSmartBussniessMaskProtocolImpl::showIPCMaskViewOnView(const std::shared_ptr<vx::View>& view) {
  queueHeaderGuide(view, kVXSmartIsShowIPCMaskView, [] { return std::make_shared<VXIPCPreviewGuideView>(); });
}

void VXSmartBussniessMaskProtocolImpl::showSecurityViewOnView(const std::shared_ptr<vx::View>& view) {
  queueHeaderGuide(view, kVXSmartIsShowSecurityView, [] { return std::make_shared<VXSecurityGuideView>(); });
}

void VXSmartBussniessMaskProtocolImpl::showEnergyEntranceViewInView(const std::shared_ptr<vx::View>& view) {
  queueHeaderGuide(view, kVXKVSmartShowEnergyEntrance,
                   [] { return std::make_shared<VXEnergyEntranceGuideView>(); });
}

void VXSmartBussniessMaskProtocolImpl::runMaskSerial() { homeIndexSerial()->run(); }

std::shared_ptr<vx::View> VXSmartBussniessMaskProtocolImpl::tabbarMaskViewWithWindow(
    const std::shared_ptr<vx::Window>& window) {
  auto* tabs = window ? dynamic_cast<vx::TabBarController*>(window->rootViewController().get()) : nullptr;
  if (!tabs) return nullptr;
  auto& bar = tabs->tabBar();
  auto cover = std::make_shared<vx::View>(bar.bounds());
  cover->setBackgroundColor(VXHeaderIconGuideView::dimColor());
  cover->setAccessibilityIdentifier("vxmask_tabbar_cover");
  cover->layer().setZPosition(std::numeric_limits<double>::max());
  bar.addSubview(cover);
  bar.bringSubviewToFront(cover.get());
  return cover;
}

void VXSmartBussniessMaskProtocolImpl::showSceneMaskViewOnView(const std::shared_ptr<vx::View>& view) {
  if (!isTopScreenOfTabs(vxMainWindow(), view)) return;
  if (VXGuideShownFlag(kVXSmartIsShowSceneNewMASkView)) return;
  if (VXGuideShownFlag(kVXSmartIsShowSceneBannerNewMASkView) && VXGuideShownFlag(kVXSmartIsShowSceneAddNewMASkView))
    return;
  std::weak_ptr<VXSmartBussniessMaskProtocolImpl> weak =
      std::static_pointer_cast<VXSmartBussniessMaskProtocolImpl>(shared_from_this());
  request_->requestSceneBannerGuideSuccess(
      [weak](const std::optional<std::vector<VXLeadTipModel>>& tips) {
        if (auto self = weak.lock()) self->showSceneMaskViewWithBannerData(tips);
      },
      [weak](const vx::Error&) {
        // Without tips the add guide is still due.
        if (auto self = weak.lock()) self->showSceneMaskViewWithBannerData(std::nullopt);
      });
}

void VXSmartBussniessMaskProtocolImpl::showSceneMaskViewWithBannerData(
    const std::optional<std::vector<VXLeadTipModel>>& tips) {
  const bool noTips = !tips || tips->empty();
  if (VXGuideShownFlag(kVXSmartIsShowSceneAddNewMASkView) &&
      (noTips || VXGuideShownFlag(kVXSmartIsShowSceneBannerNewMASkView)))
    return;
  auto window = vx::Window::keyWindow();
  if (!window) window = vxMainWindow();
  if (!window) return;
  auto container = std::make_shared<VXSceneMaskView>(vx::Rect{0, 0, vxScreenWidth(), vxScreenHeight()});
  container->setAccessibilityIdentifier("vxmask_scene_container");
  window->addSubview(container);
  std::weak_ptr<VXSmartBussniessMaskProtocolImpl> weak =
      std::static_pointer_cast<VXSmartBussniessMaskProtocolImpl>(shared_from_this());
  std::weak_ptr<VXSceneMaskView> weakContainer = container;
  container->dismissAction = [weak, weakContainer] {
    auto self = weak.lock();
    // Only the container on record is forgotten: an older one closing must
    // not drop a newer one.
    if (self && self->sceneMaskView_ == weakContainer.lock()) {
      self->sceneMaskView_.reset();
      self->ifNeedRecoveryMaskView_ = false;
    }
  };
  // Kept before the steps start, so a container that finishes at once is
  // not recorded afterwards.
  sceneMaskView_ = container;
  container->setBannerData(tips);
}

void VXSmartBussniessMaskProtocolImpl::hideSceneMaskView() {
  if (!sceneMaskView_) return;
  sceneMaskView_->setHidden(true);
  ifNeedRecoveryMaskView_ = true;
}

void VXSmartBussniessMaskProtocolImpl::checkIfNeedRecoverySceneMaskView() {
  if (!ifNeedRecoveryMaskView_) return;
  if (sceneMaskView_) sceneMaskView_->setHidden(false);
  ifNeedRecoveryMaskView_ = false;
}

void VXSmartBusinessMaskModuleImpl::defineClass(vx::ClassBuilder<VXSmartBusinessMaskModuleImpl>& c) {
  c.adopts<VXModuleServicesProtocol>();
  c.adopts<VXModuleLaunchTasksProtocol>();
  c.method("registModuleServices", [](VXSmartBusinessMaskModuleImpl& self, const vx::Array&) {
    return vx::Value(self.registModuleServices());
  });
  c.method("registLaunchTasks", [](VXSmartBusinessMaskModuleImpl& self, const vx::Array&) {
    return vx::Value(self.registLaunchTasks());
  });
}

vx::Array VXSmartBusinessMaskModuleImpl::registModuleServices() const {
  return {vx::Value(vxServiceInfo<VXSmartBusinessMaskModuleProtocol, VXSmartBussniessMaskProtocolImpl>())};
}

vx::Array VXSmartBusinessMaskModuleImpl::registLaunchTasks() const {
  return {vx::Value(std::string(VXSmartBussniessMaskProtocolImpl::staticClass().name()))};
}

vx::Status VXSmartBusinessMaskModuleRegisterClasses() {
  auto& registry = vx::ClassRegistry::shared();
  for (const auto* cls : {&VXLeadTipRequest::staticClass(), &VXSmartBussniessMaskProtocolImpl::staticClass(),
                          &VXSmartBusinessMaskModuleImpl::staticClass()}) {
    if (auto status = registry.registerClass(*cls); !status) return status;
  }
  return vx::okStatus();
}
