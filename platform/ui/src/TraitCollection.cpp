#include "vx/ui/TraitCollection.h"

#include <mutex>
#include <vector>

namespace vx {

namespace {

std::mutex& processTraitsMutex() {
  static std::mutex m;
  return m;
}

TraitCollection& processTraits() {
  static TraitCollection traits = TraitCollection::phoneDefault();
  return traits;
}

// performAsCurrent() frames of this thread, innermost last.
std::vector<TraitCollection>& threadOverrides() {
  thread_local std::vector<TraitCollection> stack;
  return stack;
}

}  // namespace

bool isAccessibilityCategory(ContentSizeCategory category) {
  return category >= ContentSizeCategory::accessibilityMedium;
}

TraitCollection TraitCollection::phoneDefault() {
  TraitCollection t;
  t.userInterfaceStyle = UserInterfaceStyle::light;
  t.displayScale = 2;
  t.horizontalSizeClass = UserInterfaceSizeClass::compact;
  t.verticalSizeClass = UserInterfaceSizeClass::regular;
  t.preferredContentSizeCategory = ContentSizeCategory::large;
  return t;
}

TraitCollection TraitCollection::current() {
  const auto& overrides = threadOverrides();
  if (!overrides.empty()) return overrides.back();
  std::lock_guard lock(processTraitsMutex());
  return processTraits();
}

void TraitCollection::setCurrent(const TraitCollection& traits) {
  std::lock_guard lock(processTraitsMutex());
  processTraits() = traits;
}

void TraitCollection::performAsCurrent(const TraitCollection& traits, const std::function<void()>& body) {
  if (!body) return;
  auto& overrides = threadOverrides();
  overrides.push_back(traits);
  // Pop even if the body throws, so the thread is not left overridden.
  struct Pop {
    std::vector<TraitCollection>& s;
    ~Pop() { s.pop_back(); }
  } pop{overrides};
  body();
}

}  // namespace vx
