#include <sys/stat.h>

#include <climits>
#include <thread>

#include "KVTestSupport.h"
#include "VXKVStorageLibrary/VXKVStringMD5.h"
#include "vx/crypto/Digest.h"
#include "../../../platform/sys/tests/FileModeTestSupport.h"

namespace {

using KVScalarTest = KVTest;

TEST_F(KVScalarTest, NumbersAreStoredAsTextAndReadAsAnyType) {
  struct Case {
    const char* name;
    vx::Value number;
    const char* text;
    vx::Value asInteger, asInt, asBool, asDouble;
  };
  const Case cases[] = {
      {"fraction", vx::Value(3.5), "3.5", vx::Value(3), vx::Value(3), vx::Value(true), vx::Value(3.5)},
      {"boolean YES", vx::Value(true), "1", vx::Value(1), vx::Value(1), vx::Value(true), vx::Value(1.0)},
      {"boolean NO", vx::Value(false), "0", vx::Value(0), vx::Value(0), vx::Value(false), vx::Value(0.0)},
      {"integer", vx::Value(42), "42", vx::Value(42), vx::Value(42), vx::Value(true), vx::Value(42.0)},
      {"negative", vx::Value(-7), "-7", vx::Value(-7), vx::Value(-7), vx::Value(true), vx::Value(-7.0)},
      {"beyond 32 bits", vx::Value(int64_t{9'000'000'000}), "9000000000", vx::Value(int64_t{9'000'000'000}),
       vx::Value(INT32_MAX), vx::Value(true), vx::Value(9e9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(VXKVStorage::setNumberValue(c.number, "n"));
    EXPECT_EQ(VXKVStorage::stringValueForKey("n"), vx::Value(c.text));
    EXPECT_EQ(VXKVStorage::integerValueForKey("n"), c.asInteger);
    EXPECT_EQ(VXKVStorage::longLongValueForKey("n"), c.asInteger);
    EXPECT_EQ(VXKVStorage::intValueForKey("n"), c.asInt);
    EXPECT_EQ(VXKVStorage::boolValueForKey("n"), c.asBool);
    EXPECT_EQ(VXKVStorage::doubleValueForKey("n"), c.asDouble);
  }
}

TEST_F(KVScalarTest, StoredTextConvertsAsThePhoneReadsNumbers) {
  struct Case {
    const char* text;
    vx::Value asInt, asBool, asFloat;
  };
  const Case cases[] = {
      {"abc", vx::Value(0), vx::Value(false), vx::Value(0.0f)},
      {"  12px", vx::Value(12), vx::Value(true), vx::Value(12.0f)},
      {"yes", vx::Value(0), vx::Value(true), vx::Value(0.0f)},
      {"-0009", vx::Value(-9), vx::Value(true), vx::Value(-9.0f)},
      {"0.25", vx::Value(0), vx::Value(false), vx::Value(0.25f)},
      {"", vx::Value(0), vx::Value(false), vx::Value(0.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(VXKVStorage::setStringValue(std::string(c.text), "t"));
    // A stored text always answers its conversion, never the default.
    EXPECT_EQ(VXKVStorage::intValueForKey("t", vx::Value(7)), c.asInt);
    EXPECT_EQ(VXKVStorage::boolValueForKey("t", vx::Value(true)), c.asBool);
    EXPECT_EQ(VXKVStorage::floatValueForKey("t", vx::Value(7)), c.asFloat);
  }
}

TEST_F(KVScalarTest, MissingValuesWriteNothing) {
  ASSERT_TRUE(VXKVStorage::setStringValue(std::string("kept"), "k"));
  EXPECT_TRUE(VXKVStorage::setStringValue(std::nullopt, "k"));
  EXPECT_TRUE(VXKVStorage::setNumberValue(vx::Value(), "k"));
  EXPECT_FALSE(VXKVStorage::setNumberValue(vx::Value("12"), "k")) << "not a number";
  EXPECT_EQ(VXKVStorage::stringValueForKey("k"), vx::Value("kept"));
}

TEST_F(KVScalarTest, GeneralFormsUseTheGivenEncoderAndDecoder) {
  auto hexEncoder = [](const vx::Value& v) -> std::optional<std::string> {
    if (!v.isInt()) return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(v.asInt()));
    return std::string(text);
  };
  EXPECT_TRUE(VXKVStorage::setStringValue(vx::Value(255), "h", hexEncoder));
  EXPECT_FALSE(VXKVStorage::setStringValue(vx::Value("x"), "h", hexEncoder)) << "encoder answered none";
  EXPECT_TRUE(VXKVStorage::setStringValue(vx::Value(), "h", hexEncoder));
  EXPECT_EQ(VXKVStorage::stringValueForKey("h"), vx::Value("ff"));

  auto upperDecoder = [](const std::string& text) { return text == "ff" ? vx::Value("FF") : vx::Value(); };
  EXPECT_EQ(VXKVStorage::objectStringValueForKey("h", upperDecoder, vx::Value("d")), vx::Value("FF"));
  VXKVStorage::setStringValue(std::string("zz"), "h");
  EXPECT_EQ(VXKVStorage::objectStringValueForKey("h", upperDecoder, vx::Value("d")), vx::Value("d"))
      << "a decoder answering none gives the default";
}

using KVObjectTest = KVTest;

TEST_F(KVObjectTest, ObjectsAreStoredUnderTheSuffixedKeyByKind) {
  struct Case {
    const char* name;
    vx::Value value;
    vx::Value stored;  // null: refused
  };
  const vx::Bytes data{1, 2, 3};
  const vx::Date date{1'700'000'000.5};
  const Case cases[] = {
      {"string", vx::Value("abc"), vx::Value("abc")},
      {"number", vx::Value(3.5), vx::Value("3.5")},
      {"boolean", vx::Value(true), vx::Value("1")},
      {"data", vx::Value(data), vx::Value(data)},
      {"date", vx::Value(date), vx::Value(date)},
      {"array of strings", vx::Value::array({"a", "b"}), vx::Value("[\"a\",\"b\"]")},
      {"dictionary", vx::Value::dict({{"k", vx::Value::array({1, 2.5, nullptr})}}), vx::Value("{\"k\":[1,2.5,null]}")},
      {"dictionary holding a date", vx::Value::dict({{"d", vx::Value(date)}}), vx::Value()},
      {"array holding data", vx::Value::array({vx::Value(data)}), vx::Value()},
      {"nothing", vx::Value(), vx::Value()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VXKVStorage::removeValueForKey("o");
    EXPECT_EQ(VXKVStorage::setObjectValue(c.value, "o"), !c.stored.isNull());
    EXPECT_EQ(store()->valueForKey("o__v2"), c.stored);
    EXPECT_FALSE(store()->containsKey("o")) << "objects never touch the plain key";
  }
}

TEST_F(KVObjectTest, ObjectReadsByClass) {
  const vx::Bytes data{9, 8};
  const vx::Date date{1'600'000'123.0};
  VXKVStorage::setObjectValue(vx::Value("text"), "s");
  VXKVStorage::setObjectValue(vx::Value(42), "i");
  VXKVStorage::setObjectValue(vx::Value(3.25), "f");
  VXKVStorage::setObjectValue(vx::Value("12abc"), "bad");
  VXKVStorage::setObjectValue(vx::Value(data), "b");
  VXKVStorage::setObjectValue(vx::Value(date), "d");
  VXKVStorage::setObjectValue(vx::Value::dict({{"a", 1}}), "dict");
  VXKVStorage::setArrayValue(vx::Value::array({"x"}), "arr");
  const vx::Value def("default");

  struct Case {
    const char* key;
    VXKVObjectClass cls;
    vx::Value expected;
  };
  const Case cases[] = {
      {"s", VXKVObjectClass::String, vx::Value("text")},
      {"i", VXKVObjectClass::Number, vx::Value(42)},
      {"f", VXKVObjectClass::Number, vx::Value(3.25)},
      {"bad", VXKVObjectClass::Number, def},
      {"s", VXKVObjectClass::Data, def},
      {"b", VXKVObjectClass::Data, vx::Value(data)},
      {"d", VXKVObjectClass::Date, vx::Value(date)},
      {"dict", VXKVObjectClass::MutableDictionary, vx::Value::dict({{"a", 1}})},
      {"dict", VXKVObjectClass::Array, vx::Value::dict({{"a", 1}})},
      {"arr", VXKVObjectClass::Array, vx::Value::array({"x"})},
      {"s", VXKVObjectClass::Dictionary, def},
      {"i", VXKVObjectClass::Array, def},
      {"missing", VXKVObjectClass::MutableArray, def},
      {"s", VXKVObjectClass::Other, def},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " as " + std::to_string(static_cast<int>(c.cls)));
    EXPECT_EQ(VXKVStorage::objectValueForKey(c.key, c.cls, def), c.expected);
  }
  EXPECT_EQ(VXKVStorage::arrayValueForKey("dict"), vx::Value::dict({{"a", 1}}));
  EXPECT_EQ(VXKVStorage::stringValueForKey("s"), vx::Value()) << "scalars never see objects";
}

TEST_F(KVObjectTest, ScalarsAndObjectsAreSeparateEntries) {
  VXKVStorage::setStringValue(std::string("plain"), "k");
  VXKVStorage::setObjectValue(vx::Value("object"), "k");
  EXPECT_EQ(VXKVStorage::stringValueForKey("k"), vx::Value("plain"));
  EXPECT_EQ(VXKVStorage::objectValueForKey("k", VXKVObjectClass::String), vx::Value("object"));
}

using KVFallbackTest = KVTest;

TEST_F(KVFallbackTest, MissesFallBackToUserDefaultsUnconverted) {
  defaults()->setObject(vx::Value("from defaults"), "k");
  defaults()->setObject(vx::Value::array({1}), "list");
  EXPECT_EQ(VXKVStorage::stringValueForKey("k"), vx::Value("from defaults"));
  EXPECT_EQ(VXKVStorage::intValueForKey("k"), vx::Value("from defaults")) << "no conversion";
  EXPECT_EQ(VXKVStorage::objectValueForKey("k", VXKVObjectClass::String), vx::Value("from defaults"));
  EXPECT_EQ(VXKVStorage::objectValueForKey("k", VXKVObjectClass::Other), vx::Value("from defaults"));
  EXPECT_EQ(VXKVStorage::arrayValueForKey("list", vx::Value("def")), vx::Value("def"))
      << "collections do not fall back";
  EXPECT_EQ(VXKVStorage::getValueForKeyFromUserDefault("k"), vx::Value("from defaults"));
  EXPECT_EQ(VXKVStorage::getValueForKeyFromUserDefault("none", vx::Value(1)), vx::Value(1));
  EXPECT_EQ(VXKVStorage::stringValueForKey("none", vx::Value("def")), vx::Value("def"));

  VXKVStorage::setStringValue(std::string("from store"), "k");
  EXPECT_EQ(VXKVStorage::stringValueForKey("k"), vx::Value("from store"));
  VXKVStorage::removeValueForKey("k");
  EXPECT_EQ(VXKVStorage::stringValueForKey("k"), vx::Value("from defaults"));
  EXPECT_EQ(defaults()->objectForKey("k"), vx::Value("from defaults")) << "defaults are never written";
}

TEST_F(KVFallbackTest, OtherClassNeverReadsTheStore) {
  VXKVStorage::setObjectValue(vx::Value("stored"), "k");
  EXPECT_EQ(VXKVStorage::objectValueForKey("k", VXKVObjectClass::Other, vx::Value(5)), vx::Value(5));
}

TEST_F(KVFallbackTest, RemovingTakesBothFormsOfEveryKey) {
  for (const char* key : {"a", "b", "c"}) {
    VXKVStorage::setStringValue(std::string("v"), key);
    VXKVStorage::setObjectValue(vx::Value("o"), key);
  }
  VXKVStorage::removeValueForKeys({"a", "b"});
  EXPECT_EQ(store()->allKeys(), (std::vector<std::string>{"c", "c__v2"}));
}

using KVPersistenceTest = KVTest;

TEST_F(KVPersistenceTest, ValuesSurviveARestartEncrypted) {
  VXKVStorage::createKVInstance();
  const auto file = store()->path();
  EXPECT_EQ(file.parent_path(), vx::Sandbox::library() / "VXKVStorage");
  VXKVStorage::setStringValue(std::string("visible-marker-text"), "s");
  VXKVStorage::setObjectValue(vx::Value::dict({{"n", 1}}), "d");
  VXKVStorage::setObjectValue(vx::Value(vx::Bytes{7}), "b");

  std::ifstream in(file, std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(raw.find("visible-marker-text"), std::string::npos);

  restart();
  EXPECT_EQ(VXKVStorage::stringValueForKey("s"), vx::Value("visible-marker-text"));
  EXPECT_EQ(VXKVStorage::objectValueForKey("d", VXKVObjectClass::Dictionary), vx::Value::dict({{"n", 1}}));
  EXPECT_EQ(VXKVStorage::objectValueForKey("b", VXKVObjectClass::Data), vx::Value(vx::Bytes{7}));
}

// The store is the user's: its folders and file are for the user alone.
TEST_F(KVPersistenceTest, FoldersAndFileAreForTheUserAlone) {
  const vx::testing::ScopedUmask umask(0);
  const auto folder = vx::Sandbox::library() / "VXKVStorage" / "nested";
  auto opened = VXKVStore::open("modes", vx::Bytes(16, 1), folder);
  ASSERT_TRUE(opened->setValue(vx::Value("v"), "k"));
  struct Case {
    std::filesystem::path path;
    unsigned mode;
  } cases[] = {{folder.parent_path(), 0700}, {folder, 0700}, {opened->path(), 0600}};
  for (const auto& c : cases) EXPECT_EQ(vx::testing::modeOf(c.path), c.mode) << c.path;
}

TEST_F(KVPersistenceTest, StoreIsNamedAndKeyedFromTheInstallationIdentity) {
  const std::string identity = std::string(kTestBundleId) + "_" + kTestDeviceId;
  EXPECT_EQ(VXKVInstance::identityText(VXKVInstance::currentSettings()), identity);
  EXPECT_EQ(store()->identifier(), md5VXHNHashToLower32Bit(identity));
  EXPECT_EQ(VXKVInstance::keyDigits(identity, {}), md5VXHNHashToLower16Bit(identity));
  EXPECT_EQ(store()->path().filename(), md5VXHNHashToLower32Bit(identity) + ".vxkv");
}

// Files of earlier launches must keep opening: the store key is the
// HMAC-SHA256 of the key digits under the installation's 32-byte secret
// (keychain item: the settings' service, the store identifier), cut to 16
// bytes. Spelled out here and checked both ways: a file sealed under that
// key opens, and what the store writes opens under that key.
TEST_F(KVPersistenceTest, StoreKeyIsTheKeyDigitsMacUnderTheInstallationSecret) {
  struct Case {
    VXKVStorageSettings settings;
    vx::Bytes secret;
  };
  VXKVStorageSettings custom;
  custom.keychainService = "com.example.vault";
  custom.keyDigitsOffset = 0;
  custom.keyDigitsLength = 32;
  const vx::Bytes secret{0x3c, 0x9e, 0x01, 0x77, 0xd2, 0x48, 0xab, 0x10, 0x65, 0xf3, 0x2e, 0x8c, 0x00, 0x91, 0x5b, 0xc7,
                         0x14, 0xe0, 0x6a, 0x39, 0xbd, 0x82, 0x5f, 0x03, 0xee, 0x27, 0x70, 0xa9, 0x4d, 0x16, 0xc8, 0x31};
  vx::Bytes otherSecret = secret;
  otherSecret.front() ^= 0xff;
  const Case cases[] = {{VXKVStorageSettings{}, secret}, {custom, otherSecret}};
  const std::string identity = std::string(kTestBundleId) + "_" + kTestDeviceId;
  const std::string identifier = md5VXHNHashToLower32Bit(identity);
  const auto folder = vx::Sandbox::library() / "VXKVStorage";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings.keychainService);
    std::filesystem::remove_all(folder);
    restart();
    VXKVInstance::setSettings(c.settings);
    ASSERT_TRUE(vx::Keychain::shared()->add({c.settings.keychainService, identifier, c.secret, {}}).ok());
    const std::string digits =
        md5VXHNHashToLower32Bit(identity).substr(c.settings.keyDigitsOffset, c.settings.keyDigitsLength);
    const vx::Bytes mac = vx::crypto::hmacSha256(c.secret, vx::crypto::bytesOf(digits)).value();
    const vx::Bytes key(mac.begin(), mac.begin() + 16);

    ASSERT_TRUE(VXKVStore::open(identifier, key, folder)->setValue(vx::Value("written earlier"), "k"));
    EXPECT_EQ(VXKVStorage::stringValueForKey("k"), vx::Value("written earlier"));
    EXPECT_TRUE(VXKVStorage::setStringValue(std::string("written now"), "k"));
    restart();
    EXPECT_EQ(VXKVStore::open(identifier, key, folder)->valueForKey("k"), vx::Value("written now"));
    EXPECT_FALSE(std::filesystem::exists(folder / (identifier + ".vxkv.corrupt")));
  }
}

TEST_F(KVPersistenceTest, AnotherDeviceIdentifierOpensAnotherEmptyStore) {
  VXKVStorage::setStringValue(std::string("v"), "k");
  restart();
  setDeviceId("11111111-2222-4333-8444-555555555555");
  EXPECT_EQ(VXKVStorage::stringValueForKey("k", vx::Value("none")), vx::Value("none"));
  restart();
  setDeviceId(kTestDeviceId);
  EXPECT_EQ(VXKVStorage::stringValueForKey("k"), vx::Value("v")) << "the first store is still there";
}

TEST_F(KVPersistenceTest, DamagedOrForeignFileStartsEmptyAndIsKeptAside) {
  VXKVStorage::setStringValue(std::string("v"), "k");
  const auto file = store()->path();
  struct Case {
    const char* name;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"flipped byte",
       [&] {
         std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
         f.seekg(-3, std::ios::end);
         char c = 0;
         f.get(c);
         f.seekp(-3, std::ios::end);
         f.put(static_cast<char>(c ^ 0x40));
       }},
      {"truncated", [&] { std::filesystem::resize_file(file, 10); }},
      {"lost installation secret", [&] { (void)vx::Keychain::shared()->removeAll("com.kavo.kvstorage"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(std::filesystem::path(file.string() + ".corrupt"));
    restart();
    VXKVStorage::setStringValue(std::string("v"), "k");
    restart();
    c.damage();
    EXPECT_EQ(VXKVStorage::stringValueForKey("k", vx::Value("none")), vx::Value("none"));
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".corrupt"));
    EXPECT_TRUE(VXKVStorage::setStringValue(std::string("again"), "k"));
    restart();
    EXPECT_EQ(VXKVStorage::stringValueForKey("k"), vx::Value("again"));
  }
}

TEST_F(KVPersistenceTest, SettingsChangeTheObjectSuffix) {
  VXKVStorageSettings settings;
  settings.objectKeySuffix = "#obj";
  VXKVInstance::setSettings(settings);
  VXKVStorage::setObjectValue(vx::Value("o"), "k");
  EXPECT_EQ(store()->valueForKey("k#obj"), vx::Value("o"));
  EXPECT_EQ(VXKVStorage::objectValueForKey("k", VXKVObjectClass::String), vx::Value("o"));
}

TEST_F(KVPersistenceTest, WithoutASandboxRootTheStoreLivesInMemory) {
  vx::Sandbox::clearRoot();
  restart();
  EXPECT_TRUE(VXKVStorage::setStringValue(std::string("v"), "k"));
  EXPECT_EQ(VXKVStorage::stringValueForKey("k"), vx::Value("v"));
  EXPECT_TRUE(store()->path().empty());
  ASSERT_TRUE(vx::Sandbox::setRoot(sandbox_.root()).ok());
}

TEST_F(KVPersistenceTest, AnotherSandboxRootIsAnotherInstallation) {
  VXKVStorage::setStringValue(std::string("first"), "k");
  {
    vx::TemporarySandbox other;
    vx::UserDefaults::resetForTesting();
    setDeviceId(kTestDeviceId);
    EXPECT_EQ(VXKVStorage::stringValueForKey("k", vx::Value("none")), vx::Value("none"));
    EXPECT_TRUE(VXKVStorage::setStringValue(std::string("second"), "k"));
    EXPECT_EQ(store()->path().parent_path(), vx::Sandbox::library() / "VXKVStorage");
  }
  vx::UserDefaults::resetForTesting();
  EXPECT_EQ(VXKVStorage::stringValueForKey("k"), vx::Value("first"));
}

TEST_F(KVPersistenceTest, ReadsAndWritesFromManyThreads) {
  VXKVStorage::createKVInstance();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) {
        const std::string key = "t" + std::to_string(t) + "_" + std::to_string(i);
        VXKVStorage::setNumberValue(vx::Value(i), key);
        (void)VXKVStorage::integerValueForKey("t0_0");
      }
    });
  }
  for (auto& thread : threads) thread.join();
  restart();
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 50; ++i) {
      EXPECT_EQ(VXKVStorage::integerValueForKey("t" + std::to_string(t) + "_" + std::to_string(i)), vx::Value(i));
    }
  }
}

TEST(KVStringMD5, HexForms) {
  struct Case {
    const char* text;
    const char* lower32;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"\xc3\xa9t\xc3\xa9", "deaf6a1e9612a4d8c221e68ee23d58d2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string lower = c.lower32;
    std::string upper = lower;
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(md5VXHNHashToLower32Bit(c.text), lower);
    EXPECT_EQ(md5VXHNHashToUpper32Bit(c.text), upper);
    EXPECT_EQ(md5VXHNHashToLower16Bit(c.text), lower.substr(8, 16));
    EXPECT_EQ(md5VXHNHashToUpper16Bit(c.text), upper.substr(8, 16));
  }
}

}  // namespace
