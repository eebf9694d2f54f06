#pragma once
// Crash guards: faults that would end the process become one report (an
// analytics event and a crash-service report) and a harmless result.
//
// - Unknown messages sent by name (vx::send) to the application's own classes
//   (names beginning with "VX", "KavoSmart" or "ZD", and "NSNull") are
//   reported and answer null. Messages to other classes keep the runtime's
//   usual handling. A class that overrides vx::Object::unrecognizedSelector
//   handles its unknown messages itself and is never guarded.
// - The array and dictionary operations below carry out an operation on
//   vx::Array / vx::Dictionary and, where it would fault (an index out of
//   range, a missing element or key), report it and leave the collection
//   unchanged instead. A null vx::Value is an element like any other; a
//   missing one is std::nullopt.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "VXAPMLibrary/VXAPMServices.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

// Name of the faults the guards describe themselves.
inline constexpr const char* kVXCrashProtectionException = "VXCrashProtectionException";
// Analytics event of every guarded fault.
inline constexpr const char* kVXCrashProtectionEventId = "9bb8c7aa12fcdf0fa5c378fe9821f5c9";

class VXCrashProtection {
 public:
  VXCrashProtection() = delete;
  // Installs the unknown-message guard; once per process, before the
  // application starts. Later calls do nothing.
  static void install();
  // Puts back the handling that was there before install().
  static void uninstallForTesting();
};

class VXCrashLogger {
 public:
  VXCrashLogger() = delete;
  // Reports one fault: the event with "reason" (left out when empty) and
  // "debug" NO, then the crash service's non-fatal report. Without those
  // services nothing happens.
  static void vxCrash_logCrashWithException(const VXExceptionInfo& exception);
};

// Whether unknown messages to instances of this class are guarded.
bool vxCrash_isWhiteList(std::string_view className);

// ---- Arrays

// The element, or null (reported) for an index out of range.
const vx::Value& vxCrash_objectAtIndex(const vx::Array& array, std::size_t index);
// The present elements in order; missing ones are left out (one report).
vx::Array vxCrash_arrayWithObjects(std::span<const std::optional<vx::Value>> objects);
// False (reported, array unchanged) for a missing object or an index beyond
// the end; inserting at the end appends.
bool vxCrash_insertObject(vx::Array& array, const std::optional<vx::Value>& object, std::size_t index);
bool vxCrash_removeObjectAtIndex(vx::Array& array, std::size_t index);
bool vxCrash_removeObjectsInRange(vx::Array& array, std::size_t location, std::size_t length);

// ---- Dictionaries

// The pairs whose object and key are both present, in their order (one
// report when any is missing). A key given twice keeps its last object.
vx::Dictionary vxCrash_dictionaryWithObjects(std::span<const std::optional<vx::Value>> objects,
                                             std::span<const std::optional<std::string>> keys);
// False (reported, dictionary unchanged) for a missing object or key.
bool vxCrash_setObject(vx::Dictionary& dict, const std::optional<vx::Value>& object,
                       std::optional<std::string_view> key);
bool vxCrash_removeObjectForKey(vx::Dictionary& dict, std::optional<std::string_view> key);
