#include "vx/testing/SimulatedMqttDevice.h"

#include <cmath>
#include <mutex>
#include <utility>

#include "KavoSmartMQTTChannelKit/VXCoreMQModel.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "vx/mqtt/SocketStreamTransport.h"

namespace vx::testing {

namespace {

constexpr std::int64_t kDpCommandProtocol = 5;
constexpr std::int64_t kDpReportProtocol = 4;

using Completion = std::function<void(std::optional<vx::Error>)>;

vx::mqtt::Session::Completion sessionCompletion(Completion completion) {
  if (!completion) return {};
  return [completion = std::move(completion)](const std::optional<vx::Error>& error) { completion(error); };
}

}  // namespace

struct SimulatedMqttDevice::Impl {
  SimulatedMqttDeviceOptions options;
  vx::DispatchQueuePtr queue;

  mutable std::mutex mutex;
  vx::mqtt::SessionPtr session;
  bool connected = false;
  bool ready = false;
  bool answersCommands = true;
  vx::Dictionary dps;
  std::vector<VXMQTTMessageModel> commands;
  std::size_t badPayloads = 0;
  std::size_t reports = 0;
  std::optional<vx::Error> lastDecodeError;
  std::int64_t reportS = 0;       // the device's own counter
  std::int64_t lastCommandS = 0;  // "r" of the next report
};

std::shared_ptr<SimulatedMqttDevice> SimulatedMqttDevice::create(SimulatedMqttDeviceOptions options) {
  return std::shared_ptr<SimulatedMqttDevice>(new SimulatedMqttDevice(std::move(options)));
}

SimulatedMqttDevice::SimulatedMqttDevice(SimulatedMqttDeviceOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->queue = options.queue ? options.queue : vx::DispatchQueue::main();
  impl_->dps = options.dps;
  impl_->options = std::move(options);
}

SimulatedMqttDevice::~SimulatedMqttDevice() {
  vx::mqtt::SessionPtr session;
  {
    std::lock_guard lock(impl_->mutex);
    session = std::move(impl_->session);
  }
  if (session) {
    session->setDelegate({});
    session->close();
  }
}

void SimulatedMqttDevice::start() {
  auto transport = std::make_shared<vx::mqtt::SocketStreamTransport>();
  transport->setTls(false);
  transport->setHost(impl_->options.host);
  transport->setPort(impl_->options.port);
  transport->setQueue(impl_->queue);

  vx::mqtt::SessionOptions options;
  options.clientId = "simulated-" + impl_->options.devId;
  options.queue = impl_->queue;
  auto session = vx::mqtt::Session::create(std::move(options));
  session->setDelegate(weak_from_this());
  session->setTransport(transport);
  vx::mqtt::SessionPtr previous;
  {
    std::lock_guard lock(impl_->mutex);
    previous = std::exchange(impl_->session, session);
    impl_->connected = false;
    impl_->ready = false;
  }
  if (previous) {
    previous->setDelegate({});
    previous->close();
  }
  session->connect();
}

void SimulatedMqttDevice::stop() {
  vx::mqtt::SessionPtr session;
  {
    std::lock_guard lock(impl_->mutex);
    session = impl_->session;
    impl_->connected = false;
    impl_->ready = false;
  }
  if (session) session->close();
}

bool SimulatedMqttDevice::isConnected() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->connected;
}

bool SimulatedMqttDevice::isReady() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->ready;
}

const std::string& SimulatedMqttDevice::devId() const { return impl_->options.devId; }
double SimulatedMqttDevice::pv() const { return impl_->options.pv; }
std::string SimulatedMqttDevice::commandTopic() const {
  return std::string(kVXMQTTDeviceOutTopicPrefix) + impl_->options.devId;
}
std::string SimulatedMqttDevice::reportTopic() const {
  return std::string(kVXMQTTDeviceInTopicPrefix) + impl_->options.devId;
}
std::string SimulatedMqttDevice::dataChannelTopic() const {
  return std::string(kVXMQTTDataChannelTopicPrefix) + impl_->options.devId;
}

void SimulatedMqttDevice::setAnswersCommands(bool answers) {
  std::lock_guard lock(impl_->mutex);
  impl_->answersCommands = answers;
}

vx::Dictionary SimulatedMqttDevice::dps() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->dps;
}

std::vector<VXMQTTMessageModel> SimulatedMqttDevice::receivedCommands() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->commands;
}

std::size_t SimulatedMqttDevice::badPayloadCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->badPayloads;
}

std::size_t SimulatedMqttDevice::reportsSent() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->reports;
}

std::optional<vx::Error> SimulatedMqttDevice::lastDecodeError() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->lastDecodeError;
}

void SimulatedMqttDevice::pushReport(const vx::Dictionary& dps, Completion completion) {
  {
    std::lock_guard lock(impl_->mutex);
    for (const auto& [id, value] : dps) impl_->dps[id] = value;
  }
  publishReport(dps, std::move(completion));
}

void SimulatedMqttDevice::publishReport(const vx::Dictionary& dps, Completion completion) {
  vx::mqtt::SessionPtr session;
  std::int64_t s = 0;
  std::int64_t r = 0;
  {
    std::lock_guard lock(impl_->mutex);
    session = impl_->session;
    s = ++impl_->reportS;
    r = impl_->lastCommandS;
    ++impl_->reports;
  }
  const vx::Dictionary data{{"devId", vx::Value(impl_->options.devId)}, {"dps", vx::Value(dps)}};
  vx::Error error;
  auto payload = VXCoreMQModel::buildPayload(impl_->options.pv, impl_->options.devId, data, impl_->options.localKey,
                                             kDpReportProtocol, std::trunc(vxsdk_serverTimeIntervalSince1970()), s,
                                             r, &error);
  if (!payload || !session) {
    if (completion) completion(payload ? vx::Error("vx.testing.device", 1, "device not started") : error);
    return;
  }
  session->publish(*payload, reportTopic(), false, vx::mqtt::QosLevel::AtLeastOnce,
                   sessionCompletion(std::move(completion)));
}

void SimulatedMqttDevice::sendDataChannelFrame(const vx::Bytes& payload, bool encrypt, Completion completion) {
  vx::mqtt::SessionPtr session;
  {
    std::lock_guard lock(impl_->mutex);
    session = impl_->session;
  }
  auto frame = VXCoreMQModel::buildDataChannelFrame(payload, impl_->options.localKey, encrypt);
  if (!frame.ok() || !session) {
    if (completion) completion(frame.ok() ? vx::Error("vx.testing.device", 1, "device not started") : frame.error());
    return;
  }
  session->publish(frame.value(), dataChannelTopic(), false, vx::mqtt::QosLevel::AtLeastOnce,
                   sessionCompletion(std::move(completion)));
}

void SimulatedMqttDevice::handleEvent(vx::mqtt::Session& session, vx::mqtt::SessionEvent event,
                                      const std::optional<vx::Error>&) {
  const bool connected = event == vx::mqtt::SessionEvent::Connected;
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->session.get() != &session) return;  // an earlier session's late event
    impl_->connected = connected;
    if (!connected) impl_->ready = false;
  }
  if (!connected) return;
  std::weak_ptr<SimulatedMqttDevice> weak = weak_from_this();
  session.subscribe(commandTopic(), vx::mqtt::QosLevel::AtLeastOnce,
                    [weak](const std::optional<vx::Error>& error) {
                      auto self = weak.lock();
                      if (!self || error) return;
                      std::lock_guard lock(self->impl_->mutex);
                      self->impl_->ready = self->impl_->connected;
                    });
}

void SimulatedMqttDevice::newMessage(vx::mqtt::Session&, const vx::Bytes& data, const std::string& topic,
                                     vx::mqtt::QosLevel, bool, std::uint16_t) {
  if (topic != commandTopic()) return;
  // The device is the receiving end of its command topic, so it reads a
  // command by the rules the app applies to what it receives from a device.
  const vx::Dictionary info{{"gwId", vx::Value(impl_->options.devId)},
                            {"localKey", vx::Value(impl_->options.localKey)},
                            {"pv", vx::Value(impl_->options.pv)}};
  auto decoded = VXCoreMQModel::decodeMessage(data, reportTopic(), info);
  vx::Dictionary applied;
  bool answer = false;
  {
    std::lock_guard lock(impl_->mutex);
    if (!decoded.ok() || decoded.value().data().isNull()) {
      ++impl_->badPayloads;
      impl_->lastDecodeError = decoded.ok() ? vx::Error(kVXMQTTPayloadErrorDomain, VXMQTTPayloadErrorWrongKind,
                                                        "command without content")
                                            : decoded.error();
      return;
    }
    const VXMQTTMessageModel& command = decoded.value();
    impl_->commands.push_back(command);
    if (command.s() >= 0) impl_->lastCommandS = command.s();
    if (command.protocol() != kDpCommandProtocol) return;
    if (const auto* dps = command.data()["dps"].dictPtr()) {
      for (const auto& [id, value] : *dps) {
        impl_->dps[id] = value;
        applied[id] = value;
      }
    }
    answer = impl_->answersCommands && !applied.empty();
  }
  if (answer) publishReport(applied, {});
}

}  // namespace vx::testing
