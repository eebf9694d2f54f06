#pragma once
// What the session tests share: payload bytes from text, and a delegate that
// writes down every event, message and delivery the session reports.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vx/mqtt/Session.h"

namespace vx::mqtt::testsupport {

inline Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct Recorder final : SessionDelegate {
  struct Message {
    Bytes data;
    std::string topic;
    QosLevel qos;
    bool retained;
    std::uint16_t id;
  };
  std::vector<std::pair<SessionEvent, std::optional<Error>>> events;
  std::vector<Message> messages;
  std::vector<std::uint16_t> delivered;

  void handleEvent(Session&, SessionEvent event, const std::optional<Error>& error) override {
    events.emplace_back(event, error);
  }
  void newMessage(Session&, const Bytes& data, const std::string& topic, QosLevel qos, bool retained,
                  std::uint16_t id) override {
    messages.push_back({data, topic, qos, retained, id});
  }
  void messageDelivered(Session&, std::uint16_t id) override { delivered.push_back(id); }

  bool hasEvent() const { return !events.empty(); }
};

}  // namespace vx::mqtt::testsupport
