// Stand-alone driver for fuzz targets built without libFuzzer: runs every file
// of the given folders (the seed corpus), then a bounded number of
// deterministic mutations of each, so a plain build still exercises the
// target on bad input. Exits non-zero only by crashing, like the real fuzzer.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void mutate(std::vector<std::uint8_t>& input, std::mt19937& rng) {
  std::uniform_int_distribution<int> op(0, 3);
  std::uniform_int_distribution<int> byte(0, 255);
  switch (input.empty() ? 2 : op(rng)) {
    case 0: input[rng() % input.size()] = static_cast<std::uint8_t>(byte(rng)); break;
    case 1: input.erase(input.begin() + static_cast<long>(rng() % input.size())); break;
    case 2: input.insert(input.begin() + static_cast<long>(input.empty() ? 0 : rng() % input.size()),
                         static_cast<std::uint8_t>(byte(rng)));
      break;
    default: input.resize(rng() % (input.size() + 1)); break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::vector<std::uint8_t>> seeds;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path root(argv[i]);
    if (std::filesystem::is_regular_file(root)) {
      seeds.push_back(readFile(root));
      continue;
    }
    if (!std::filesystem::is_directory(root)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (entry.is_regular_file()) seeds.push_back(readFile(entry.path()));
    }
  }
  seeds.emplace_back();  // the empty input is always worth a try

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::mt19937 rng(20261216);
  std::size_t runs = 0;
  for (const auto& seed : seeds) {
    LLVMFuzzerTestOneInput(seed.data(), seed.size());
    ++runs;
  }
  for (int round = 0; round < 200 && std::chrono::steady_clock::now() < deadline; ++round) {
    for (const auto& seed : seeds) {
      auto input = seed;
      for (int k = 0; k < 1 + round % 4; ++k) mutate(input, rng);
      LLVMFuzzerTestOneInput(input.data(), input.size());
      ++runs;
    }
  }
  std::printf("replayed %zu inputs from %zu seeds\n", runs, seeds.size());
  return 0;
}
