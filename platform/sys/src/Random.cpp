#include "vx/sys/Random.h"

#include <bit>
#include <random>
#include <utility>

namespace vx {
namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::uint64_t systemSeed() {
  std::random_device device;
  return (std::uint64_t{device()} << 32) ^ device();
}

struct SharedRandom {
  std::mutex mutex;
  std::shared_ptr<Random> current;
};

SharedRandom& sharedRandom() {
  // Never destroyed: threads may draw numbers while the process exits.
  static SharedRandom* const instance = new SharedRandom;
  return *instance;
}

}  // namespace

std::int64_t Random::uniformInt(std::int64_t low, std::int64_t high) {
  if (low > high) std::swap(low, high);
  const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
  if (span == UINT64_MAX) return static_cast<std::int64_t>(next());
  const std::uint64_t n = span + 1;
  // Reject the lowest (2^64 mod n) values so every residue is equally likely.
  const std::uint64_t threshold = (0 - n) % n;
  std::uint64_t r = next();
  while (r < threshold) r = next();
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + r % n);
}

double Random::uniformDouble() {
  // The top 53 bits fill a double's mantissa exactly.
  return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

double Random::uniformDouble(double low, double high) {
  if (!(high > low)) return low;
  const double value = low + (high - low) * uniformDouble();
  // Rounding can land on high for wide ranges; keep the interval half-open.
  return value < high ? value : low;
}

std::shared_ptr<Random> Random::shared() {
  auto& s = sharedRandom();
  std::lock_guard lock(s.mutex);
  if (!s.current) s.current = std::make_shared<SeededRandom>(systemSeed());
  return s.current;
}

void Random::setShared(std::shared_ptr<Random> random) {
  auto& s = sharedRandom();
  std::shared_ptr<Random> previous;
  std::lock_guard lock(s.mutex);
  previous = std::exchange(s.current, std::move(random));
}

SeededRandom::SeededRandom(std::uint64_t seed) {
  for (auto& word : state_) word = splitmix64(seed);
}

std::uint64_t SeededRandom::next() {
  std::lock_guard lock(mutex_);
  auto& s = state_;
  const std::uint64_t result = std::rotl(s[1] * 5, 7) * 9;
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = std::rotl(s[3], 45);
  return result;
}

}  // namespace vx
