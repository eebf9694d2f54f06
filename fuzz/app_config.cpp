// Reads arbitrary bytes as the packaged application configuration
// (custom.json) and as the default colour list (customColor.plist). Bad
// input must fail with a configuration error, never crash; whatever reads
// must build a configuration whose derivations hold, and its theme data
// must feed the colour sets without trouble.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXOEMConfig_iOS/VXThemeColorConfig.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void checkError(const vx::Error& error) { check(error.domain() == kVXCustomConfigErrorDomain); }

// Every colour text of the current sets resolves or is refused, and alpha
// levels are numbers.
void exerciseTheme(const vx::Dictionary& themeData) {
  VXThemeColorConfig::resetForTesting();
  VXThemeColorConfig::configWithJson(themeData);
  for (const auto& set : {VXThemeColorConfig::configNormal(), VXThemeColorConfig::configBlack()}) {
    for (int k = 1; k <= 5; ++k) {
      (void)vx_themeColorWithHexString(set->B(k));
      (void)vx_themeColorWithHexString(set->M(k), 0.2);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vx::Bytes bytes(data, data + size);

  auto config = VXCustomConfig::configurationFromJsonData(bytes);
  if (!config) {
    checkError(config.error());
  } else {
    auto model = VXCustomConfig::modelWithDictionary(config.value());
    check(model->rawConfig() == config.value());
    check(!model->apSsidPrefixs().empty());
    check(!model->photoSavePathForMultiPlay().empty() || config.value().count("photoSavePath"));
    (void)model->inAppleReviewMode();
    (void)model->isKavoApp();
    exerciseTheme(model->themeConfigurationDic());
    // Remote overrides merge into the same dictionary.
    model->updateConfig(config.value());
    VXCustomConfig::resetForTesting();
  }

  auto theme = VXCustomConfig::themeConfigFromPlistData(bytes);
  if (!theme) {
    checkError(theme.error());
  } else {
    exerciseTheme(theme.value());
  }
  return 0;
}
