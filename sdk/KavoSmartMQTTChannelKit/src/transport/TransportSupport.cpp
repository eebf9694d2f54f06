#include "TransportSupport.h"

#include <mutex>

#include "KavoSmartBaseKit/KavoSmartHTTPDNS.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartMQTTChannelKit/VXMQTTConcurrentTransport.h"
#if __has_include("KavoSmartMQTTChannelKit/VXMQTTConnectionApm.h")
#include "KavoSmartMQTTChannelKit/VXMQTTConnectionApm.h"
#define VXMQTT_HAS_CONNECTION_APM 1
#endif
#include "vx/sys/Clock.h"

namespace vxmqtt_transport {
namespace {

struct ResolverHolder {
  std::mutex mutex;
  VXMQTTConcurrentTransport::HostResolver resolver;
};

ResolverHolder& resolverHolder() {
  static ResolverHolder holder;
  return holder;
}

}  // namespace

double nowSeconds() { return vx::Clock::shared()->wallTime().secondsSince1970; }

std::optional<std::string> ipForHost(const std::string& host) {
  VXMQTTConcurrentTransport::HostResolver resolver;
  {
    std::lock_guard lock(resolverHolder().mutex);
    resolver = resolverHolder().resolver;
  }
  std::optional<std::string> ip =
      resolver ? resolver(host) : KavoSmartHTTPDNS::sharedInstance()->getIpWithHost(host);
  if (ip && ip->empty()) return std::nullopt;
  return ip;
}

bool quicSwitchOn() { return KavoSmartSDK::sharedInstance()->valueForKey("quicEnabled").asBool(false); }

void recordConnectFinished() {
#ifdef VXMQTT_HAS_CONNECTION_APM
  VXMQTTConnectionApm::sharedInstance().connectFinishedEvent();
#endif
}

const char* tcpErrorDomain() {
#ifdef VXMQTT_HAS_CONNECTION_APM
  return kVXMQTTTcpErrorDomain;
#else
  return "com.kavo.mqtt.tcp";
#endif
}

const char* stateText(int state) {
  switch (state) {
    case 0: return "created";
    case 1: return "opening";
    case 2: return "open";
    case 3: return "closing";
    case 4: return "closed";
    default: return "unknown";
  }
}

}  // namespace vxmqtt_transport

void VXMQTTConcurrentTransport::setHostResolverForTesting(HostResolver resolver) {
  std::lock_guard lock(vxmqtt_transport::resolverHolder().mutex);
  vxmqtt_transport::resolverHolder().resolver = std::move(resolver);
}
