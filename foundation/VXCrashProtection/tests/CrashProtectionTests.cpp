#include <gtest/gtest.h>

#include "VXCrashProtection/VXCrashProtection.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "vx/runtime/Message.h"

namespace {

struct Reports {
  std::vector<std::string> eventReasons;  // "reason" of each event, "-" when absent
  std::vector<std::string> crashReasons;
};
Reports gReports;

class RecordingMonitor : public vx::Object, public VXAnalyticsEventProtocol, public VXCrashReportProtocol {
  VX_DECLARE_CLASS(RecordingMonitor, vx::Object)
 public:
  void event(std::string_view eventId, const vx::Dictionary& attributes) override {
    EXPECT_EQ(eventId, kVXCrashProtectionEventId);
    EXPECT_EQ(attributes.at("debug"), vx::Value(false));
    auto reason = attributes.find("reason");
    gReports.eventReasons.push_back(reason == attributes.end() ? "-" : reason->second.asString());
  }
  void forceUpload() override {}
  bool crashedLastLaunch() override { return false; }
  void reportErrorException(const VXExceptionInfo& exception) override {
    gReports.crashReasons.push_back(exception.reason);
  }
};

class VXGuardedThing : public vx::Object {
  VX_DECLARE_CLASS(VXGuardedThing, vx::Object)
};
class PlainThing : public vx::Object {
  VX_DECLARE_CLASS(PlainThing, vx::Object)
};
class VXHandlesItself : public vx::Object {
  VX_DECLARE_CLASS(VXHandlesItself, vx::Object)
 public:
  vx::Value unrecognizedSelector(vx::Selector, const vx::Array&) override { return vx::Value("own answer"); }
};

class CrashProtectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gReports = {};
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    VXModuleCenter::registService(&RecordingMonitor::staticClass(), vx::protocolOf<VXAnalyticsEventProtocol>());
    VXModuleCenter::registService(&RecordingMonitor::staticClass(), vx::protocolOf<VXCrashReportProtocol>());
    previous = vx::setUnrecognizedSelectorHandler(
        [this](const vx::UnrecognizedMessage& m) { passedOn.push_back(std::string(m.className)); });
    VXCrashProtection::install();
  }
  void TearDown() override {
    VXCrashProtection::uninstallForTesting();
    vx::setUnrecognizedSelectorHandler(previous);
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
  }
  // One report: the same reason in the event and the crash report.
  void expectOneReport(const std::string& containing) {
    ASSERT_EQ(gReports.eventReasons.size(), 1u);
    ASSERT_EQ(gReports.crashReasons, gReports.eventReasons);
    EXPECT_NE(gReports.eventReasons[0].find(containing), std::string::npos) << gReports.eventReasons[0];
    gReports = {};
  }
  void expectNoReport() {
    EXPECT_TRUE(gReports.eventReasons.empty());
    EXPECT_TRUE(gReports.crashReasons.empty());
  }

  vx::UnrecognizedSelectorHandler previous;
  std::vector<std::string> passedOn;
};

TEST_F(CrashProtectionTest, WhiteListIsTheAppsOwnPrefixesAndTheNullObject) {
  const std::pair<const char*, bool> cases[] = {
      {"VXFoo", true}, {"KavoSmartDevice", true}, {"ZDBaseViewController", true}, {"NSNull", true},
      {"NSString", false}, {"vxLower", false}, {"", false}, {"XVFoo", false},
  };
  for (auto [name, expected] : cases) EXPECT_EQ(vxCrash_isWhiteList(name), expected) << name;
}

TEST_F(CrashProtectionTest, UnknownMessagesToAppClassesAreReportedAndAnswerNull) {
  auto guarded = std::make_shared<VXGuardedThing>();
  EXPECT_EQ(vx::send(guarded, "noSuchMessage:", {1}), vx::Value());
  expectOneReport("-[VXGuardedThing noSuchMessage:]");
  EXPECT_EQ(vx::sendClass(VXGuardedThing::staticClass(), "noSuchClassMessage"), vx::Value());
  expectOneReport("+[VXGuardedThing noSuchClassMessage]");
  EXPECT_TRUE(passedOn.empty());

  // Other classes keep the usual handling; a class with its own handling
  // is left to it.
  vx::send(std::make_shared<PlainThing>(), "noSuchMessage");
  EXPECT_EQ(passedOn, std::vector<std::string>{"PlainThing"});
  EXPECT_EQ(vx::send(std::make_shared<VXHandlesItself>(), "noSuchMessage"), vx::Value("own answer"));
  expectNoReport();
}

TEST_F(CrashProtectionTest, InstallingTwiceGuardsOnce) {
  VXCrashProtection::install();
  vx::send(std::make_shared<VXGuardedThing>(), "noSuchMessage");
  expectOneReport("noSuchMessage");
  VXCrashProtection::uninstallForTesting();
  vx::send(std::make_shared<VXGuardedThing>(), "noSuchMessage");
  expectNoReport();
  EXPECT_EQ(passedOn, std::vector<std::string>{"VXGuardedThing"});
}

TEST_F(CrashProtectionTest, ArrayFaultsLeaveTheArrayAndReportOnce) {
  const vx::Array abc{"a", "b", "c"};
  EXPECT_EQ(vxCrash_objectAtIndex(abc, 2), vx::Value("c"));
  expectNoReport();
  EXPECT_TRUE(vxCrash_objectAtIndex(abc, 5).isNull());
  expectOneReport("index 5");
  EXPECT_TRUE(vxCrash_objectAtIndex(vx::Array{}, 0).isNull());
  expectOneReport("index 0");

  const std::optional<vx::Value> withMissing[] = {vx::Value("a"), std::nullopt, vx::Value("b")};
  EXPECT_EQ(vxCrash_arrayWithObjects(withMissing), (vx::Array{"a", "b"}));
  expectOneReport("missing");

  struct Case {
    const char* name;
    std::function<bool(vx::Array&)> op;
    bool ok;
    vx::Array after;
  };
  const Case cases[] = {
      {"insert in the middle", [](vx::Array& a) { return vxCrash_insertObject(a, vx::Value("x"), 1); }, true,
       {"a", "x", "b", "c"}},
      {"insert at the end appends", [](vx::Array& a) { return vxCrash_insertObject(a, vx::Value("x"), 3); }, true,
       {"a", "b", "c", "x"}},
      {"insert beyond the end", [](vx::Array& a) { return vxCrash_insertObject(a, vx::Value("x"), 4); }, false, abc},
      {"insert a missing object", [](vx::Array& a) { return vxCrash_insertObject(a, std::nullopt, 0); }, false, abc},
      {"insert null is an element", [](vx::Array& a) { return vxCrash_insertObject(a, vx::Value(), 0); }, true,
       {vx::Value(), "a", "b", "c"}},
      {"remove the last", [](vx::Array& a) { return vxCrash_removeObjectAtIndex(a, 2); }, true, {"a", "b"}},
      {"remove past the end", [](vx::Array& a) { return vxCrash_removeObjectAtIndex(a, 3); }, false, abc},
      {"remove a range", [](vx::Array& a) { return vxCrash_removeObjectsInRange(a, 1, 2); }, true, {"a"}},
      {"remove an empty range at the end", [](vx::Array& a) { return vxCrash_removeObjectsInRange(a, 3, 0); }, true,
       abc},
      {"remove a range running past the end", [](vx::Array& a) { return vxCrash_removeObjectsInRange(a, 2, 5); },
       false, abc},
      {"remove a range whose end wraps around",
       [](vx::Array& a) { return vxCrash_removeObjectsInRange(a, 1, SIZE_MAX); }, false, abc},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vx::Array array = abc;
    EXPECT_EQ(c.op(array), c.ok);
    EXPECT_EQ(array, c.after);
    EXPECT_EQ(gReports.eventReasons.size(), c.ok ? 0u : 1u);
    gReports = {};
  }
}

TEST_F(CrashProtectionTest, DictionaryFaultsLeaveTheDictionaryAndReportOnce) {
  const std::optional<vx::Value> objects[] = {vx::Value(1), std::nullopt, vx::Value(3)};
  const std::optional<std::string> keys[] = {"k1", "k2", std::nullopt};
  EXPECT_EQ(vxCrash_dictionaryWithObjects(objects, keys), (vx::Dictionary{{"k1", vx::Value(1)}}));
  expectOneReport("missing");

  vx::Dictionary dict{{"k", vx::Value(1)}};
  EXPECT_FALSE(vxCrash_setObject(dict, vx::Value(2), std::nullopt));
  expectOneReport("key missing");
  EXPECT_FALSE(vxCrash_setObject(dict, std::nullopt, "k"));
  expectOneReport("object missing");
  EXPECT_FALSE(vxCrash_removeObjectForKey(dict, std::nullopt));
  expectOneReport("key missing");
  EXPECT_EQ(dict, (vx::Dictionary{{"k", vx::Value(1)}}));

  EXPECT_TRUE(vxCrash_setObject(dict, vx::Value(2), "k"));
  EXPECT_TRUE(vxCrash_removeObjectForKey(dict, "absent"));
  EXPECT_EQ(dict, (vx::Dictionary{{"k", vx::Value(2)}}));
  EXPECT_TRUE(vxCrash_removeObjectForKey(dict, "k"));
  EXPECT_TRUE(dict.empty());
  expectNoReport();
}

TEST_F(CrashProtectionTest, ReportWithoutReasonOrServicesStillHarmless) {
  VXCrashLogger::vxCrash_logCrashWithException({"Name", "", {}});
  EXPECT_EQ(gReports.eventReasons, std::vector<std::string>{"-"});
  gReports = {};
  VXModuleServiceRegistry::oneInstance()->resetForTesting();
  EXPECT_TRUE(vxCrash_objectAtIndex(vx::Array{}, 1).isNull());
  expectNoReport();
}

}  // namespace
