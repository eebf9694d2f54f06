#pragma once
// What the LAN channel tells its delegates, always on the main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Error.h"

class KavoSmartSocketChannel;
class KavoSmartSocketReadModel;

class KavoSmartSocketChannelDelegate {
 public:
  static constexpr std::string_view kProtocolName = "KavoSmartSocketChannelDelegate";
  virtual ~KavoSmartSocketChannelDelegate() = default;

  virtual void socketDidTcpConnected(KavoSmartSocketChannel& channel, const std::string& devId) {
    (void)channel, (void)devId;
  }
  // error is empty for a disconnection that was asked for.
  virtual void socketDidTcpDisconnect(KavoSmartSocketChannel& channel, const std::string& devId,
                                      const std::optional<vx::Error>& error) {
    (void)channel, (void)devId, (void)error;
  }
  // A frame on the TCP link of devId (socket:didReceiveTcpData:tag:devId:).
  virtual void socket(KavoSmartSocketChannel& channel, const std::shared_ptr<KavoSmartSocketReadModel>& data,
                      std::int64_t tag, const std::string& devId) {
    (void)channel, (void)data, (void)tag, (void)devId;
  }
  // A device broadcast on a UDP listener (socket:didReceiveUdpData:).
  virtual void socket(KavoSmartSocketChannel& channel, const std::shared_ptr<KavoSmartSocketReadModel>& data) {
    (void)channel, (void)data;
  }
  virtual void socketDidUdpClose(KavoSmartSocketChannel& channel, const std::optional<vx::Error>& error) {
    (void)channel, (void)error;
  }
};
