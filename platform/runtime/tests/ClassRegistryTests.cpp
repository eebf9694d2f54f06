// Classes by name: registration, lookup, subclass checks, factories, class
// values, protocols and the typed method and property bindings.
#include <gtest/gtest.h>

#include <string>

#include "vx/runtime/Class.h"
#include "vx/runtime/Message.h"

namespace {

class RegistryServiceProtocol {
 public:
  static constexpr std::string_view kProtocolName = "RegistryServiceProtocol";
  virtual ~RegistryServiceProtocol() = default;
};

class RegistrySingletonProtocol {
 public:
  static constexpr std::string_view kProtocolName = "RegistrySingletonProtocol";
  virtual ~RegistrySingletonProtocol() = default;
};

// Adopts the singleton protocol, so conforming to it implies the other.
class RegistryRegistryProtocol : public RegistrySingletonProtocol {
 public:
  static constexpr std::string_view kProtocolName = "RegistryRegistryProtocol";
  using ParentProtocols = vx::ProtocolList<RegistrySingletonProtocol>;
};

class RegAnimal : public vx::Object {
  VX_DECLARE_CLASS(RegAnimal, vx::Object)
 public:
  std::string name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

 private:
  static void defineClass(vx::ClassBuilder<RegAnimal>& c) {
    c.classValue("priority", 750).property("name", &RegAnimal::name, &RegAnimal::setName);
  }
  std::string name_ = "animal";
};

class RegDog : public RegAnimal, public RegistryServiceProtocol {
  VX_DECLARE_CLASS(RegDog, RegAnimal)
 public:
  static void defineClass(vx::ClassBuilder<RegDog>& c) {
    c.adopts<RegistryServiceProtocol>()
        .classValue("runMode", 666)
        .classValue("priority", 1001)
        .method("bark", &RegDog::bark)
        .method("add:to:", &RegDog::add);
  }
  std::string bark() const { return "woof"; }
  std::int64_t add(std::int64_t a, std::int64_t b) { return a + b; }
};

// Declares no defineClass and cannot be made by default.
class RegAbstract : public vx::Object {
  VX_DECLARE_CLASS(RegAbstract, vx::Object)
 public:
  virtual void mustImplement() = 0;
};

class RegRegistry : public vx::Object, public RegistryRegistryProtocol {
  VX_DECLARE_CLASS(RegRegistry, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<RegRegistry>& c) { c.adopts<RegistryRegistryProtocol>(); }
};

// A C++ subclass that does not declare itself reports its ancestor's class.
class RegPuppy : public RegDog {};

class ClassRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry.resetForTesting();
    ASSERT_TRUE(registry.registerClass<RegDog>().ok());
    ASSERT_TRUE(registry.registerClass<RegAbstract>().ok());
    ASSERT_TRUE(registry.registerClass<RegRegistry>().ok());
  }
  vx::ClassRegistry& registry = vx::ClassRegistry::shared();
};

TEST_F(ClassRegistryTest, FindsClassesAndTheirAncestorsByName) {
  EXPECT_EQ(registry.classNamed("RegDog"), &RegDog::staticClass());
  // Registering a class registers its superclass chain.
  EXPECT_EQ(registry.classNamed("RegAnimal"), &RegAnimal::staticClass());
  EXPECT_EQ(registry.classNamed("Object"), &vx::Object::staticClass());
  EXPECT_EQ(registry.classNamed("RegCat"), nullptr);
  EXPECT_EQ(RegDog::staticClass().superclass(), &RegAnimal::staticClass());
}

TEST_F(ClassRegistryTest, SubclassQueries) {
  EXPECT_TRUE(registry.isSubclass("RegDog", "RegAnimal"));
  EXPECT_TRUE(registry.isSubclass("RegDog", "RegDog"));
  EXPECT_TRUE(registry.isSubclass("RegDog", "Object"));
  EXPECT_FALSE(registry.isSubclass("RegAnimal", "RegDog"));
  EXPECT_FALSE(registry.isSubclass("RegDog", "Unknown"));

  auto subclasses = registry.subclassesOf(RegAnimal::staticClass());
  ASSERT_EQ(subclasses.size(), 1u);
  EXPECT_EQ(subclasses[0], &RegDog::staticClass());
}

TEST_F(ClassRegistryTest, NewByNameMakesTheRightObject) {
  vx::ObjectRef dog = registry.createInstance("RegDog");
  ASSERT_TRUE(dog);
  EXPECT_TRUE(std::dynamic_pointer_cast<RegDog>(dog));
  EXPECT_EQ(dog->className(), "RegDog");
  EXPECT_TRUE(dog->isKindOf<RegAnimal>());
  EXPECT_TRUE(dog->isMemberOf(RegDog::staticClass()));
  EXPECT_FALSE(dog->isMemberOf(RegAnimal::staticClass()));

  // An abstract class has no factory; an unknown name makes nothing.
  EXPECT_FALSE(RegAbstract::staticClass().canCreateInstance());
  EXPECT_EQ(registry.createInstance("RegAbstract"), nullptr);
  EXPECT_EQ(registry.createInstance("Nope"), nullptr);
}

TEST_F(ClassRegistryTest, AnotherClassUnderATakenNameIsRefused) {
  vx::ClassInfo impostor("RegDog", &vx::Object::staticClass());
  vx::Status status = registry.registerClass(impostor);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().domain(), vx::kRuntimeErrorDomain);
  EXPECT_EQ(registry.classNamed("RegDog"), &RegDog::staticClass());
  // Registering the same class again is harmless.
  EXPECT_TRUE(registry.registerClass<RegDog>().ok());
}

TEST_F(ClassRegistryTest, RefusedClassLeavesNoAncestorsBehind) {
  vx::ClassInfo freshParent("RegFreshParent", &vx::Object::staticClass());
  vx::ClassInfo clash("RegDog", &freshParent);
  EXPECT_FALSE(registry.registerClass(clash).ok());
  EXPECT_EQ(registry.classNamed("RegFreshParent"), nullptr);
}

TEST_F(ClassRegistryTest, ClassValuesAreInheritedAndOverridden) {
  const vx::ClassInfo& dog = RegDog::staticClass();
  const vx::ClassInfo& animal = RegAnimal::staticClass();
  EXPECT_EQ(dog.classValue("runMode"), vx::Value(666));
  EXPECT_EQ(dog.classValue("priority"), vx::Value(1001));
  EXPECT_EQ(animal.classValue("priority"), vx::Value(750));
  EXPECT_FALSE(animal.classValue("runMode").has_value());
  // A class value answers a class-side send as well.
  EXPECT_TRUE(dog.respondsTo(vx::sel("runMode")));
  EXPECT_EQ(vx::sendClass(dog, vx::sel("runMode")), vx::Value(666));
}

TEST_F(ClassRegistryTest, ProtocolConformanceFollowsClassesAndParentProtocols) {
  auto dog = registry.createInstance("RegDog");
  EXPECT_TRUE(dog->conformsTo<RegistryServiceProtocol>());
  EXPECT_FALSE(dog->conformsTo<RegistrySingletonProtocol>());
  EXPECT_FALSE(RegAnimal::staticClass().conformsTo(vx::protocolOf<RegistryServiceProtocol>()));

  auto registryObject = registry.createInstance("RegRegistry");
  EXPECT_TRUE(registryObject->conformsTo<RegistryRegistryProtocol>());
  EXPECT_TRUE(registryObject->conformsTo<RegistrySingletonProtocol>());

  // The same name gives the same key, with or without the C++ interface.
  EXPECT_EQ(vx::ProtocolId::named("RegistryServiceProtocol"), vx::protocolOf<RegistryServiceProtocol>());
  EXPECT_FALSE(dog->conformsTo(vx::ProtocolId()));
}

TEST_F(ClassRegistryTest, ProtocolParentCyclesDoNotHang) {
  auto a = vx::ProtocolId::named("RegCycleA");
  auto b = vx::ProtocolId::named("RegCycleB");
  auto c = vx::ProtocolId::named("RegCycleC");
  vx::declareProtocolParents(a, {b});
  vx::declareProtocolParents(b, {a});
  EXPECT_TRUE(a.adopts(b));
  EXPECT_TRUE(b.adopts(a));
  EXPECT_FALSE(a.adopts(c));
}

TEST_F(ClassRegistryTest, UndeclaredSubclassReportsItsDeclaredAncestor) {
  RegPuppy puppy;
  EXPECT_EQ(puppy.className(), "RegDog");
  EXPECT_EQ(vx::send(puppy, vx::sel("bark")), vx::Value("woof"));
}

TEST_F(ClassRegistryTest, TypedMethodsConvertArgumentsAndBoxResults) {
  auto dog = registry.createInstance("RegDog");
  const vx::Selector add("add:to:");
  EXPECT_EQ(add.argumentCount(), 2u);
  EXPECT_EQ(vx::send(dog, add, {2, 3}), vx::Value(5));
  // Arguments convert leniently; missing ones are the type's default.
  EXPECT_EQ(vx::send(dog, add, {"40", 2.9}), vx::Value(42));
  EXPECT_EQ(vx::send(dog, add, {7}), vx::Value(7));
  EXPECT_EQ(vx::send(dog, vx::sel("bark")), vx::Value("woof"));
}

TEST_F(ClassRegistryTest, PropertiesWithGetterAndSetterServeKeyValueCoding) {
  auto dog = registry.createInstance("RegDog");
  EXPECT_EQ(dog->valueForKey("name"), vx::Value("animal"));  // inherited property
  EXPECT_TRUE(dog->setValueForKey("name", vx::Value("rex")));
  EXPECT_EQ(std::static_pointer_cast<RegDog>(dog)->name(), "rex");
  EXPECT_EQ(RegAnimal::staticClass().propertyNames(), std::vector<std::string>{"name"});
  EXPECT_TRUE(RegDog::staticClass().propertyNames().empty());
}

}  // namespace
