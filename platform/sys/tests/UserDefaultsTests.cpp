#include "vx/sys/UserDefaults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <thread>

#include "vx/runtime/Object.h"
#include "vx/sys/FileUtil.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/Sandbox.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class UserDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override { UserDefaults::resetForTesting(); }
  void TearDown() override { UserDefaults::resetForTesting(); }

  // A fresh instance over the same file, as after a restart.
  std::shared_ptr<UserDefaults> reopen(const std::shared_ptr<UserDefaults>& d) {
    return UserDefaults::open(d->path(), &center);
  }

  TemporarySandbox sandbox;
  NotificationCenter center;
  std::shared_ptr<UserDefaults> defaults = UserDefaults::open(Sandbox::preferences() / "test.json", &center);
};

TEST_F(UserDefaultsTest, EveryKindOfValueSurvivesARestart) {
  const Dictionary values = {
      {"bool", true},
      {"int", std::int64_t{-9007199254740993}},
      {"double", 0.1},
      {"string", "héllo \"quoted\""},
      {"bytes", Bytes{0, 1, 2, 253, 254, 255}},
      {"emptyBytes", Bytes{}},
      {"date", Date{1700000000.125}},
      {"array", Value::array({1, "two", Bytes{3}, Date{4}, Value::array({})})},
      {"dict", Value::dict({{"nested", Value::dict({{"b", Bytes{9, 9}}})}, {"n", Value()}})},
      // Dictionaries shaped like our own tags stay dictionaries.
      {"looksLikeBytes", Value::dict({{"$bytes", "AAEC"}})},
      {"looksLikeDate", Value::dict({{"$date", 12}})},
      {"looksLikeWrapper", Value::dict({{"$dict", Value::dict({{"$bytes", "x"}})}})},
      {"tagPlusMore", Value::dict({{"$bytes", "AAEC"}, {"other", 1}})},
  };
  for (const auto& [key, value] : values) ASSERT_TRUE(defaults->setObject(value, key)) << key;

  auto restarted = reopen(defaults);
  for (const auto& [key, value] : values) {
    Value read = restarted->objectForKey(key);
    EXPECT_EQ(read, value) << key << ": " << read.description();
    EXPECT_EQ(read.type(), value.type()) << key;
  }
  EXPECT_EQ(restarted->dictionaryRepresentation(), values);
}

TEST_F(UserDefaultsTest, TypedGettersConvertLikeThePhone) {
  struct Case {
    Value stored;
    bool asBool;
    std::int64_t asInteger;
    double asDouble;
    std::optional<std::string> asString;
  };
  const Case cases[] = {
      {true, true, 1, 1.0, "1"},
      {false, false, 0, 0.0, "0"},
      {42, true, 42, 42.0, "42"},
      {3.9, true, 3, 3.9, "3.9"},
      {-3.9, true, -3, -3.9, "-3.9"},
      {0.0, false, 0, 0.0, "0"},
      {"YES", true, 0, 0.0, "YES"},
      {"true", true, 0, 0.0, "true"},
      {"no", false, 0, 0.0, "no"},
      {"  12abc", true, 12, 12.0, "  12abc"},
      {"-007", true, -7, -7.0, "-007"},
      {"000", false, 0, 0.0, "000"},
      {"3.5e2x", true, 3, 350.0, "3.5e2x"},
      {"99999999999999999999", true, std::numeric_limits<std::int64_t>::max(), 1e20, "99999999999999999999"},
      {"abc", false, 0, 0.0, "abc"},
      {Bytes{1}, false, 0, 0.0, std::nullopt},
      {Value::array({1}), false, 0, 0.0, std::nullopt},
      {1e300, true, std::numeric_limits<std::int64_t>::max(), 1e300, "1e+300"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(defaults->setObject(c.stored, "k"));
    SCOPED_TRACE(c.stored.description());
    EXPECT_EQ(defaults->boolForKey("k"), c.asBool);
    EXPECT_EQ(defaults->integerForKey("k"), c.asInteger);
    EXPECT_DOUBLE_EQ(defaults->doubleForKey("k"), c.asDouble);
    EXPECT_EQ(defaults->stringForKey("k"), c.asString);
  }
}

TEST_F(UserDefaultsTest, ContainerGettersAnswerOnlyTheirKind) {
  ASSERT_TRUE(defaults->setObject(Bytes{1, 2}, "bytes"));
  ASSERT_TRUE(defaults->setObject(Value::array({1}), "array"));
  ASSERT_TRUE(defaults->setObject(Value::dict({{"a", 1}}), "dict"));
  EXPECT_EQ(defaults->dataForKey("bytes"), (Bytes{1, 2}));
  EXPECT_EQ(defaults->arrayForKey("array"), (Array{1}));
  EXPECT_EQ(defaults->dictionaryForKey("dict"), (Dictionary{{"a", 1}}));
  EXPECT_FALSE(defaults->dataForKey("array"));
  EXPECT_FALSE(defaults->arrayForKey("dict"));
  EXPECT_FALSE(defaults->dictionaryForKey("bytes"));
  EXPECT_FALSE(defaults->stringForKey("missing"));
  EXPECT_TRUE(defaults->objectForKey("missing").isNull());
}

TEST_F(UserDefaultsTest, NullRemovesAndUnstorableValuesAreRefused) {
  ASSERT_TRUE(defaults->setObject("v", "k"));
  ASSERT_TRUE(defaults->setObject(Value(), "k"));
  EXPECT_TRUE(defaults->objectForKey("k").isNull());

  struct Thing : Object {};
  ASSERT_TRUE(defaults->setObject("kept", "k"));
  EXPECT_FALSE(defaults->setObject(Value(std::make_shared<Thing>()), "k"));
  EXPECT_FALSE(defaults->setObject(Value::array({std::nan("")}), "k"));
  EXPECT_FALSE(defaults->setDouble(std::numeric_limits<double>::infinity(), "k"));
  EXPECT_EQ(defaults->objectForKey("k"), Value("kept"));
  EXPECT_EQ(reopen(defaults)->objectForKey("k"), Value("kept"));
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerMissingKeysAndAreNeverStored) {
  defaults->registerDefaults({{"theme", 0}, {"autoTest", true}});
  defaults->registerDefaults({{"theme", 2}});  // a later registration wins
  EXPECT_EQ(defaults->integerForKey("theme"), 2);
  EXPECT_TRUE(defaults->boolForKey("autoTest"));

  ASSERT_TRUE(defaults->setBool(false, "autoTest"));
  EXPECT_FALSE(defaults->boolForKey("autoTest"));  // a stored value wins
  EXPECT_EQ(defaults->dictionaryRepresentation(), (Dictionary{{"theme", 2}, {"autoTest", false}}));

  ASSERT_TRUE(defaults->removeObjectForKey("autoTest"));
  EXPECT_TRUE(defaults->boolForKey("autoTest"));  // back to the registered one

  auto restarted = reopen(defaults);
  EXPECT_TRUE(restarted->objectForKey("theme").isNull());
  EXPECT_TRUE(restarted->dictionaryRepresentation().empty());
}

TEST_F(UserDefaultsTest, CorruptFileIsSetAsideAndTheSuiteStartsEmpty) {
  const std::string cases[] = {"{not json", "[1, 2]", R"({"k": {"$bytes": "%%%"}})", R"({"k": {"$date": "x"}})"};
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    auto file = defaults->path();
    ASSERT_TRUE(writeFileAtomically(file, text).ok());
    auto opened = UserDefaults::open(file, &center);
    EXPECT_TRUE(opened->dictionaryRepresentation().empty());
    fs::path aside = file;
    aside += ".corrupt";
    EXPECT_EQ(readTextFile(aside).valueOr(""), text);
    EXPECT_FALSE(fs::exists(file));

    ASSERT_TRUE(opened->setObject(1, "fresh"));
    EXPECT_EQ(reopen(opened)->objectForKey("fresh"), Value(1));
  }
}

TEST_F(UserDefaultsTest, InstancesOnOneFileSeeAndKeepEachOthersChanges) {
  // Two instances over one file stand for two processes sharing a suite.
  auto other = reopen(defaults);
  ASSERT_TRUE(defaults->setObject("from A", "a"));
  ASSERT_TRUE(other->setObject("from B", "b"));  // must not lose "a"
  EXPECT_EQ(defaults->objectForKey("b"), Value("from B"));
  EXPECT_EQ(other->objectForKey("a"), Value("from A"));

  ASSERT_TRUE(defaults->removeObjectForKey("b"));
  EXPECT_TRUE(other->objectForKey("b").isNull());
  EXPECT_TRUE(other->synchronize());
}

TEST_F(UserDefaultsTest, ChangeNotificationCarriesTheDefaultsAndFiresOnlyOnChange) {
  int posts = 0;
  auto token = center.addObserver(kUserDefaultsDidChangeNotification, [&](const Notification& n) {
    ++posts;
    EXPECT_EQ(n.object.asObject(), defaults);
    EXPECT_EQ(defaults->objectForKey("k"), n.object.asObjectOf<UserDefaults>()->objectForKey("k"));  // no deadlock
  });
  ASSERT_TRUE(defaults->setObject(1, "k"));
  ASSERT_TRUE(defaults->setObject(1, "k"));    // same value
  ASSERT_TRUE(defaults->setObject(1.0, "k"));  // same number, other kind: a change
  ASSERT_TRUE(defaults->removeObjectForKey("k"));
  ASSERT_TRUE(defaults->removeObjectForKey("k"));  // nothing to remove
  defaults->registerDefaults({{"k", 5}});
  EXPECT_EQ(posts, 3);
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing) {
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        EXPECT_TRUE(defaults->setInteger(i, "t" + std::to_string(t) + "_" + std::to_string(i)));
        (void)defaults->integerForKey("t0_0");
      }
    });
  }
  for (auto& w : writers) w.join();
  EXPECT_EQ(reopen(defaults)->dictionaryRepresentation().size(), 100u);
}

TEST_F(UserDefaultsTest, SharedSuitesAreIsolatedAndLiveInPreferences) {
  auto standard = UserDefaults::standard();
  auto group = UserDefaults::suite("group.app.shared");
  ASSERT_TRUE(standard && group);
  EXPECT_EQ(UserDefaults::standard(), standard);
  EXPECT_EQ(UserDefaults::suite("group.app.shared"), group);
  EXPECT_EQ(group->path(), Sandbox::preferences() / "group.app.shared.json");

  ASSERT_TRUE(standard->setObject("standard", "k"));
  ASSERT_TRUE(group->setObject("group", "k"));
  EXPECT_EQ(standard->objectForKey("k"), Value("standard"));
  EXPECT_EQ(group->objectForKey("k"), Value("group"));
  EXPECT_TRUE(UserDefaults::suite("group.other")->objectForKey("k").isNull());

  for (const char* bad : {"", ".", "..", "a/b", "standard"}) EXPECT_EQ(UserDefaults::suite(bad), nullptr) << bad;
}

TEST_F(UserDefaultsTest, ExtensionWithItsOwnStandardSuiteSharesOnlyTheGroup) {
  auto hostStandard = UserDefaults::standard();
  ASSERT_TRUE(hostStandard->setObject("host", "who"));
  ASSERT_TRUE(UserDefaults::suite("group.app")->setObject("shared", "session"));

  UserDefaults::resetForTesting();
  UserDefaults::setStandardSuiteName("widget");
  EXPECT_TRUE(UserDefaults::standard()->objectForKey("who").isNull());
  EXPECT_EQ(UserDefaults::suite("group.app")->objectForKey("session"), Value("shared"));
}

TEST_F(UserDefaultsTest, StandardFollowsTheSandboxRoot) {
  ASSERT_TRUE(UserDefaults::standard()->setObject(1, "k"));
  {
    TemporarySandbox other;
    EXPECT_TRUE(UserDefaults::standard()->objectForKey("k").isNull());
  }
  EXPECT_EQ(UserDefaults::standard()->objectForKey("k"), Value(1));
}

TEST(UserDefaultsWithoutSandbox, KeepsValuesInMemory) {
  UserDefaults::resetForTesting();
  Sandbox::clearRoot();
  auto standard = UserDefaults::standard();
  EXPECT_TRUE(standard->path().empty());
  EXPECT_TRUE(standard->setObject(Bytes{1}, "k"));
  EXPECT_EQ(standard->dataForKey("k"), (Bytes{1}));
  EXPECT_FALSE(standard->setObject(std::nan(""), "k"));
  UserDefaults::resetForTesting();
}

}  // namespace
}  // namespace vx
