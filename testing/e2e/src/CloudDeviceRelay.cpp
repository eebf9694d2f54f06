#include "vx/testing/CloudDeviceRelay.h"

#include <map>
#include <mutex>
#include <utility>

#include "KavoSmartMQTTChannelKit/VXCoreMQModel.h"
#include "KavoSmartMQTTChannelKit/VXMQTTTopic.h"
#include "vx/mqtt/Session.h"
#include "vx/mqtt/SocketStreamTransport.h"
#include "vx/runtime/Json.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/testing/CloudStandIn.h"

namespace vx::testing {

namespace {

constexpr const char* kDpPublishApi = "kavo.m.device.dp.publish";
constexpr std::int64_t kDpCommandProtocol = 5;
constexpr const char* kRelayErrorDomain = "vx.testing.relay";

}  // namespace

struct CloudDeviceRelay::State {
  std::mutex mutex;
  std::map<std::string, Device> devices;
  std::vector<Command> held;
  std::map<std::string, std::int64_t> sequence;  // the cloud's "s" per device
  double serverTime = 0;

  // The delivery under way: its session and what it still waits for.
  std::shared_ptr<vx::mqtt::Session> session;
  std::size_t pending = 0;
  std::optional<Error> firstError;
  Completion completion;

  // Payloads of the held commands (taken out of the hold); commands of
  // unknown devices stay held and are counted as an error.
  std::vector<std::pair<std::string, Bytes>> takePayloads() {
    std::lock_guard lock(mutex);
    std::vector<std::pair<std::string, Bytes>> out;
    std::vector<Command> kept;
    for (auto& command : held) {
      auto device = devices.find(command.devId);
      std::optional<Bytes> payload;
      if (device != devices.end()) {
        payload = VXCoreMQModel::buildPayload(device->second.pv, command.devId,
                                              Dictionary{{"dps", Value(command.dps)}}, device->second.localKey,
                                              kDpCommandProtocol, serverTime, ++sequence[command.devId], 0);
      }
      if (!payload) {
        if (!firstError) firstError = Error(kRelayErrorDomain, 1, "no payload for the device " + command.devId);
        kept.push_back(std::move(command));
        continue;
      }
      out.emplace_back(std::string(kVXMQTTDeviceOutTopicPrefix) + command.devId, std::move(*payload));
    }
    held = std::move(kept);
    return out;
  }

  void finish() {
    Completion done;
    std::optional<Error> error;
    std::shared_ptr<vx::mqtt::Session> ended;
    {
      std::lock_guard lock(mutex);
      done = std::exchange(completion, {});
      error = std::exchange(firstError, std::nullopt);
      ended = std::move(session);
      pending = 0;
    }
    if (ended) ended->close();
    if (done) done(error);
  }
};

CloudDeviceRelay::CloudDeviceRelay(CloudStandIn& cloud) : cloud_(cloud), state_(std::make_shared<State>()) {
  std::weak_ptr<State> weak = state_;
  cloud_.setHandler(kDpPublishApi, [weak](const CloudCall& call) {
    auto state = weak.lock();
    if (!state) return CloudAnswer::error("SYSTEM_ERROR", "the relay is gone");
    Command command;
    command.devId = call.postData["devId"].asString();
    // The app sends the DPs as one JSON text.
    auto dps = parseJson(call.postData["dps"].asString());
    if (command.devId.empty() || !dps.ok() || !dps.value().isDictionary()) {
      return CloudAnswer::error("PARAM_ILLEGAL", "bad command");
    }
    command.dps = dps.value().asDictionary();
    std::lock_guard lock(state->mutex);
    state->held.push_back(std::move(command));
    return CloudAnswer::success(Value(true));
  });
}

CloudDeviceRelay::~CloudDeviceRelay() {
  cloud_.setHandler(kDpPublishApi, nullptr);
  std::shared_ptr<vx::mqtt::Session> session;
  {
    std::lock_guard lock(state_->mutex);
    state_->completion = {};
    session = std::move(state_->session);
  }
  if (session) session->close();
}

void CloudDeviceRelay::addDevice(Device device) {
  std::lock_guard lock(state_->mutex);
  const std::string id = device.devId;
  state_->devices[id] = std::move(device);
}

std::vector<CloudDeviceRelay::Command> CloudDeviceRelay::held() const {
  std::lock_guard lock(state_->mutex);
  return state_->held;
}

void CloudDeviceRelay::deliver(const std::string& host, std::uint16_t port, Completion completion) {
  auto transport = std::make_shared<vx::mqtt::SocketStreamTransport>();
  transport->setTls(false);
  transport->setHost(host);
  transport->setPort(port);
  transport->setQueue(DispatchQueue::main());
  vx::mqtt::SessionOptions options;
  options.clientId = "cloud-relay";
  options.queue = DispatchQueue::main();
  auto session = vx::mqtt::Session::create(std::move(options));
  session->setTransport(transport);
  {
    std::lock_guard lock(state_->mutex);
    state_->session = session;
    state_->pending = 0;
    state_->firstError.reset();
    state_->completion = std::move(completion);
    state_->serverTime = cloud_.serverTime();
  }

  std::weak_ptr<State> weak = state_;
  session->connect([weak](const std::optional<Error>& error) {
    auto state = weak.lock();
    if (!state) return;
    if (error) {
      {
        std::lock_guard lock(state->mutex);
        state->firstError = error;
      }
      state->finish();
      return;
    }
    std::shared_ptr<vx::mqtt::Session> session;
    {
      std::lock_guard lock(state->mutex);
      session = state->session;
    }
    if (!session) return;
    auto payloads = state->takePayloads();
    {
      std::lock_guard lock(state->mutex);
      state->pending = payloads.size();
    }
    if (payloads.empty()) {
      state->finish();
      return;
    }
    for (const auto& [topic, payload] : payloads) {
      session->publish(payload, topic, false, vx::mqtt::QosLevel::AtLeastOnce,
                       [weak](const std::optional<Error>& published) {
                         auto state = weak.lock();
                         if (!state) return;
                         bool last = false;
                         {
                           std::lock_guard lock(state->mutex);
                           if (published && !state->firstError) state->firstError = published;
                           last = state->pending > 0 && --state->pending == 0;
                         }
                         if (last) state->finish();
                       });
    }
  });
}

}  // namespace vx::testing
