#pragma once
// Cuts a byte stream into whole frames of one family. Bytes arrive in any
// pieces (several frames in one read, a frame over several reads); the
// splitter keeps an unfinished frame until the rest arrives and drops bytes
// that belong to no frame. A frame is delimited by its length field and must
// end with its family's tail; a length field that leads nowhere, or that is
// longer than the limit, is dropped at once (no unbounded buffering).

#include <cstddef>
#include <vector>

#include "KavoSmartSocketChannelKit/KavoSmartSocketReadModel.h"
#include "frame/LanFrameSupport.h"

class LanFrameSplitter {
 public:
  explicit LanFrameSplitter(KavoSmartSocketFrameFamily family,
                            std::size_t maxFrameLength = vxlanframe::kDefaultMaxFrameLength);

  // The whole frames completed by `bytes`, in order.
  std::vector<vx::Bytes> feed(vxlanframe::View bytes);
  // Bytes kept for an unfinished frame.
  std::size_t pending() const { return buffer_.size(); }
  void clear() { buffer_.clear(); }

 private:
  KavoSmartSocketFrameFamily family_;
  std::size_t maxFrameLength_;
  vx::Bytes buffer_;
};
