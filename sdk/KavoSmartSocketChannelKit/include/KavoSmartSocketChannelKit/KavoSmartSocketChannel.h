#pragma once
// The LAN channel, one per process: UDP listeners for device broadcasts
// (ports 6666 and 6667) and one TCP client per device or gateway (port
// 6668). Delegate callbacks run on the main thread. The sockets themselves
// belong to a KavoSmartSocketChannelEngine.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "KavoSmartSocketChannelKit/KavoSmartSocketChannelDelegate.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketChannelEngine.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketReadModel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketWriteModel.h"
#include "vx/runtime/WeakDelegateList.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

// Errors of the channel itself (our choice of domain and codes).
inline constexpr const char* kKavoSmartSocketChannelErrorDomain = "com.kavo.smart.socketchannelkit";
inline constexpr std::int64_t kKavoSmartSocketChannelErrorNoLink = 1;

inline constexpr std::uint16_t kKavoSmartSocketTcpPort = 6668;
inline constexpr double kKavoSmartSocketConnectTimeout = 5.0;

class KavoSmartSocketChannel {
 public:
  static KavoSmartSocketChannel& sharedInstance();

  // Delegates are held weakly; one already present is not added twice.
  void addDelegate(const std::shared_ptr<KavoSmartSocketChannelDelegate>& delegate);
  void removeDelegate(const KavoSmartSocketChannelDelegate* delegate);

  void initUdpServerWithPort(std::uint16_t port);
  void closeUdpServerWithPort(std::uint16_t port);

  // devInfo: {"gwId", "localKey", "lpv", "encrypt"}. Nothing new opens while
  // a link to that id is being opened; an existing link is reused.
  void initTcpClientWithHost(const std::string& host, const vx::Dictionary& devInfo);
  // Whether a TCP client (opening or open) exists for the id; no side effect.
  bool hasTcpClientWithDevId(const std::string& devId) const;
  // Forgets the id's link data and disconnects it; the disconnection is
  // reported through socketDidTcpDisconnect.
  void closeTcpClientWithDevId(const std::string& devId);
  void closeAllTcpClient();
  void removeInactiveDevice(const std::string& devId);

  // The answer or the error reaches the blocks on the main thread; without
  // an open link to the request's gwId the failure comes at once.
  void sendTcpWithRequest(const std::shared_ptr<KavoSmartSocketWriteModel>& request,
                          KavoSmartSocketSuccessBlock success, KavoSmartSocketFailureBlock failure);

  // ---- Inspection
  bool isTcpConnected(const std::string& devId) const;
  std::optional<vx::Dictionary> tcpDeviceInfo(const std::string& devId) const;
  bool isInactiveDevice(const std::string& devId) const;
  std::set<std::uint16_t> udpPorts() const;

  // ---- The engine's side (any thread; delegates are called on the main thread)
  void setEngine(std::shared_ptr<KavoSmartSocketChannelEngine> engine);
  std::shared_ptr<KavoSmartSocketChannelEngine> engine() const;
  void engineTcpDidConnect(const std::string& devId);
  void engineTcpDidDisconnect(const std::string& devId, std::optional<vx::Error> error);
  void engineDidReceiveTcpData(const std::string& devId, std::shared_ptr<KavoSmartSocketReadModel> data,
                               std::int64_t tag);
  void engineDidReceiveUdpData(std::shared_ptr<KavoSmartSocketReadModel> data);
  void engineUdpDidClose(std::optional<vx::Error> error);
  // A device that stopped answering (the engine's rule).
  void engineMarkInactiveDevice(const std::string& devId);

  void resetForTesting();

 private:
  KavoSmartSocketChannel() = default;
  enum class LinkState { Connecting, Connected };
  struct Link {
    std::string host;
    vx::Dictionary devInfo;
    LinkState state = LinkState::Connecting;
  };
  template <class F>
  void notifyDelegates(F call);

  mutable std::mutex mutex_;
  std::shared_ptr<KavoSmartSocketChannelEngine> engine_;
  vx::WeakDelegateList<KavoSmartSocketChannelDelegate> delegates_;
  std::map<std::string, Link, std::less<>> links_;
  std::set<std::string, std::less<>> inactive_;
  std::set<std::uint16_t> udpPorts_;
};
