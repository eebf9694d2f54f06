#include "VXModuleManager/VXModuleConfig.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "vx/runtime/Json.h"
#include "vx/sys/Bundle.h"

bool VXModuleManagerExceptionsEnabled() {
  auto bundle = vx::Bundle::main();
  return bundle && bundle->objectForInfoDictionaryKey(kVXModuleManagerEnableException).asBool(false);
}

VXModuleConfigError::VXModuleConfigError(std::string reason)
    : reason_(std::move(reason)), what_(std::string(kName) + ": " + reason_) {}

namespace {


// An application extension keeps its tabs and its application, login and
// tab-style modules from earlier loads.
bool isApplicationExtension() {
  auto bundle = vx::Bundle::main();
  if (!bundle) return false;
  const vx::Value extension = bundle->objectForInfoDictionaryKey("NSExtension");
  return extension.isDictionary() && !extension["NSExtensionPointIdentifier"].isNull();
}

// "[n]" counts only when printing n gives back exactly the text.
bool parseIndex(std::string_view component, std::int64_t& index) {
  if (component.size() < 2 || component.front() != '[' || component.back() != ']') return false;
  std::string_view digits = component.substr(1, component.size() - 2);
  int n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size()) return false;
  if (std::to_string(n) != digits) return false;
  index = n;
  return true;
}

bool isBracketed(std::string_view component) {
  return !component.empty() && component.front() == '[' && component.back() == ']';
}

// Names that resolve to no class are skipped, so that one list can serve
// builds that carry different modules; they are said all the same, so that a
// mistyped name does not silently leave its module out.
void sayUnresolved(std::string_view key, const vx::Value& entry) {
  std::fprintf(stderr, "%s: %s in \"%.*s\" names no module of this build; skipped\n", kVXModuleConfigFileName,
               vx::toJson(entry).c_str(), static_cast<int>(key.size()), key.data());
}

void moveToFront(VXClassList& list, const vx::ClassInfo* cls) {
  list.erase(std::remove(list.begin(), list.end(), cls), list.end());
  list.insert(list.begin(), cls);
}

bool contains(const VXClassList& list, const vx::ClassInfo* cls) {
  return std::find(list.begin(), list.end(), cls) != list.end();
}

}  // namespace

VXModuleConfigService::VXModuleConfigService() { loadConfig(); }

const vx::ClassInfo* VXModuleConfigService::validClassOfConfigClass(const vx::Value& name) const {
  if (!name.isString() || name.asString().empty()) return nullptr;
  const std::string& text = name.asString();
  auto& registry = vx::ClassRegistry::shared();
  if (const auto* cls = registry.classNamed(text)) return cls;
  static constexpr std::string_view kImpl = "Impl";
  if (text.size() >= kImpl.size() && text.compare(text.size() - kImpl.size(), kImpl.size(), kImpl) == 0) {
    return registry.classNamed(std::string_view(text).substr(0, text.size() - kImpl.size()));
  }
  return registry.classNamed(text + std::string(kImpl));
}

vx::Value VXModuleConfigService::configValueForKeyPath(std::string_view keyPath) const {
  if (keyPath.empty()) return vx::Value();
  vx::Value current(originalData_);
  std::size_t start = 0;
  while (true) {
    std::size_t dot = keyPath.find('.', start);
    std::string_view component = keyPath.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (isBracketed(component)) {
      std::int64_t index = 0;
      if (!parseIndex(component, index) || !current.isArray()) return vx::Value();
      const auto& array = current.asArray();
      if (index < 0 || static_cast<std::size_t>(index) >= array.size()) return vx::Value();
      vx::Value next = array[static_cast<std::size_t>(index)];
      current = std::move(next);
    } else {
      if (!current.isDictionary() || component.empty()) return vx::Value();
      vx::Value next = current[component];
      current = std::move(next);
    }
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return current;
}

const vx::ClassInfo* VXModuleConfigService::validClassOfConfigKeyPath(std::string_view keyPath) const {
  vx::Value value = configValueForKeyPath(keyPath);
  return value.isString() ? validClassOfConfigClass(value) : nullptr;
}

vx::Dictionary VXModuleConfigService::originalData() const {
  vx::Dictionary data = originalData_;
  data.erase("internal");
  return data;
}

void VXModuleConfigService::fail(const std::string& reason, bool raise, const std::string& detail) {
  lastError_ = reason;
  // Said even when not raised, so a broken module list never goes unnoticed.
  std::fprintf(stderr, "%s: %s\n", VXModuleConfigError::kName, reason.c_str());
  if (!detail.empty()) std::fprintf(stderr, "%s: %s\n", kVXModuleConfigFileName, detail.c_str());
  if (raise) throw VXModuleConfigError(reason);
}

void VXModuleConfigService::loadConfig() {
  const bool enableException = VXModuleManagerExceptionsEnabled();
  auto bundle = vx::Bundle::main();
  std::string path = bundle ? bundle->pathForResource("config_modules", "json") : std::string();
  if (path.empty()) {
    auto& providers = VXModuleConfigProviderRegistry::shareManager();
    providers.generalCustomerConfig();
    vx::Array modules, tabs;
    for (const auto& name : providers.modules()) modules.emplace_back(name);
    for (const auto& name : providers.moduleOnTabBar()) tabs.emplace_back(name);
    vx::Dictionary data;
    data["tabs"] = vx::Value(std::move(tabs));
    data["tabSelect"] = vx::Value(providers.tabSelectedModule());
    data["modules"] = vx::Value(std::move(modules));
    data["mixMap"] = vx::Value(providers.mixMap());
    configModulesFormData(data);
    lastError_.clear();
    return;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (text.empty()) {
    // Empty data does not parse either: nothing is applied.
    fail(kVXModuleConfigNotFoundReason, enableException);
    return;
  }
  auto parsed = vx::parseJson(text);
  if (!parsed) {
    fail(kVXModuleConfigParsingReason, enableException, parsed.error().localizedDescription());
    return;
  }
  if (!parsed.value().isDictionary()) {
    fail(kVXModuleConfigNotObjectReason, enableException);
    return;
  }
  configModulesFormData(parsed.value().asDictionary());
  lastError_.clear();
}

void VXModuleConfigService::configModulesFormData(const vx::Dictionary& data) {
  // Everything is worked out on copies and stored only at the end, so a
  // configuration error leaves the earlier configuration whole.
  vx::Dictionary previous = std::move(originalData_);
  originalData_ = data;  // key paths below read the new document
  struct Restore {
    VXModuleConfigService* self;
    vx::Dictionary* previous;
    bool done = false;
    ~Restore() {
      if (!done) self->originalData_ = std::move(*previous);
    }
  } restore{this, &previous};

  const vx::Value doc(data);
  const bool extension = isApplicationExtension();

  VXClassList tabs = moduleOnTabBar_;
  const vx::ClassInfo* tabSelected = tabSelectedModule_;
  if (!extension) {
    tabs.clear();
    tabSelected = nullptr;
    const vx::Value& rawTabs = doc["tabs"];
    const vx::Value& select = doc["tabSelect"];
    if (rawTabs.isArray() && !rawTabs.asArray().empty()) {
      for (const auto& entry : rawTabs.asArray()) {
        const auto* cls = validClassOfConfigClass(entry);
        if (!cls) {
          sayUnresolved("tabs", entry);
          continue;
        }
        tabs.push_back(cls);
        if (select.isString() && entry.isString() && entry.asString() == select.asString()) tabSelected = cls;
      }
      if (!tabSelected && !tabs.empty()) tabSelected = tabs.front();
    }
  }

  VXClassList build;
  const vx::Value& rawModules = doc["modules"];
  // Without its list nothing is built, and every required module below
  // would be blamed instead of the list.
  if (doc.asDictionary().count("modules") && !rawModules.isArray()) {
    lastError_ = kVXModuleConfigModulesNotListReason;
    throw VXModuleConfigError(lastError_);
  }
  if (rawModules.isArray()) {
    for (const auto& entry : rawModules.asArray()) {
      const auto* cls = validClassOfConfigClass(entry);
      if (!cls) sayUnresolved("modules", entry);
      if (cls && !contains(build, cls)) build.push_back(cls);
    }
  }

  auto mixMapping = mixMapping_;
  const vx::Value& rawMix = doc["mixMap"];
  if (rawMix.isDictionary() && !rawMix.asDictionary().empty()) {
    mixMapping.clear();
    for (const auto& [nativeName, mixName] : rawMix.asDictionary()) {
      const auto* native = validClassOfConfigClass(vx::Value(nativeName));
      const auto* mix = validClassOfConfigClass(mixName);
      if (!native) sayUnresolved("mixMap", vx::Value(nativeName));
      if (!mix) sayUnresolved("mixMap", mixName);
      if (!native || !mix) continue;
      mixMapping[native->name()] = mix;
      // The mix module is reached through its native module only.
      build.erase(std::remove(build.begin(), build.end(), mix), build.end());
    }
  }

  const vx::ClassInfo* application = applicationModule_;
  if (!extension) {
    const auto& top = doc.asDictionary();
    // Moves a required module to the front of the build list, or raises.
    auto require = [&](const vx::ClassInfo* cls, const vx::Value& raw, const char* what) {
      if (!cls || !contains(build, cls)) {
        std::string shown = raw.isString() ? raw.asString() : std::string("(null)");
        lastError_ = std::string("Not found any impl class for specify ") + what + " module " + shown;
        throw VXModuleConfigError(lastError_);
      }
      moveToFront(build, cls);
    };
    if (top.count("application") || top.count("appDelegate")) {
      const vx::ClassInfo* cls = validClassOfConfigKeyPath("application");
      if (!cls) cls = validClassOfConfigKeyPath("appDelegate");
      require(cls, top.count("application") ? doc["application"] : doc["appDelegate"], "application");
      application = cls;
    }
    if (top.count("login")) require(validClassOfConfigKeyPath("login"), doc["login"], "login");
    if (top.count("tabStyle")) require(validClassOfConfigKeyPath("tabStyle"), doc["tabStyle"], "tabStyle");
  }

  moduleOnTabBar_ = std::move(tabs);
  tabSelectedModule_ = tabSelected;
  mixMapping_ = std::move(mixMapping);
  applicationModule_ = application;
  buildModules_ = std::move(build);
  restore.done = true;
}

// ---- Providers

VXModuleConfigProviderRegistry& VXModuleConfigProviderRegistry::shareManager() {
  static VXModuleConfigProviderRegistry registry;
  return registry;
}

void VXModuleConfigProviderRegistry::registDataSourceProvider(const vx::ClassInfo* provider) {
  if (!provider || !provider->conformsTo(vx::protocolOf<VXModuleConfigProviderProtocol>())) return;
  auto& set = shareManager().dataProviderSet_;
  if (std::find(set.begin(), set.end(), provider) == set.end()) set.push_back(provider);
}

void VXModuleConfigProviderRegistry::resetForTesting() { *this = VXModuleConfigProviderRegistry(); }

void VXModuleConfigProviderRegistry::generalCustomerConfig() {
  // Providers keep no order among themselves: the lists are sets.
  std::set<std::string> modules, tabs;
  vx::Dictionary mix;
  std::string selected;
  auto names = [](const vx::Value& value, std::set<std::string>& into) {
    for (const auto& name : value.asArray())
      if (name.isString()) into.insert(name.asString());
  };
  for (const auto* provider : dataProviderSet_) {
    if (provider->respondsTo(vx::sel("provideModules"))) names(vx::sendClass(*provider, "provideModules"), modules);
    if (provider->respondsTo(vx::sel("provideTabBarModules")))
      names(vx::sendClass(*provider, "provideTabBarModules"), tabs);
    if (provider->respondsTo(vx::sel("provideMixMaps"))) {
      const vx::Value maps = vx::sendClass(*provider, "provideMixMaps");
      for (const auto& [k, v] : maps.asDictionary()) mix[k] = v;
    }
    if (selected.empty() && provider->respondsTo(vx::sel("provideTabBarDefaultSelectModule"))) {
      selected = vx::sendClass(*provider, "provideTabBarDefaultSelectModule").asString();
    }
  }
  modules_.assign(modules.begin(), modules.end());
  moduleOnTabBar_.assign(tabs.begin(), tabs.end());
  mixMap_ = std::move(mix);
  tabSelectedModule_ = selected;
}
