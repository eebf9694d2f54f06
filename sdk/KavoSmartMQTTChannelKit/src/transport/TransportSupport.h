#pragma once
// What the three transports share: the log call under the kit's module tag,
// wall-clock stamps, the host look-up, the QUIC switch and the monitor's
// connect event.

#include <optional>
#include <string>

#include "KavoSmartBaseKit/VXSDKLog.h"

namespace vxmqtt_transport {

inline constexpr const char* kLogModule = "KavoSmartMQTTChannelKit";

// Seconds since 1970 on the shared clock.
double nowSeconds();

// The address HTTP DNS holds for the host (or the test's resolver); none
// when unknown.
std::optional<std::string> ipForHost(const std::string& host);

// The SDK switch "quicEnabled", read anew at each call; off when unset.
bool quicSwitchOn();

// Asks the connection monitor to record its connect event (it decides
// whether the conditions hold).
void recordConnectFinished();

// "com.kavo.mqtt.tcp": the domain of every error of the TCP/TLS transport.
const char* tcpErrorDomain();

const char* stateText(int state);

}  // namespace vxmqtt_transport

#define VXMQTT_TRANSPORT_LOG(level, ...) \
  vxSDKLog(level, vxmqtt_transport::kLogModule, __FILE__, __func__, __LINE__, __VA_ARGS__)
