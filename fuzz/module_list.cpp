// The module list reader: any text given as "config_modules.json" either
// applies as a whole or is refused with the module configuration error, and
// a refused list leaves the applied one as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "VXModuleManager/VXModuleConfig.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Json.h"

namespace {

#define FUZZ_MODULE_CLASS(Name)         \
  class Name : public vx::Object {      \
    VX_DECLARE_CLASS(Name, vx::Object)  \
  };
FUZZ_MODULE_CLASS(FuzzApp)
FUZZ_MODULE_CLASS(FuzzLoginImpl)
FUZZ_MODULE_CLASS(FuzzTab)
FUZZ_MODULE_CLASS(FuzzMix)
#undef FUZZ_MODULE_CLASS

VXModuleConfigService& service() {
  static VXModuleConfigService* instance = [] {
    auto& classes = vx::ClassRegistry::shared();
    for (const auto* cls : {&FuzzApp::staticClass(), &FuzzLoginImpl::staticClass(), &FuzzTab::staticClass(),
                            &FuzzMix::staticClass()}) {
      (void)classes.registerClass(*cls);
    }
    return new VXModuleConfigService();
  }();
  return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& config = service();
  auto parsed = vx::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed || !parsed.value().isDictionary()) return 0;
  const auto before = config.buildModules();
  const auto application = config.applicationModule();
  try {
    config.configModulesFormData(parsed.value().asDictionary());
  } catch (const VXModuleConfigError&) {
    // Refused: nothing of the earlier list may have changed.
    if (config.buildModules() != before || config.applicationModule() != application) std::abort();
  }
  return 0;
}
