#pragma once
// The topic prefixes whose payloads the codec reads differently. A topic's
// last path component is the id of the device (or group) it belongs to.

#include <string_view>

// Device reports (device -> app), decoded with the device's key and version.
inline constexpr std::string_view kVXMQTTDeviceInTopicPrefix = "smart/mb/in/";
// Device commands (app -> device).
inline constexpr std::string_view kVXMQTTDeviceOutTopicPrefix = "smart/mb/out/";
// Group reports, decoded like a device's.
inline constexpr std::string_view kVXMQTTGroupTopicPrefix = "m/dg/";
// Data-channel frames, decoded with the key of the device's "smart/mb/in/" subscription.
inline constexpr std::string_view kVXMQTTDataChannelTopicPrefix = "m/m/i/";

inline bool vxmqtt_isDeviceTopic(std::string_view topic) {
  return topic.starts_with(kVXMQTTDeviceInTopicPrefix) || topic.starts_with(kVXMQTTDeviceOutTopicPrefix);
}
inline bool vxmqtt_isGroupTopic(std::string_view topic) { return topic.starts_with(kVXMQTTGroupTopicPrefix); }
inline bool vxmqtt_isDataChannelTopic(std::string_view topic) {
  return topic.starts_with(kVXMQTTDataChannelTopicPrefix);
}
// The text after the last "/" (the whole topic when it has none).
inline std::string_view vxmqtt_topicLastComponent(std::string_view topic) {
  const auto slash = topic.rfind('/');
  return slash == std::string_view::npos ? topic : topic.substr(slash + 1);
}
