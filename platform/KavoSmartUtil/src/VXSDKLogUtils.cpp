#include "KavoSmartUtil/VXSDKLogUtils.h"

#include <map>
#include <mutex>
#include <vector>

#include "KavoSmartUtil/VXSDKUtil.h"

namespace {

struct Aggregate {
  std::string type;
  vx::Array events;
  VXSDKEventPacker packer;
};

struct EventState {
  std::mutex mutex;
  VXSDKEventSink sink;
  std::map<std::string, Aggregate> aggregates;
};

EventState& state() {
  static EventState s;
  return s;
}

void deliver(const VXSDKEventSink& sink, const VXSDKEvent& event) {
  if (sink) sink(event);
}

VXSDKEvent packed(const std::string& identity, Aggregate&& aggregate) {
  VXSDKEvent event{aggregate.type, {}, {}};
  event.attribute = aggregate.packer ? aggregate.packer(identity, aggregate.events)
                                     : vx::Dictionary{{"datas", vx::Value(std::move(aggregate.events))}};
  return event;
}

}  // namespace

void VXSDKLogUtils::setEventSink(VXSDKEventSink sink) {
  std::lock_guard lock(state().mutex);
  state().sink = std::move(sink);
}

void VXSDKLogUtils::vxsdk_eventWithType(const std::string& type, vx::Dictionary attribute) {
  vxsdk_eventWithType(type, std::move(attribute), std::string());
}

void VXSDKLogUtils::vxsdk_eventWithType(const std::string& type, vx::Dictionary attribute,
                                        const std::string& identifier) {
  VXSDKEventSink sink;
  {
    std::lock_guard lock(state().mutex);
    sink = state().sink;
  }
  deliver(sink, VXSDKEvent{type, std::move(attribute), identifier});
}

void VXSDKLogUtils::vxsdk_eventWithType(const std::string& type, vx::Dictionary attribute, const std::string& identify,
                                        std::size_t maxCount, VXSDKEventPacker handler) {
  std::optional<VXSDKEvent> full;
  VXSDKEventSink sink;
  {
    std::lock_guard lock(state().mutex);
    sink = state().sink;
    if (!sink) return;  // nobody collects: hold nothing
    Aggregate& aggregate = state().aggregates[identify];
    aggregate.type = type;
    aggregate.packer = std::move(handler);
    aggregate.events.push_back(vx::Value(std::move(attribute)));
    if (aggregate.events.size() >= std::max<std::size_t>(maxCount, 1)) {
      full = packed(identify, std::move(aggregate));
      state().aggregates.erase(identify);
    }
  }
  if (full) deliver(sink, *full);
}

void VXSDKLogUtils::flushAggregatedEvents() {
  std::vector<VXSDKEvent> events;
  VXSDKEventSink sink;
  {
    std::lock_guard lock(state().mutex);
    sink = state().sink;
    for (auto& [identity, aggregate] : state().aggregates) events.push_back(packed(identity, std::move(aggregate)));
    state().aggregates.clear();
  }
  for (const auto& e : events) deliver(sink, e);
}

std::string VXSDKLogUtils::vxsdk_eventIdentifiter() { return vxsdk_generateUUID(); }

void VXSDKLogUtils::resetForTesting() {
  std::lock_guard lock(state().mutex);
  state().sink = nullptr;
  state().aggregates.clear();
}
