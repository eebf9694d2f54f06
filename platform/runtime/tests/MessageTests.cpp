// Sending by name: the method table, resolution, forwarding (own, installed
// and class-side), the fallback handler, method exchange and the weak proxy.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "vx/runtime/Message.h"
#include "vx/runtime/Proxy.h"

namespace {

class MsgCounter : public vx::Object {
  VX_DECLARE_CLASS(MsgCounter, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<MsgCounter>& c) {
    c.method("increment", &MsgCounter::increment)
        .method("count", &MsgCounter::count)
        .method("echo:", [](MsgCounter&, const vx::Array& args) { return args.empty() ? vx::Value() : args[0]; })
        .classMethod("make", +[]() -> vx::ObjectRef { return std::make_shared<MsgCounter>(); })
        .classMethod("describe:", [](const vx::ClassInfo& receiver, const vx::Array& args) {
          return vx::Value(receiver.name() + "/" + (args.empty() ? std::string() : args[0].asString()));
        });
  }
  void increment() { ++count_; }
  int count() const { return count_; }

 private:
  int count_ = 0;
};

class MsgSubCounter : public MsgCounter {
  VX_DECLARE_CLASS(MsgSubCounter, MsgCounter)
};

// Records every unrecognized message instead of writing to standard error.
class MessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = vx::setUnrecognizedSelectorHandler([this](const vx::UnrecognizedMessage& m) {
      unrecognized.push_back(std::string(m.object ? "-" : "+") + std::string(m.className) + " " +
                             std::string(m.selector.name()));
    });
  }
  void TearDown() override { vx::setUnrecognizedSelectorHandler(previous_); }

  std::vector<std::string> unrecognized;

 private:
  vx::UnrecognizedSelectorHandler previous_;
};

TEST_F(MessageTest, FindsOwnAndInheritedMethods) {
  auto counter = std::make_shared<MsgSubCounter>();
  EXPECT_TRUE(vx::send(counter, vx::sel("increment")).isNull());  // void answers null
  vx::send(counter, "increment");
  EXPECT_EQ(vx::send(counter, vx::sel("count")), vx::Value(2));
  EXPECT_EQ(vx::send(counter, vx::sel("echo:"), {"hi"}), vx::Value("hi"));
  EXPECT_TRUE(counter->respondsTo(vx::sel("count")));
  EXPECT_FALSE(counter->respondsTo(vx::sel("missing")));
  EXPECT_TRUE(unrecognized.empty());
}

TEST_F(MessageTest, UnknownMessageIsReportedAndAnswersNull) {
  MsgCounter counter;
  EXPECT_TRUE(vx::send(counter, vx::sel("fly")).isNull());
  EXPECT_TRUE(vx::sendClass(MsgCounter::staticClass(), vx::sel("fly")).isNull());
  EXPECT_EQ(unrecognized, (std::vector<std::string>{"-MsgCounter fly", "+MsgCounter fly"}));
}

TEST_F(MessageTest, NullTargetAndNullSelectorAnswerNullQuietly) {
  EXPECT_TRUE(vx::send(vx::ObjectRef(), vx::sel("count")).isNull());
  MsgCounter counter;
  EXPECT_TRUE(vx::send(counter, vx::Selector()).isNull());
  EXPECT_TRUE(unrecognized.empty());
}

TEST_F(MessageTest, ClassSideMethodsGetTheReceivingClass) {
  EXPECT_EQ(vx::sendClass(MsgSubCounter::staticClass(), vx::sel("describe:"), {"x"}), vx::Value("MsgSubCounter/x"));
  auto made = vx::sendClass(MsgCounter::staticClass(), vx::sel("make")).asObjectOf<MsgCounter>();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->count(), 0);
}

// --- Resolution: a class that makes up a do-nothing method for any selector,
// as the stand-in for unregistered services does.

class MsgResolving : public vx::Object {
  VX_DECLARE_CLASS(MsgResolving, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<MsgResolving>& c) {
    c.resolveInstanceMethod([](const vx::ClassInfo& cls, vx::Selector selector) {
      ++resolveCount;
      return cls.addMethod(selector, [](vx::Object&, const vx::Array&) { return vx::Value(); });
    });
  }
  static inline int resolveCount = 0;
};

TEST_F(MessageTest, ResolveHookAddsTheMethodOnce) {
  MsgResolving object;
  int before = MsgResolving::resolveCount;
  EXPECT_TRUE(vx::send(object, vx::sel("anything:at:all:"), {1, 2, 3}).isNull());
  EXPECT_TRUE(vx::send(object, vx::sel("anything:at:all:")).isNull());
  EXPECT_EQ(MsgResolving::resolveCount - before, 1);
  EXPECT_TRUE(MsgResolving::staticClass().hasOwnMethod(vx::sel("anything:at:all:")));
  EXPECT_TRUE(object.respondsTo(vx::sel("somethingElse")));
  EXPECT_TRUE(unrecognized.empty());
}

// --- Forwarding

class MsgForwarder : public vx::Object {
  VX_DECLARE_CLASS(MsgForwarder, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<MsgForwarder>& c) {
    c.method("own", [](MsgForwarder&, const vx::Array&) { return vx::Value("own"); });
  }
  vx::ObjectRef forwardingTarget(vx::Selector selector) override {
    return selector == vx::sel("count") || selector == vx::sel("increment") ? target : nullptr;
  }
  vx::ObjectRef target;
};

TEST_F(MessageTest, ForwardingTargetReceivesWhatTheObjectLacks) {
  MsgForwarder forwarder;
  forwarder.target = std::make_shared<MsgCounter>();
  vx::send(forwarder, vx::sel("increment"));
  EXPECT_EQ(vx::send(forwarder, vx::sel("count")), vx::Value(1));
  EXPECT_EQ(vx::send(forwarder, vx::sel("own")), vx::Value("own"));
  // A selector neither the object nor its target takes ends in the fallback
  // of the object that had no target for it.
  EXPECT_TRUE(vx::send(forwarder, vx::sel("fly")).isNull());
  EXPECT_EQ(unrecognized, std::vector<std::string>{"-MsgForwarder fly"});
}

class MsgMixNative : public vx::Object {
  VX_DECLARE_CLASS(MsgMixNative, vx::Object)
 public:
  vx::ObjectRef forwardingTarget(vx::Selector selector) override {
    return selector == vx::sel("count") ? own : nullptr;
  }
  vx::ObjectRef own;
};

TEST_F(MessageTest, InstalledForwardingComesAfterTheObjectsOwn) {
  auto partner = std::make_shared<MsgCounter>();
  partner->increment();
  partner->increment();
  std::vector<std::string> asked;
  const vx::ClassInfo& cls = MsgMixNative::staticClass();
  vx::InstanceForwarder before = cls.setInstanceForwarder([&](vx::Object&, vx::Selector selector) {
    asked.emplace_back(selector.name());
    return partner;
  });
  EXPECT_FALSE(before);

  MsgMixNative native;
  native.own = std::make_shared<MsgCounter>();
  EXPECT_EQ(vx::send(native, vx::sel("count")), vx::Value(0));    // its own forwarding first
  EXPECT_EQ(vx::send(native, vx::sel("echo:"), {7}), vx::Value(7));  // then the installed one
  EXPECT_EQ(asked, std::vector<std::string>{"echo:"});

  // Installing again answers the earlier hook, so an installer can chain.
  vx::InstanceForwarder installed = cls.setInstanceForwarder({});
  EXPECT_TRUE(installed);
  EXPECT_TRUE(vx::send(native, vx::sel("echo:"), {7}).isNull());
  EXPECT_EQ(unrecognized, std::vector<std::string>{"-MsgMixNative echo:"});
}

class MsgLoop : public vx::Object {
  VX_DECLARE_CLASS(MsgLoop, vx::Object)
 public:
  vx::ObjectRef forwardingTarget(vx::Selector) override { return next.lock(); }
  std::weak_ptr<vx::Object> next;
};

TEST_F(MessageTest, ForwardingInACircleEndsAsUnrecognized) {
  auto a = std::make_shared<MsgLoop>();
  auto b = std::make_shared<MsgLoop>();
  a->next = b;
  b->next = a;
  EXPECT_TRUE(vx::send(a, vx::sel("spin")).isNull());
  EXPECT_EQ(unrecognized.size(), 1u);
}

class MsgMixPartner : public vx::Object {
  VX_DECLARE_CLASS(MsgMixPartner, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<MsgMixPartner>& c) {
    c.classValue("partnerOnly", "from partner class");
  }
};

class MsgClassForwarding : public vx::Object {
  VX_DECLARE_CLASS(MsgClassForwarding, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<MsgClassForwarding>& c) {
    c.classForwarder([](const vx::ClassInfo&, vx::Selector selector) -> vx::MessageTarget {
      if (selector == vx::sel("partnerOnly")) return {nullptr, &MsgMixPartner::staticClass()};
      if (selector == vx::sel("count")) return {std::make_shared<MsgCounter>(), nullptr};
      return {};
    });
  }
};

TEST_F(MessageTest, ClassMessagesForwardToClassesAndObjects) {
  const vx::ClassInfo& cls = MsgClassForwarding::staticClass();
  EXPECT_EQ(vx::sendClass(cls, vx::sel("partnerOnly")), vx::Value("from partner class"));
  EXPECT_EQ(vx::sendClass(cls, vx::sel("count")), vx::Value(0));
  EXPECT_TRUE(vx::sendClass(cls, vx::sel("unknown")).isNull());
  EXPECT_EQ(unrecognized, std::vector<std::string>{"+MsgClassForwarding unknown"});
}

// --- Method exchange

class MsgBase : public vx::Object {
  VX_DECLARE_CLASS(MsgBase, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<MsgBase>& c) {
    c.method("title", [](MsgBase&, const vx::Array&) { return vx::Value("title"); });
  }
};

class MsgDerived : public MsgBase {
  VX_DECLARE_CLASS(MsgDerived, MsgBase)
 public:
  static void defineClass(vx::ClassBuilder<MsgDerived>& c) {
    c.method("hooked_title", [](MsgDerived& self, const vx::Array&) {
      // After the exchange this name reaches the original implementation.
      return vx::Value("[" + vx::send(self, vx::sel("hooked_title")).asString() + "]");
    });
  }
};

TEST_F(MessageTest, ExchangeOnASubclassLeavesTheSuperclassAlone) {
  const vx::ClassInfo& derived = MsgDerived::staticClass();
  ASSERT_TRUE(derived.exchangeMethods(vx::sel("title"), vx::sel("hooked_title")));
  MsgDerived d;
  MsgBase b;
  EXPECT_EQ(vx::send(d, vx::sel("title")), vx::Value("[title]"));
  EXPECT_EQ(vx::send(b, vx::sel("title")), vx::Value("title"));
  EXPECT_FALSE(derived.exchangeMethods(vx::sel("title"), vx::sel("missing")));
}

// --- Weak proxy

TEST_F(MessageTest, WeakProxyForwardsWhileTheTargetLivesAndIsInertAfter) {
  auto counter = std::make_shared<MsgCounter>();
  auto proxy = vx::WeakProxy::proxyWithTarget(counter);
  vx::send(proxy, vx::sel("increment"));
  EXPECT_EQ(counter->count(), 1);
  EXPECT_EQ(vx::send(proxy, vx::sel("count")), vx::Value(1));
  EXPECT_TRUE(proxy->respondsTo(vx::sel("count")));
  EXPECT_TRUE(proxy->isKindOf<MsgCounter>());
  EXPECT_TRUE(proxy->isProxy());
  EXPECT_EQ(proxy->description(), counter->description());

  counter.reset();
  EXPECT_EQ(proxy->target(), nullptr);
  EXPECT_TRUE(vx::send(proxy, vx::sel("count")).isNull());
  EXPECT_FALSE(proxy->respondsTo(vx::sel("count")));
  EXPECT_FALSE(proxy->isKindOf(vx::Object::staticClass()));
  EXPECT_TRUE(unrecognized.empty());  // answered zero quietly
}

TEST_F(MessageTest, MethodsAddedToTheRootClassDoNotCaptureProxyMessages) {
  vx::Object::staticClass().setMethod(vx::sel("msgRootProbe"), [](vx::Object&, const vx::Array&) {
    return vx::Value("root");
  });
  auto counter = std::make_shared<MsgCounter>();
  auto proxy = vx::WeakProxy::proxyWithTarget(counter);
  EXPECT_EQ(vx::send(counter, vx::sel("msgRootProbe")), vx::Value("root"));
  EXPECT_EQ(vx::send(proxy, vx::sel("msgRootProbe")), vx::Value("root"));  // via the target
  counter.reset();
  EXPECT_TRUE(vx::send(proxy, vx::sel("msgRootProbe")).isNull());
}

}  // namespace

namespace {

class MsgConcurrent : public vx::Object {
  VX_DECLARE_CLASS(MsgConcurrent, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<MsgConcurrent>& c) {
    c.method("a", [](MsgConcurrent&, const vx::Array&) { return vx::Value("a"); })
        .method("b", [](MsgConcurrent&, const vx::Array&) { return vx::Value("b"); })
        .resolveInstanceMethod([](const vx::ClassInfo& cls, vx::Selector selector) {
          return cls.addMethod(selector, [](vx::Object&, const vx::Array&) { return vx::Value(1); });
        });
  }
};

// Sends from several threads while methods are being resolved and exchanged;
// every send must answer one of the implementations the name ever had.
TEST(MessageConcurrencyTest, SendsWhileTheTableChanges) {
  auto object = std::make_shared<MsgConcurrent>();
  std::atomic<bool> wrong{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        vx::Value v = vx::send(object, vx::sel("a"));
        if (v != vx::Value("a") && v != vx::Value("b")) wrong = true;
        if (vx::send(object, vx::Selector("resolved" + std::to_string(t * 1000 + i))) != vx::Value(1)) wrong = true;
      }
    });
  }
  threads.emplace_back([] {
    for (int i = 0; i < 500; ++i) MsgConcurrent::staticClass().exchangeMethods(vx::sel("a"), vx::sel("b"));
  });
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(wrong);
}

}  // namespace
