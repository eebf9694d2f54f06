// Feeds arbitrary bytes to the LAN frame readers of every version: the TCP
// reader (splitting and decoding) with and without a local key and a frame
// key, the datagram reader, and each single-frame decoder. Byte 0 picks the
// version (bits 0-2) and whether the keys are set (bit 3); the rest is the
// input. Reading must never crash, and a frame read from a TCP stream must
// come out whole: a failed 3.4 check always carries its message, and a
// decoded frame never holds more payload than the input had.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "KavoSmartSocketChannelKit/KavoSmartSocketReadModel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketWriteModel.h"

namespace {

constexpr const char* kKey = "0123456789abcdef";
constexpr const char* kVersions[] = {"3.1", "3.2", "3.3", "3.4", "3.5", "3.6", "", "2.9"};

void check(bool condition) {
  if (!condition) std::abort();
}

void checkFrame(const std::shared_ptr<KavoSmartSocketReadModel>& frame, std::size_t inputSize) {
  if (!frame) return;
  if (frame->code() == -1 && !frame->error().empty()) return;
  check(frame->data().size() <= inputSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string lpv = kVersions[data[0] & 0x07];
  const bool keyed = (data[0] & 0x08) != 0;
  const std::string localKey = keyed ? kKey : "";
  const vx::Bytes keyData = keyed ? vx::Bytes(kKey, kKey + 16) : vx::Bytes{};
  const vx::Bytes input(data + 1, data + size);

  auto frames = KavoSmartSocketReadModel::tcpResponseWithData(input, "d1", lpv, localKey, keyData);
  if (frames) {
    for (const auto& frame : *frames) checkFrame(frame, input.size());
  }
  for (const auto& frame : KavoSmartSocketReadModel::udpResponseWithData(input)) checkFrame(frame, input.size());
  checkFrame(KavoSmartSocketReadModel::legacyResponseWithFrame(input, true, "d1", lpv, localKey), input.size());
  checkFrame(KavoSmartSocketReadModel::legacyResponseWithFrame(input, false, "d1", lpv, localKey), input.size());
  checkFrame(KavoSmartSocketReadModel::_3_4_responseWithFrame(input, keyData), input.size());
  checkFrame(KavoSmartSocketReadModel::_3_5_responseWithFrame(input, "d1", localKey, keyData), input.size());
  for (auto family : {KavoSmartSocketFrameFamily::Legacy, KavoSmartSocketFrameFamily::Gcm}) {
    std::size_t total = 0;
    for (const auto& frame : KavoSmartSocketReadModel::splitFrames(input, family)) total += frame.size();
    check(total <= input.size());
  }

  // The same bytes as the payload of a 3.5 frame read back unchanged.
  if (keyed && input.size() <= 4096) {
    vx::Bytes plaintext(4 + input.size(), 0);  // return code 0, then the input
    std::copy(input.begin(), input.end(), plaintext.begin() + 4);
    auto frame = KavoSmartSocketWriteModel::_3_5_requestDataWithType(8, 1, plaintext, keyData, vx::Bytes(12, 7));
    check(frame.has_value());
    auto read = KavoSmartSocketReadModel::_3_5_responseWithFrame(*frame, "d1", localKey, keyData);
    check(read && read->code() == 0 && read->data() == input);
  }
  return 0;
}
