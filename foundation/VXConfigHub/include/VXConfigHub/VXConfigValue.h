#pragma once
// What modules use of the configuration hub: a setting addressed by group,
// name and key, converted to the kind of value the module wants, with a
// default and a change callback; and a batch observer that gathers the
// changes of several settings into one callback.
//
// Change callbacks run on the main thread.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vx/sys/Timer.h"
#include "vx/runtime/Value.h"

class VXConfigObserver;

class VXConfigKeyPath {
 public:
  VXConfigKeyPath() = default;
  VXConfigKeyPath(std::string group, std::string name, std::string key)
      : group_(std::move(group)), name_(std::move(name)), key_(std::move(key)) {}
  static VXConfigKeyPath initWithGroup(std::string group, std::string name, std::string key) {
    return VXConfigKeyPath(std::move(group), std::move(name), std::move(key));
  }
  const std::string& group() const noexcept { return group_; }
  const std::string& name() const noexcept { return name_; }
  const std::string& key() const noexcept { return key_; }

 private:
  std::string group_, name_, key_;
};

// The kind of value a module wants from a raw text.
class VXConfigValueClass {
 public:
  enum class Kind { None, String, Number, Dictionary, Array, Model };
  // Builds the module's object from the parsed JSON of the raw text; null
  // when it cannot.
  using ModelMapper = std::function<vx::Value(const vx::Value& json)>;

  VXConfigValueClass() = default;  // no class: every raw value gives the default
  static VXConfigValueClass string() { return VXConfigValueClass(Kind::String); }
  static VXConfigValueClass number() { return VXConfigValueClass(Kind::Number); }
  static VXConfigValueClass dictionary() { return VXConfigValueClass(Kind::Dictionary); }
  static VXConfigValueClass array() { return VXConfigValueClass(Kind::Array); }
  static VXConfigValueClass model(std::string className, ModelMapper mapper);

  Kind kind() const noexcept { return kind_; }
  const std::string& className() const noexcept { return className_; }
  vx::Value mapModel(const vx::Value& json) const { return mapper_ ? mapper_(json) : vx::Value(); }

 private:
  explicit VXConfigValueClass(Kind kind) : kind_(kind) {}
  Kind kind_ = Kind::None;
  std::string className_;
  ModelMapper mapper_;
};

class VXConfigValue : public std::enable_shared_from_this<VXConfigValue> {
 public:
  using Callback = std::function<void(const std::string& group, const std::string& name, const std::string& key,
                                      const vx::Value& oldValue, const vx::Value& newValue)>;

  // Reads the current value through the hub and registers for its changes;
  // the registration ends with the value. `callback` may be empty.
  static std::shared_ptr<VXConfigValue> initWithPath(const VXConfigKeyPath& path, VXConfigValueClass valueClass,
                                                     vx::Value defaultValue, Callback callback);
  static std::shared_ptr<VXConfigValue> initWithKey(std::string key, std::string configName, std::string group,
                                                    VXConfigValueClass valueClass, vx::Value defaultValue,
                                                    Callback callback);
  ~VXConfigValue();
  VXConfigValue(const VXConfigValue&) = delete;
  VXConfigValue& operator=(const VXConfigValue&) = delete;

  const std::string& group() const noexcept { return group_; }
  const std::string& name() const noexcept { return name_; }
  const std::string& key() const noexcept { return key_; }
  const VXConfigValueClass& valueClass() const noexcept { return valueClass_; }
  const vx::Value& defaultValue() const noexcept { return defaultValue_; }
  // The converted current value (null for none).
  vx::Value value() const;
  Callback callback() const;
  void setCallback(Callback callback);
  const std::shared_ptr<VXConfigObserver>& observer() const noexcept { return observer_; }

  // Only texts convert: text as is; dictionary and list from JSON; number
  // from "true"/"false" (any case), a text with "." as a double, any other
  // as a 64-bit integer (0 when not a number); a model through its mapper.
  // A raw value that is not a text, or a conversion giving nothing, gives the
  // default value.
  vx::Value convertConfigValue(const vx::Value& raw, const VXConfigValueClass& valueClass) const;

  // "Group: %@\nName: %@\nKey: %@\nValue: %@".
  std::string description() const;

 private:
  struct Token {};

 public:
  VXConfigValue(Token, std::string group, std::string name, std::string key, VXConfigValueClass valueClass,
                vx::Value defaultValue, Callback callback);

 private:
  void observe();
  void didReceiveRawValue(const vx::Value& raw);

  const std::string group_, name_, key_;
  const VXConfigValueClass valueClass_;
  const vx::Value defaultValue_;
  mutable std::mutex mutex_;
  vx::Value value_;
  Callback callback_;
  std::shared_ptr<VXConfigObserver> observer_;
};

using VXConfigValuePtr = std::shared_ptr<VXConfigValue>;

class VXConfigBatchObserver : public std::enable_shared_from_this<VXConfigBatchObserver> {
 public:
  using BatchCallback = std::function<void(const std::vector<VXConfigValuePtr>& changedConfigs)>;

  // Takes over the change callbacks of the values (their own callbacks still
  // run after the batch has noted the change). Null values are left out.
  static std::shared_ptr<VXConfigBatchObserver> initWithConfigs(const std::vector<VXConfigValuePtr>& configs,
                                                                BatchCallback batchCallback);
  ~VXConfigBatchObserver();
  VXConfigBatchObserver(const VXConfigBatchObserver&) = delete;
  VXConfigBatchObserver& operator=(const VXConfigBatchObserver&) = delete;

  const std::vector<VXConfigValuePtr>& configs() const noexcept { return configs_; }
  std::vector<VXConfigValuePtr> changedConfigs() const;

  // Notes the value of that key, name and group as changed.
  void configChangedKey(const std::string& key, const std::string& name, const std::string& group);
  // A burst of changes gives one emission, 0.1 s after its last change, on
  // the run loop of the calling thread.
  void emitBatchCallbackIfNeeded();
  // The changes since the last emission, in order (a value changed twice is
  // listed twice), then starts a new list.
  void emitBatchCallback();
  VXConfigValue::Callback blockWrapper(VXConfigValue::Callback original);

 private:
  struct Token {};

 public:
  VXConfigBatchObserver(Token, std::vector<VXConfigValuePtr> configs, BatchCallback batchCallback);

 private:
  const std::vector<VXConfigValuePtr> configs_;
  const BatchCallback batchCallback_;
  mutable std::mutex mutex_;
  std::vector<VXConfigValuePtr> changedConfigs_;
  vx::ScopedTimer pendingEmission_;
};
