#include <filesystem>
#include <fstream>
#include <iterator>

#include "IdentificationTestSupport.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "vx/runtime/Base64.h"
#include "vx/sys/Keychain.h"

namespace identification_test {
namespace {

using Service = VXGesturePasswordService;

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class GesturePasswordServiceTest : public GestureTest {};

TEST_F(GesturePasswordServiceTest, StoresASaltedSlowHashNeverThePattern) {
  signIn();
  const std::string pattern = "0,1,2,5,8";
  ASSERT_TRUE(Service::setGesturePasswd(pattern));
  const std::string record = Service::getGesturePasswd();
  EXPECT_EQ(record.rfind("v1$pbkdf2-sha256$1000$", 0), 0u) << record;
  EXPECT_EQ(record.find(pattern), std::string::npos);

  // Neither the keychain file nor the key-value store holds the pattern.
  const auto keychainFile = vx::Keychain::shared()->path();
  ASSERT_FALSE(keychainFile.empty());
  const std::string stored = fileText(keychainFile);
  EXPECT_NE(stored.find("kDefaultGesturePasswd_u1"), std::string::npos);
  EXPECT_EQ(stored.find(pattern), std::string::npos);
  EXPECT_EQ(vx::base64Encode(vx::Bytes(pattern.begin(), pattern.end())).find('='), std::string::npos)
      << "the test pattern's Base64 form must be searchable";
  EXPECT_EQ(stored.find(vx::base64Encode(vx::Bytes(pattern.begin(), pattern.end()))), std::string::npos);
  EXPECT_TRUE(VXKVStorage::stringValueForKey("kDefaultGesturePasswd_u1").isNull());

  // A fresh salt each time: the same pattern never gives the same record.
  ASSERT_TRUE(Service::setGesturePasswd(pattern));
  EXPECT_NE(Service::getGesturePasswd(), record);

  EXPECT_TRUE(Service::verifyGesturePasswd(pattern));
  EXPECT_FALSE(Service::verifyGesturePasswd("0,1,2,5"));
  EXPECT_FALSE(Service::verifyGesturePasswd(""));
  // A record keeps its own rounds: changing the setting locks nobody out.
  Service::setHashIterations(2000);
  EXPECT_TRUE(Service::verifyGesturePasswd(pattern));
  ASSERT_TRUE(Service::setGesturePasswd(pattern));
  EXPECT_EQ(Service::getGesturePasswd().rfind("v1$pbkdf2-sha256$2000$", 0), 0u);

  // An empty pattern erases.
  ASSERT_TRUE(Service::setGesturePasswd(""));
  EXPECT_EQ(Service::getGesturePasswd(), "");
  EXPECT_FALSE(Service::verifyGesturePasswd(pattern));
  EXPECT_EQ(fileText(keychainFile).find("kDefaultGesturePasswd_u1"), std::string::npos);
}

TEST_F(GesturePasswordServiceTest, PatternsAndFlagsBelongToTheSignedInUser) {
  signIn("u1");
  storePattern("0,1,2,3");
  EXPECT_EQ(VXKVStorage::stringValueForKey("kDefaultEnableGesturePasswd_u1").asString(), "1");
  signIn("u2");
  EXPECT_EQ(Service::getGesturePasswd(), "");
  EXPECT_FALSE(Service::enableGesturePasswd());
  EXPECT_FALSE(Service::verifyGesturePasswd("0,1,2,3"));
  Service::gesturePasswdIsEnable(false);
  EXPECT_EQ(VXKVStorage::stringValueForKey("kDefaultEnableGesturePasswd_u2").asString(), "0");

  KavoSmartUser::sharedInstance()->clearSession();
  EXPECT_EQ(Service::getGesturePasswd(), "");
  EXPECT_FALSE(Service::setGesturePasswd("0,1,2,3"));
  EXPECT_FALSE(Service::enableGesturePasswd());

  signIn("u1");
  EXPECT_TRUE(Service::enableGesturePasswd());
  EXPECT_TRUE(Service::verifyGesturePasswd("0,1,2,3"));
}

TEST_F(GesturePasswordServiceTest, ARecordThatIsNotOursNeverVerifies) {
  signIn();
  const std::string salt = vx::base64Encode(vx::Bytes(16, 7));
  const std::string hash = vx::base64Encode(vx::Bytes(32, 9));
  const std::vector<std::string> records = {
      "0,1,2,3",  // a plain pattern put in the keychain by hand
      "v2$pbkdf2-sha256$1000$" + salt + "$" + hash,
      "v1$pbkdf2-sha1$1000$" + salt + "$" + hash,
      "v1$pbkdf2-sha256$0$" + salt + "$" + hash,
      "v1$pbkdf2-sha256$99999999999$" + salt + "$" + hash,
      "v1$pbkdf2-sha256$12x$" + salt + "$" + hash,
      "v1$pbkdf2-sha256$1000$$" + hash,
      "v1$pbkdf2-sha256$1000$" + salt + "$" + vx::base64Encode(vx::Bytes(31, 9)),
      "v1$pbkdf2-sha256$1000$" + salt + "$" + hash + "$",
  };
  for (const auto& record : records) {
    SCOPED_TRACE(record);
    auto keychain = vx::Keychain::shared();
    (void)keychain->remove(kVXGesturePasswordKeychainService, "kDefaultGesturePasswd_u1");
    vx::KeychainItem item;
    item.service = kVXGesturePasswordKeychainService;
    item.account = "kDefaultGesturePasswd_u1";
    item.data = vx::Bytes(record.begin(), record.end());
    ASSERT_TRUE(keychain->add(item).ok());
    EXPECT_FALSE(Service::verifyGesturePasswd("0,1,2,3"));
  }
}

TEST_F(GesturePasswordServiceTest, APatternLeftInTheClearMovesIntoTheKeychainHashed) {
  signIn();
  ASSERT_TRUE(VXKVStorage::setStringValue(std::optional<std::string>("0,3,6,7"), "kDefaultGesturePasswd_u1"));
  const std::string record = Service::getGesturePasswd();
  EXPECT_EQ(record.rfind("v1$", 0), 0u);
  EXPECT_TRUE(VXKVStorage::stringValueForKey("kDefaultGesturePasswd_u1").isNull());
  EXPECT_TRUE(Service::verifyGesturePasswd("0,3,6,7"));
  // An empty string left after a reset is simply dropped.
  ASSERT_TRUE(VXKVStorage::setStringValue(std::optional<std::string>(""), "kDefaultGesturePasswd_u1"));
  EXPECT_EQ(Service::getGesturePasswd(), record);
  EXPECT_TRUE(VXKVStorage::stringValueForKey("kDefaultGesturePasswd_u1").isNull());
}

TEST_F(GesturePasswordServiceTest, TheModuleServesTheGestureServiceThroughTheModuleCenter) {
  VXIdentificationModuleImpl module;
  const auto services = module.registModuleServices();
  ASSERT_EQ(services.size(), 1u);
  auto info = services[0].asObjectOf<VXModuleServiceInfo>();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->protocol(), vx::protocolOf<VXGesturePasswordProtocol>());
  EXPECT_EQ(info->implClass()->name(), "VXIdentificationProtocolImpl");
  // The module list finds the module class by name.
  EXPECT_TRUE(vx::ClassRegistry::shared().createInstance("VXIdentificationModuleImpl"));

  VXModuleCenter::registService(info->implClass(), info->protocol());
  auto service = VXModuleCenter::typedServiceOf<VXGesturePasswordProtocol>();
  ASSERT_TRUE(service);
  signIn();
  service->gesturePasswdIsEnable(true);
  EXPECT_TRUE(service->enableGesturePasswd());
  EXPECT_EQ(service->getGesturePasswd(), "");
  ASSERT_TRUE(Service::setGesturePasswd("1,2,3,4"));
  EXPECT_EQ(service->getGesturePasswd(), Service::getGesturePasswd());
  // By message name too.
  auto object = VXModuleCenter::serviceOf<VXGesturePasswordProtocol>();
  EXPECT_TRUE(vx::send(object, "enableGesturePasswd").asBool());
  vx::send(object, "gesturePasswdIsEnable:", {vx::Value(false)});
  EXPECT_FALSE(service->enableGesturePasswd());
}

}  // namespace
}  // namespace identification_test
