// The device message intake on any decoded message: every protocol it
// routes, on device, mesh, group, user and data-channel topics, with any
// payload a device or the cloud could send (any JSON, or bytes that did not
// decode). Nothing may crash, hang or leak a pending request.
//
// Input: byte 0 picks the protocol, byte 1 the topic, byte 2 the message
// type, byte 3 the sequence number; the rest is the payload as JSON text
// (bytes when it does not parse).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartDeviceCoreKit/VXAlternateNetworkService.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshModel.h"
#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartMQTTChannelKit/VXMQTTResponseModel.h"
#include "vx/runtime/Json.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"

namespace {

constexpr std::int64_t kProtocols[] = {0,  1,  3,  4,  9,  16, 23, 25, 29, 30, 33,  34,  37,  43,  44,  47,
                                       50, 52, 53, 54, 56, 66, 67, 68, 203, 401, 501, 802, 5, 22, 999};
constexpr const char* kTopics[] = {"smart/mb/in/dev1", "smart/mb/in/gw1", "m/ug/mesh1", "m/dg/101",
                                   "smart/mb/ay1",     "m/m/i/dev1",      "",           "smart/mb/in/"};
constexpr const char* kTypes[] = {"add", "del", "update", "bat_add", ""};

struct Setup {
  Setup() {
    // Cloud calls the intake starts fail at once, so nothing waits on a network.
    VXApiRequest::setTransport([](const VXApiCall&, VXApiTransportCompletion completion) {
      completion(vx::Error("fuzz", 1, "no cloud"));
    });
    queue = vx::DispatchQueue::serial("fuzz.device.cache");
    auto& cache = *VXDeviceCoreCache::sharedInstance();
    cache.setCacheHandlerQueue(queue);
    (void)VXAlternateNetworkService::sharedInstance();
    KavoSmartMQTTChannel::sharedInstance().addDelegate(VXMessageHandleService::sharedInstance());
  }
  // The records messages may name; made again before every input, since
  // messages may legitimately remove or change them.
  void seed() {
    auto& cache = *VXDeviceCoreCache::sharedInstance();
    cache.reset();
    for (const char* id : {"dev1", "gw1", "sub1"}) {
      auto device = std::make_shared<VXDeviceModel>();
      device->devId = id;
      device->localKey = "0123456789abcdef";
      device->pv = id[0] == 'd' ? 2.2 : 2.1;
      device->homeId = 7;
      device->nodeId = "0a";
      device->parentId = id[0] == 's' ? "gw1" : "";
      cache.addDeviceModel(device);
    }
    auto group = std::make_shared<VXGroupModel>();
    group->groupId = "101";
    group->localId = "8001";
    group->meshId = "gw1";
    cache.addGroupModel(group);
    auto mesh = std::make_shared<VXMeshModel>();
    mesh->meshId = "mesh1";
    mesh->homeId = 7;
    cache.updateMeshModel(mesh);
    queue->sync([] {});
  }
  vx::TemporarySandbox sandbox;  // a session message clears a session stored only here
  vx::DispatchQueuePtr queue;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  if (size < 4) return 0;
  setup.seed();
  auto message = std::make_shared<VXMQTTResponseModel>();
  message->setProtocol(kProtocols[data[0] % std::size(kProtocols)]);
  const std::string topic = kTopics[data[1] % std::size(kTopics)];
  message->setType(kTypes[data[2] % std::size(kTypes)]);
  message->setResponseS(data[3] < 16 ? -1 : data[3]);
  message->setResponseR(data[3]);
  message->setDevId(data[2] & 0x80 ? "gw1" : "dev1");
  const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  auto parsed = vx::parseJson(text);
  message->setMessage(parsed.ok() ? parsed.value() : vx::Value(vx::Bytes(data + 4, data + size)));

  KavoSmartMQTTChannel::sharedInstance().engineDidReceiveMessage(message, topic);
  setup.queue->sync([] {});
  vx::RunLoop::main().runUntilIdle();
  setup.queue->sync([] {});
  return 0;
}
