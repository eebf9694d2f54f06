#pragma once
// The icon font the screens draw their glyph icons with. The font download
// from the cloud is not part of this build yet: an update request is
// recorded, and the stored font stays in use.

#include <cstddef>
#include <memory>
#include <mutex>

class VXIconfontService {
 public:
  static const std::shared_ptr<VXIconfontService>& shareInstance();
  // Installs the stored icon font and checks for a newer one. Any thread.
  void updateIconfont();
  std::size_t updateRequestCount() const;
  void resetForTesting();

 private:
  mutable std::mutex mutex_;
  std::size_t updateRequests_ = 0;
};
