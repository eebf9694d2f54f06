#include "VXUIKit/VXHapticFeedback.h"

#include "vx/ui/Haptics.h"

std::int64_t VXHapticFeedback::generatorTypeForStyle(std::int64_t style) {
  if (style >= 0 && style <= 2) return style + 1;
  if (style == 3) return 4;
  if (style >= 4 && style <= 6) return 5;
  return 0;
}

VXHapticFeedback& VXHapticFeedback::shareInstance() {
  static VXHapticFeedback instance;
  return instance;
}

void VXHapticFeedback::impactWithStyle(std::int64_t style) {
  const std::int64_t kind = generatorTypeForStyle(style);
  if (kind == 0) return;
  auto& shared = shareInstance();
  if (shared.currentGeneratorType_ != kind || !shared.currentGenerator_) {
    std::shared_ptr<vx::FeedbackGenerator> generator;
    if (kind <= 3) {
      generator = std::make_shared<vx::ImpactFeedbackGenerator>(static_cast<vx::ImpactFeedbackStyle>(style));
    } else if (kind == 4) {
      generator = std::make_shared<vx::SelectionFeedbackGenerator>();
    } else {
      generator = std::make_shared<vx::NotificationFeedbackGenerator>();
    }
    generator->prepare();
    shared.currentGenerator_ = std::move(generator);
    shared.currentGeneratorType_ = kind;
  }
  auto* generator = shared.currentGenerator_.get();
  if (auto* impact = dynamic_cast<vx::ImpactFeedbackGenerator*>(generator)) {
    impact->impactOccurred();
  } else if (auto* selection = dynamic_cast<vx::SelectionFeedbackGenerator*>(generator)) {
    selection->selectionChanged();
  } else if (auto* notification = dynamic_cast<vx::NotificationFeedbackGenerator*>(generator)) {
    // Styles 4, 5 and 6 play success, warning and error.
    notification->notificationOccurred(static_cast<vx::NotificationFeedbackType>(style - 4));
  }
}

void VXHapticFeedback::resetForTesting() {
  auto& shared = shareInstance();
  shared.currentGenerator_.reset();
  shared.currentGeneratorType_ = 0;
}
