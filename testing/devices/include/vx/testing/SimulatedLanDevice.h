#pragma once
// A device on the local network for tests: a TCP listener on a free
// loopback port that speaks the framed LAN protocol of its version (legacy
// frames with CRC-32 up to 3.3, HMAC-SHA256 frames at 3.4, AES-GCM frames at
// 3.5) under its local key, and sends the UDP discovery announcement to a
// loopback port the test names.
//
// At 3.4 and 3.5 it agrees a session key with the app (commands 3, 4, 5)
// and keys every later frame of the link with it. It answers heartbeats
// (command 9) and queries (command 10), applies DP commands (command 7) and
// answers each with a status report (command 8) of the DPs it applied. Its
// reports carry "s" from the device's own counter (one up per report) and
// "o" = the "s" of the last command it received. Frames it cannot read (bad
// magic, CRC, HMAC or tag, a payload that does not decrypt) are counted and
// otherwise ignored.
//
// The device is written from the protocol's description, apart from the
// app's code, so that a fault in the app's encoders shows as a frame the
// device refuses.
//
// Threads: the device works on its queue (the main queue unless one is
// given); the accessors may be called from any thread. Tests wait for it
// with RunLoop::main().runUntil(...).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"
#include "vx/sys/DispatchQueue.h"

namespace vx::testing {

struct SimulatedLanDeviceOptions {
  std::string host = "127.0.0.1";  // where the listener binds; loopback only
  std::uint16_t port = 0;          // 0: a free port (see port())
  std::string devId;
  std::string localKey;   // 16 characters
  std::string lpv = "3.3";
  bool encrypt = true;    // the "encrypt" flag it announces and expects of commands 7
  std::int64_t active = 2;  // "active" of its announcement (0: not activated)
  vx::Dictionary dps;       // the DP state to start from
  // Key of encrypted announcements (commands 19 and 35); 16 bytes.
  vx::Bytes broadcastKey;
  DispatchQueuePtr queue;  // main queue when null
};

// One request the device read.
struct SimulatedLanFrame {
  std::int32_t type = 0;
  std::int32_t sequence = 0;
  vx::Dictionary body;  // the decoded JSON object (empty when there was none)
};

class SimulatedLanDevice final : public std::enable_shared_from_this<SimulatedLanDevice> {
 public:
  // Listens on options.host and options.port.
  static vx::Result<std::shared_ptr<SimulatedLanDevice>> start(SimulatedLanDeviceOptions options);
  ~SimulatedLanDevice();
  SimulatedLanDevice(const SimulatedLanDevice&) = delete;
  SimulatedLanDevice& operator=(const SimulatedLanDevice&) = delete;

  // Closes the listener and every link.
  void stop();
  std::uint16_t port() const;
  const std::string& devId() const;
  const std::string& lpv() const;
  // The device information the app gives the channel to open the link.
  vx::Dictionary devInfo() const;

  // ---- Behaviour (all on by default but the faults)
  void setAnswersHeartbeats(bool answers);
  void setAnswersCommands(bool answers);
  void setAnswersQueries(bool answers);
  void setAnswersNegotiation(bool answers);
  // Proves the key agreement with a key other than the local key.
  void setProvesWithWrongKey(bool wrong);

  // ---- Actions (on the device's queue; the calls post there)
  // Sends a status report of `dps` on every agreed link (they also become
  // the device's state).
  void pushReport(const vx::Dictionary& dps);
  // Writes bytes as they are on every link.
  void sendRaw(const vx::Bytes& bytes);
  // Sends again, unchanged, the last frame it sent.
  void resendLastFrame();
  // Ends every link (the app sees the stream end).
  void dropLinks();
  // Sends the discovery announcement to 127.0.0.1:port as command 0 (plain),
  // 19 (legacy frame under the broadcast key) or 35 (GCM frame under the
  // broadcast key).
  vx::Status announce(std::uint16_t port, std::int32_t type = 0);

  // ---- What the device has seen and done
  std::size_t linkCount() const;
  // A link has agreed its session key.
  bool isAgreed() const;
  vx::Dictionary dps() const;
  std::vector<SimulatedLanFrame> received() const;
  std::size_t receivedOfType(std::int32_t type) const;
  std::size_t badFrameCount() const;
  std::size_t reportsSent() const;
  vx::Bytes lastFrameSent() const;

 private:
  struct Impl;
  struct Link;
  explicit SimulatedLanDevice(SimulatedLanDeviceOptions options);
  void accept(const std::shared_ptr<Link>& link);
  void onBytes(const std::shared_ptr<Link>& link, const vx::Bytes& chunk);
  void onFrame(const std::shared_ptr<Link>& link, const vx::Bytes& frame);
  void onRequest(const std::shared_ptr<Link>& link, std::int32_t type, std::int32_t sequence,
                 const vx::Bytes& payload);
  void negotiate(const std::shared_ptr<Link>& link, std::int32_t type, std::int32_t sequence,
                 const vx::Bytes& payload);
  void sendReport(const std::shared_ptr<Link>& link, std::int32_t sequence);
  void respond(const std::shared_ptr<Link>& link, std::int32_t type, std::int32_t sequence, std::int32_t code,
               const vx::Bytes& payload, bool underLocalKey = false);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vx::testing
