#pragma once
// The process's source of random numbers for jitter, identifiers, sampling
// and shuffles. Replaceable so that tests get repeatable sequences. Not for
// keys, nonces or anything secret: those come from vx::crypto.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

namespace vx {

class Random {
 public:
  virtual ~Random() = default;

  // 64 uniformly distributed bits. Implementations are thread-safe.
  virtual std::uint64_t next() = 0;

  // A uniform integer in [low, high], both ends included, without modulo
  // bias. The bounds may come in either order.
  std::int64_t uniformInt(std::int64_t low, std::int64_t high);
  // A uniform double in [0, 1).
  double uniformDouble();
  // A uniform double in [low, high); low when the range is empty.
  double uniformDouble(double low, double high);

  // The generator the whole process uses: seeded from the system unless
  // replaced. Passing null restores a system-seeded one.
  static std::shared_ptr<Random> shared();
  static void setShared(std::shared_ptr<Random> random);
};

// A deterministic generator (xoshiro256**, seeded through splitmix64): the
// same seed gives the same sequence on every run and platform.
class SeededRandom final : public Random {
 public:
  explicit SeededRandom(std::uint64_t seed);
  std::uint64_t next() override;

 private:
  std::mutex mutex_;
  std::array<std::uint64_t, 4> state_{};
};

}  // namespace vx
