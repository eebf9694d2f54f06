#include "KavoSmartHomeKit/VXHomeListManager.h"

#include <algorithm>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartHomeKit/VXHomeCacheFiles.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"
#include "KavoSmartHomeKit/VXHomeFacade.h"
#include "KavoSmartHomeKit/VXHomeNotifier.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "service/VXHomeServiceSupport.h"
#include "vx/runtime/ValueCodec.h"
#include "vx/sys/DispatchQueue.h"

namespace {

using vxhomesvc::homeCache;
using vxhomesvc::unexpectedAnswerError;

using vxhomesvc::PostData;

// "homeId" as a number or its decimal text.
std::int64_t homeIdOf(const vx::Value& object) {
  std::int64_t homeId = 0;
  vx::readValue(object["homeId"], homeId);
  return homeId;
}

// The cloud answered with a value of another shape than the call gives.
void hopToMain(std::function<void()> task) { vx::DispatchQueue::main()->async(std::move(task)); }

}  // namespace

VXHomeListManager::~VXHomeListManager() {
  std::vector<vx::ObserverToken> observers;
  {
    std::lock_guard lock(mutex_);
    observers.swap(observers_);
  }
  // Destroyed outside the lock: removal waits for a running handler.
}

std::shared_ptr<VXApiRequest> VXHomeListManager::request() {
  std::lock_guard lock(mutex_);
  return vxhomesvc::madeOnFirstUse(request_);
}

std::shared_ptr<VXHomeListManagerDelegate> VXHomeListManager::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}

void VXHomeListManager::setDelegate(const std::shared_ptr<VXHomeListManagerDelegate>& delegate) {
  {
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
  }
  observeHomes();
  auto self = std::dynamic_pointer_cast<VXHomeListManager>(weak_from_this().lock());
  auto& channel = KavoSmartMQTTChannel::sharedInstance();
  channel.removeDelegate(this);
  if (self) channel.addDelegate(std::static_pointer_cast<KavoSmartMQTTChannelDelegate>(self));
}

void VXHomeListManager::observeHomes() {
  std::vector<vx::ObserverToken> old;
  {
    std::lock_guard lock(mutex_);
    old.swap(observers_);
  }
  old.clear();
  std::weak_ptr<VXHomeListManager> weakSelf = std::dynamic_pointer_cast<VXHomeListManager>(weak_from_this().lock());
  auto& center = vx::NotificationCenter::defaultCenter();
  const auto handler = [weakSelf](void (VXHomeListManager::*handle)(const vx::Value&)) {
    return [weakSelf, handle](const vx::Notification& notification) {
      if (auto self = weakSelf.lock()) ((*self).*handle)(notification.object);
    };
  };
  std::vector<vx::ObserverToken> tokens;
  tokens.push_back(center.addObserver(kNotificationHomeAdded, vx::Value(), hopToMain,
                                      handler(&VXHomeListManager::homeAdded)));
  tokens.push_back(center.addObserver(kNotificationHomeRemoved, vx::Value(), hopToMain,
                                      handler(&VXHomeListManager::homeRemoved)));
  std::lock_guard lock(mutex_);
  observers_ = std::move(tokens);
}

void VXHomeListManager::homeAdded(const vx::Value& object) {
  auto delegate = this->delegate();
  if (!delegate) return;
  delegate->homeManager(*this, homeCache().getHomeInfoWithHomeId(homeIdOf(object)));
}

void VXHomeListManager::homeRemoved(const vx::Value& object) {
  const std::int64_t homeId = homeIdOf(object);
  if (auto delegate = this->delegate()) delegate->homeManager(*this, homeId);
  // Every home's cached detail goes with it; the next load writes it anew.
  VXHomeCacheFiles::removeHomeDetailIfHolds(homeId);
}

void VXHomeListManager::mqttChannel(KavoSmartMQTTChannel&, std::int64_t connectState,
                                    const std::optional<vx::Error>&) {
  if (connectState != KavoSmartMQTTConnectStateConnected) return;
  if (auto delegate = this->delegate()) delegate->serviceConnectedSuccess();
}

std::vector<std::shared_ptr<const VXHomeModel>> VXHomeListManager::homes() const {
  auto homes = homeCache().getHomeList();
  std::stable_sort(homes.begin(), homes.end(),
                   [](const auto& a, const auto& b) { return a->displayOrder < b->displayOrder; });
  return homes;
}

void VXHomeListManager::getHomeListWithSuccess(VXHomeListSuccess success, VXHomeListFailure failure) {
  vxhomesvc::send(
      *request(), VXHomeListApi::kList, VXHomeListApi::kListVersion, vx::Dictionary{},
      [success = std::move(success), failure](const vx::Value& result) {
        // Only a list is a home list: anything else would empty the
        // user's cached homes and their file. The caller hears of it
        // and both stay as they were.
        if (!result.isArray()) {
          if (failure) failure(unexpectedAnswerError(VXHomeListApi::kList));
          return;
        }
        // The caller is not told when or whether the file is written.
        vxsdk_dispatch_async_on_default_global_thread(
            [list = result.asArray()] { (void)VXHomeCacheFiles::writeHomeList(list); });
        const auto homes = VXHomeModel::modelListWithJSON(result);
        homeCache().updateHomesList(homes);
        if (success) success(homes);
      },
      failure);
}

void VXHomeListManager::addHomeWithName(const std::string& name, const std::string& geoName,
                                        const std::vector<std::string>& rooms, double latitude, double longitude,
                                        VXHomeIdSuccess success, VXHomeListFailure failure) {
  auto post = PostData()
                  .text("name", name)
                  .text("geoName", geoName)
                  .texts("rooms", rooms)
                  .value("lat", vx::Value(latitude))
                  .value("lon", vx::Value(longitude))
                  .take();
  vxhomesvc::send(
      *request(), VXHomeListApi::kAdd, VXHomeListApi::kAddVersion, std::move(post),
      [name, geoName, latitude, longitude, success = std::move(success)](const vx::Value& result) {
        auto home = std::make_shared<VXHomeModel>();
        vx::readValue(result["gid"], home->homeId);
        vx::readValue(result["displayOrder"], home->displayOrder);
        home->name = name;
        home->geoName = geoName;
        home->latitude = latitude;
        home->longitude = longitude;
        home->dealStatus = kVXHomeDealStatusJoined;
        const std::int64_t homeId = home->homeId;
        homeCache().addHomeInfo(std::move(home));
        if (success) success(homeId);
      },
      std::move(failure));
}

void VXHomeListManager::sortHomeList(const std::vector<std::shared_ptr<const VXHomeModel>>& homes,
                                     VXHomeListPlainSuccess success, VXHomeListFailure failure) {
  vx::Array gids;
  for (const auto& home : homes) {
    if (home) gids.emplace_back(home->homeId);
  }
  vxhomesvc::send(
      *request(), VXHomeListApi::kSort, VXHomeListApi::kSortVersion,
      vx::Dictionary{{"gids", vx::Value(std::move(gids))}},
      [success = std::move(success)](const vx::Value& result) {
        // Only an answer list says what the order now is; anything
        // else leaves the cached homes alone instead of emptying them.
        if (!result.isArray()) {
          if (success) success();
          return;
        }
        std::vector<std::shared_ptr<const VXHomeModel>> ordered;
        for (const auto& item : result.asArray()) {
          const vx::Value* id = item.find("id");
          if (!id) continue;
          std::int64_t homeId = 0;
          std::int64_t order = 0;
          vx::readValue(*id, homeId);
          vx::readValue(item["displayOrder"], order);
          auto home = homeCache().updateHome(homeId, [order](VXHomeModel& h) { h.displayOrder = order; });
          if (!home) continue;
          ordered.push_back(std::move(home));
        }
        homeCache().updateHomesList(std::move(ordered));
        if (success) success();
      },
      std::move(failure));
}

void VXHomeListManager::joinFamilyWithHomeId(std::int64_t homeId, bool action, VXHomeListBoolSuccess success,
                                             VXHomeListFailure failure) {
  auto post = PostData().number("gid", homeId).flag("action", action).take();
  vxhomesvc::send(
      *request(), VXHomeListApi::kJoin, VXHomeListApi::kJoinVersion, std::move(post),
      [homeId, action, success = vxhomesvc::answerAsBool(std::move(success))](const vx::Value& result) {
        if (action) {
          homeCache().updateHome(homeId, [](VXHomeModel& h) { h.dealStatus = kVXHomeDealStatusJoined; });
        }
        if (success) success(result);
      },
      std::move(failure));
}
