#pragma once
// The one thread that watches every socket descriptor of the process. It
// runs its own RunLoop; sockets post their descriptor work to it (creating
// and cancelling watches, reading, writing, closing), so a descriptor is
// only ever closed on this thread, after its watch is gone.

#include <functional>

#include "vx/sys/RunLoop.h"

namespace vx::detail {

class IoThread {
 public:
  static IoThread& instance();
  // Runs the task on the I/O thread, in order. Dropped at process exit.
  void post(std::function<void()> task);
  bool isCurrent() const;
  // For use on the I/O thread only.
  RunLoop& loop();

 private:
  IoThread();
  ~IoThread();
  struct State;
  State* state_;
};

}  // namespace vx::detail
