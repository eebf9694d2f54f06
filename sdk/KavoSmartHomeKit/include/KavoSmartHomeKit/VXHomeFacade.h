#pragma once
// The object through which a screen works with one home. It holds no home
// data: every read of its record, rooms, devices, groups, shared devices and
// groups, firmware-upgrade states and meshes goes to the home data cache or
// the device core cache at the moment of the read, so two home objects of
// one home always read the same. Its operations send the home-level cloud
// calls (through `request`) and hand the rest to the home data loader, the
// room request service and the upload service; after a success they bring
// the caches up to date and tell the delegate.
//
// Setting a delegate subscribes the object to the kit notifications that
// concern a home (device, group, room, home, sharing and firmware changes);
// each one that concerns this home becomes one delegate call (see
// VXHomeDelegate.h). Handlers run on the thread that posts; the delegate is
// called there.
//
// Own the object through std::shared_ptr (homeWithHomeId): completions hold
// it weakly, and notifications reach only an object so owned. Nothing
// shares or caches home objects; screens make their own.
//
// Every failure block receives the cloud's or the service's error unchanged;
// on failure the caches are not touched and the delegate is not called.
// Absent blocks are not called.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartHomeKit/VXAddMemberRequestModel.h"
#include "KavoSmartHomeKit/VXHomeDelegate.h"
#include "KavoSmartHomeKit/VXHomeMemberModel.h"
#include "KavoSmartHomeKit/VXHomeModel.h"
#include "KavoSmartHomeKit/VXRoomModel.h"
#include "KavoSmartHomeKit/VXWeatherModel.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

class VXDeviceModel;
class VXGroupModel;
class VXMeshModel;
class VXDeviceOtaStatusModel;
class VXRoomRequestService;
class VXUploadService;
class VXHomeDataLoader;

namespace vx {
struct Notification;
}

using VXHomeSuccess = std::function<void()>;
using VXHomeFailure = std::function<void(const vx::Error& error)>;
using VXHomeValueSuccess = std::function<void(const vx::Value& result)>;
using VXHomeBoolSuccess = std::function<void(bool result)>;
// The cached record after a load; null when the cache has none (or the home
// object was released before the answer).
using VXHomeModelSuccess = std::function<void(const std::shared_ptr<const VXHomeModel>& home)>;
using VXHomeMemberListSuccess = std::function<void(const std::vector<std::shared_ptr<VXHomeMemberModel>>& members)>;
// {"headPic": the picture key sent (empty text without a picture),
//  "memberId": the answer's text form}
using VXHomeMemberResultSuccess = std::function<void(const vx::Dictionary& result)>;
using VXHomeWeatherSketchSuccess = std::function<void(const VXWeatherSketchModel& weather)>;
using VXHomeWeatherDetailSuccess = std::function<void(const std::vector<VXWeatherDetailModel>& values)>;
using VXHomeMeshListSuccess = std::function<void(const std::vector<std::shared_ptr<const VXMeshModel>>& meshes)>;
using VXHomeOtaListSuccess =
    std::function<void(const std::vector<std::shared_ptr<const VXDeviceOtaStatusModel>>& list)>;

class VXHomeFacade : public vx::Object {
  VX_DECLARE_CLASS(VXHomeFacade, vx::Object)
 public:
  // A new home object for the id (never a shared one).
  static std::shared_ptr<VXHomeFacade> homeWithHomeId(std::int64_t homeId);
  static std::shared_ptr<VXHomeFacade> initWithHomeId(std::int64_t homeId);

  // For the class registry; use homeWithHomeId.
  VXHomeFacade();
  explicit VXHomeFacade(std::int64_t homeId);
  // Stops observing every notification.
  ~VXHomeFacade() override;

  std::int64_t homeId() const noexcept { return homeId_.load(); }
  void setHomeId(std::int64_t homeId) noexcept { homeId_.store(homeId); }

  // Held weakly. Setting it (also to null) takes the object off every
  // notification and observes them all again, so nothing arrives twice.
  std::shared_ptr<VXHomeDelegate> delegate() const;
  void setDelegate(const std::shared_ptr<VXHomeDelegate>& delegate);

  // `request` is made with the object; the services on first use. A value
  // set from outside is used instead.
  std::shared_ptr<VXApiRequest> request() const;
  void setRequest(std::shared_ptr<VXApiRequest> request);
  std::shared_ptr<VXRoomRequestService> roomService();
  void setRoomService(std::shared_ptr<VXRoomRequestService> service);
  std::shared_ptr<VXUploadService> uploadService();
  void setUploadService(std::shared_ptr<VXUploadService> service);
  std::shared_ptr<VXHomeDataLoader> homeService();
  void setHomeService(std::shared_ptr<VXHomeDataLoader> service);

  // ---- Reads, computed anew each time (lists are new; records the caches')
  std::shared_ptr<const VXHomeModel> homeModel() const;
  std::string geoName() const;
  std::vector<std::shared_ptr<const VXRoomModel>> roomList() const;
  std::vector<std::shared_ptr<const VXGroupModel>> groupList() const;
  // The device core cache's records of this home, latest activation first.
  std::vector<std::shared_ptr<const VXDeviceModel>> deviceList() const;
  // Devices shared with the user: those the device cache marks shared, plus
  // the special shared devices that belong to another home (marked shared
  // in the cache on the way). Each once; order not defined.
  std::vector<std::shared_ptr<const VXDeviceModel>> sharedDeviceList() const;
  std::vector<std::shared_ptr<const VXGroupModel>> sharedGroupList() const;
  std::vector<std::shared_ptr<const VXDeviceOtaStatusModel>> deviceOtaList() const;
  std::shared_ptr<const VXMeshModel> meshModel() const;
  std::shared_ptr<const VXMeshModel> sigMeshModel() const;

  // ---- Handed to other services
  // The whole home through the loader; success gets the cached record.
  void getHomeDetailWithSuccess(VXHomeModelSuccess success, VXHomeFailure failure);
  void syncHomeDeviceListWithSuccess(VXHomeSuccess success, VXHomeFailure failure);
  void sortDeviceOrGroupWithOrderList(const vx::Value& orderList, VXHomeSuccess success, VXHomeFailure failure);
  // Loads the states of the object's own home (the argument is not
  // consulted), tells the delegate, and hands the list to success.
  void getDeviceOTAStatusWithHomeId(std::int64_t homeId, VXHomeOtaListSuccess success, VXHomeFailure failure);
  // Creates the room, files it under the home, tells the delegate.
  void addHomeRoomWithName(const std::string& name, VXHomeSuccess success, VXHomeFailure failure);

  // ---- Cloud calls of the object itself
  // "kavo.m.location.update" "2.0". With no name neither "name" nor
  // "geoName" is sent; "lat" and "lon" only when one of them is not 0.
  void updateHomeInfoWithName(const std::optional<std::string>& name, const std::optional<std::string>& geoName,
                              double latitude, double longitude, VXHomeSuccess success, VXHomeFailure failure);
  // "3.0": as above, plus "rooms" (when given, sent unchanged) and "options"
  // (JSON text of {"overWriteRoom": flag}).
  void updateHomeInfoWithName(const std::optional<std::string>& name, const std::optional<std::string>& geoName,
                              double latitude, double longitude, const std::optional<vx::Array>& rooms,
                              bool overWriteRoom, VXHomeSuccess success, VXHomeFailure failure);
  void dismissHomeWithSuccess(VXHomeSuccess success, VXHomeFailure failure);
  void removeHomeRoomWithRoomId(std::int64_t roomId, VXHomeSuccess success, VXHomeFailure failure);
  // Rooms with id 0 (and null entries) are left out of "ids".
  void sortRoomList(const std::vector<std::shared_ptr<const VXRoomModel>>& rooms, VXHomeSuccess success,
                    VXHomeFailure failure);
  void getHomeMemberListWithSuccess(VXHomeMemberListSuccess success, VXHomeFailure failure);
  // "3.0" with "admin".
  void addHomeMemberWithName(const std::optional<std::string>& name, const vx::ImageRef& headPic,
                             const std::optional<std::string>& countryCode,
                             const std::optional<std::string>& userAccount, bool isAdmin,
                             VXHomeMemberResultSuccess success, VXHomeFailure failure);
  // "3.2" with "role".
  void addHomeMemberWithName(const std::optional<std::string>& name, const vx::ImageRef& headPic,
                             const std::optional<std::string>& countryCode,
                             const std::optional<std::string>& userAccount, std::int64_t role,
                             VXHomeMemberResultSuccess success, VXHomeFailure failure);
  // "4.0" from the request record.
  // With a picture (all three forms) it is uploaded first (PNG, biz
  // "memberavatar") and only the text after the last "/" of its key is sent.
  // When the home object is gone by the time the upload ends, no member call
  // is sent and failure receives VXUploadService::uploaderReleasedError().
  void addHomeMemberWithAddMemeberRequestModel(const VXAddMemberRequestModel& request,
                                               VXHomeMemberResultSuccess success, VXHomeFailure failure);
  // Accept (true) or decline an invitation to this home.
  void joinFamilyWithAccept(bool accept, VXHomeBoolSuccess success, VXHomeFailure failure);
  void getHomeWeatherSketchWithSuccess(VXHomeWeatherSketchSuccess success, VXHomeFailure failure);
  void getHomeWeatherDetailWithOption(const VXWeatherOptionModel& option, VXHomeWeatherDetailSuccess success,
                                      VXHomeFailure failure);
  // The maker's mesh list: success gets the answer array as received.
  void getMeshListWithSuccess(VXHomeValueSuccess success, VXHomeFailure failure);
  void getSIGMeshListWithSuccess(VXHomeMeshListSuccess success, VXHomeFailure failure);

  // The picture key of an upload's path: the text after its last "/".
  static std::string pictureKeyOfPath(const std::string& path);
  // A member picture's file name: a new upper-case UUID text + ".png".
  static std::string newPictureFileName();

 private:
  struct MemberCall;

  void observeNotifications();
  void handleNotification(const vx::Notification& note);
  void addMember(MemberCall call, const vx::ImageRef& headPic, VXHomeMemberResultSuccess success,
                 VXHomeFailure failure);
  void sendMember(MemberCall call, const std::string& pictureKey, VXHomeMemberResultSuccess success,
                  VXHomeFailure failure);
  void updateHomeInfo(std::string version, const std::optional<std::string>& name,
                      const std::optional<std::string>& geoName, double latitude, double longitude,
                      const std::optional<vx::Array>& rooms, std::optional<bool> overWriteRoom,
                      VXHomeSuccess success, VXHomeFailure failure);
  void getMeshList(const char* apiName, std::function<void(const vx::Value& answer)> done, VXHomeFailure failure);
  std::weak_ptr<VXHomeFacade> weakSelf();
  std::shared_ptr<VXHomeFacade> strongSelf();

  std::atomic<std::int64_t> homeId_{0};
  mutable std::mutex mutex_;  // guards the fields below
  std::weak_ptr<VXHomeDelegate> delegate_;
  std::shared_ptr<VXApiRequest> request_;
  std::shared_ptr<VXRoomRequestService> roomService_;
  std::shared_ptr<VXUploadService> uploadService_;
  std::shared_ptr<VXHomeDataLoader> homeService_;
};
