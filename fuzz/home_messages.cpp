// Feeds arbitrary bytes to the home message handler's reading path: first
// as the payload the MQTT channel receives on a topic (decoded by the
// channel's codec, then read by the handler), then as the JSON "data" of a
// message of each handled protocol and type. Byte 0 picks the topic (bits
// 0-2) and, for the second pass, the type (bits 3-5). Reading must never
// crash, and every action it yields must carry what acting on it needs.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "KavoSmartHomeKit/VXHomeMessageHandler.h"
#include "KavoSmartMQTTChannelKit/VXCoreMQModel.h"
#include "KavoSmartMQTTChannelKit/VXMQTTResponseModel.h"
#include "vx/runtime/Json.h"

namespace {

constexpr const char* kTopics[] = {"m/ug/1001", "m/ug/",        "smart/mb/in/dev1", "smart/mb/out/6ab",
                                   "m/dg/77",   "smart/mb/uid", "partner/mb/uid",   ""};
constexpr const char* kTypes[] = {"add", "del", "update", "upd", "", "ADD", "add ", "delete"};
constexpr std::int64_t kProtocols[] = {0, 37, 39, 40, 4, 16, -1};

void check(bool condition) {
  if (!condition) std::abort();
}

void checkAction(const VXHomeMessageAction& action, const VXMQTTResponseModel& message, std::string_view topic) {
  using Kind = VXHomeMessageAction::Kind;
  switch (action.kind) {
    case Kind::Ignored:
      break;
    case Kind::Dropped:
      check(!action.dropReason.empty());
      break;
    case Kind::DeviceAdded:
    case Kind::DeviceRemoved:
      check(message.protocol() == VXHomeMessageHandler::kProtocolDevice);
      check(!action.devId.empty() && action.devId == message.devId());
      check(!VXHomeMessageHandler::isUserTopic(topic));
      check(action.homeId == VXHomeMessageHandler::homeIdOfTopic(topic));
      break;
    case Kind::GroupAdded:
      check(message.protocol() == VXHomeMessageHandler::kProtocolGroupAdd);
      check(action.groupId > 0);
      break;
    case Kind::HomeAdded:
    case Kind::HomeRemoved:
      check(message.protocol() == VXHomeMessageHandler::kProtocolHomeAddRemove);
      check(action.homeId.has_value() && *action.homeId > 0);
      break;
    case Kind::HomeRenamed:
      check(message.protocol() == VXHomeMessageHandler::kProtocolHomeNameUpdate);
      check(action.homeId.has_value());
      check(action.homeIdAsSent.isString() || action.homeIdAsSent.isInt() || action.homeIdAsSent.isDouble());
      break;
  }
}

void readAs(const VXMQTTResponseModel& message, std::string_view topic) {
  checkAction(VXHomeMessageHandler::parseMessage(message, topic), message, topic);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t selector = data[0];
  const std::string topic = kTopics[selector & 0x07];
  const vx::Bytes payload(data + 1, data + size);

  // As the channel hands it over.
  auto decoded = VXCoreMQModel::decodeMessage(payload, topic, {});
  if (decoded.ok()) readAs(*VXMQTTResponseModel::responseWithMessageModel(decoded.value()), topic);

  // As the data of each handled message.
  const std::string text(payload.begin(), payload.end());
  auto parsed = vx::parseJson(text);
  const vx::Value content = parsed.ok() ? parsed.value() : vx::Value(text);
  for (std::int64_t protocol : kProtocols) {
    VXMQTTResponseModel message;
    message.setProtocol(protocol);
    message.setType(kTypes[(selector >> 3) & 0x07]);
    message.setMessage(content);
    if (const auto* dict = content.dictPtr()) {
      auto id = dict->find("devId");
      if (id != dict->end() && id->second.isString()) message.setDevId(id->second.asString());
    }
    readAs(message, topic);
  }
  return 0;
}
