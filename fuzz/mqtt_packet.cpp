// Feeds arbitrary bytes to the MQTT stream decoder, whole, byte by byte and in
// pieces chosen from the input itself. How the bytes are split must not change
// what is decoded, and every decoded packet must encode back to a form that
// decodes to the same packet.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "vx/mqtt/Packet.h"

namespace {

struct Outcome {
  std::vector<vx::mqtt::Packet> packets;
  bool failed = false;
  std::int64_t code = 0;
};

// Feeds `data` in pieces whose lengths come from `nextPiece`; packets decoded
// before a failure are kept so outcomes of different splits compare exactly.
template <class NextPiece>
Outcome run(const std::uint8_t* data, std::size_t size, NextPiece nextPiece) {
  vx::mqtt::Decoder decoder(1 << 16);
  Outcome out;
  std::size_t pos = 0;
  while (pos < size) {
    std::size_t n = nextPiece(pos);
    if (n == 0 || n > size - pos) n = size - pos;
    auto r = decoder.feed(data + pos, n);
    pos += n;
    if (!r.ok()) {
      if (r.error().domain() != vx::mqtt::kErrorDomain) std::abort();
      out.failed = true;
      out.code = r.error().code();
      return out;
    }
    out.packets.insert(out.packets.end(), r.value().begin(), r.value().end());
  }
  return out;
}

// A feed that completes packets and then hits an error reports only the
// error, so a coarser split may deliver fewer of the packets before it.
bool consistent(const Outcome& coarse, const Outcome& bytewise) {
  if (coarse.failed != bytewise.failed || coarse.code != bytewise.code) return false;
  if (!coarse.failed) return coarse.packets == bytewise.packets;
  return coarse.packets.size() <= bytewise.packets.size() &&
         std::equal(coarse.packets.begin(), coarse.packets.end(), bytewise.packets.begin());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Outcome bytewise = run(data, size, [](std::size_t) { return std::size_t{1}; });
  const Outcome whole = run(data, size, [size](std::size_t) { return size; });
  if (!consistent(whole, bytewise)) std::abort();

  std::uint32_t state = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) state = (state ^ data[i]) * 16777619u;
  const Outcome pieces = run(data, size, [&state](std::size_t) {
    state = state * 1103515245u + 12345u;
    return static_cast<std::size_t>((state >> 16) % 9);
  });
  if (!consistent(pieces, bytewise)) std::abort();

  for (const auto& packet : bytewise.packets) {
    auto wire = vx::mqtt::encode(packet);
    if (!wire.ok()) std::abort();
    vx::mqtt::Decoder again;
    auto decoded = again.feed(wire.value().data(), wire.value().size());
    if (!decoded.ok() || decoded.value().size() != 1 || !(decoded.value()[0] == packet))
      std::abort();
  }
  return 0;
}
