#include "BasicModuleTestSupport.h"

namespace {

struct Option {
  std::string key;
  vx::Value value;
};

class StartTaskTest : public BasicModuleTest {
 protected:
  void SetUp() override {
    BasicModuleTest::SetUp();
    VXSmartBasicTask::setSDKOptionTapForTesting(
        [this](std::string_view key, const vx::Value& value) { options_.push_back({std::string(key), value}); });
  }
  std::vector<Option> options_;
};

TEST_F(StartTaskTest, ConfiguresAndStartsTheSDKInOrder) {
  struct Case {
    bool debugBundleId;
    std::vector<std::string> keys;
  } cases[] = {
      {false, {"bleMeshEnable", "quicEnabled", "bleMeshEnable"}},
      {true, {"bleMeshEnable", "bundleId", "quicEnabled", "bleMeshEnable"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.debugBundleId);
    options_.clear();
    writeCustomConfig({{"appEncryptKeyProd", "17"},
                       {"appEncryptSecretProd", "s3cret"},
                       {"appGroupName", "group.example.home"},
                       {"packageName", "com.example.debug"},
                       {"is_need_blemesh_support", false}});
    // The remote override turns the mesh switch on: the first write still
    // has the packaged value, the second the override.
    setRemote("oem", "config", {{"is_need_blemesh_support", "true"}});
    VXBasicModuleDebugConfig::shareInstance().setDebugBundldID(c.debugBundleId);

    auto task = runStart();

    std::vector<std::string> keys;
    for (const auto& option : options_) keys.push_back(option.key);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(options_.front().value, vx::Value(false));
    EXPECT_EQ(options_.back().value, vx::Value(true));
    if (c.debugBundleId) {
      EXPECT_EQ(options_[1].value, vx::Value("com.example.debug"));
    }

    auto sdk = KavoSmartSDK::sharedInstance();
    EXPECT_EQ(sdk->env(), 2);
    EXPECT_EQ(sdk->appGroupId(), "group.example.home");
    EXPECT_EQ(sdk->channel(), "oem");
    EXPECT_TRUE(sdk->useSSLPinning());
    EXPECT_TRUE(sdk->isStarted());
    EXPECT_EQ(sdk->appKey(), "17");
    EXPECT_EQ(sdk->secretKey(), "s3cret");
    EXPECT_EQ(sdk->valueForKey("bleMeshEnable"), vx::Value(true));
    EXPECT_EQ(VXBleService::sharedInstance()->valueForKey(kVXBleOptionBwAutoResetEnable), vx::Value(true))
        << "no remote value: auto reset stays on";
    EXPECT_TRUE(VXAppService::batteryMonitoringEnabled());
    ASSERT_TRUE(task->oemConfig());
    EXPECT_TRUE(VXCustomConfig::sharedInstance()->needBleMesh());
  }
}

TEST_F(StartTaskTest, QuicFollowsTheRemoteValueOnlyForTheTwoEditions) {
  struct Case {
    const char* appKey;
    const char* remote;  // null: no remote value
    bool expected;
  } cases[] = {
      {"17", nullptr, true},           {"17", "true", true},          {"17", "false", false},
      {"29", "true", true},            {"29", "false", false},        {"other-key", "true", false},
      {"other-key", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.appKey) + " / " + (c.remote ? c.remote : "none"));
    options_.clear();
    VXConfigHubCenter::sharedInstance()->removeConfigWithName("mqtt", "sdk");
    if (c.remote) setRemote("sdk", "mqtt", {{"use_quic", c.remote}});
    writeCustomConfig({{"appEncryptKeyProd", c.appKey}, {"appEncryptSecretProd", "x"}});
    runStart();
    EXPECT_EQ(KavoSmartSDK::sharedInstance()->valueForKey("quicEnabled"), vx::Value(c.expected));
  }
}

TEST_F(StartTaskTest, BluetoothWifiAutoResetTakesTheRemoteSwitch) {
  setRemote("sdk", "ble", {{"bw_auto_reset", "false"}});
  writeCustomConfig({{"appEncryptKeyProd", "17"}});
  runStart();
  EXPECT_EQ(VXBleService::sharedInstance()->valueForKey(kVXBleOptionBwAutoResetEnable), vx::Value(false));
}

TEST_F(StartTaskTest, DeviceNameMapFallsBackToTheRawModelName) {
  struct Case {
    vx::Dictionary map;  // empty: no configuration at all
    std::string expected;
  } cases[] = {
      {{}, "Phone14,2"},
      {{{"Phone13,1", "Phone 12 mini"}}, "Phone14,2"},
      {{{"Phone14,2", "Phone 13 Pro"}}, "Phone 13 Pro"},
  };
  vxsdk_setDeviceNameString("Phone14,2");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    VXConfigHubCenter::sharedInstance()->removeConfigWithName("deviceNameMap", "sdk");
    if (!c.map.empty()) setRemote("sdk", "deviceNameMap", c.map);
    writeCustomConfig({{"appEncryptKeyProd", "17"}});
    runStart();
    EXPECT_EQ(KavoSmartSDK::sharedInstance()->deviceProductName(), c.expected);
  }
}

TEST_F(StartTaskTest, OverridesApplyByPropertyKindAndFloatsAreIgnored) {
  using Kind = VXCustomConfigProperty::Kind;
  struct Case {
    Kind kind;
    VXConfigValueClass::Kind valueClass;
  } cases[] = {
      {Kind::Boolean, VXConfigValueClass::Kind::Number}, {Kind::Integer, VXConfigValueClass::Kind::Number},
      {Kind::String, VXConfigValueClass::Kind::String},  {Kind::Dictionary, VXConfigValueClass::Kind::Dictionary},
      {Kind::Array, VXConfigValueClass::Kind::Array},    {Kind::Float, VXConfigValueClass::Kind::None},
      {Kind::Other, VXConfigValueClass::Kind::None},
  };
  for (const auto& c : cases) EXPECT_EQ(VXSmartBasicTask::valueClassForProperty(c.kind).kind(), c.valueClass);

  writeCustomConfig({{"appEncryptKeyProd", "17"}, {"appId", 1}, {"mall_link_self", "https://packaged.example"}, {"ratio", 1.5}});
  setRemote("oem", "config",
            {{"is_need_blemesh_support", "true"}, {"appId", "42"}, {"mall_link_self", "https://remote.example"}, {"ratio", "2.5"}});
  auto properties = VXSmartBasicTask::customConfigProperties();
  properties.push_back({"ratio", "ratio", Kind::Float});
  auto task = std::make_shared<VXSmartBasicTask>();
  task->updateCloudOEMConfig(properties);

  auto config = VXCustomConfig::sharedInstance();
  EXPECT_TRUE(config->needBleMesh());
  EXPECT_EQ(config->appId(), 42);
  EXPECT_EQ(config->mallIndexUrl(), "https://remote.example");
  EXPECT_EQ(config->rawConfig().at("ratio"), vx::Value(1.5)) << "the float override never reaches the configuration";
  for (const auto& value : task->oemConfig()->configs()) EXPECT_NE(value->key(), "ratio");
}

TEST_F(StartTaskTest, PropertyTableUsesFileKeys) {
  auto properties = VXSmartBasicTask::customConfigProperties();
  auto find = [&](const std::string& name) {
    for (const auto& p : properties)
      if (p.name == name) return p;
    return VXCustomConfigProperty{};
  };
  EXPECT_EQ(find("needBleMesh").fileKey, "is_need_blemesh_support");
  EXPECT_EQ(find("needBleMesh").kind, VXCustomConfigProperty::Kind::Boolean);
  EXPECT_EQ(find("appId").kind, VXCustomConfigProperty::Kind::Integer);
  EXPECT_EQ(find("apSsidPrefixs").kind, VXCustomConfigProperty::Kind::Array);
}

TEST_F(StartTaskTest, LaterRemoteChangesReachTheSDK) {
  writeCustomConfig({{"appEncryptKeyProd", "17"}});
  auto task = runStart();
  EXPECT_EQ(KavoSmartSDK::sharedInstance()->valueForKey("quicEnabled"), vx::Value(true));
  auto hub = VXConfigHubCenter::sharedInstance();
  auto meta = *VXConfigMetaData::createMetaDataWithGroup("sdk", "mqtt", 2, std::nullopt);
  VXConfigPatch patch;
  patch.group = "sdk";
  patch.name = "mqtt";
  patch.version = 2;
  patch.setIsFull(true);
  patch.setData(R"({"use_quic":"false"})");
  hub->updateMetaDataList({meta}, {patch});
  drain();
  EXPECT_EQ(KavoSmartSDK::sharedInstance()->valueForKey("quicEnabled"), vx::Value(false));
  (void)task;
}

}  // namespace
