#include "VXSplashModule/VXSplashModuleImpl.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXApiRequest.h"
#include "VXEncryptImage_iOS/VXEncryptImageCache.h"
#include "VXEncryptImage_iOS/VXEncryptWebImage.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXReleaseDebugger/VXReleaseDebugger.h"
#include "vx/device/Reachability.h"
#include "VXSplashModule/VXSplashViewController.h"
#include "vx/runtime/Message.h"
#include "vx/ui/Window.h"
#include "vx/runtime/Json.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/FileUtil.h"
#include "vx/sys/Random.h"
#include "vx/sys/Sandbox.h"
#include "vx/ui/Screen.h"

namespace {

std::atomic<bool> splashHandled{false};

std::filesystem::path splashFile() { return vx::Sandbox::caches() / kVXSplashFileName; }

std::string text(const vx::Dictionary& d, const char* key) {
  auto it = d.find(key);
  return it != d.end() && it->second.isString() ? it->second.asString() : std::string();
}
double number(const vx::Dictionary& d, const char* key) {
  auto it = d.find(key);
  return it != d.end() && it->second.isNumber() ? it->second.asDouble() : 0;
}

std::string diskKey(const std::string& url) { return VXEncryptWebImageManager::sharedManager()->cacheKeyForURL(url); }
bool inDiskCache(const std::string& url) {
  return VXEncryptImageCache::sharedCache()->containsImageForKey(diskKey(url), VXImageCacheTypeDisk);
}

std::string marketingKey(const std::string& uid) { return std::string(kVXMarketingSplashEnableKeyPrefix) + uid; }

}  // namespace

std::optional<VXSplashModel> VXSplashModel::fromValue(const vx::Value& value) {
  if (!value.isDictionary()) return std::nullopt;
  const auto& d = value.asDictionary();
  VXSplashModel m;
  m.identifier = text(d, "id");
  m.targetUser = text(d, "uid");
  m.resourceUrl = text(d, "uri");
  m.duration = number(d, "duration");
  m.action = text(d, "jumpLink");
  m.width = number(d, "width");
  m.height = number(d, "height");
  m.inForceDate = number(d, "startTime");
  m.expireDate = number(d, "endTime");
  const double type = number(d, "contentType");
  m.type = type > 0 ? static_cast<std::uint64_t>(type) : 0;
  return m;
}

void VXSplashModuleImpl::defineClass(vx::ClassBuilder<VXSplashModuleImpl>& c) {
  c.adopts<VXModuleServicesProtocol>();
  c.adopts<VXSplashServiceProtocol>();
  c.method("registModuleServices",
           [](VXSplashModuleImpl& self, const vx::Array&) { return vx::Value(self.registModuleServices()); });
  c.method("enableSplash", [](VXSplashModuleImpl& self, const vx::Array&) { return vx::Value(self.enableSplash()); });
  c.method("splashViewController",
           [](VXSplashModuleImpl& self, const vx::Array&) { return vx::Value(self.splashViewController()); });
  c.method("isShowing", [](VXSplashModuleImpl& self, const vx::Array&) { return vx::Value(self.isShowing()); });
  c.method("setFinishTask:", [](VXSplashModuleImpl& self, const vx::Array& args) {
    auto box = args.empty() ? nullptr : args[0].asObjectOf<VXRouteCallBackBox>();
    if (box) {
      self.setFinishTask([box] { box->call(vx::Value()); });
    } else {
      self.setFinishTask(nullptr);
    }
    return vx::Value();
  });
  c.method("refreshMarketingSplashSwitch", [](VXSplashModuleImpl& self, const vx::Array&) {
    self.refreshMarketingSplashSwitch();
    return vx::Value();
  });
}

vx::Array VXSplashModuleImpl::registModuleServices() {
  std::weak_ptr<VXSplashModuleImpl> weak = std::static_pointer_cast<VXSplashModuleImpl>(shared_from_this());
  auto refresh = [weak](const vx::Notification&) {
    if (auto self = weak.lock()) self->refreshMarketingSplashSwitch();
  };
  auto& center = vx::NotificationCenter::defaultCenter();
  loginToken_ = center.addObserver("VXUserDidLoginSuccessNotification", refresh);
  autoLoginToken_ = center.addObserver("VXUserDidAutoLoginSuccessNotification", refresh);
  return {vx::Value(vxServiceInfo<VXSplashServiceProtocol, VXSplashModuleImpl>())};
}

void VXSplashModuleImpl::resetSplashHandledForTesting() { splashHandled = false; }

bool VXSplashModuleImpl::enableSplash() {
  VXDebugExecutor::debugSettingKey("DEBUG_SKIP_SPLASH", [] { splashHandled = true; });
  // One splash per process at most.
  if (splashHandled.exchange(true)) return false;

  auto contents = vx::readTextFile(splashFile());
  auto parsed = contents.ok() ? vx::parseJson(contents.value()) : vx::Result<vx::Value>(contents.error());
  if (!parsed.ok() || !parsed.value().isArray()) {
    requestSplashData(std::nullopt);
    return false;
  }
  const auto& user = KavoSmartUser::sharedInstance();
  const auto uid = user->isLogin() ? user->uid() : std::nullopt;
  const bool marketingAllowed =
      uid && VXKVStorage::boolValueForKey(marketingKey(*uid), vx::Value(false)).asBool();
  const double nowMs = vx::Clock::shared()->wallTime().secondsSince1970 * 1000.0;

  std::vector<VXSplashModel> candidates;
  for (const auto& entry : parsed.value().asArray()) {
    auto model = VXSplashModel::fromValue(entry);
    if (!model || model->resourceUrl.empty() || !inDiskCache(model->resourceUrl)) continue;
    if (nowMs < model->inForceDate || nowMs >= model->expireDate) continue;
    if (!(model->duration * model->width * model->height > 0)) continue;
    if (!model->targetUser.empty() && (!uid || *uid != model->targetUser)) continue;
    if (model->isMarketingSplash() && !marketingAllowed) continue;
    model->localUrl =
        VXEncryptImageCache::sharedCache()->defaultCachePathForKey(diskKey(model->resourceUrl)).string();
    candidates.push_back(std::move(*model));
  }
  requestSplashData(parsed.value().asArray());
  if (candidates.empty()) return false;
  splash_ = candidates[static_cast<std::size_t>(
      vx::Random::shared()->uniformInt(0, static_cast<std::int64_t>(candidates.size()) - 1))];
  return true;
}

void VXSplashModuleImpl::requestSplashData(const std::optional<vx::Array>& previous) {
  std::weak_ptr<VXSplashModuleImpl> weak = std::static_pointer_cast<VXSplashModuleImpl>(shared_from_this());
  vx::DispatchQueue::global()->async([weak, previous] {
    const auto size = vx::Screen::main()->bounds().size;
    const double reserved = size.height <= 480 ? 100 : 120;
    auto request = std::make_shared<VXApiRequest>();
    request->requestWithApiName(
        kVXSplashListApiName,
        vx::Dictionary{{"inputJson", vx::Value(vx::Dictionary{{"width", vx::Value(size.width)},
                                                              {"height", vx::Value(size.height - reserved)}})}},
        kVXSplashListApiVersion,
        [weak, previous](const vx::Value& result) {
          auto self = weak.lock();
          if (!self || !result.isArray()) return;
          const auto& entries = result.asArray();
          std::vector<std::string> newUris;
          for (const auto& e : entries) {
            if (auto m = VXSplashModel::fromValue(e)) newUris.push_back(m->resourceUrl);
          }
          // Resources of entries the cloud dropped leave the cache.
          for (const auto& old : previous.value_or(vx::Array{})) {
            auto m = VXSplashModel::fromValue(old);
            if (!m || m->resourceUrl.empty()) continue;
            if (std::find(newUris.begin(), newUris.end(), m->resourceUrl) == newUris.end()) {
              VXEncryptImageCache::sharedCache()->removeImageForKey(diskKey(m->resourceUrl), VXImageCacheTypeDisk);
            }
          }
          (void)vx::writeFileAtomically(splashFile(), vx::toJson(result));
          std::vector<std::string> missing;
          for (const auto& uri : newUris) {
            if (!uri.empty() && !inDiskCache(uri)) missing.push_back(uri);
          }
          if (missing.empty()) return;
          if (!self->reachability_) self->reachability_ = vx::Reachability::reachabilityForInternetConnection();
          if (self->reachability_->currentReachabilityStatus() == vx::ReachabilityStatus::ViaWiFi) {
            self->downloadResources(missing);
            return;
          }
          self->waitingForWiFi_ = std::move(missing);
          std::weak_ptr<VXSplashModuleImpl> weakSelf = self;
          self->reachabilityToken_ = vx::NotificationCenter::defaultCenter().addObserver(
              vx::Reachability::kReachabilityChangedNotification, [weakSelf](const vx::Notification&) {
                auto module = weakSelf.lock();
                if (!module || !module->reachability_ ||
                    module->reachability_->currentReachabilityStatus() != vx::ReachabilityStatus::ViaWiFi)
                  return;
                module->reachability_->stopNotifier();
                module->reachabilityToken_.remove();
                auto urls = std::move(module->waitingForWiFi_);
                module->waitingForWiFi_.clear();
                module->downloadResources(urls);
              });
          self->reachability_->startNotifier();
        },
        nullptr);
  });
}

void VXSplashModuleImpl::downloadResources(const std::vector<std::string>& urls) {
  if (!urls.empty()) VXEncryptWebImageManager::sharedManager()->prefetchURLs(urls);
}

void VXSplashModuleImpl::refreshMarketingSplashSwitch() {
  auto request = std::make_shared<VXApiRequest>();
  request->requestWithApiName(
      kVXSplashNoDisturbApiName, vx::Dictionary{{"type", vx::Value(std::int64_t{4})}}, kVXSplashNoDisturbApiVersion,
      [](const vx::Value& result) {
        const auto& user = KavoSmartUser::sharedInstance();
        const auto uid = user->uid();
        if (!user->isLogin() || !uid || !result.isNumber()) return;
        VXKVStorage::setNumberValue(vx::Value(!result.asBool()), marketingKey(*uid));
      },
      [](const vx::Error&) {
        const auto& user = KavoSmartUser::sharedInstance();
        if (user->isLogin() && user->uid()) VXKVStorage::setNumberValue(vx::Value(false), marketingKey(*user->uid()));
      });
}

std::shared_ptr<VXSplashViewController> VXSplashModuleImpl::splashViewController() {
  splashHandled = true;
  auto self = std::static_pointer_cast<VXSplashModuleImpl>(shared_from_this());
  auto controller = std::make_shared<VXSplashViewController>(splash_.value_or(VXSplashModel{}),
                                                             std::weak_ptr<VXSplashViewControllerDelegate>(self));
  currentSplashVC_ = controller;
  return controller;
}

bool VXSplashModuleImpl::isShowing() const {
  auto current = currentSplashVC_.lock();
  auto window = vx::Window::keyWindow();
  if (!current || !window) return false;
  auto root = window->rootViewController();
  if (!root) return false;
  return root == current || current->parent() == root.get();
}

void VXSplashModuleImpl::vx_splashViewController(VXSplashViewController&, const VXSplashModel&) {
  if (auto app = VXModuleCenter::applicationService()) vx::send(app, "reloadRootViewController");
  if (finishTask_) finishTask_();
}

vx::Status VXSplashModuleRegisterClasses() { return vx::ClassRegistry::shared().registerClass<VXSplashModuleImpl>(); }
