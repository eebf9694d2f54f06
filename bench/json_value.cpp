// Reading and writing a device list of about 100 KB, the largest document the
// client handles routinely, with vx::parseJson / vx::toJson beside nlohmann's
// own document type on the same text.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "vx/runtime/Json.h"

namespace {

// A cloud answer listing devices: per device its ids and names, location,
// current DP values and a DP schema with ranges and enumerations.
nlohmann::json makeDeviceList(int deviceCount) {
  nlohmann::json devices = nlohmann::json::array();
  const char* const modes[] = {"rw", "ro", "wr"};
  for (int d = 0; d < deviceCount; ++d) {
    std::string id = "vdevo" + std::to_string(160000000 + d * 7919);
    nlohmann::json schema = nlohmann::json::array();
    for (int s = 0; s < 6; ++s) {
      nlohmann::json entry = {{"id", s + 1 + (s > 3 ? 96 : 0)},
                              {"code", "switch_" + std::to_string(s)},
                              {"name", s % 2 ? "Brightness" : "Schalter \xC3\xBC\x62\x65r alles"},
                              {"mode", modes[s % 3]}};
      switch (s % 3) {
        case 0: entry["type"] = "bool"; break;
        case 1:
          entry["type"] = "value";
          entry["property"] = {{"min", 10}, {"max", 1000}, {"step", 1}, {"scale", 0}, {"unit", "%"}};
          break;
        default:
          entry["type"] = "enum";
          entry["property"] = {{"range", {"white", "colour", "scene", "music"}}};
      }
      schema.push_back(std::move(entry));
    }
    devices.push_back({
        {"devId", id},
        {"name", "Living room lamp " + std::to_string(d) + " \xE2\x80\x94 \xE5\xAE\xA2\xE5\x8E\x85"},
        {"productId", "keyq4xnyc8ucq3v"},
        {"uuid", "a1b2c3d4e5f6" + std::to_string(d)},
        {"localKey", "7c\"a9\\f01b2e3d4"},
        {"category", "dj"},
        {"iconUrl", "https://images.example.invalid/smart/icon/" + id + ".png"},
        {"isOnline", d % 3 != 0},
        {"isShare", false},
        {"lat", 31.2304 + d * 0.001},
        {"lon", 121.4737 - d * 0.0005},
        {"activeTime", 1700000000 + d * 3600},
        {"updateTime", 1700000000123LL + d},
        {"timeZone", "+08:00"},
        {"dps", {{"1", d % 2 == 0}, {"2", 25 + d}, {"3", "white"}, {"101", 12.5 + d}, {"102", nullptr}}},
        {"schema", std::move(schema)},
    });
  }
  return {{"success", true}, {"t", 1700000000456LL}, {"result", {{"devices", std::move(devices)}}}};
}

const std::string& documentText() {
  static const std::string text = makeDeviceList(86).dump();
  return text;
}

void BM_VxParse(benchmark::State& state) {
  const std::string& text = documentText();
  for (auto _ : state) {
    auto value = vx::parseJson(text);
    if (!value.ok()) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(value);
  }
  state.SetLabel(std::to_string(text.size()) + " bytes");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_NlohmannParse(benchmark::State& state) {
  const std::string& text = documentText();
  for (auto _ : state) {
    auto doc = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_VxWrite(benchmark::State& state) {
  const vx::Value value = vx::parseJson(documentText()).value();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = vx::toJson(value);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_NlohmannDump(benchmark::State& state) {
  const nlohmann::json doc = nlohmann::json::parse(documentText());
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = doc.dump();
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

BENCHMARK(BM_VxParse);
BENCHMARK(BM_NlohmannParse);
BENCHMARK(BM_VxWrite);
BENCHMARK(BM_NlohmannDump);

}  // namespace
