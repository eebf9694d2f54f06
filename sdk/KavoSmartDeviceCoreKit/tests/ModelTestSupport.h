#pragma once
// Shared by the record tests: JSON from text and a controllable stand-in for
// the services the device record's derived answers ask.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "JsonTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModelEnvironment.h"
#include "vx/runtime/Json.h"

namespace modeltest {

using devicecore_test::json;

inline VXDeviceModel device(std::string_view text) { return VXDeviceModel::modelWithDictionary(json(text)); }

class FakeEnvironment : public VXDeviceModelEnvironment {
 public:
  std::set<std::string> tcpClients;
  std::set<std::string> bleOnline;
  std::set<std::string> meshNodesOnline;
  std::map<std::string, std::shared_ptr<VXDeviceModel>> cache;
  std::map<std::string, double> lpvs;
  std::optional<vx::Dictionary> standardized;
  std::map<std::string, vx::Dictionary> groupProducts;
  std::map<std::int64_t, std::vector<std::shared_ptr<VXDeviceModel>>> groupMemberLists;

  bool hasTcpClientWithDevId(const std::string& devId) const override { return tcpClients.count(devId) != 0; }
  double lpvForDevId(const std::string& devId) const override {
    auto it = lpvs.find(devId);
    return it == lpvs.end() ? 0 : it->second;
  }
  bool isBleOnline(const std::string& devId) const override { return bleOnline.count(devId) != 0; }
  bool isMeshNodeOnline(const std::string& nodeId) const override { return meshNodesOnline.count(nodeId) != 0; }
  std::shared_ptr<const VXDeviceModel> cachedDevice(const std::string& devId) const override {
    auto it = cache.find(devId);
    return it == cache.end() ? nullptr : it->second;
  }
  std::optional<vx::Dictionary> standardizeReportDps(const vx::Dictionary&, const VXDeviceModel&) const override {
    return standardized;
  }
  std::optional<vx::Dictionary> groupProduct(const std::string& productId) const override {
    auto it = groupProducts.find(productId);
    if (it == groupProducts.end()) return std::nullopt;
    return it->second;
  }
  std::vector<std::shared_ptr<const VXDeviceModel>> groupMembers(std::int64_t groupId) const override {
    auto it = groupMemberLists.find(groupId);
    if (it == groupMemberLists.end()) return {};
    return {it->second.begin(), it->second.end()};
  }
};

// Installs a fresh FakeEnvironment for each test and restores the real one.
class ModelEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = std::make_shared<FakeEnvironment>();
    VXDeviceModelEnvironment::setSharedForTesting(env_);
  }
  void TearDown() override { VXDeviceModelEnvironment::setSharedForTesting(nullptr); }
  FakeEnvironment& env() { return *env_; }

 private:
  std::shared_ptr<FakeEnvironment> env_;
};

}  // namespace modeltest
