#include "ModuleTestSupport.h"

#include "vx/runtime/Message.h"

namespace {

class ProtoA {
 public:
  static constexpr std::string_view kProtocolName = "RegProtoA";
};
class ProtoB {
 public:
  static constexpr std::string_view kProtocolName = "RegProtoB";
};
class ProtoNobody {
 public:
  static constexpr std::string_view kProtocolName = "RegProtoNobody";
};

class RegFirst : public vx::Object {
  VX_DECLARE_CLASS(RegFirst, vx::Object)
};
class RegSecond : public vx::Object {
  VX_DECLARE_CLASS(RegSecond, vx::Object)
};

std::atomic<int> oddAsked{0};
// Its "oneInstance" answers an object of another class.
class RegOdd : public vx::Object {
  VX_DECLARE_CLASS(RegOdd, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<RegOdd>& c) {
    c.classMethod("oneInstance", [](const vx::ClassInfo&, const vx::Array&) {
      ++oddAsked;
      return vx::Value(std::make_shared<RegFirst>());
    });
  }
};

class RegEcho : public vx::Object {
  VX_DECLARE_CLASS(RegEcho, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<RegEcho>& c) {
    c.method("redirected", [](RegEcho&, const vx::Array&) { return vx::Value("echo"); });
  }
};

// Counts messages nobody handled, so a test sees a zero answer that did not
// come from a failure report.
class UnrecognizedCounter {
 public:
  UnrecognizedCounter() {
    previous_ = vx::setUnrecognizedSelectorHandler([this](const vx::UnrecognizedMessage&) { ++count; });
  }
  ~UnrecognizedCounter() { vx::setUnrecognizedSelectorHandler(previous_); }
  int count = 0;

 private:
  vx::UnrecognizedSelectorHandler previous_;
};

using RegistryTest = ModuleManagerTest;

TEST_F(RegistryTest, FirstRegistrationWinsAndOneInstancePerClass) {
  auto registry = VXModuleCenter::moduleService();
  VXModuleCenter::registService(&RegFirst::staticClass(), vx::protocolOf<ProtoA>());
  VXModuleCenter::registService(&RegSecond::staticClass(), vx::protocolOf<ProtoA>());
  VXModuleCenter::registService(&RegFirst::staticClass(), vx::protocolOf<ProtoB>());
  VXModuleCenter::registService(nullptr, vx::protocolOf<ProtoB>());
  VXModuleCenter::registService(&RegSecond::staticClass(), vx::ProtocolId());

  auto a = VXModuleCenter::serviceOf<ProtoA>();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->className(), "RegFirst");
  EXPECT_EQ(VXModuleCenter::serviceOf<ProtoB>(), a);
  EXPECT_EQ(VXModuleCenter::moduleImplOfClass(&RegFirst::staticClass()), a);
  EXPECT_EQ(registry->serviceInfoOfProtocol(vx::protocolOf<ProtoA>())->implClass(), &RegFirst::staticClass());
  EXPECT_TRUE(registry->serviceInfoOfProtocol(vx::protocolOf<ProtoA>())->isSingleton());
}

TEST_F(RegistryTest, UnregisterKeepsCachedInstance) {
  VXModuleCenter::registService(&RegFirst::staticClass(), vx::protocolOf<ProtoA>());
  auto service = VXModuleCenter::serviceOf<ProtoA>();
  VXModuleCenter::moduleService()->unregistServiceOfProtocol(vx::protocolOf<ProtoA>());
  EXPECT_EQ(VXModuleCenter::serviceOf<ProtoA>(), nullptr);
  EXPECT_EQ(VXModuleCenter::moduleImplOfClass(&RegFirst::staticClass()), service);

  VXModuleCenter::moduleService()->releaseImplOfModuelClass(&RegFirst::staticClass());
  auto fresh = VXModuleCenter::moduleImplOfClass(&RegFirst::staticClass());
  EXPECT_NE(fresh, service);
}

TEST_F(RegistryTest, InstanceOfAnotherClassIsNotCached) {
  VXModuleCenter::registService(&RegOdd::staticClass(), vx::protocolOf<ProtoA>());
  oddAsked = 0;
  auto first = VXModuleCenter::serviceOf<ProtoA>();
  auto second = VXModuleCenter::serviceOf<ProtoA>();
  EXPECT_EQ(oddAsked.load(), 2);
  EXPECT_NE(first, second);
}

TEST_F(RegistryTest, UnhandledServiceProxyAnswersZero) {
  EXPECT_EQ(VXModuleCenter::serviceOf<ProtoNobody>(), nullptr);
  auto echo = std::make_shared<RegEcho>();
  std::vector<std::string> asked;
  VXModuleCenter::moduleService()->registerUnhandledService(
      vx::protocolOf<ProtoNobody>(), [&](vx::ProtocolId protocol, vx::Selector selector) -> vx::ObjectRef {
        EXPECT_EQ(protocol, vx::protocolOf<ProtoNobody>());
        asked.emplace_back(selector.name());
        return selector.name() == "redirected" ? echo : nullptr;
      });
  auto proxy = VXModuleCenter::serviceOf<ProtoNobody>();
  ASSERT_TRUE(proxy);
  UnrecognizedCounter unrecognized;
  EXPECT_EQ(vx::send(proxy, "redirected").asString(), "echo");
  EXPECT_TRUE(vx::send(proxy, "countOfThings").isNull());
  EXPECT_TRUE(vx::send(proxy, "doWith:and:", {1, 2}).isNull());
  EXPECT_TRUE(vx::sendClass(proxy->classInfo(), "classThing").isNull());
  EXPECT_EQ(unrecognized.count, 0);
  EXPECT_EQ(asked, (std::vector<std::string>{"redirected", "countOfThings", "doWith:and:"}));

  // A registered service takes precedence; removing the resolver ends the proxy.
  VXModuleCenter::moduleService()->registerUnhandledService(vx::protocolOf<ProtoNobody>(), nullptr);
  EXPECT_EQ(VXModuleCenter::serviceOf<ProtoNobody>(), nullptr);
}

TEST_F(RegistryTest, CenterRegistersCoreServices) {
  EXPECT_TRUE(std::dynamic_pointer_cast<VXModuleConfigService>(VXModuleCenter::configService()));
  EXPECT_EQ(VXModuleCenter::routeService(), VXRouteService::oneInstance());
  EXPECT_TRUE(std::dynamic_pointer_cast<VXNotifyService>(VXModuleCenter::notifyService()));
  EXPECT_TRUE(std::dynamic_pointer_cast<VXLaunchTaskService>(VXModuleCenter::taskService()));
  EXPECT_EQ(VXModuleCenter::applicationService(), nullptr) << "no module list, no application module";
}

}  // namespace
