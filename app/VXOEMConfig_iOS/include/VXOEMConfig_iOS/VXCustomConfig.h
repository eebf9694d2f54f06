#pragma once
// The packaged application configuration (custom.json): cloud credentials,
// API domains per environment, scheme and app group, theme data, feature
// switches, keys of outside services, the store-review window and the
// region code table, as one object with typed properties shared by every
// module.
//
// The object is built once from the file and replaced as a whole by
// updateConfig() (remote overrides); a caller that kept the old object keeps
// the old values. Nothing is written back to disk. Main thread.
//
// Secrets (app key and secret, keys of outside services) are never logged.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

inline constexpr const char* kVXCustomConfigErrorDomain = "VXCustomConfigErrorDomain";
enum class VXCustomConfigError : int {
  FileMissing = 1,     // no custom.json in the main bundle
  Unreadable = 2,      // the file could not be read
  NotUTF8 = 3,         // the bytes are not UTF-8 text
  NotJSONObject = 4,   // not JSON, or its top level (or "config") is not an object
  NotPropertyList = 5, // customColor.plist is not a dictionary property list
};

// Values built into the product rather than read from custom.json, kept in
// one place.
struct VXCustomConfigSettings {
  // App keys of the maker's first-party edition and of the consumer edition
  // (compared as exact texts).
  static constexpr const char* kKavoAppKeys[2] = {"17", "kavo0first0party0key"};
  static constexpr const char* kHomeNexusAppKeys[2] = {"29", "homenexus0consumer01"};
  // Hotspot name prefix used when the file names none.
  static constexpr const char* kDefaultApSsidPrefix = "HomeNexus";
  // The store-review window's end date is a day in this zone.
  static constexpr const char* kReviewTimeZone = "Asia/Shanghai";
  // The packaged file carries placeholder credentials only; a build or a
  // deployment hands the real app key and secret in through these
  // environment variables, which win over the file's values, so secrets
  // never sit in the repository or the package.
  static constexpr const char* kAppKeyEnvironmentVariable = "VX_APP_KEY";
  static constexpr const char* kAppSecretEnvironmentVariable = "VX_APP_SECRET";
  // Suffix of the enterprise build's bundle identifier.
  static constexpr const char* kEnterpriseBundleIdFormat = "%@.Ruz";
};

class VXCustomConfig : public vx::Object {
  VX_DECLARE_CLASS(VXCustomConfig, vx::Object)

 public:
  VXCustomConfig() = default;

  // ---- Shared object
  // The configuration built from custom.json on first use. Never null: when
  // the file is missing or malformed no configuration is kept (the next
  // call reads the file again) and an empty object is answered, in which
  // every switch is off and every text empty; lastLoadError() says why.
  static std::shared_ptr<VXCustomConfig> sharedInstance();
  // The kept configuration, or null while none could be built.
  static std::shared_ptr<VXCustomConfig> loadedInstance();
  // Why the last attempt to build the configuration failed (none after a success).
  static std::optional<vx::Error> lastLoadError();
  // Forgets the shared object (tests, or a changed main bundle).
  static void resetForTesting();

  // Sets properties by property name (not file key) on the shared object.
  // Unknown names are ignored, and empty values (null, empty text) for
  // Boolean and number properties.
  static void registeCustomConfig(const vx::Dictionary& config);
  // Property name -> file key, for the pairs whose file key differs.
  static vx::Dictionary modelCustomPropertyMapper();

  // A configuration object from a configuration dictionary, with every
  // derivation run (the mapper: fields, then modelCustomTransformFromDictionary).
  static std::shared_ptr<VXCustomConfig> modelWithDictionary(const vx::Dictionary& dict);

  // ---- Reading the packaged files (also used by the fuzz target)
  // The configuration dictionary of a custom.json text: the top-level
  // object's "config" object when present, else the top-level object.
  static vx::Result<vx::Dictionary> configurationFromJsonData(const vx::Bytes& data);
  static vx::Result<vx::Dictionary> configurationFromFile(const std::string& path);
  // A customColor.plist (XML or binary) whose top level is a dictionary.
  static vx::Result<vx::Dictionary> themeConfigFromPlistData(const vx::Bytes& data);

  // ---- Instance operations
  // Runs the derivations; always true.
  bool modelCustomTransformFromDictionary(const vx::Dictionary& dict);
  // Merges rawConfig and `config` (file keys; given entries win), builds a
  // new object from it and makes that the shared object.
  void updateConfig(const vx::Dictionary& config);
  // factoryInfoUrl and companyName for the current language.
  void updateLanguageConfig();
  // The packaged "customColor.plist" dictionary; empty when absent or unreadable.
  vx::Dictionary defaultThemeConfig() const;
  // The packaged "entitlements.plist" dictionary; nullopt when absent.
  std::optional<vx::Dictionary> getAppEntitlements() const;

  // The API domain of the SDK's current environment, falling back to the
  // release domain.
  std::string HTTPAPIDomain() const;
  // Hands the domain ("baseApiUrl") and the region code table to the SDK.
  void resetHTTPAPIDomain() const;
  void setupRegionCodeMappingCountryCode() const;

  bool isKavoApp() const;
  bool isHomeNexusApp() const;
  bool isEnterpriseApp() const;
  // True while the store-review window is open (through its whole end day).
  bool inAppleReviewMode() const;

  // ---- Properties
#define VX_CONFIG_KIND_Text std::string
#define VX_CONFIG_KIND_Bool bool
#define VX_CONFIG_KIND_Int std::int64_t
#define VX_CONFIG_KIND_Dict vx::Dictionary
#define VX_CONFIG_KIND_TextList std::vector<std::string>
#define VX_CONFIG_FIELD(kind, property, Setter, fileKey)                       \
  const VX_CONFIG_KIND_##kind& property() const { return property##_; }        \
  void Setter(VX_CONFIG_KIND_##kind value) { property##_ = std::move(value); }
#include "VXOEMConfig_iOS/VXCustomConfigFields.h"
#undef VX_CONFIG_FIELD

 private:
  friend struct VXCustomConfigFieldTable;
#define VX_CONFIG_FIELD(kind, property, Setter, fileKey) VX_CONFIG_KIND_##kind property##_{};
#include "VXOEMConfig_iOS/VXCustomConfigFields.h"
#undef VX_CONFIG_FIELD
};
