#pragma once
// The local-network side of device control while a user is signed in.
//
// The service listens for the UDP broadcasts of devices, opens one TCP link
// (through KavoSmartSocketChannel) per broadcasting device or gateway that
// the device cache knows, keeps the links alive with a heartbeat and closes
// silent ones, sends DP commands, queries and other requests over a link,
// applies the DP reports arriving over a link through the report guards,
// and posts every other LAN message as "kNotificationLanMessage".
//
// Threads: the channel calls its delegates on the main thread, and the
// service's timers (heartbeat, silence check, UDP restart) run on the main
// run loop and read the shared clock, so tests move them with a
// ManualClock. Everything but hasTcp(), getLpvFromGwId() and the table
// reads is meant for the main thread; those may be asked from any thread
// (the MQTT intake and the device records ask them), so the tables sit
// behind one lock that is never held while calling out.
//
// Broadcasts are not authenticated, so what they may decide is kept small:
// a link is only opened to a literal private, link-local or loopback IPv4
// address, and only for a device the cache holds with a local key. Whether
// frames are encrypted is the device's own flag from its broadcast: devices
// of the older protocol versions speak plain frames.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartSocketChannelKit/KavoSmartSocketChannelDelegate.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketWriteModel.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/Timer.h"

class KavoSmartSocketReadModel;

// Posted (on the main thread) for a broadcast of a device not yet activated
// that offers a token: {"productId", "gwId"}.
inline constexpr const char* kNotificationFindGatewayDevice = "kNotificationFindGatewayDevice";

// LAN request types the service sends or treats specially.
inline constexpr std::int64_t kVXLanTypeDpCommand = 7;
inline constexpr std::int64_t kVXLanTypeDpReport = 8;
inline constexpr std::int64_t kVXLanTypeHeartbeat = 9;
inline constexpr std::int64_t kVXLanTypeQueryDps = 10;
inline constexpr std::int64_t kVXLanTypeGroupCommand = 13;
inline constexpr std::int64_t kVXLanTypeQuerySubDeviceDps = 16;

// Where the service keeps running once the application is in the
// background: the application's background tasks. The application shell
// installs them; without them nothing is begun and the links stay open until
// the system suspends the process.
struct VXSocketServiceBackgroundTasks {
  using TaskId = std::uint64_t;
  static constexpr TaskId kInvalidTask = 0;
  // Begins a task; the expiration handler runs when its time is up.
  std::function<TaskId(std::function<void()> expirationHandler)> begin;
  std::function<void(TaskId)> end;
};

// Numbers the service works by; the defaults are the protocol's.
struct VXSocketServiceSettings {
  std::vector<std::uint16_t> udpPorts{6666, 6667};
  double heartbeatPeriod = 10;     // s; the first heartbeat goes at once
  double linkCheckPeriod = 30;     // s; the first check runs at once
  std::int64_t silenceLimit = 30;  // a link is closed when more whole seconds than this passed
  double udpRestartDelay = 2;      // s
  int udpRestartLimit = 30;        // restarts per activation of the application
};

class VXSocketService : public KavoSmartSocketChannelDelegate,
                        public std::enable_shared_from_this<VXSocketService> {
 public:
  // The device's answer frame (its body is the decoded answer).
  using Success = KavoSmartSocketSuccessBlock;
  using Failure = KavoSmartSocketFailureBlock;
  // device id -> dictionary
  using Table = std::map<std::string, vx::Dictionary, std::less<>>;
  // device id -> whole seconds since 1970
  using TimeTable = std::map<std::string, std::int64_t, std::less<>>;

  static const std::shared_ptr<VXSocketService>& sharedInstance();
  // Class-load work: observes sign-in (loginAction) and sign-out
  // (logoutAction). Idempotent.
  static void load();
  ~VXSocketService() override;
  VXSocketService(const VXSocketService&) = delete;
  VXSocketService& operator=(const VXSocketService&) = delete;

  // ---- Session and application life
  void loginAction();
  void logoutAction();
  void enterBackground();
  void didBecomeActive();
  // Starts or stops the whole LAN service.
  void startListening();
  void stopListening();
  void initUdpService();
  void closeUdpServer();

  // ---- Links
  // The channel has a TCP client (opening or open) for the id. Any thread.
  bool hasTcp(const std::string& devId) const;
  // Asks the channel to open the link the broadcast body describes.
  void startTcpConnecting(const vx::Dictionary& body);
  // The LAN protocol version of the id's latest broadcast ("3.3"), none
  // without a broadcast. Any thread.
  std::optional<std::string> getLpvFromGwId(const std::string& devId) const;
  // The "encrypt" flag of the id's latest broadcast (false when none).
  bool encryptForGwId(const std::string& devId) const;
  // The same as a number; 0 without a broadcast. Any thread.
  double lpvNumberForGwId(const std::string& devId) const;
  // Forgets the id in the three tables.
  void removeGateway(const std::string& devId);
  // The object of "kNotificationGatewayRemoved": closes the link of its "gwId".
  void deviceRemoved(const vx::Notification& notification);

  // ---- Requests
  // A DP command for devId over the link `gwId` (the device itself or the
  // gateway it is reached through); sub-devices go to their parent's link.
  void deviceDpPublish(const std::string& gwId, const std::string& devId, const vx::Dictionary& dps,
                       Success success, Failure failure);
  // One request of `type` on the link `gwId`.
  void tcpRequest(const std::string& gwId, std::int64_t type, std::optional<vx::Dictionary> body, Success success,
                  Failure failure);
  void heartbeat(const std::string& gwId, Success success, Failure failure);
  // Asks the device (or a gateway's sub-devices) for their DPs.
  void queryDevInfo(const std::string& devId, Success success, std::function<void()> failure);
  // Applies a DP report that arrived on the link `gwId`.
  void report(const std::string& gwId, const vx::Dictionary& dict);

  // ---- Timers
  void startHeartbeat();
  void startCheckTcpClient();

  // ---- Tables (copies; any thread)
  Table gwList() const;
  Table gatewayList() const;
  TimeTable lastTimeList() const;
  bool gatewayListContains(const std::string& devId) const;
  VXSocketServiceBackgroundTasks::TaskId backgroundTaskId() const;
  int udpRestartCount() const;

  // ---- Settings
  void setBackgroundTasks(VXSocketServiceBackgroundTasks tasks);
  VXSocketServiceSettings settings() const;
  void setSettings(VXSocketServiceSettings settings);

  // ---- Socket channel delegate (main thread)
  void socketDidTcpConnected(KavoSmartSocketChannel& channel, const std::string& devId) override;
  void socketDidTcpDisconnect(KavoSmartSocketChannel& channel, const std::string& devId,
                              const std::optional<vx::Error>& error) override;
  void socket(KavoSmartSocketChannel& channel, const std::shared_ptr<KavoSmartSocketReadModel>& data,
              std::int64_t tag, const std::string& devId) override;
  void socket(KavoSmartSocketChannel& channel, const std::shared_ptr<KavoSmartSocketReadModel>& data) override;
  void socketDidUdpClose(KavoSmartSocketChannel& channel, const std::optional<vx::Error>& error) override;

  // Test support: stops everything without telling the channel, drops the
  // observers of load(), the background tasks and the settings.
  static void resetForTesting();

 private:
  VXSocketService();
  void scheduleDelayed(double seconds, std::function<void()> call);
  void cancelDelayed();
  void endBackgroundTask();
  struct State;
  std::unique_ptr<State> state_;
};
