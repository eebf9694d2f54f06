#pragma once
// An in-memory transport for session tests: what the session sends is
// decoded and kept; the test plays the broker by handing bytes back.

#include <optional>
#include <vector>

#include "vx/mqtt/Packet.h"
#include "vx/mqtt/Transport.h"

namespace vx::mqtt::testsupport {

class LoopbackTransport final : public Transport {
 public:
  // open() reports did open (or did fail with `openError`) from the queue.
  std::optional<Error> openError;
  bool acceptSends = true;

  int openCount = 0;
  int closeCount = 0;
  std::vector<Packet> sent;  // everything the session wrote, decoded
  Bytes rawSent;

  void open() override {
    ++openCount;
    setState(TransportState::Opening);
    auto run = [this] {
      if (openError) {
        setState(TransportState::Closing);
        notifyDidFail(*openError);
      } else {
        setState(TransportState::Open);
        notifyDidOpen();
      }
    };
    if (auto q = queue()) {
      q->async(run);
    } else {
      run();
    }
  }

  void close() override {
    performOnQueueSync([this] {
      ++closeCount;
      setState(TransportState::Closing);
    });
  }

  bool send(const Bytes& data) override {
    if (!acceptSends || state() != TransportState::Open) return false;
    rawSent.insert(rawSent.end(), data.begin(), data.end());
    auto packets = decoder_.feed(data.data(), data.size());
    if (packets.ok()) sent.insert(sent.end(), packets.value().begin(), packets.value().end());
    return true;
  }

  // The broker's side.
  void deliver(const Bytes& bytes) { notifyDidReceive(bytes); }
  void deliver(const Packet& packet) { deliver(encode(packet).value()); }
  void peerCloses() {
    setState(TransportState::Closed);
    notifyDidClose();
  }
  void fails(const Error& error) {
    setState(TransportState::Closing);
    notifyDidFail(error);
  }

  template <class P>
  std::vector<P> sentOf() const {
    std::vector<P> out;
    for (const auto& p : sent)
      if (auto* x = std::get_if<P>(&p)) out.push_back(*x);
    return out;
  }

 private:
  Decoder decoder_;
};

}  // namespace vx::mqtt::testsupport
