#pragma once
// Analytics events of the SDK kits. Events go to one sink that the
// application's analytics service installs; until then they are dropped.
// Aggregated events are collected per identity and handed on as one event
// once `maxCount` of them are held (or on flush), packed by the caller's
// handler.

#include <cstddef>
#include <functional>
#include <string>

#include "vx/runtime/Value.h"

struct VXSDKEvent {
  std::string type;
  vx::Dictionary attribute;
  std::string identifier;  // empty when the event has none
};

// Packs an aggregate: (identity, list of the attribute dictionaries) -> the
// attribute of the one event sent.
using VXSDKEventPacker = std::function<vx::Dictionary(const std::string& identity, const vx::Array& events)>;
using VXSDKEventSink = std::function<void(const VXSDKEvent& event)>;

class VXSDKLogUtils {
 public:
  // Any thread; the sink is called on the thread that completes an event.
  static void setEventSink(VXSDKEventSink sink);

  static void vxsdk_eventWithType(const std::string& type, vx::Dictionary attribute);
  static void vxsdk_eventWithType(const std::string& type, vx::Dictionary attribute, const std::string& identifier);
  static void vxsdk_eventWithType(const std::string& type, vx::Dictionary attribute, const std::string& identify,
                                  std::size_t maxCount, VXSDKEventPacker handler);
  // Sends every incomplete aggregate now.
  static void flushAggregatedEvents();
  // A fresh identifier for linking events of one trace (a UUID text).
  static std::string vxsdk_eventIdentifiter();

  // No sink and no held aggregates.
  static void resetForTesting();
};
