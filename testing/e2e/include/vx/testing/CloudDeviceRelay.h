#pragma once
// The cloud's side of a DP command that the app sent over the cloud's HTTP
// API ("kavo.m.device.dp.publish"): the cloud accepts it, keeps it, and
// carries it to the device over its broker as a DP command (protocol 5) in
// the device's payload form, on "smart/mb/out/<id>". A flow attaches the
// relay to the cloud stand-in and says when the cloud delivers; until then
// the commands wait here, as they would in the cloud while its link to the
// device is down.
//
// Threads: the stand-in's handler runs on its server threads; deliver()
// and its completion run on the main queue (the test drives the main loop).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

namespace vx::testing {

class CloudStandIn;

class CloudDeviceRelay {
 public:
  struct Device {
    std::string devId;
    std::string localKey;
    double pv = 2.2;
  };
  struct Command {
    std::string devId;
    Dictionary dps;
  };
  using Completion = std::function<void(std::optional<Error> error)>;

  // Answers the stand-in's DP publish calls from now on (true) and keeps
  // their commands; the destructor gives the API back to the stand-in.
  explicit CloudDeviceRelay(CloudStandIn& cloud);
  ~CloudDeviceRelay();
  CloudDeviceRelay(const CloudDeviceRelay&) = delete;
  CloudDeviceRelay& operator=(const CloudDeviceRelay&) = delete;

  // The devices whose keys the cloud knows; commands for others are kept
  // but cannot be delivered.
  void addDevice(Device device);

  // The commands accepted and not yet delivered, in arrival order.
  std::vector<Command> held() const;

  // Connects to the broker's plain listener, publishes every held command
  // at QoS 1 and disconnects. The completion gets the first error (an
  // unknown device, an encoding or broker failure) or none; delivered
  // commands leave the hold, the others stay.
  void deliver(const std::string& host, std::uint16_t port, Completion completion);

 private:
  struct State;
  CloudStandIn& cloud_;
  // Shared with the stand-in's handler and the delivery's callbacks, which
  // hold it weakly: a callback that comes after the relay is gone does nothing.
  std::shared_ptr<State> state_;
};

}  // namespace vx::testing
