#include "VXOEMConfig_iOS/VXCustomConfig.h"

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <functional>
#include <system_error>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXFoundationKit_iOS/VXStringHelpers.h"
#include "VXLogMacro/VXLogMacro.h"
#include "vx/runtime/ValueCodec.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DateFormatter.h"
#include "vx/sys/FileUtil.h"
#include "vx/sys/PropertyList.h"
#include "vx/sys/TimeZone.h"

namespace {

constexpr const char* kLogTag = "VXOEMConfig";

vx::Error configError(VXCustomConfigError code, std::string message) {
  return vx::Error(kVXCustomConfigErrorDomain, static_cast<std::int64_t>(code), std::move(message));
}

struct SharedState {
  std::shared_ptr<VXCustomConfig> config;
  std::optional<vx::Error> lastError;
};

SharedState& shared() {
  static SharedState state;
  return state;
}

std::string mainBundleResource(std::string_view name, std::string_view type) {
  return vx::Bundle::main()->pathForResource(name, type);
}

// Replaces the first "%@" of a format with the argument.
std::string fillFormat(std::string_view format, std::string_view argument) {
  std::string out(format);
  if (auto at = out.find("%@"); at != std::string::npos) out.replace(at, 2, argument);
  return out;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

bool isNonEmptyText(const vx::Value& v) { return v.isString() && !v.asString().empty(); }

bool fileExistsNonEmpty(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0 && !ec;
}

// Credentials from the environment replace the file's placeholders (under
// their file keys, so remote overrides and rebuilds keep them).
void applyCredentialOverrides(vx::Dictionary& values) {
  const std::pair<const char*, const char*> overrides[] = {
      {VXCustomConfigSettings::kAppKeyEnvironmentVariable, "appEncryptKeyProd"},
      {VXCustomConfigSettings::kAppSecretEnvironmentVariable, "appEncryptSecretProd"},
  };
  for (const auto& [variable, fileKey] : overrides) {
    const char* value = std::getenv(variable);
    if (value && *value) values[fileKey] = std::string(value);
  }
}

}  // namespace

// ---- The field table: one entry per property, from the field list.
struct VXCustomConfigFieldTable {
  enum class Kind { Text, Bool, Int, Dict, TextList };
  struct Field {
    const char* property;
    const char* fileKey;
    Kind kind;
    std::function<void(VXCustomConfig&, const vx::Value&)> assign;
  };

  static const std::vector<Field>& fields() {
    static const std::vector<Field> table = {
#define VX_CONFIG_FIELD(kind, property, Setter, fileKey)                                 \
  Field{#property, fileKey, Kind::kind, [](VXCustomConfig& c, const vx::Value& v) {     \
          VX_CONFIG_KIND_##kind fresh{};                                                 \
          (void)vx::readValue(v, fresh); /* a value that does not convert stays empty */ \
          c.property##_ = std::move(fresh);                                              \
        }},
#include "VXOEMConfig_iOS/VXCustomConfigFields.h"
#undef VX_CONFIG_FIELD
    };
    return table;
  }

  // The mapper: every property whose file key is in the dictionary.
  static void read(VXCustomConfig& config, const vx::Dictionary& dict) {
    for (const auto& field : fields()) {
      if (auto it = dict.find(field.fileKey); it != dict.end()) field.assign(config, it->second);
    }
  }
};

// ---- Reading the packaged files

vx::Result<vx::Dictionary> VXCustomConfig::configurationFromJsonData(const vx::Bytes& data) {
  auto text = vx_UTF8String(data);
  if (!text) return configError(VXCustomConfigError::NotUTF8, "custom.json is not UTF-8 text");
  vx::Value root = vx_objectFromJson(*text);
  if (!root.isDictionary()) return configError(VXCustomConfigError::NotJSONObject, "custom.json is not a JSON object");
  if (const vx::Value* config = root.find("config")) {
    if (!config->isDictionary()) {
      return configError(VXCustomConfigError::NotJSONObject, "custom.json \"config\" is not a JSON object");
    }
    return config->asDictionary();
  }
  return root.asDictionary();
}

vx::Result<vx::Dictionary> VXCustomConfig::configurationFromFile(const std::string& path) {
  if (path.empty()) return configError(VXCustomConfigError::FileMissing, "custom.json is not in the main bundle");
  auto bytes = vx::readFile(path);
  if (!bytes) {
    return configError(VXCustomConfigError::Unreadable, "custom.json could not be read")
        .setUnderlyingError(bytes.error());
  }
  return configurationFromJsonData(bytes.value());
}

vx::Result<vx::Dictionary> VXCustomConfig::themeConfigFromPlistData(const vx::Bytes& data) {
  auto parsed = vx::PropertyList::parse(data);
  if (!parsed || !parsed.value().isDictionary()) {
    return configError(VXCustomConfigError::NotPropertyList, "customColor.plist is not a dictionary property list");
  }
  return parsed.value().asDictionary();
}

// ---- Shared object

std::shared_ptr<VXCustomConfig> VXCustomConfig::sharedInstance() {
  auto& state = shared();
  if (state.config) return state.config;
  auto dict = configurationFromFile(mainBundleResource("custom", "json"));
  if (!dict) {
    // Every call tries again; the same failure is reported once, and the
    // file's contents are never logged.
    if (!state.lastError || !(*state.lastError == dict.error())) {
      VXLogError(kLogTag, "application configuration not loaded: %s", dict.error().description().c_str());
    }
    state.lastError = dict.error();
    return std::make_shared<VXCustomConfig>();
  }
  vx::Dictionary values = std::move(dict.value());
  applyCredentialOverrides(values);
  auto config = modelWithDictionary(values);
  state.config = config;
  state.lastError.reset();
  // During the store review the theme shows its built-in colours.
  vx::Dictionary theme = config->themeConfigurationDic();
  if (config->inAppleReviewMode()) {
    theme["colors"] = vx::Dictionary{};
    theme["color_alpha"] = vx::Dictionary{};
  }
  config->setThemeConfigurationDic(std::move(theme));
  return config;
}

std::shared_ptr<VXCustomConfig> VXCustomConfig::loadedInstance() { return shared().config; }

std::optional<vx::Error> VXCustomConfig::lastLoadError() { return shared().lastError; }

void VXCustomConfig::resetForTesting() { shared() = SharedState{}; }

void VXCustomConfig::registeCustomConfig(const vx::Dictionary& config) {
  auto target = sharedInstance();
  using Kind = VXCustomConfigFieldTable::Kind;
  for (const auto& [name, value] : config) {
    for (const auto& field : VXCustomConfigFieldTable::fields()) {
      if (name != field.property) continue;
      const bool scalar = field.kind == Kind::Bool || field.kind == Kind::Int;
      const bool empty = value.isNull() || (value.isString() && value.asString().empty());
      if (!(scalar && empty)) field.assign(*target, value);
      break;
    }
  }
}

vx::Dictionary VXCustomConfig::modelCustomPropertyMapper() {
  vx::Dictionary mapper;
  for (const auto& field : VXCustomConfigFieldTable::fields()) {
    if (std::string_view(field.property) != field.fileKey) mapper[field.property] = field.fileKey;
  }
  return mapper;
}

std::shared_ptr<VXCustomConfig> VXCustomConfig::modelWithDictionary(const vx::Dictionary& dict) {
  auto config = std::make_shared<VXCustomConfig>();
  VXCustomConfigFieldTable::read(*config, dict);
  config->modelCustomTransformFromDictionary(dict);
  return config;
}

// ---- Derivations

bool VXCustomConfig::modelCustomTransformFromDictionary(const vx::Dictionary& dict) {
  const vx::Value dictValue(dict);
  rawConfig_ = dict;

  // "Absent" means no usable value; an empty text is a given (empty) prefix.
  const bool ssidGiven = !dictValue["ap_mode_ssid"].isNull();
  apSsidPrefixs_ = split(ssidGiven ? ap_mode_ssid_ : VXCustomConfigSettings::kDefaultApSsidPrefix, '|');
  if (apSsidPrefixs_.empty()) apSsidPrefixs_ = {VXCustomConfigSettings::kDefaultApSsidPrefix};

  if (need_open_source_) rightUrl_ = mainBundleResource("copyRight", "html");

  updateLanguageConfig();

  if (sourceVersion_.empty()) {
    sourceVersion_ = vx::Bundle::main()->objectForInfoDictionaryKey("CFBundleShortVersionString").asString();
  }

  // Inside an application extension the containing application's folder
  // decides; the app group is only derived when that application carries
  // extensions at all.
  std::string appPath = vx::Bundle::main()->bundlePath();
  while (appPath.size() > 1 && appPath.back() == '/') appPath.pop_back();
  if (appPath.size() >= 5 && appPath.compare(appPath.size() - 5, 5, "appex") == 0) {
    if (auto at = appPath.find("/PlugIns"); at != std::string::npos) appPath.resize(at);
  }
  {
    std::error_code ec;
    const auto plugins = std::filesystem::path(appPath) / "PlugIns";
    std::filesystem::directory_iterator it(plugins, ec);
    if (!ec && it != std::filesystem::directory_iterator()) appGroupName_ = "group." + bundleId_;
  }

  supportMobileRegisterCountryCodes_.clear();
  if (!is_mobile_register_support_.empty()) supportMobileRegisterCountryCodes_ = split(is_mobile_register_support_, ',');

  gitCommitHash_.clear();
  const vx::Value& archive = dictValue["_archive_config"];
  if (archive.isDictionary() && !archive.asDictionary().empty()) gitCommitHash_ = archive["git_hash"].asString();

  if (dictValue["photoSavePath"].isNull()) photoSavePathForMultiPlay_ = "1";

  if (!dictValue["ui_theme"].isDictionary()) {
    vx::Dictionary theme = defaultThemeConfig();
    vx::Dictionary colors = vx::Value(theme)["colors"].asDictionary();
    const vx::Value& primary = dictValue["colors"]["primary_button_bg_color"];
    if (isNonEmptyText(primary)) colors["M1"] = primary;
    if (auto m1 = colors.find("M1"); m1 != colors.end()) {
      colors["M5"] = m1->second;
    } else {
      colors.erase("M5");
    }
    const vx::Value& tab = dictValue["tab_selected_color"];
    if (isNonEmptyText(tab)) colors["M5"] = tab;
    theme["colors"] = std::move(colors);
    themeConfigurationDic_ = std::move(theme);
  }
  return true;
}

void VXCustomConfig::updateLanguageConfig() {
  const bool chinese = vx_isChineseLanguate();
  if (!custom_manufactory_intro_link_.empty() || !custom_manufactory_intro_link_en_.empty()) {
    factoryInfoUrl_ = chinese ? custom_manufactory_intro_link_ : custom_manufactory_intro_link_en_;
  } else {
    const std::string path = mainBundleResource(fillFormat("factory_info_%@", chinese ? "cn" : "en"), "html");
    if (fileExistsNonEmpty(path)) factoryInfoUrl_ = path;
  }
  companyName_ = vx::Value(rawConfig_)[chinese ? "company_name_cn" : "company_name_en"].asString();
}

void VXCustomConfig::updateConfig(const vx::Dictionary& config) {
  vx::Dictionary merged = rawConfig_;
  for (const auto& [key, value] : config) merged[key] = value;
  auto fresh = modelWithDictionary(merged);
  fresh->setRawConfig(std::move(merged));
  shared().config = std::move(fresh);
  shared().lastError.reset();
}

vx::Dictionary VXCustomConfig::defaultThemeConfig() const {
  const std::string path = mainBundleResource("customColor", "plist");
  if (path.empty()) return {};
  auto bytes = vx::readFile(path);
  if (!bytes) return {};
  auto dict = themeConfigFromPlistData(bytes.value());
  if (!dict) {
    VXLogWarn(kLogTag, "default theme not used: %s", dict.error().description().c_str());
    return {};
  }
  return dict.value();
}

std::optional<vx::Dictionary> VXCustomConfig::getAppEntitlements() const {
  const std::string path = mainBundleResource("entitlements", "plist");
  if (path.empty()) return std::nullopt;
  auto parsed = vx::PropertyList::readFile(path);
  if (!parsed || !parsed.value().isDictionary()) return std::nullopt;
  return parsed.value().asDictionary();
}

// ---- Cloud environment

std::string VXCustomConfig::HTTPAPIDomain() const {
  const vx::Dictionary* region = nullptr;
  switch (KavoSmartSDK::sharedInstance()->env()) {
    case 0: region = &userRegionDaily_; break;
    case 1: region = &userRegionPrepar_; break;
    case 2: region = &userRegion_; break;
    default: break;
  }
  std::string domain = region ? vx::Value(*region)["mobileApiUrl"].asString() : std::string();
  if (domain.empty()) domain = vx::Value(userRegion_)["mobileApiUrl"].asString();
  return domain;
}

void VXCustomConfig::resetHTTPAPIDomain() const {
  const std::string domain = HTTPAPIDomain();
  if (!domain.empty()) KavoSmartSDK::sharedInstance()->setValue(vx::Value(domain), "baseApiUrl");
  setupRegionCodeMappingCountryCode();
}

void VXCustomConfig::setupRegionCodeMappingCountryCode() const {
  if (!countryCodes_.empty()) KavoSmartSDK::setCountryCodes(countryCodes_);
}

// ---- Derived checks

bool VXCustomConfig::isKavoApp() const {
  for (const char* key : VXCustomConfigSettings::kKavoAppKeys) {
    if (vxAppKey_ == key) return true;
  }
  return false;
}

bool VXCustomConfig::isHomeNexusApp() const {
  for (const char* key : VXCustomConfigSettings::kHomeNexusAppKeys) {
    if (vxAppKey_ == key) return true;
  }
  return false;
}

bool VXCustomConfig::isEnterpriseApp() const {
  return vx::Bundle::main()->bundleIdentifier() == fillFormat(VXCustomConfigSettings::kEnterpriseBundleIdFormat, bundleId_);
}

bool VXCustomConfig::inAppleReviewMode() const {
  if (reviewEndDate_.empty()) return false;
  vx::DateFormatter formatter;
  formatter.setLocale(vx::Locale("en_US_POSIX"));
  formatter.setDateFormat("yyyyMMdd");
  if (auto zone = vx::TimeZone::timeZoneWithName(VXCustomConfigSettings::kReviewTimeZone)) formatter.setTimeZone(*zone);
  // An unreadable date counts as the start of 1970, so the window is closed.
  const vx::Date endDay = formatter.dateFromString(reviewEndDate_).value_or(vx::Date{0});
  return vx::Clock::shared()->wallTime().secondsSince1970 < endDay.secondsSince1970 + 86400;
}
