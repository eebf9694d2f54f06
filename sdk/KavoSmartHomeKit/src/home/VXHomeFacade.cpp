#include "KavoSmartHomeKit/VXHomeFacade.h"

#include <algorithm>
#include <utility>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceOtaStatusModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshModel.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"
#include "KavoSmartHomeKit/VXHomeDataLoader.h"
#include "KavoSmartHomeKit/VXRoomFacade.h"
#include "KavoSmartHomeKit/VXRoomRequestService.h"
#include "KavoSmartHomeKit/VXUploadService.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "KavoSmartUtil/VXSDKValue.h"
#include "service/VXHomeServiceSupport.h"
#include "vx/runtime/ValueCodec.h"
#include "vx/ui/Image.h"

namespace {

using vxhomesvc::deviceCache;
using vxhomesvc::homeCache;
using vxhomesvc::unexpectedAnswerError;

std::int64_t integerOf(const vx::Value& v) {
  std::int64_t out = 0;
  vx::detail::lenientInt64(v, out);
  return out;
}

}  // namespace

// One add-member call: its version and its post data without the picture.
struct VXHomeFacade::MemberCall {
  std::string version;
  vx::Dictionary post;
};

// ---------------------------------------------------------------- lifecycle

std::shared_ptr<VXHomeFacade> VXHomeFacade::homeWithHomeId(std::int64_t homeId) {
  return std::make_shared<VXHomeFacade>(homeId);
}

std::shared_ptr<VXHomeFacade> VXHomeFacade::initWithHomeId(std::int64_t homeId) { return homeWithHomeId(homeId); }

VXHomeFacade::VXHomeFacade() : VXHomeFacade(0) {}

VXHomeFacade::VXHomeFacade(std::int64_t homeId) : homeId_(homeId), request_(std::make_shared<VXApiRequest>()) {}

std::weak_ptr<VXHomeFacade> VXHomeFacade::weakSelf() { return strongSelf(); }

std::shared_ptr<VXHomeFacade> VXHomeFacade::strongSelf() {
  return std::static_pointer_cast<VXHomeFacade>(weak_from_this().lock());
}

std::shared_ptr<VXHomeDelegate> VXHomeFacade::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}

std::shared_ptr<VXApiRequest> VXHomeFacade::request() const {
  std::lock_guard lock(mutex_);
  return request_;
}

void VXHomeFacade::setRequest(std::shared_ptr<VXApiRequest> request) {
  std::lock_guard lock(mutex_);
  request_ = std::move(request);
}

std::shared_ptr<VXRoomRequestService> VXHomeFacade::roomService() {
  std::lock_guard lock(mutex_);
  if (!roomService_) roomService_ = std::make_shared<VXRoomRequestService>();
  return roomService_;
}

void VXHomeFacade::setRoomService(std::shared_ptr<VXRoomRequestService> service) {
  std::lock_guard lock(mutex_);
  roomService_ = std::move(service);
}

std::shared_ptr<VXUploadService> VXHomeFacade::uploadService() {
  std::lock_guard lock(mutex_);
  if (!uploadService_) uploadService_ = std::make_shared<VXUploadService>();
  return uploadService_;
}

void VXHomeFacade::setUploadService(std::shared_ptr<VXUploadService> service) {
  std::lock_guard lock(mutex_);
  uploadService_ = std::move(service);
}

std::shared_ptr<VXHomeDataLoader> VXHomeFacade::homeService() {
  std::lock_guard lock(mutex_);
  if (!homeService_) homeService_ = std::make_shared<VXHomeDataLoader>();
  return homeService_;
}

void VXHomeFacade::setHomeService(std::shared_ptr<VXHomeDataLoader> service) {
  std::lock_guard lock(mutex_);
  homeService_ = std::move(service);
}

// -------------------------------------------------------------------- reads

std::shared_ptr<const VXHomeModel> VXHomeFacade::homeModel() const {
  return homeCache().getHomeInfoWithHomeId(homeId());
}

std::string VXHomeFacade::geoName() const {
  auto home = homeModel();
  return home ? home->geoName : std::string();
}

std::vector<std::shared_ptr<const VXRoomModel>> VXHomeFacade::roomList() const {
  return homeCache().getRoomListWithHomeId(homeId());
}

std::vector<std::shared_ptr<const VXGroupModel>> VXHomeFacade::groupList() const {
  return homeCache().getGroupListWithHomeId(homeId());
}

std::vector<std::shared_ptr<const VXDeviceModel>> VXHomeFacade::deviceList() const {
  return deviceCache().getDeviceListWithHomeId(homeId());
}

std::vector<std::shared_ptr<const VXDeviceModel>> VXHomeFacade::sharedDeviceList() const {
  auto list = deviceCache().getSharedDeviceList();
  const auto listed = [&list](const std::string& devId) {
    return std::any_of(list.begin(), list.end(), [&devId](const auto& device) { return device->devId == devId; });
  };
  const std::int64_t home = homeId();
  for (const auto& devId : deviceCache().getSpecialSharedDevIds()) {
    auto object = KavoSmartDevice::deviceWithDeviceId(devId);
    auto record = object ? object->deviceModel() : nullptr;
    if (!record || record->homeId == home) continue;
    if (!record->isShare) record = deviceCache().updateDevice(devId, [](VXDeviceModel& d) { d.isShare = true; });
    if (record && !listed(devId)) list.push_back(std::move(record));
  }
  return list;
}

std::vector<std::shared_ptr<const VXGroupModel>> VXHomeFacade::sharedGroupList() const {
  return deviceCache().getSharedGroupList();
}

std::vector<std::shared_ptr<const VXDeviceOtaStatusModel>> VXHomeFacade::deviceOtaList() const {
  return homeCache().getHomeDeviceOTARelationWithHomeId(homeId()).value_or(
      std::vector<std::shared_ptr<const VXDeviceOtaStatusModel>>{});
}

std::shared_ptr<const VXMeshModel> VXHomeFacade::meshModel() const {
  return homeCache().getMeshModelWithHomeId(homeId(), false);
}

std::shared_ptr<const VXMeshModel> VXHomeFacade::sigMeshModel() const {
  return homeCache().getMeshModelWithHomeId(homeId(), true);
}

// ------------------------------------------------- handed to other services

void VXHomeFacade::getHomeDetailWithSuccess(VXHomeModelSuccess success, VXHomeFailure failure) {
  auto weak = weakSelf();
  homeService()->loadHomeDataWithHomeId(
      homeId(),
      [weak, success = std::move(success)] {
        auto self = weak.lock();
        if (success) success(self ? self->homeModel() : nullptr);
      },
      std::move(failure));
}

void VXHomeFacade::syncHomeDeviceListWithSuccess(VXHomeSuccess success, VXHomeFailure failure) {
  homeService()->getHomeDeviceListDetailWithHomeId(homeId(), std::move(success), std::move(failure));
}

void VXHomeFacade::sortDeviceOrGroupWithOrderList(const vx::Value& orderList, VXHomeSuccess success,
                                                  VXHomeFailure failure) {
  homeService()->updateDeviceAndGroupOrder(orderList, homeId(), std::move(success), std::move(failure));
}

void VXHomeFacade::getDeviceOTAStatusWithHomeId(std::int64_t, VXHomeOtaListSuccess success, VXHomeFailure failure) {
  // The query keeps the object until its answer: the states are read for
  // this home and reported to its delegate.
  auto self = strongSelf();
  const std::int64_t home = homeId();
  homeService()->getDeviceOTAStatusWithHomeId(
      home,
      [self, home, success = std::move(success)] {
        auto list = homeCache().getHomeDeviceOTARelationWithHomeId(home).value_or(
            std::vector<std::shared_ptr<const VXDeviceOtaStatusModel>>{});
        if (self) {
          if (auto delegate = self->delegate()) delegate->homeDidUpdateOTAModelList(*self, list);
        }
        if (success) success(list);
      },
      std::move(failure));
}

void VXHomeFacade::addHomeRoomWithName(const std::string& name, VXHomeSuccess success, VXHomeFailure failure) {
  auto weak = weakSelf();
  const std::int64_t home = homeId();
  roomService()->createRoomWithName(
      name, home,
      [weak, home, name, success = std::move(success)](const vx::Value& answer) {
        auto room = std::make_shared<VXRoomModel>();
        room->name = name;
        if (answer.isDictionary()) {
          room->roomId = integerOf(answer["id"]);
          room->displayOrder = integerOf(answer["displayOrder"]);
        }
        homeCache().updateRoomModel(room, home);
        if (auto self = weak.lock()) {
          if (auto delegate = self->delegate()) {
            delegate->homeDidUpdateRoomInfo(*self);
            delegate->homeDidAddRoom(*self, room);
          }
        }
        if (success) success();
      },
      std::move(failure));
}

// ------------------------------------------------ the object's cloud calls

void VXHomeFacade::updateHomeInfoWithName(const std::optional<std::string>& name,
                                          const std::optional<std::string>& geoName, double latitude,
                                          double longitude, VXHomeSuccess success, VXHomeFailure failure) {
  updateHomeInfo("2.0", name, geoName, latitude, longitude, std::nullopt, std::nullopt, std::move(success),
                 std::move(failure));
}

void VXHomeFacade::updateHomeInfoWithName(const std::optional<std::string>& name,
                                          const std::optional<std::string>& geoName, double latitude,
                                          double longitude, const std::optional<vx::Array>& rooms,
                                          bool overWriteRoom, VXHomeSuccess success, VXHomeFailure failure) {
  updateHomeInfo("3.0", name, geoName, latitude, longitude, rooms, overWriteRoom, std::move(success),
                 std::move(failure));
}

void VXHomeFacade::updateHomeInfo(std::string version, const std::optional<std::string>& name,
                                  const std::optional<std::string>& geoName, double latitude, double longitude,
                                  const std::optional<vx::Array>& rooms, std::optional<bool> overWriteRoom,
                                  VXHomeSuccess success, VXHomeFailure failure) {
  const std::int64_t home = homeId();
  const bool hasLocation = latitude != 0 || longitude != 0;
  vx::Dictionary post{{"gid", home}};
  // "name" and "geoName" are a list of pairs that ends at the first absent
  // value: no name sends neither.
  if (name) {
    post["name"] = *name;
    if (geoName) post["geoName"] = *geoName;
  }
  if (hasLocation) {
    post["lat"] = latitude;
    post["lon"] = longitude;
  }
  if (rooms) post["rooms"] = *rooms;
  if (overWriteRoom) {
    post["options"] = vxsdk_JSONString(vx::Value::dict({{"overWriteRoom", *overWriteRoom}})).value_or("{}");
  }
  // The update keeps the object until its answer.
  auto self = strongSelf();
  request()->requestWithApiName(
      "kavo.m.location.update", std::move(post), std::move(version),
      [self, home, name, geoName, latitude, longitude, hasLocation, success = std::move(success)](const vx::Value&) {
        homeCache().updateHome(home, [&](VXHomeModel& record) {
          record.name = name.value_or(std::string());
          record.geoName = geoName.value_or(std::string());
          if (hasLocation) {
            record.latitude = latitude;
            record.longitude = longitude;
          }
        });
        if (self) {
          if (auto delegate = self->delegate()) delegate->homeDidUpdateInfo(*self);
        }
        if (success) success();
      },
      std::move(failure));
}

void VXHomeFacade::dismissHomeWithSuccess(VXHomeSuccess success, VXHomeFailure failure) {
  const std::int64_t home = homeId();
  request()->requestWithApiName(
      "kavo.m.location.dismiss", {{"gid", home}}, "2.0",
      [home, success = std::move(success)](const vx::Value&) {
        homeCache().removeHome(home);
        if (success) success();
      },
      std::move(failure));
}

void VXHomeFacade::removeHomeRoomWithRoomId(std::int64_t roomId, VXHomeSuccess success, VXHomeFailure failure) {
  auto weak = weakSelf();
  const std::int64_t home = homeId();
  request()->requestWithApiName(
      "kavo.m.room.dismiss", {{"roomId", roomId}}, "2.0",
      [weak, home, roomId, success = std::move(success)](const vx::Value&) {
        homeCache().removeRoom(home, roomId);
        if (auto self = weak.lock()) {
          if (auto delegate = self->delegate()) {
            delegate->homeDidUpdateRoomInfo(*self);
            delegate->homeDidRemoveRoom(*self, roomId);
          }
        }
        if (success) success();
      },
      std::move(failure));
}

void VXHomeFacade::sortRoomList(const std::vector<std::shared_ptr<const VXRoomModel>>& rooms, VXHomeSuccess success,
                                VXHomeFailure failure) {
  vx::Array ids;
  for (const auto& room : rooms) {
    if (room && room->roomId != 0) ids.emplace_back(room->roomId);
  }
  auto weak = weakSelf();
  const std::int64_t home = homeId();
  request()->requestWithApiName(
      "kavo.m.room.sort", {{"ids", std::move(ids)}}, "1.0",
      [weak, home, success = std::move(success)](const vx::Value& answer) {
        // Only an answer list says what the order now is; anything else
        // leaves the cached rooms alone instead of emptying them.
        if (answer.isArray()) {
          std::vector<std::shared_ptr<const VXRoomModel>> sorted;
          for (const auto& element : answer.asArray()) {
            if (!element.isDictionary() || !element.asDictionary().contains("id")) continue;
            const std::int64_t roomId = integerOf(element["id"]);
            if (!VXRoomFacade::roomWithRoomId(roomId, home)) continue;
            const std::int64_t order = integerOf(element["displayOrder"]);
            auto room = homeCache().updateRoom(roomId, [order](VXRoomModel& r) { r.displayOrder = order; });
            if (!room) continue;
            sorted.push_back(std::move(room));
          }
          homeCache().updateRoomList(std::move(sorted), home);
        }
        if (auto self = weak.lock()) {
          if (auto delegate = self->delegate()) delegate->homeDidUpdateRoomInfo(*self);
        }
        if (success) success();
      },
      std::move(failure));
}

void VXHomeFacade::getHomeMemberListWithSuccess(VXHomeMemberListSuccess success, VXHomeFailure failure) {
  request()->requestWithApiName(
      "kavo.m.group.member.get", {{"groupId", homeId()}}, "2.0",
      [success = std::move(success)](const vx::Value& answer) {
        if (success) success(VXHomeMemberModel::modelListWithJSON(answer));
      },
      std::move(failure));
}

namespace {

// The texts of an add-member call, each only when present.
void putPresent(vx::Dictionary& post, const char* key, const std::optional<std::string>& value) {
  if (value) post[key] = *value;
}

}  // namespace

void VXHomeFacade::addHomeMemberWithName(const std::optional<std::string>& name, const vx::ImageRef& headPic,
                                         const std::optional<std::string>& countryCode,
                                         const std::optional<std::string>& userAccount, bool isAdmin,
                                         VXHomeMemberResultSuccess success, VXHomeFailure failure) {
  MemberCall call{"3.0", {{"groupId", homeId()}}};
  putPresent(call.post, "name", name);
  putPresent(call.post, "countryCode", countryCode);
  putPresent(call.post, "userAccount", userAccount);
  call.post["admin"] = isAdmin;
  addMember(std::move(call), headPic, std::move(success), std::move(failure));
}

void VXHomeFacade::addHomeMemberWithName(const std::optional<std::string>& name, const vx::ImageRef& headPic,
                                         const std::optional<std::string>& countryCode,
                                         const std::optional<std::string>& userAccount, std::int64_t role,
                                         VXHomeMemberResultSuccess success, VXHomeFailure failure) {
  MemberCall call{"3.2", {{"groupId", homeId()}}};
  putPresent(call.post, "name", name);
  putPresent(call.post, "countryCode", countryCode);
  putPresent(call.post, "userAccount", userAccount);
  call.post["role"] = role;
  addMember(std::move(call), headPic, std::move(success), std::move(failure));
}

void VXHomeFacade::addHomeMemberWithAddMemeberRequestModel(const VXAddMemberRequestModel& request,
                                                           VXHomeMemberResultSuccess success, VXHomeFailure failure) {
  MemberCall call{"4.0", {{"groupId", homeId()}}};
  putPresent(call.post, "name", request.name);
  putPresent(call.post, "countryCode", request.countryCode);
  putPresent(call.post, "userAccount", request.account);
  call.post["role"] = request.role;
  call.post["autoAccept"] = request.autoAccept;
  addMember(std::move(call), request.headPic, std::move(success), std::move(failure));
}

std::string VXHomeFacade::pictureKeyOfPath(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string VXHomeFacade::newPictureFileName() { return vxsdk_generateUUID() + ".png"; }

void VXHomeFacade::addMember(MemberCall call, const vx::ImageRef& headPic, VXHomeMemberResultSuccess success,
                             VXHomeFailure failure) {
  if (!headPic) {
    sendMember(std::move(call), std::string(), std::move(success), std::move(failure));
    return;
  }
  auto png = headPic->pngData();
  if (!png) {
    if (failure) failure(png.error());
    return;
  }
  auto weak = weakSelf();
  uploadService()->uploadToServe(
      newPictureFileName(), kVXUploadBizMemberAvatar, kVXUploadTypeImage, std::move(png).value(),
      [weak, call = std::move(call), success, failure](const std::string& path) mutable {
        auto self = weak.lock();
        if (!self) {
          // The screen that asked is gone: the member is not added, and the
          // caller hears so instead of waiting for ever.
          if (failure) failure(VXUploadService::uploaderReleasedError());
          return;
        }
        self->sendMember(std::move(call), pictureKeyOfPath(path), std::move(success), std::move(failure));
      },
      failure);
}

void VXHomeFacade::sendMember(MemberCall call, const std::string& pictureKey, VXHomeMemberResultSuccess success,
                              VXHomeFailure failure) {
  if (!pictureKey.empty()) call.post["headPic"] = pictureKey;
  request()->requestWithApiName(
      "kavo.m.group.member.add", std::move(call.post), call.version,
      [pictureKey, success = std::move(success)](const vx::Value& answer) {
        if (success) success(vx::Dictionary{{"headPic", pictureKey}, {"memberId", vxhomesvc::lenientText(answer)}});
      },
      std::move(failure));
}

void VXHomeFacade::joinFamilyWithAccept(bool accept, VXHomeBoolSuccess success, VXHomeFailure failure) {
  const std::int64_t home = homeId();
  request()->requestWithApiName(
      "kavo.m.group.member.process", {{"gid", home}, {"action", accept}}, "1.0",
      [home, accept, success = std::move(success)](const vx::Value& answer) {
        if (accept) {
          homeCache().updateHome(home, [](VXHomeModel& record) { record.dealStatus = kVXHomeDealStatusJoined; });
        }
        bool flag = false;
        vx::detail::lenientBool(answer, flag);
        if (success) success(flag);
      },
      std::move(failure));
}

void VXHomeFacade::getHomeWeatherSketchWithSuccess(VXHomeWeatherSketchSuccess success, VXHomeFailure failure) {
  auto home = homeModel();
  static constexpr const char* kApi = "kavo.p.weather.city.aggregate";
  request()->requestWithApiName(
      kApi, {{"lon", home ? home->longitude : 0.0}, {"lat", home ? home->latitude : 0.0}}, "2.0",
      [success = std::move(success), failure](const vx::Value& answer) {
        auto weather = VXWeatherSketchModel::modelWithJSON(answer);
        if (!weather) {
          if (failure) failure(unexpectedAnswerError(kApi));
          return;
        }
        if (success) success(*weather);
      },
      failure);
}

void VXHomeFacade::getHomeWeatherDetailWithOption(const VXWeatherOptionModel& option,
                                                  VXHomeWeatherDetailSuccess success, VXHomeFailure failure) {
  auto home = homeModel();
  vx::Dictionary post{{"gid", home ? home->homeId : std::int64_t{0}}, {"limit", option.limit}};
  if (auto options = option.requestOptions()) post["options"] = std::move(*options);
  request()->requestWithApiName(
      "kavo.m.location.dashboard.list", std::move(post), "3.0",
      [success = std::move(success)](const vx::Value& answer) {
        if (success) success(VXWeatherDetailModel::modelListWithJSON(answer));
      },
      std::move(failure));
}

void VXHomeFacade::getMeshList(const char* apiName, std::function<void(const vx::Value& answer)> done,
                               VXHomeFailure failure) {
  const std::int64_t home = homeId();
  request()->requestWithApiName(
      apiName, vx::Dictionary{}, vx::Dictionary{{"gid", home}}, "1.0",
      [home, done = std::move(done)](const vx::Value& answer) {
        // The first network is the home's own; it is kept in the device cache.
        if (answer.isArray() && !answer.asArray().empty()) {
          if (auto mesh = vx::recordFromValue<VXMeshModel>(answer.asArray().front())) {
            auto record = std::make_shared<VXMeshModel>(std::move(mesh).value());
            record->homeId = home;
            deviceCache().updateMeshModel(std::move(record));
          }
        }
        done(answer);
      },
      std::move(failure));
}

void VXHomeFacade::getMeshListWithSuccess(VXHomeValueSuccess success, VXHomeFailure failure) {
  getMeshList(
      "kavo.m.my.group.mesh.list",
      [success = std::move(success)](const vx::Value& answer) {
        if (success) success(answer);
      },
      std::move(failure));
}

void VXHomeFacade::getSIGMeshListWithSuccess(VXHomeMeshListSuccess success, VXHomeFailure failure) {
  getMeshList(
      "kavo.m.device.sig.mesh.list",
      [success = std::move(success)](const vx::Value& answer) {
        std::vector<std::shared_ptr<const VXMeshModel>> meshes;
        if (answer.isArray()) {
          for (const auto& element : answer.asArray()) {
            if (auto mesh = vx::recordFromValue<VXMeshModel>(element)) {
              meshes.push_back(std::make_shared<VXMeshModel>(std::move(mesh).value()));
            }
          }
        }
        if (success) success(meshes);
      },
      std::move(failure));
}
