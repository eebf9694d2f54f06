#include "vx/ui/Haptics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GestureArena.h"

namespace vx {

namespace {
const char* impactName(int style) {
  static const char* names[] = {"light", "medium", "heavy", "soft", "rigid"};
  return style >= 0 && style < 5 ? names[style] : "?";
}
const char* notificationName(int type) {
  static const char* names[] = {"success", "warning", "error"};
  return type >= 0 && type < 3 ? names[type] : "?";
}
}  // namespace

std::string HapticEvent::description() const {
  switch (kind) {
    case HapticKind::selection: return "selection";
    case HapticKind::notification: return std::string("notification(") + notificationName(style) + ")";
    case HapticKind::impact: break;
  }
  std::string out = std::string("impact(") + impactName(style);
  if (intensity != 1) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, ", %g", intensity);
    out += buffer;
  }
  return out + ")";
}

HapticRecorder& HapticRecorder::shared() {
  static HapticRecorder recorder;
  return recorder;
}

std::vector<std::string> HapticRecorder::descriptions() const {
  std::vector<std::string> out;
  for (const auto& event : events_) out.push_back(event.description());
  return out;
}

void HapticRecorder::clear() {
  events_.clear();
  prepares_ = 0;
}

void HapticRecorder::record(HapticEvent event) { events_.push_back(event); }

void FeedbackGenerator::prepare() {
  prepared_ = true;
  HapticRecorder::shared().notePrepare();
}

void ImpactFeedbackGenerator::impactOccurred() { impactOccurred(1.0); }

void ImpactFeedbackGenerator::impactOccurred(double intensity) {
  HapticRecorder::shared().record(
      {HapticKind::impact, static_cast<int>(style_), std::isnan(intensity) ? 0.0 : std::clamp(intensity, 0.0, 1.0), detail::nowSeconds()});
  played();
}

void SelectionFeedbackGenerator::selectionChanged() {
  HapticRecorder::shared().record({HapticKind::selection, 0, 1.0, detail::nowSeconds()});
  played();
}

void NotificationFeedbackGenerator::notificationOccurred(NotificationFeedbackType type) {
  HapticRecorder::shared().record({HapticKind::notification, static_cast<int>(type), 1.0, detail::nowSeconds()});
  played();
}

}  // namespace vx
