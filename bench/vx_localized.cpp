// The text lookup behind every label and button: a key held by the current
// language, one held only by the English fall-back, one held by no table,
// and the same lookups with a delegate installed that answers nothing (the
// cost of asking both hooks).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Locale.h"
#include "vx/sys/Sandbox.h"

namespace {

constexpr int kKeysPerTable = 2000;

void writeTable(const std::filesystem::path& app, const std::string& language, const std::string& extraKey) {
  const auto folder = app / (language + ".lproj");
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / "Localizable.strings", std::ios::binary);
  for (int i = 0; i < kKeysPerTable; ++i) {
    out << "\"vx_key_" << i << "\" = \"" << language << " text number " << i << "\";\n";
  }
  out << "\"" << extraKey << "\" = \"" << language << " only\";\n";
}

class PassThroughHooks : public VXLocalizedBundleManagerDelegate {};

// One application folder with German and English tables, German shown.
class Fixture {
 public:
  Fixture() {
    const auto app = sandbox_.root() / "App";
    writeTable(app, "en", "vx_english_only");
    writeTable(app, "de", "vx_german_only");
    vx::Bundle::setMainBundlePath(app.string());
    vx::Locale::setPreferredLanguages({"de-DE"});
    VXLocalizedBundleManager::sharedInstance()->resetForTesting();
  }
  void hooks(bool on) {
    VXLocalizedBundleManager::sharedInstance()->setDelegate(on ? hooks_ : nullptr);
  }

 private:
  vx::TemporarySandbox sandbox_;
  std::shared_ptr<PassThroughHooks> hooks_ = std::make_shared<PassThroughHooks>();
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void lookup(benchmark::State& state, const char* key) {
  fixture().hooks(state.range(0) != 0);
  for (auto _ : state) {
    std::string text = vx_localized(key);
    benchmark::DoNotOptimize(text);
  }
  fixture().hooks(false);
}

void BM_HitInCurrentLanguage(benchmark::State& state) { lookup(state, "vx_key_1234"); }
void BM_FallbackToEnglish(benchmark::State& state) { lookup(state, "vx_english_only"); }
void BM_Miss(benchmark::State& state) { lookup(state, "vx_no_such_key"); }

BENCHMARK(BM_HitInCurrentLanguage)->ArgName("hooks")->Arg(0)->Arg(1);
BENCHMARK(BM_FallbackToEnglish)->ArgName("hooks")->Arg(0)->Arg(1);
BENCHMARK(BM_Miss)->ArgName("hooks")->Arg(0)->Arg(1);

}  // namespace
