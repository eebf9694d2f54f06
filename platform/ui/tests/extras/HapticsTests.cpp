#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ExtrasTestFixture.h"
#include "vx/ui/Haptics.h"

namespace vx::testing {
namespace {

using HapticsTest = ExtrasTest;
using Strings = std::vector<std::string>;

TEST_F(HapticsTest, RecorderKeepsWhatWasPlayedInOrder) {
  auto light = std::make_shared<ImpactFeedbackGenerator>(ImpactFeedbackStyle::light);
  auto heavy = std::make_shared<ImpactFeedbackGenerator>(ImpactFeedbackStyle::heavy);
  SelectionFeedbackGenerator selection;
  NotificationFeedbackGenerator notification;

  light->prepare();
  EXPECT_TRUE(light->isPrepared());
  light->impactOccurred();
  EXPECT_FALSE(light->isPrepared());
  clock_->advance(durationFromSeconds(2));
  heavy->impactOccurred(0.5);
  selection.selectionChanged();
  notification.notificationOccurred(NotificationFeedbackType::error);
  ImpactFeedbackGenerator().impactOccurred();  // medium by default

  auto& recorder = HapticRecorder::shared();
  EXPECT_EQ(recorder.descriptions(), (Strings{"impact(light)", "impact(heavy, 0.5)", "selection",
                                              "notification(error)", "impact(medium)"}));
  EXPECT_EQ(recorder.prepareCount(), 1u);
  ASSERT_EQ(recorder.events().size(), 5u);
  EXPECT_EQ(recorder.events()[0].kind, HapticKind::impact);
  EXPECT_EQ(recorder.events()[0].style, 0);
  EXPECT_NEAR(recorder.events()[1].time - recorder.events()[0].time, 2.0, 1e-9);
  EXPECT_EQ(recorder.events()[3].style, static_cast<int>(NotificationFeedbackType::error));

  recorder.clear();
  EXPECT_TRUE(recorder.events().empty());
  EXPECT_EQ(recorder.prepareCount(), 0u);
}

TEST_F(HapticsTest, ImpactIntensityIsClamped) {
  ImpactFeedbackGenerator impact(ImpactFeedbackStyle::rigid);
  impact.impactOccurred(3);
  impact.impactOccurred(-1);
  impact.impactOccurred(std::nan(""));
  auto& events = HapticRecorder::shared().events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].intensity, 1);
  EXPECT_EQ(events[1].intensity, 0);
  EXPECT_EQ(events[2].intensity, 0);
}

}  // namespace
}  // namespace vx::testing
