#pragma once
// The utility operations of the SDK kits: cloud errors, notifications,
// queues, user defaults, facts about the phone and the process, the
// server-corrected clock and a few text helpers.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

// The one error domain of the SDK, shared with the panels; cloud refusals
// carry it with the cloud's numeric code.
inline constexpr const char* kVXSDKErrorDomain = "KavoSmartSDKErrorDomain";
// User-info key of a cloud error that keeps the cloud's code text as sent.
inline constexpr const char* kVXSDKErrorCodeTextKey = "errorCode";

// The cloud's error: the numeric code its code text spells (0 when the text
// is not a number, such as "ILLEGAL_CLIENT_ID"), the message as description,
// and the text itself under kVXSDKErrorCodeTextKey.
vx::Error vxsdk_errorWithCodeString(std::string_view codeText, std::string_view errorMsg);
vx::Error vxsdk_errorWithErrorCode(std::int64_t code, std::string_view errorMsg);

// Posts on the default notification center, on the calling thread.
void vxsdk_postNotificationName(std::string name, vx::Value object = {}, vx::Dictionary userInfo = {});

// Runs the block later on the main queue, or on the default global queue.
void vxsdk_dispatch_async_on_main_thread(std::function<void()> block);
void vxsdk_dispatch_async_on_default_global_thread(std::function<void()> block);

// The standard user defaults; setting null removes.
vx::Value vxsdk_getUserDefault(std::string_view key);
void vxsdk_setUserDefault(vx::Value value, std::string_view key);
void vxsdk_removeUserDefault(std::string_view key);

// Standard user-defaults key of the server time minus the local time, in seconds.
inline constexpr const char* kVXSDKTimeOffsetKey = "VXTimeOffset";
// Unix seconds of the shared clock plus the stored offset.
double vxsdk_serverTimeIntervalSince1970();

// A new random UUID in upper-case text form (8-4-4-4-12).
std::string vxsdk_generateUUID();

// Facts about the phone: system name and version and model identifier
// (of this host unless set), the model name sent to the cloud.
std::string vxsdk_systemName();
std::string vxsdk_systemVersion();
std::string vxsdk_model();
std::string vxsdk_deviceNameString();
// Empty texts restore the host's values.
void vxsdk_setSystemInfo(std::string systemName, std::string systemVersion, std::string model);
void vxsdk_setDeviceNameString(std::string name);

// What kind of process runs the SDK (the host application by default). The
// one record of it: VXSDKDevice::setIsAppExtension/isAppExtension of the
// cloud SDK read and set this same role.
enum class VXSDKProcessRole { HostApp, AppExtension, WatchKitExtension };
void vxsdk_setProcessRole(VXSDKProcessRole kind);
bool vxsdk_isHostApp();
bool vxsdk_isAppExtension();  // also true for a watch extension
bool vxsdk_isWatchKitExtension();

// The phone's region code (upper case, may be empty) and preferred languages.
std::string vxsdk_getISOcountryCode();
std::vector<std::string> vxsdk_getAppleLanguages();

// Whether a device's version is at least the given version; versions compare
// by their dot-separated numbers ("1.10" is above "1.9", "1.0" equals "1").
// An empty device version never passes.
bool vxsdk_compareVesionWithDeviceVersion(std::string_view deviceVersion, std::string_view appVersion);

// A uniformly random integer in [min, max] from the shared random source.
std::int64_t vxsdk_randomIntBetweenMin(std::int64_t min, std::int64_t max);

// Percent-encodes every byte except the unreserved characters
// (A-Z a-z 0-9 - . _ ~), so any form decoder gets the text back.
std::string vxsdk_urlEncodeString(std::string_view text);

// The SDK's text for a key from the strings table (default "Localizable")
// of the SDK's resource bundle "KavoSmartBaseKit", else of the main bundle;
// `value` when no table has it (the key when that is empty too).
std::string vxsdk_localizedStringForKey(std::string_view key, std::string_view value = {},
                                        std::string_view table = {});
