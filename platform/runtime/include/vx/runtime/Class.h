#pragma once
// Classes by name. Each class that takes part in the dynamic side of the
// runtime has one ClassInfo: its name, superclass, factory, adopted
// protocols, class-side methods and values, a table of dynamic instance
// methods, a property table for key-value coding, and the hooks of message
// resolution and forwarding. The identity parts are fixed when the class is
// defined; the method tables and hooks may change at run time (a resolve hook
// adds methods, forwarding is installed later) and are guarded internally,
// which is why every operation is const.
//
// Classes are registered by name explicitly at start-up
// (ClassRegistry::shared().registerClass<T>()), not by static initialisers.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/ValueCodec.h"

namespace vx {

class ClassInfo;

// Where a forwarded class-side message goes: an object or a class.
struct MessageTarget {
  ObjectRef object;
  const ClassInfo* cls = nullptr;
  explicit operator bool() const noexcept { return object || cls; }
};

using Method = std::function<Value(Object& self, const Array& args)>;
using ClassMethod = std::function<Value(const ClassInfo& receiver, const Array& args)>;
// Asked when a send finds no method; may add one to `cls` and answer true.
using ResolveHook = std::function<bool(const ClassInfo& cls, Selector selector)>;
// Installed forwarding, asked after the object's own forwardingTarget().
using InstanceForwarder = std::function<ObjectRef(Object& self, Selector selector)>;
using ClassForwarder = std::function<MessageTarget(const ClassInfo& receiver, Selector selector)>;
using Factory = std::function<ObjectRef()>;

struct PropertyInfo {
  std::string name;
  std::function<Value(const Object& self)> getter;
  // Empty for a read-only property; answers false when the value was refused.
  std::function<bool(Object& self, const Value& value)> setter;
  // setValueForKey announces the change itself (properties bound to a data
  // member, whose writes nobody else announces).
  bool announcedBySetValue = false;
};

inline constexpr const char* kRuntimeErrorDomain = "VXRuntimeErrorDomain";
enum class RuntimeError : int {
  DuplicateClassName = 1,  // another class is registered under the name
};

class ClassInfo {
 public:
  ClassInfo(std::string name, const ClassInfo* superclass, Factory factory = {});
  ~ClassInfo();
  ClassInfo(const ClassInfo&) = delete;
  ClassInfo& operator=(const ClassInfo&) = delete;

  const std::string& name() const noexcept { return name_; }
  const ClassInfo* superclass() const noexcept { return superclass_; }
  // True for the class itself and its subclasses.
  bool isSubclassOf(const ClassInfo& other) const noexcept;

  // ---- Instances
  void setFactory(Factory factory) const;  // for use while defining the class
  bool canCreateInstance() const;
  // A new instance, or null for a class without a factory (abstract).
  ObjectRef createInstance() const;

  // ---- Protocols
  void addProtocol(ProtocolId protocol) const;
  std::vector<ProtocolId> protocols() const;  // adopted by this class itself
  // Adopted by this class or an ancestor, directly or through a parent protocol.
  bool conformsTo(ProtocolId protocol) const;

  // ---- Instance methods
  // Adds a method unless this class has its own of that name (an inherited
  // one is overridden); answers whether it was added.
  bool addMethod(Selector selector, Method method) const;
  void setMethod(Selector selector, Method method) const;  // adds or replaces
  // Gives this class its own entry for each (copying inherited ones, so a
  // superclass never changes), then exchanges them. False when either is
  // missing.
  bool exchangeMethods(Selector a, Selector b) const;
  bool hasOwnMethod(Selector selector) const;
  // Up the class chain; no resolve hook.
  std::shared_ptr<const Method> findMethod(Selector selector) const;
  // Up the class chain, then once more after the resolve hook.
  bool instancesRespondTo(Selector selector) const;

  // ---- Class-side methods and values
  bool addClassMethod(Selector selector, ClassMethod method) const;
  void setClassMethod(Selector selector, ClassMethod method) const;
  bool exchangeClassMethods(Selector a, Selector b) const;
  std::shared_ptr<const ClassMethod> findClassMethod(Selector selector) const;
  bool respondsTo(Selector selector) const;  // class side, with the resolve hook
  // A class value is a class method without arguments answering a constant
  // (runMode, priority); subclasses inherit it.
  void setClassValue(std::string_view key, Value value) const;
  std::optional<Value> classValue(std::string_view key) const;

  // ---- Properties (key-value coding)
  void addProperty(PropertyInfo property) const;  // replaces one of the same name
  std::shared_ptr<const PropertyInfo> findProperty(std::string_view name) const;  // up the chain
  std::vector<std::string> propertyNames() const;  // this class's own, sorted

  // ---- Resolution and forwarding hooks (the nearest in the class chain applies)
  void setResolveInstanceMethod(ResolveHook hook) const;
  void setResolveClassMethod(ResolveHook hook) const;
  // Install forwarding; answer the hook installed before, so an installer can
  // keep asking it first.
  InstanceForwarder setInstanceForwarder(InstanceForwarder forwarder) const;
  ClassForwarder setClassForwarder(ClassForwarder forwarder) const;

  // Used by the send path.
  bool resolveInstanceMethod(Selector selector) const;
  bool resolveClassMethod(Selector selector) const;
  std::shared_ptr<const InstanceForwarder> instanceForwarder() const;
  std::shared_ptr<const ClassForwarder> classForwarder() const;

 private:
  struct State;
  std::string name_;
  const ClassInfo* superclass_;
  std::unique_ptr<State> state_;
};

// The process-wide table of classes by name.
class ClassRegistry {
 public:
  static ClassRegistry& shared();

  // Registers the class and its ancestors. Registering a class again is
  // harmless; another class under a registered name is refused.
  Status registerClass(const ClassInfo& cls);
  template <class T>
  Status registerClass() {
    return registerClass(T::staticClass());
  }

  const ClassInfo* classNamed(std::string_view name) const;
  // "new" by name: null for an unknown or abstract class.
  ObjectRef createInstance(std::string_view name) const;
  bool isSubclass(std::string_view name, std::string_view superclassName) const;
  std::vector<const ClassInfo*> allClasses() const;  // sorted by name
  std::vector<const ClassInfo*> subclassesOf(const ClassInfo& cls) const;  // without cls, sorted

  void resetForTesting();

  ClassRegistry();
  ~ClassRegistry();
  ClassRegistry(const ClassRegistry&) = delete;
  ClassRegistry& operator=(const ClassRegistry&) = delete;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// ---------------------------------------------------------------------------
// Typed definition of a class's dynamic side, used from T::defineClass.

namespace detail {

template <class F>
struct MemberFunction;
template <class R, class C, class... A>
struct MemberFunction<R (C::*)(A...)> {
  using Result = R;
  using Class = C;
  using Args = std::tuple<std::decay_t<A>...>;
};
template <class R, class C, class... A>
struct MemberFunction<R (C::*)(A...) const> : MemberFunction<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct MemberFunction<R (C::*)(A...) noexcept> : MemberFunction<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct MemberFunction<R (C::*)(A...) const noexcept> : MemberFunction<R (C::*)(A...)> {};

template <class F>
struct FreeFunction;
template <class R, class... A>
struct FreeFunction<R (*)(A...)> {
  using Result = R;
  using Args = std::tuple<std::decay_t<A>...>;
};
template <class R, class... A>
struct FreeFunction<R (*)(A...) noexcept> : FreeFunction<R (*)(A...)> {};

// Arguments converted from the Value array (missing ones stay default), the
// call made, and its result boxed (null for void).
template <class R, class Args, class Call>
Value invokeBoxed(const Array& args, Call&& call) {
  Args converted{};
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((I < args.size() ? static_cast<void>(readValue(args[I], std::get<I>(converted))) : void()), ...);
  }(std::make_index_sequence<std::tuple_size_v<Args>>{});
  if constexpr (std::is_void_v<R>) {
    std::apply(call, std::move(converted));
    return Value();
  } else {
    return writeValue<std::decay_t<R>>(std::apply(call, std::move(converted)));
  }
}

}  // namespace detail

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(const ClassInfo& info) : info_(info) {}
  const ClassInfo& info() const noexcept { return info_; }

  template <class I>
  ClassBuilder& adopts() {
    static_assert(std::is_base_of_v<I, T>, "a class adopts only interfaces it implements");
    info_.addProtocol(protocolOf<I>());
    return *this;
  }
  // A protocol known only by name (no C++ interface).
  ClassBuilder& adopts(std::string_view protocolName) {
    info_.addProtocol(ProtocolId::named(protocolName));
    return *this;
  }

  ClassBuilder& factory(Factory make) {
    info_.setFactory(std::move(make));
    return *this;
  }

  ClassBuilder& classValue(std::string_view key, Value value) {
    info_.setClassValue(key, std::move(value));
    return *this;
  }

  // A member function (arguments and result converted through ValueCodec),
  // or a callable Value(T&, const Array&) for a method that works on the
  // Value arguments directly.
  template <class F>
  ClassBuilder& method(std::string_view selector, F fn) {
    info_.setMethod(Selector(selector), bindMethod(std::move(fn)));
    return *this;
  }

  // A function pointer (converted arguments and result), or a callable
  // Value(const ClassInfo&, const Array&).
  template <class F>
  ClassBuilder& classMethod(std::string_view selector, F fn) {
    info_.setClassMethod(Selector(selector), bindClassMethod(std::move(fn)));
    return *this;
  }

  // A data member: readable and writable, and setValueForKey announces
  // writes. A getter member function alone: read-only.
  template <class G>
  ClassBuilder& property(std::string_view name, G getter) {
    PropertyInfo info{std::string(name), bindGetter(getter), {}, false};
    if constexpr (std::is_member_object_pointer_v<G>) {
      info.setter = [getter](Object& self, const Value& value) {
        auto* object = dynamic_cast<T*>(&self);
        return object && readValue(value, object->*getter);
      };
      info.announcedBySetValue = true;
    }
    info_.addProperty(std::move(info));
    return *this;
  }

  // Getter and setter member functions; the setter announces its changes.
  template <class G, class S>
  ClassBuilder& property(std::string_view name, G getter, S setter) {
    using Arg = std::tuple_element_t<0, typename detail::MemberFunction<S>::Args>;
    PropertyInfo info{std::string(name), bindGetter(getter), {}, false};
    info.setter = [setter](Object& self, const Value& value) {
      auto* object = dynamic_cast<T*>(&self);
      Arg converted{};
      if (!object || !readValue(value, converted)) return false;
      (object->*setter)(std::move(converted));
      return true;
    };
    info_.addProperty(std::move(info));
    return *this;
  }

  ClassBuilder& resolveInstanceMethod(ResolveHook hook) {
    info_.setResolveInstanceMethod(std::move(hook));
    return *this;
  }
  ClassBuilder& resolveClassMethod(ResolveHook hook) {
    info_.setResolveClassMethod(std::move(hook));
    return *this;
  }
  ClassBuilder& classForwarder(ClassForwarder forwarder) {
    info_.setClassForwarder(std::move(forwarder));
    return *this;
  }

 private:
  // Methods are found through the receiver's own class chain, so the cast
  // holds unless a method was moved onto an unrelated class; then the call
  // answers null instead of touching the wrong type.
  template <class F>
  static Method bindMethod(F fn) {
    if constexpr (std::is_member_function_pointer_v<F>) {
      using Traits = detail::MemberFunction<F>;
      static_assert(std::is_base_of_v<typename Traits::Class, T>, "a method of another class");
      return [fn](Object& self, const Array& args) -> Value {
        auto* object = dynamic_cast<T*>(&self);
        if (!object) return Value();
        return detail::invokeBoxed<typename Traits::Result, typename Traits::Args>(
            args, [object, fn](auto&&... a) -> decltype(auto) {
              return (object->*fn)(std::forward<decltype(a)>(a)...);
            });
      };
    } else {
      static_assert(std::is_invocable_r_v<Value, F&, T&, const Array&>,
                    "a method is a member function or a callable Value(T&, const Array&)");
      return [fn = std::move(fn)](Object& self, const Array& args) mutable -> Value {
        auto* object = dynamic_cast<T*>(&self);
        return object ? Value(fn(*object, args)) : Value();
      };
    }
  }

  template <class F>
  static ClassMethod bindClassMethod(F fn) {
    if constexpr (std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>) {
      using Traits = detail::FreeFunction<F>;
      return [fn](const ClassInfo&, const Array& args) -> Value {
        return detail::invokeBoxed<typename Traits::Result, typename Traits::Args>(args, fn);
      };
    } else {
      static_assert(std::is_invocable_r_v<Value, F&, const ClassInfo&, const Array&>,
                    "a class method is a function pointer or a callable Value(const ClassInfo&, const Array&)");
      return ClassMethod(std::move(fn));
    }
  }

  template <class G>
  static std::function<Value(const Object&)> bindGetter(G getter) {
    return [getter](const Object& self) -> Value {
      const auto* object = dynamic_cast<const T*>(&self);
      if (!object) return Value();
      if constexpr (std::is_member_object_pointer_v<G>) {
        return writeValue(object->*getter);
      } else {
        return writeValue<std::decay_t<typename detail::MemberFunction<G>::Result>>((object->*getter)());
      }
    };
  }

  const ClassInfo& info_;
};

namespace detail {

// Calls T::defineClass when T has one (it may be private: the class
// declaration makes this a friend).
struct ClassAccess {
  template <class T>
  static void define(ClassBuilder<T>& builder) {
    if constexpr (requires { T::defineClass(builder); }) T::defineClass(builder);
  }
};

template <class T>
Factory defaultFactory() {
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    return [] { return ObjectRef(std::make_shared<T>()); };
  } else {
    return {};
  }
}

// The ClassInfo of T, built on first use: name, superclass and factory, then
// T::defineClass adds the rest. Classes live for the whole process and are
// never destroyed, so objects released during shutdown still find theirs.
template <class T, class Super>
const ClassInfo& classInfoFor(std::string_view name) {
  static const ClassInfo& info = [name]() -> const ClassInfo& {
    static_assert(std::is_base_of_v<Super, T>, "VX_DECLARE_CLASS names a superclass that T does not derive from");
    const auto* cls = new ClassInfo(std::string(name), &Super::staticClass(), defaultFactory<T>());
    ClassBuilder<T> builder(*cls);
    ClassAccess::define<T>(builder);
    return *cls;
  }();
  return info;
}

}  // namespace detail

}  // namespace vx

// Declares a class for the runtime, at the top of the class body; access is
// public after it. Name's static defineClass(vx::ClassBuilder<Name>&), when
// present (public or private), adds protocols, methods, class values and
// properties; it must not ask for Name::staticClass() itself (it is being
// built).
#define VX_DECLARE_CLASS(Name, Super)                                                      \
 public:                                                                                   \
  static const ::vx::ClassInfo& staticClass() {                                            \
    return ::vx::detail::classInfoFor<Name, Super>(#Name);                                 \
  }                                                                                        \
  const ::vx::ClassInfo& classInfo() const noexcept override { return staticClass(); }     \
  friend struct ::vx::detail::ClassAccess;
