#pragma once
// One call for the small vibrations of the application: style 0-2 an
// impact (light, medium, heavy), 3 a selection change, 4-6 a notification
// (success, warning, error); any other style plays nothing. The generator
// is made and readied on demand and kept while the same kind is asked for:
// the three notification styles share one, each impact style has its own.

#include <cstdint>
#include <memory>

namespace vx {
class FeedbackGenerator;
}

class VXHapticFeedback {
 public:
  // Generator kinds: 0 none, 1-3 impact light/medium/heavy, 4 selection,
  // 5 notification.
  static std::int64_t generatorTypeForStyle(std::int64_t style);

  static VXHapticFeedback& shareInstance();
  static void impactWithStyle(std::int64_t style);
  // Drops the kept generator (between tests).
  static void resetForTesting();

  const std::shared_ptr<vx::FeedbackGenerator>& currentGenerator() const { return currentGenerator_; }
  std::int64_t currentGeneratorType() const { return currentGeneratorType_; }

 private:
  std::shared_ptr<vx::FeedbackGenerator> currentGenerator_;
  std::int64_t currentGeneratorType_ = 0;
};
