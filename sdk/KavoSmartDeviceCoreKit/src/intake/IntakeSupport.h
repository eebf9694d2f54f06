#pragma once
// What the files of the message intake share: lenient reading of the
// decoded payload (it comes from devices and the cloud, so every field may be
// missing or of another kind), topic ids and the notification post.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "KavoSmartMQTTChannelKit/VXMQTTResponseModel.h"
#include "vx/runtime/Value.h"

class VXDeviceModel;
class VXMeshModel;

namespace intake_detail {

// Group type of a standard Bluetooth mesh group.
inline constexpr std::uint64_t kGroupTypeSigMesh = 3;

// One incoming message with what every handler needs.
struct IncomingMessage {
  std::shared_ptr<VXMQTTResponseModel> response;
  std::string topic;
  std::string topicId;
  std::shared_ptr<const VXDeviceModel> topicDevice;  // may be null
  std::shared_ptr<const VXMeshModel> topicMesh;      // may be null

  const vx::Value& message() const { return response->message(); }
  const std::string& devId() const { return response->devId(); }
  const std::string& type() const { return response->type(); }
};

// A field as text: strings as they are, numbers in decimal; empty otherwise.
std::string text(const vx::Value& value);
// A field as an integer (numbers and numeric texts); 0 otherwise.
std::int64_t integer(const vx::Value& value);
// `list` split at `separator`, empty pieces left out.
std::vector<std::string> split(std::string_view list, char separator);
// The home id of the topic mesh, else of the topic device; 0 without either.
std::int64_t topicHomeId(const IncomingMessage& in);

// Log files can be uploaded, so what devices and the cloud send (DP values,
// names, pushed messages) stays out of info lines: those show only the
// payload's shape ("{3 entries}"). The payload itself goes to debug lines,
// with the values of keys that may hold secrets (local keys, passwords,
// tokens, session ids) masked.
std::string payloadSummary(const vx::Value& payload);
std::string loggable(const vx::Value& payload);

// Posts through the utility's post operation on the calling thread.
void post(const char* name, vx::Value object = {}, vx::Dictionary userInfo = {});

// A copy of the message dictionary with `key` set to `value`.
vx::Dictionary copyWith(const vx::Dictionary& message, const std::string& key, vx::Value value);

}  // namespace intake_detail
