#pragma once
// Haptic feedback generators. There is no motor: every feedback played (and
// every prepare) is recorded by the process-wide HapticRecorder, which tests
// read to check what a person would have felt.

#include <cstddef>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

namespace vx {

enum class ImpactFeedbackStyle : int { light = 0, medium = 1, heavy = 2, soft = 3, rigid = 4 };
enum class NotificationFeedbackType : int { success = 0, warning = 1, error = 2 };

enum class HapticKind { impact, selection, notification };

struct HapticEvent {
  HapticKind kind = HapticKind::impact;
  // ImpactFeedbackStyle or NotificationFeedbackType as a number; 0 for a
  // selection change.
  int style = 0;
  // 0 to 1; 1 unless an impact was played with an intensity.
  double intensity = 1;
  // Seconds on the monotonic clock.
  double time = 0;

  // "impact(medium)", "impact(light, 0.5)", "selection", "notification(error)".
  std::string description() const;
};

class HapticRecorder {
 public:
  static HapticRecorder& shared();

  const std::vector<HapticEvent>& events() const { return events_; }
  std::vector<std::string> descriptions() const;
  std::size_t prepareCount() const { return prepares_; }
  void clear();

  void record(HapticEvent event);
  void notePrepare() { ++prepares_; }

 private:
  std::vector<HapticEvent> events_;
  std::size_t prepares_ = 0;
};

class FeedbackGenerator : public Object {
  VX_DECLARE_CLASS(FeedbackGenerator, Object)

 public:
  // Readies the engine so the next feedback plays without delay.
  void prepare();
  bool isPrepared() const { return prepared_; }

 protected:
  void played() { prepared_ = false; }

 private:
  bool prepared_ = false;
};

class ImpactFeedbackGenerator : public FeedbackGenerator {
  VX_DECLARE_CLASS(ImpactFeedbackGenerator, FeedbackGenerator)

 public:
  ImpactFeedbackGenerator() = default;
  explicit ImpactFeedbackGenerator(ImpactFeedbackStyle style) : style_(style) {}

  ImpactFeedbackStyle style() const { return style_; }
  void impactOccurred();
  // Intensity clamped to 0...1.
  void impactOccurred(double intensity);

 private:
  ImpactFeedbackStyle style_ = ImpactFeedbackStyle::medium;
};

class SelectionFeedbackGenerator : public FeedbackGenerator {
  VX_DECLARE_CLASS(SelectionFeedbackGenerator, FeedbackGenerator)

 public:
  void selectionChanged();
};

class NotificationFeedbackGenerator : public FeedbackGenerator {
  VX_DECLARE_CLASS(NotificationFeedbackGenerator, FeedbackGenerator)

 public:
  void notificationOccurred(NotificationFeedbackType type);
};

}  // namespace vx
