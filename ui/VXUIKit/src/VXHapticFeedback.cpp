#include "VXUIKit/VXHapticFeedback.h"

#include <memory>

#include "vx/ui/Haptics.h"

namespace {

enum class Kind { none, impact, selection, notification };

// The generator last asked for; a new one is made only when the kind (or
// the impact style) changes, so repeated taps reuse a readied engine.
struct Kept {
  Kind kind = Kind::none;
  std::int64_t style = -1;
  std::shared_ptr<vx::FeedbackGenerator> generator;
};

Kept& kept() {
  static Kept value;
  return value;
}

template <class G, class... A>
G& generatorFor(Kind kind, std::int64_t style, A... args) {
  auto& k = kept();
  if (k.kind != kind || k.style != style || !k.generator) {
    k.kind = kind;
    k.style = style;
    k.generator = std::make_shared<G>(args...);
  }
  k.generator->prepare();
  return static_cast<G&>(*k.generator);
}

}  // namespace

void VXHapticFeedback::impactWithStyle(std::int64_t style) {
  if (style >= 0 && style <= 2) {
    generatorFor<vx::ImpactFeedbackGenerator>(Kind::impact, style, static_cast<vx::ImpactFeedbackStyle>(style))
        .impactOccurred();
  } else if (style == 3) {
    generatorFor<vx::SelectionFeedbackGenerator>(Kind::selection, 0).selectionChanged();
  } else if (style >= 4 && style <= 6) {
    // One notification generator serves the three outcomes.
    generatorFor<vx::NotificationFeedbackGenerator>(Kind::notification, 0)
        .notificationOccurred(static_cast<vx::NotificationFeedbackType>(style - 4));
  }
}

void VXHapticFeedback::resetForTesting() { kept() = Kept{}; }
