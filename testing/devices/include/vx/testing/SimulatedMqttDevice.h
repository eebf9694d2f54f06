#pragma once
// A cloud-connected device for tests: an MQTT client on the test broker
// (plain listener on 127.0.0.1) that speaks the device payload format of its
// protocol version (2.0 to 2.3) under its local key.
//
// It subscribes its command topic "smart/mb/out/<id>" and answers each DP
// command (protocol 5) with a DP report (protocol 4) of the DPs it applied on
// "smart/mb/in/<id>". It can also push a report on demand and send a
// data-channel frame on "m/m/i/<id>". Payloads on its command topic that do
// not decode under its key and version are counted and otherwise ignored.
//
// Its reports carry "s" from the device's own counter (one up per report)
// and "r" = the "s" of the last command it received.
//
// Threads: the device works and reports on its queue (the main queue unless
// one is given); the accessors may be called from any thread. Tests wait for
// it with RunLoop::main().runUntil(...).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartMQTTChannelKit/VXMQTTMessageModel.h"
#include "vx/mqtt/Session.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"
#include "vx/sys/DispatchQueue.h"

namespace vx::testing {

struct SimulatedMqttDeviceOptions {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;  // the broker's plain port
  std::string devId;
  std::string localKey;  // 16 characters
  double pv = 2.2;
  vx::Dictionary dps;     // the DP state to start from
  DispatchQueuePtr queue;  // main queue when null
};

class SimulatedMqttDevice final : public vx::mqtt::SessionDelegate,
                                  public std::enable_shared_from_this<SimulatedMqttDevice> {
 public:
  static std::shared_ptr<SimulatedMqttDevice> create(SimulatedMqttDeviceOptions options);
  ~SimulatedMqttDevice() override;
  SimulatedMqttDevice(const SimulatedMqttDevice&) = delete;
  SimulatedMqttDevice& operator=(const SimulatedMqttDevice&) = delete;

  // Connects to the broker and subscribes the command topic; isReady() turns
  // true once the broker granted the subscription.
  void start();
  // Disconnects; the device may be started again.
  void stop();
  bool isConnected() const;
  bool isReady() const;

  const std::string& devId() const;
  double pv() const;
  std::string commandTopic() const;      // smart/mb/out/<id>
  std::string reportTopic() const;       // smart/mb/in/<id>
  std::string dataChannelTopic() const;  // m/m/i/<id>

  // Whether DP commands are answered with a report (default true).
  void setAnswersCommands(bool answers);

  // Publishes a DP report of `dps` now (they also become the device's
  // state). The completion (optional) runs on the device's queue with the
  // broker's acknowledgement or the reason it failed.
  void pushReport(const vx::Dictionary& dps, std::function<void(std::optional<vx::Error>)> completion = {});
  // Publishes a data-channel frame around `payload`, AES-encrypted with the
  // local key when `encrypt` (flag 0), else plain (flag 1).
  void sendDataChannelFrame(const vx::Bytes& payload, bool encrypt,
                            std::function<void(std::optional<vx::Error>)> completion = {});

  // What the device has seen and done.
  vx::Dictionary dps() const;
  std::vector<VXMQTTMessageModel> receivedCommands() const;
  std::size_t badPayloadCount() const;
  std::size_t reportsSent() const;
  std::optional<vx::Error> lastDecodeError() const;

  // SessionDelegate, on the device's queue.
  void handleEvent(vx::mqtt::Session& session, vx::mqtt::SessionEvent event,
                   const std::optional<vx::Error>& error) override;
  void newMessage(vx::mqtt::Session& session, const vx::Bytes& data, const std::string& topic,
                  vx::mqtt::QosLevel qos, bool retained, std::uint16_t messageId) override;

 private:
  struct Impl;
  explicit SimulatedMqttDevice(SimulatedMqttDeviceOptions options);
  void publishReport(const vx::Dictionary& dps, std::function<void(std::optional<vx::Error>)> completion);

  std::unique_ptr<Impl> impl_;
};

}  // namespace vx::testing
