#pragma once
// Runs a piece of set-up exactly once, however many threads race to it; the
// losers wait until the winner is done. Keep one Once per set-up, usually as
// a static beside the code it guards.

#include <mutex>
#include <utility>

namespace vx {

class Once {
 public:
  template <class F>
  void operator()(F&& fn) {
    std::call_once(flag_, std::forward<F>(fn));
  }

 private:
  std::once_flag flag_;
};

}  // namespace vx
