#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VXBLEInterfaceImpl/VXBleService.h"

namespace {

class RecordingBackEnd : public VXBleBackEnd {
 public:
  bool respondsToOption(std::string_view key) const override { return key == "known"; }
  void setOption(const vx::Value& value, std::string_view key) override {
    received.emplace_back(std::string(key), value);
  }
  std::vector<std::pair<std::string, vx::Value>> received;
};

TEST(VXBleServiceTest, OptionsAreKeptAndOnlyTakenOnesReachTheBackEnd) {
  VXBleService service;
  auto backEnd = std::make_shared<RecordingBackEnd>();
  service.setBackEnd(backEnd);
  service.setValue(vx::Value(1), "known");
  service.setValue(vx::Value("x"), "unknown");
  ASSERT_EQ(backEnd->received.size(), 1u);
  EXPECT_EQ(backEnd->received[0].first, "known");
  EXPECT_EQ(service.valueForKey("unknown"), vx::Value("x")) << "kept for callers";
  service.setValue(vx::Value(), "unknown");
  EXPECT_TRUE(service.valueForKey("unknown").isNull());
}

TEST(VXBleServiceTest, DefaultBackEndTakesTheAutoResetSwitch) {
  VXBleService service;
  auto backEnd = std::dynamic_pointer_cast<VXBleDefaultBackEnd>(service.backEnd());
  ASSERT_TRUE(backEnd);
  EXPECT_TRUE(backEnd->bwAutoResetEnable()) << "on until told otherwise";
  service.setValue(vx::Value(false), kVXBleOptionBwAutoResetEnable);
  EXPECT_FALSE(backEnd->bwAutoResetEnable());
  service.setValue(vx::Value("yes"), kVXBleOptionBwAutoResetEnable);
  EXPECT_FALSE(backEnd->bwAutoResetEnable()) << "only a number switches it";
  service.setValue(vx::Value(1), kVXBleOptionBwAutoResetEnable);
  EXPECT_TRUE(backEnd->bwAutoResetEnable());
}

}  // namespace
