#pragma once
// The LAN channel, one per process. It keeps one TCP link per device or
// gateway id (port 6668), agrees a session key on links of protocol 3.4
// and 3.5 before they count as ready, sends framed requests with sequence
// numbers and hands each answer to the request waiting for it, listens for
// UDP datagrams on the ports its callers open (6666 and 6667 for
// discovery, 6669 for pairing), sends UDP requests, and reports links,
// frames and closed listeners to any number of delegates.
//
// Threads: every socket reports on the main queue, so decoding, matching,
// callbacks and delegate calls run on the main thread. The tables are
// guarded by one lock that is never held while calling out; the public
// operations may be called from any thread.
//
// Keys: local keys and session keys live in memory only and never reach a
// log line; bad frames are dropped with a log line and a counter
// (KavoSmartSocketFrameCounters).
//
// Outside the host application opening, closing and UDP sending do
// nothing, and sendTcpRequest() reports failure.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "KavoSmartSocketChannelKit/KavoSmartSocketChannelDelegate.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketChannelEngine.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketReadModel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketWriteModel.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

// Errors given to request callbacks (made like every SDK error, in the
// SDK's error domain).
extern const char* const kKavoSmartSocketChannelErrorDomain;
// "tcp is disconnect": no established link for the request, or the link
// was lost while the request waited.
inline constexpr std::int64_t kKavoSmartSocketChannelErrorNoLink = 1522;
// "socket response code error": the answer carried a return code of 1 or more.
inline constexpr std::int64_t kKavoSmartSocketChannelErrorResponseCode = 1523;
// The request's frame could not be built, so nothing was sent: "socket
// encrypt error" (its payload must be encrypted and the key is no AES-128
// key) or "unsupport lpv" (a version above 3.5).
inline constexpr std::int64_t kKavoSmartSocketChannelErrorFrame = 1524;

// Log module tag of the kit.
inline constexpr const char* kKavoSmartSocketChannelLogModule = "KavoSmartSocketChannelKit";

// Ports, addresses and time limits of the channel; the defaults are the
// devices'. Tests point them at 127.0.0.1 and free ports.
struct KavoSmartSocketChannelSettings {
  std::uint16_t tcpPort = 6668;
  double connectTimeout = 5.0;  // s, on the shared clock
  // Where callers send UDP requests meant for every device.
  std::string broadcastHost = "255.255.255.255";
  // Where UDP listeners bind (every interface: broadcasts arrive there).
  std::string udpBindHost = "0.0.0.0";
  std::uint16_t discoveryPort = 6666;           // plain discovery broadcasts
  std::uint16_t encryptedDiscoveryPort = 6667;  // encrypted discovery broadcasts
  std::uint16_t pairingPort = 6669;             // access-point configuration
  // A request waiting longer than this for its answer fails with 1522 and
  // leaves the table; 0 keeps it until its answer comes or the link goes.
  double requestTimeout = 0;
  // The largest frame accepted from a device; longer length fields are
  // dropped without buffering.
  std::size_t maxFrameLength = 64 * 1024;
  // A link whose device has not proven the local key this long after the
  // key agreement started is closed (and reported lost); 0 waits forever.
  double negotiationTimeout = 5.0;  // s, on the shared clock
  // The fixed device keys by role (16 bytes each): sendKey for UDP requests
  // and UDP messages, broadcastKey for encrypted discovery broadcasts,
  // zigbeeActiveKey for token binding. Empty: the keys the app key store
  // loaded at SDK start (the configured device keys, built-in by default).
  vx::Bytes sendKey;
  vx::Bytes broadcastKey;
  vx::Bytes zigbeeActiveKey;
};

class KavoSmartSocketChannel {
 public:
  static KavoSmartSocketChannel& sharedInstance();
  KavoSmartSocketChannel(const KavoSmartSocketChannel&) = delete;
  KavoSmartSocketChannel& operator=(const KavoSmartSocketChannel&) = delete;

  // Delegates are held weakly; one already present is not added twice.
  void addDelegate(const std::shared_ptr<KavoSmartSocketChannelDelegate>& delegate);
  void removeDelegate(const KavoSmartSocketChannelDelegate* delegate);

  // ---- TCP links
  // devInfo: {"gwId", "lpv", "localKey", "encrypt"}. Opens the device's link
  // (nothing while an attempt is under way), or restarts the negotiation of
  // an open 3.5 link that has no session key and none under way.
  void initTcpClientWithHost(const std::string& host, const vx::Dictionary& devInfo);
  // The device has an established, connected link.
  bool hasTcpClientWithDevId(const std::string& devId) const;
  // Frames and sends the request on its device's link; the answer (or
  // nothing, for commands 2, 3, 5, 7, 13 and 17) reaches success, errors
  // 1522, 1523 and 1524 reach failure, on the main thread.
  void sendTcpWithRequest(const std::shared_ptr<KavoSmartSocketWriteModel>& request,
                          KavoSmartSocketSuccessBlock success, KavoSmartSocketFailureBlock failure);
  // The same with a failure that drops the error; outside the host
  // application it calls the failure once and sends nothing.
  void sendTcpRequest(const std::shared_ptr<KavoSmartSocketWriteModel>& request, KavoSmartSocketSuccessBlock success,
                      KavoSmartSocketPlainFailureBlock failure);
  // Sends a negotiation message: a request with `data` set and no callbacks.
  void tcpRequest(const std::string& devId, std::int32_t type, const std::string& lpv, const vx::Bytes& bodyData,
                  const std::string& localKey);
  // Drops the device's waiting requests without callbacks and disconnects
  // its link; the delegates hear of the loss.
  void closeTcpClientWithDevId(const std::string& devId);
  // Disconnects every link; the delegates hear nothing of it.
  void closeAllTcpClient();

  // ---- Session negotiation (commands 3, 4, 5)
  // Starts agreeing a session key with the device over its open link. A
  // device that does not prove the local key, or does not answer within
  // settings().negotiationTimeout, loses its link (reported to the
  // delegates with 1522) rather than staying connected but never ready; so
  // does a link whose local key is no AES-128 key ("local key unusable").
  void startHandShakeWithKey(const std::string& devId, const std::string& lpv, const std::string& localKey);
  // Whether a session key is agreed for the device (the key itself never
  // leaves the channel).
  bool hasSessionKeyForDevId(const std::string& devId) const;

  // ---- UDP
  // Opens a listener on the port (port reuse, bind, broadcast, receive);
  // a failed step is logged and leaves no listener.
  void initUdpServerWithPort(std::uint16_t port);
  // Closes the listener once its queued datagrams are sent.
  void closeUdpServerWithPort(std::uint16_t port);
  // Sends one request from the listener of `port` to host:port; without a
  // listener there, or when the frame cannot be built (a version above 3.5,
  // a send key that cannot encrypt), the failure is called. lpv below 3.5 (or
  // none) gives a legacy frame, encrypted with the send key for every
  // command but 1.
  void sendUdpRequestWithHost(const std::string& host, std::uint16_t port, std::int32_t type,
                              const std::optional<vx::Dictionary>& body, const std::string& lpv,
                              std::function<void()> success, std::function<void()> failure);
  void sendUdpRequestWithHost(const std::string& host, std::uint16_t port, std::int32_t type,
                              const std::optional<vx::Dictionary>& body, std::function<void()> success,
                              std::function<void()> failure);
  // The legacy UDP request frame (sequence 0); nothing when the payload
  // must be encrypted and the send key cannot.
  static std::optional<vx::Bytes> udpRequestDataWithType(std::int32_t type, const std::optional<vx::Dictionary>& body,
                                                         bool encrypt);

  // ---- Discovery tables
  // Broadcast bodies of devices with "active" 0, by device id.
  vx::Dictionary inactiveDevices() const;
  void removeInactiveDevice(const std::string& devId);
  void removeAllInactiveDevice();
  // Init keys (hexadecimal text, at least 32 digits) that the pairing flow
  // stores for 3.5 devices without a local key, by device id.
  vx::Dictionary HKDFDic() const;
  void setHKDFKey(const std::string& devId, const std::string& hexKey);

  // ---- Predicates
  // Versions compare by their exact numeric value ("3.49" is below 3.5).
  // Version at least 3.4 and a non-empty local key.
  static bool isNewEncryptedWithLpv(const std::string& lpv, const std::string& localKey);
  // Version at least 3.5.
  static bool shouldUseAESGCMWithLpv(const std::string& lpv);
  // Every character a digit or "." (an empty text passes).
  static bool validateNumber(const std::string& text);
  // The number a version text spells; 0 for an empty or non-numeric text.
  static double lpvNumber(std::string_view lpv);

  // ---- Settings
  KavoSmartSocketChannelSettings settings() const;
  void setSettings(KavoSmartSocketChannelSettings settings);

  // ---- Inspection
  bool isTcpConnected(const std::string& devId) const;
  std::optional<vx::Dictionary> tcpDeviceInfo(const std::string& devId) const;
  bool isInactiveDevice(const std::string& devId) const;
  std::set<std::uint16_t> udpPorts() const;
  // The UDP port a listener actually bound (useful when bound to port 0).
  std::optional<std::uint16_t> udpBoundPort(std::uint16_t port) const;
  // Requests of the device waiting for their answer.
  std::size_t waitingRequestCount(const std::string& devId) const;

  // ---- Scripted wire for tests of callers. With an engine installed the
  // channel opens no socket: links count from the moment they are asked
  // for, requests go to the engine (numbered, with their blocks set), and
  // the engine's reports below stand in for the sockets'.
  void setEngine(std::shared_ptr<KavoSmartSocketChannelEngine> engine);
  std::shared_ptr<KavoSmartSocketChannelEngine> engine() const;
  void engineTcpDidConnect(const std::string& devId);
  void engineTcpDidDisconnect(const std::string& devId, std::optional<vx::Error> error);
  void engineDidReceiveTcpData(const std::string& devId, std::shared_ptr<KavoSmartSocketReadModel> data,
                               std::int64_t tag);
  void engineDidReceiveUdpData(std::shared_ptr<KavoSmartSocketReadModel> data);
  void engineUdpDidClose(std::optional<vx::Error> error);
  void engineMarkInactiveDevice(const std::string& devId);

  // Closes every socket without reports, forgets every table, delegate,
  // engine and setting, and restarts the sequence counter.
  void resetForTesting();

  struct State;

 private:
  friend class LanChannelOps;
  KavoSmartSocketChannel();
  ~KavoSmartSocketChannel();
  std::shared_ptr<State> state_;
};
