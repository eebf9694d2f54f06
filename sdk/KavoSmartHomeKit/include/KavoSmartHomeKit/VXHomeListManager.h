#pragma once
// The signed-in user's list of homes: fetches it from the cloud into the
// home data cache and the home list file, creates a home, orders the homes,
// accepts or declines an invitation to a home, and tells one delegate when
// a home enters or leaves the cache and when the MQTT channel connects.
// Screens make their own managers; all share the one cache.
//
// A new manager observes nothing. setDelegate() starts the observations of
// "kNotificationHomeAdded" / "kNotificationHomeRemoved" and joins the MQTT
// channel (again: never twice). The home notifications are taken to the main
// queue before they are handled, since handling reads the cache, which must
// never happen on the cache's own queue (the cache posts them from there).
//
// Every call goes through the manager's own request object; failures reach
// the failure block with the cloud client's error unchanged and change
// neither the cache nor the files. Blocks run on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartHomeKit/VXHomeModel.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannelDelegate.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/sys/NotificationCenter.h"

class VXHomeListManager;

namespace VXHomeListApi {
inline constexpr const char* kList = "kavo.m.location.list";
inline constexpr const char* kListVersion = "4.0";
inline constexpr const char* kAdd = "kavo.m.location.add";
inline constexpr const char* kAddVersion = "2.0";
inline constexpr const char* kSort = "kavo.m.location.sort";
inline constexpr const char* kSortVersion = "1.0";
inline constexpr const char* kJoin = "kavo.m.group.member.process";
inline constexpr const char* kJoinVersion = "1.0";
}  // namespace VXHomeListApi

// Every operation is optional (does nothing by default).
class VXHomeListManagerDelegate {
 public:
  static constexpr std::string_view kProtocolName = "VXHomeListManagerDelegate";
  virtual ~VXHomeListManagerDelegate() = default;

  // A home was added to the cache; its cached record (null if it left again).
  virtual void homeManager(VXHomeListManager& manager, const std::shared_ptr<const VXHomeModel>& home) {
    (void)manager, (void)home;
  }
  // A home was removed from the cache.
  virtual void homeManager(VXHomeListManager& manager, std::int64_t homeId) { (void)manager, (void)homeId; }
  // The MQTT channel reported the state connected (on the main queue).
  virtual void serviceConnectedSuccess() {}
};

using VXHomeListSuccess = std::function<void(const std::vector<std::shared_ptr<const VXHomeModel>>& homes)>;
using VXHomeIdSuccess = std::function<void(std::int64_t homeId)>;
using VXHomeListPlainSuccess = std::function<void()>;
using VXHomeListBoolSuccess = std::function<void(bool result)>;
using VXHomeListFailure = std::function<void(const vx::Error& error)>;

class VXHomeListManager : public vx::Object, public KavoSmartMQTTChannelDelegate {
  VX_DECLARE_CLASS(VXHomeListManager, vx::Object)
 public:
  VXHomeListManager() = default;
  ~VXHomeListManager() override;

  // Made on first use, reused for every call of this manager.
  std::shared_ptr<VXApiRequest> request();

  std::shared_ptr<VXHomeListManagerDelegate> delegate() const;
  // Stores the delegate weakly (null too), renews the observations and the
  // channel registration. The manager must be owned by a shared pointer.
  void setDelegate(const std::shared_ptr<VXHomeListManagerDelegate>& delegate);

  // The cache's homes, smallest displayOrder first (read at every call;
  // waits on the cache queue).
  std::vector<std::shared_ptr<const VXHomeModel>> homes() const;

  // "kavo.m.location.list" "4.0". Queues the home list file write, replaces
  // the cache's home list, then success with the homes in answer order.
  // An answer that is not a list fails (code 2001) and changes nothing.
  void getHomeListWithSuccess(VXHomeListSuccess success, VXHomeListFailure failure);
  // "kavo.m.location.add" "2.0" {"name", "geoName", "rooms", "lat", "lon"}
  // (empty texts left out). Adds the new home (joined) to the cache, then
  // success with its id.
  void addHomeWithName(const std::string& name, const std::string& geoName, const std::vector<std::string>& rooms,
                       double latitude, double longitude, VXHomeIdSuccess success, VXHomeListFailure failure);
  // "kavo.m.location.sort" "1.0" {"gids": the homes' ids in order}. The
  // cached homes named by the answer take its orders and become the cache's
  // home list (an answer that is not a list leaves the cache alone).
  void sortHomeList(const std::vector<std::shared_ptr<const VXHomeModel>>& homes, VXHomeListPlainSuccess success,
                    VXHomeListFailure failure);
  // "kavo.m.group.member.process" "1.0" {"gid", "action"}. Accepting marks
  // the cached home joined; success with the answer read as a flag.
  void joinFamilyWithHomeId(std::int64_t homeId, bool action, VXHomeListBoolSuccess success,
                            VXHomeListFailure failure);

  // ---- MQTT channel delegate
  using KavoSmartMQTTChannelDelegate::mqttChannel;
  void mqttChannel(KavoSmartMQTTChannel& channel, std::int64_t connectState,
                   const std::optional<vx::Error>& error) override;

 private:
  void observeHomes();
  void homeAdded(const vx::Value& object);
  void homeRemoved(const vx::Value& object);

  std::shared_ptr<VXApiRequest> request_;
  mutable std::mutex mutex_;  // guards the delegate and the tokens
  std::weak_ptr<VXHomeListManagerDelegate> delegate_;
  std::vector<vx::ObserverToken> observers_;
};
