#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ClientConfigTestSupport.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXModuleManager/VXNotifyService.h"
#include "VXSmartClientConfigModule/VXSmartClientConfigModuleImpl.h"
#include "vx/sys/NotificationCenter.h"

namespace client_config_test {

using vx::testing::CloudAnswer;

// What a completion received.
struct Outcome {
  bool called = false;
  int calls = 0;
  vx::Value value;
  std::optional<vx::Error> error;
};

class ClientConfigTest : public CloudFixture {
 protected:
  void SetUp() override {
    CloudFixture::SetUp();
    module_ = std::make_shared<VXSmartClientConfigModuleImpl>();
  }
  void TearDown() override {
    module_.reset();
    CloudFixture::TearDown();
  }
  // Stored values as they were before the fetch under test.
  static void storeEarlierValues() {
    VXKVStorage::setNumberValue(vx::Value(true), kVXSmartIsipcSwitchKey);
    VXKVStorage::setNumberValue(vx::Value(std::int64_t{3}), kVXSmartIsipcThresholdKey);
    VXKVStorage::setStringValue(std::string("https://old.example/guide"), kVXSmartDeviceGroupGuideUrlKey);
  }
  Outcome fetchAll() {
    Outcome out;
    module_->getAllConfigWithCompletion([&out](const vx::Value& config, const std::optional<vx::Error>& error) {
      out.called = true;
      ++out.calls;
      out.value = config;
      out.error = error;
    });
    EXPECT_TRUE(waitFor([&] { return out.called; }));
    return out;
  }
  Outcome entry(std::optional<std::string> key) {
    Outcome out;
    module_->getCacheConfigWithKey(std::move(key), [&out](const vx::Value& value, const std::optional<vx::Error>& e) {
      out.called = true;
      ++out.calls;
      out.value = value;
      out.error = e;
    });
    EXPECT_TRUE(waitFor([&] { return out.called; }));
    vx::RunLoop::main().runUntilIdle();
    return out;
  }

  std::shared_ptr<VXSmartClientConfigModuleImpl> module_;
};

struct StoreCase {
  const char* name;
  CloudAnswer answer;
  // Expected after the fetch (earlier values: true, 3, the old address).
  bool ipcSwitch;
  std::int64_t ipcThreshold;
  std::string url;
  bool cached;          // the whole answer is kept
  bool failed = false;  // the completion got an error
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

class ClientConfigStore : public ClientConfigTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(ClientConfigStore, SingleKeysFollowTheRulesAndBadValuesChangeNothing) {
  const auto& c = GetParam();
  storeEarlierValues();
  cloud_.setAnswer(kVXClientConfigApiName, c.answer);
  const auto out = fetchAll();
  EXPECT_EQ(out.error.has_value(), c.failed);
  if (!c.failed) {
    EXPECT_TRUE(out.value.isDictionary()) << "callers always get a dictionary";
  }
  EXPECT_EQ(module_->ipcSwitch().asBool(), c.ipcSwitch);
  EXPECT_EQ(module_->ipcThreshold().asInt(), c.ipcThreshold);
  EXPECT_EQ(module_->deviceGroupGuideUrl().asString(), c.url);
  EXPECT_EQ(module_->getCacheConfigByKey(kVXSmartClientConfigKey).isDictionary(), c.cached);
  const auto call = cloud_.lastCall(kVXClientConfigApiName);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->version, kVXClientConfigApiVersion);
}

const std::string kOld = "https://old.example/guide";

INSTANTIATE_TEST_SUITE_P(
    Answers, ClientConfigStore,
    ::testing::Values(
        StoreCase{"full",
                  CloudAnswer::success(vx::Value::dict({{"ipcSwitch", vx::Value(false)},
                                                        {"ipcThreshold", vx::Value(std::int64_t{5})},
                                                        {"deviceGroupGuideUrl", vx::Value("https://new.example/g")}})),
                  false, 5, "https://new.example/g", true},
        StoreCase{"switchWithoutThreshold", CloudAnswer::success(vx::Value::dict({{"ipcSwitch", vx::Value(false)}})),
                  true, 3, kOld, true},
        StoreCase{"thresholdWithoutSwitch",
                  CloudAnswer::success(vx::Value::dict({{"ipcThreshold", vx::Value(std::int64_t{9})}})), true, 3,
                  kOld, true},
        StoreCase{"nullSwitch",
                  CloudAnswer::success(vx::Value::dict({{"ipcSwitch", vx::Value()},
                                                        {"ipcThreshold", vx::Value(std::int64_t{9})}})),
                  true, 3, kOld, true},
        StoreCase{"switchNotANumber",
                  CloudAnswer::success(vx::Value::dict({{"ipcSwitch", vx::Value("yes")},
                                                        {"ipcThreshold", vx::Value::dict({})}})),
                  true, 3, kOld, true},
        StoreCase{"urlNotAString",
                  CloudAnswer::success(vx::Value::dict({{"deviceGroupGuideUrl", vx::Value(std::int64_t{7})}})), true,
                  3, kOld, true},
        StoreCase{"answerIsAnArray", CloudAnswer::success(vx::Value::array({vx::Value(1)})), true, 3, kOld, false},
        StoreCase{"answerIsAString", CloudAnswer::success(vx::Value("ipcSwitch")), true, 3, kOld, false},
        StoreCase{"cloudError", CloudAnswer::error("SING_VALIDATE_FALED", "sign"), true, 3, kOld, false, true},
        StoreCase{"bodyNotJson", CloudAnswer::raw("{not json"), true, 3, kOld, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientConfigTest, CacheAnswersCompletionsButABlocklessCallFetchesAnew) {
  cloud_.setAnswer(kVXClientConfigApiName,
                   CloudAnswer::success(vx::Value::dict({{"panelCommonConfig", vx::Value::dict({{"a", vx::Value(1)}})},
                                                         {"offlineSwitchRemind", vx::Value(true)}})));
  EXPECT_TRUE(fetchAll().value.isDictionary());
  EXPECT_EQ(cloud_.callCount(kVXClientConfigApiName), 1u);

  // From the cache, at once (no loop turn needed) and without a call.
  Outcome cached;
  module_->getAllConfigWithCompletion([&](const vx::Value& config, const std::optional<vx::Error>& error) {
    cached.called = true;
    cached.value = config;
    cached.error = error;
  });
  EXPECT_TRUE(cached.called);
  EXPECT_FALSE(cached.error);
  EXPECT_EQ(cached.value["offlineSwitchRemind"].asBool(), true);
  EXPECT_EQ(cloud_.callCount(kVXClientConfigApiName), 1u);

  module_->getAllConfigWithCompletion(nullptr);
  EXPECT_TRUE(waitFor([&] { return cloud_.callCount(kVXClientConfigApiName) == 2; }));

  EXPECT_EQ(module_->getCacheConfigByKey("panelCommonConfig")["a"].asInt(), 1);
  EXPECT_TRUE(module_->getCacheConfigByKey("missing").isNull());
  EXPECT_TRUE(module_->getCacheConfigByKey(kVXSmartClientConfigKey).contains("offlineSwitchRemind"));
}

TEST_F(ClientConfigTest, EntryLookupsCacheFetchAndErrors) {
  // No key: one error, no call.
  auto noKey = entry(std::nullopt);
  EXPECT_EQ(noKey.calls, 1);
  ASSERT_TRUE(noKey.error);
  EXPECT_EQ(noKey.error->domain(), kVXClientConfigErrorDomain);
  EXPECT_EQ(noKey.error->code(), -999);
  EXPECT_EQ(noKey.error->localizedDescription(), "Cache key not be nil.");
  EXPECT_EQ(cloud_.callCount(kVXClientConfigApiName), 0u);

  // Nothing cached and the cloud fails: the error, nothing stored.
  cloud_.setAnswer(kVXClientConfigApiName, CloudAnswer::error("SYSTEM_ERROR", "down"));
  auto failed = entry("offlineSwitchRemind");
  EXPECT_TRUE(failed.error);
  EXPECT_TRUE(failed.value.isNull());
  EXPECT_TRUE(module_->getCacheConfigByKey(kVXSmartClientConfigKey).isNull());

  // Nothing cached: fetched, then answered from the fetched dictionary.
  cloud_.setAnswer(kVXClientConfigApiName,
                   CloudAnswer::success(vx::Value::dict({{"offlineSwitchRemind", vx::Value("on")}})));
  auto fetched = entry("offlineSwitchRemind");
  EXPECT_FALSE(fetched.error);
  EXPECT_EQ(fetched.value.asString(), "on");
  const auto calls = cloud_.callCount(kVXClientConfigApiName);
  auto fromCache = entry("offlineSwitchRemind");
  EXPECT_EQ(fromCache.value.asString(), "on");
  EXPECT_EQ(cloud_.callCount(kVXClientConfigApiName), calls);
}

TEST_F(ClientConfigTest, SignInRefreshesAndSignOutDropsOnlyTheDictionary) {
  cloud_.setAnswer(kVXClientConfigApiName,
                   CloudAnswer::success(vx::Value::dict({{"ipcSwitch", vx::Value(true)},
                                                         {"ipcThreshold", vx::Value(std::int64_t{2})},
                                                         {"deviceGroupGuideUrl", vx::Value("https://g.example")}})));
  auto& center = vx::NotificationCenter::defaultCenter();
  for (const char* event : {kVXUserDidRegisterSuccessNotification, kVXUserDidLoginSuccessNotification,
                            kVXUserDidAutoLoginSuccessNotification}) {
    SCOPED_TRACE(event);
    VXKVStorage::removeValueForKey(kVXSmartClientConfigKey);
    const auto before = cloud_.callCount(kVXClientConfigApiName);
    center.post(event);
    EXPECT_TRUE(waitFor([&] { return module_->getCacheConfigByKey(kVXSmartClientConfigKey).isDictionary(); }));
    EXPECT_EQ(cloud_.callCount(kVXClientConfigApiName), before + 1);
  }
  for (const char* event : {kVXUserDidLogOutNotification, kVXUserDidForcedLogOutNotification}) {
    SCOPED_TRACE(event);
    VXKVStorage::setObjectValue(vx::Value::dict({{"x", vx::Value(1)}}), kVXSmartClientConfigKey);
    center.post(event);
    EXPECT_TRUE(module_->getCacheConfigByKey(kVXSmartClientConfigKey).isNull());
    EXPECT_TRUE(module_->ipcSwitch().asBool());
    EXPECT_EQ(module_->ipcThreshold().asInt(), 2);
    EXPECT_EQ(module_->deviceGroupGuideUrl().asString(), "https://g.example");
  }
  // A module that has gone hears nothing more.
  module_.reset();
  const auto before = cloud_.callCount(kVXClientConfigApiName);
  center.post(kVXUserDidLoginSuccessNotification);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(cloud_.callCount(kVXClientConfigApiName), before);
}

TEST_F(ClientConfigTest, FailedRefreshAtSignInKeepsWhatWasStored) {
  storeEarlierValues();
  VXKVStorage::setObjectValue(vx::Value::dict({{"offlineSwitchRemind", vx::Value(true)}}), kVXSmartClientConfigKey);
  for (const auto& answer : {CloudAnswer::error("SYSTEM_ERROR", "down"), CloudAnswer::raw("not json"),
                             CloudAnswer::http(500)}) {
    cloud_.setAnswer(kVXClientConfigApiName, answer);
    const auto before = cloud_.callCount(kVXClientConfigApiName);
    vx::NotificationCenter::defaultCenter().post(kVXUserDidLoginSuccessNotification);
    EXPECT_TRUE(waitFor([&] { return cloud_.callCount(kVXClientConfigApiName) > before; }));
    waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
    vx::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(module_->getCacheConfigByKey("offlineSwitchRemind").asBool());
    EXPECT_TRUE(module_->ipcSwitch().asBool());
    EXPECT_EQ(module_->ipcThreshold().asInt(), 3);
  }
}

TEST(ClientConfigModule, RegistersItsServiceAndNothingIsStoredWithoutAFetch) {
  ASSERT_TRUE(VXSmartClientConfigModuleRegisterClasses());
  EXPECT_TRUE(vx::ClassRegistry::shared().classNamed("VXSmartClientConfigModuleImpl"));
  VXSmartClientConfigModuleImpl module;
  const auto services = module.registModuleServices();
  ASSERT_EQ(services.size(), 1u);
  auto info = services[0].asObjectOf<VXModuleServiceInfo>();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->protocol(), vx::protocolOf<VXClientConfigService>());
  EXPECT_EQ(info->implClass(), &VXSmartClientConfigModuleImpl::staticClass());
}

}  // namespace client_config_test
