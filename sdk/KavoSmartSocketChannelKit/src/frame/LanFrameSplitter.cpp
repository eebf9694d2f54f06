#include "frame/LanFrameSplitter.h"

#include <algorithm>

#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketChannel.h"

using namespace vxlanframe;

LanFrameSplitter::LanFrameSplitter(KavoSmartSocketFrameFamily family, std::size_t maxFrameLength)
    : family_(family), maxFrameLength_(maxFrameLength) {}

std::vector<vx::Bytes> LanFrameSplitter::feed(View bytes) {
  const bool gcm = family_ == KavoSmartSocketFrameFamily::Gcm;
  const auto& magic = gcm ? kGcmMagic : kLegacyMagic;
  const auto& tail = gcm ? kGcmTail : kLegacyTail;
  const std::size_t headerSize = gcm ? kGcmHeaderSize : kLegacyHeaderSize;
  const std::size_t lengthOffset = gcm ? 14 : 12;

  append(buffer_, bytes);
  std::vector<vx::Bytes> frames;
  std::size_t pos = 0;
  while (true) {
    auto found = std::search(buffer_.begin() + static_cast<std::ptrdiff_t>(pos), buffer_.end(), magic.begin(),
                             magic.end());
    if (found == buffer_.end()) {
      // Keep what could be the start of a magic cut by the read (never bytes
      // of a frame already handed out).
      pos = std::max(pos, buffer_.size() > 3 ? buffer_.size() - 3 : std::size_t{0});
      break;
    }
    pos = static_cast<std::size_t>(found - buffer_.begin());
    if (buffer_.size() - pos < headerSize) break;  // header still coming
    const std::size_t length = readU32(buffer_, pos + lengthOffset);
    const std::size_t whole = headerSize + length + (gcm ? 4 : 0);
    // Shortest frame: the tail alone after the header (legacy length 8 at
    // least, 3.5 nonce, tag and tail).
    const std::size_t minimum = gcm ? kNonceSize + kTagSize : 8;
    if (length < minimum || whole > maxFrameLength_) {
      KavoSmartSocketFrameCounters::record(KavoSmartSocketFrameDrop::Length);
      VXSDKLogWarn(kKavoSmartSocketChannelLogModule, "drop lan frame (length), length field %zu", length);
      pos += magic.size();
      continue;
    }
    if (buffer_.size() - pos < whole) break;  // rest still coming
    if (!startsWith(buffer_, pos + whole - 4, tail)) {
      KavoSmartSocketFrameCounters::record(KavoSmartSocketFrameDrop::Magic);
      VXSDKLogWarn(kKavoSmartSocketChannelLogModule, "drop lan frame (tail), %zu bytes", whole);
      pos += magic.size();
      continue;
    }
    frames.emplace_back(buffer_.begin() + static_cast<std::ptrdiff_t>(pos),
                        buffer_.begin() + static_cast<std::ptrdiff_t>(pos + whole));
    pos += whole;
  }
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos));
  return frames;
}
