#include "VXConfigHub/VXConfigValue.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "VXConfigHub/VXConfigHubCenter.h"
#include "vx/runtime/Json.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/TextNumbers.h"

VXConfigValueClass VXConfigValueClass::model(std::string className, ModelMapper mapper) {
  VXConfigValueClass cls(Kind::Model);
  cls.className_ = std::move(className);
  cls.mapper_ = std::move(mapper);
  return cls;
}

// ---------------------------------------------------------------------------

VXConfigValue::VXConfigValue(Token, std::string group, std::string name, std::string key,
                             VXConfigValueClass valueClass, vx::Value defaultValue, Callback callback)
    : group_(std::move(group)),
      name_(std::move(name)),
      key_(std::move(key)),
      valueClass_(std::move(valueClass)),
      defaultValue_(std::move(defaultValue)),
      callback_(std::move(callback)) {}

std::shared_ptr<VXConfigValue> VXConfigValue::initWithPath(const VXConfigKeyPath& path, VXConfigValueClass valueClass,
                                                           vx::Value defaultValue, Callback callback) {
  return initWithKey(path.key(), path.name(), path.group(), std::move(valueClass), std::move(defaultValue),
                     std::move(callback));
}

std::shared_ptr<VXConfigValue> VXConfigValue::initWithKey(std::string key, std::string configName, std::string group,
                                                          VXConfigValueClass valueClass, vx::Value defaultValue,
                                                          Callback callback) {
  auto value = std::make_shared<VXConfigValue>(Token{}, std::move(group), std::move(configName), std::move(key),
                                               std::move(valueClass), std::move(defaultValue), std::move(callback));
  vx::Value current = value->convertConfigValue(VXConfigHub::valueForKey(value->key_, value->name_, value->group_),
                                                value->valueClass_);
  {
    std::lock_guard lock(value->mutex_);
    value->value_ = std::move(current);
  }
  value->observe();
  return value;
}

void VXConfigValue::observe() {
  std::weak_ptr<VXConfigValue> weak = weak_from_this();
  observer_ = VXConfigHub::addObserverForKey(key_, name_, group_,
                                             [weak](const std::string&, const std::string&, const std::string&,
                                                    const vx::Value& raw) {
                                               if (auto self = weak.lock()) self->didReceiveRawValue(raw);
                                             });
}

VXConfigValue::~VXConfigValue() {
  if (observer_) VXConfigHub::removeObserver(observer_);
}

void VXConfigValue::didReceiveRawValue(const vx::Value& raw) {
  vx::Value converted = convertConfigValue(raw, valueClass_);
  vx::Value old;
  Callback callback;
  {
    std::lock_guard lock(mutex_);
    old = std::exchange(value_, converted);
    callback = callback_;
  }
  if (callback) callback(group_, name_, key_, old, converted);
}

vx::Value VXConfigValue::value() const {
  std::lock_guard lock(mutex_);
  return value_;
}

VXConfigValue::Callback VXConfigValue::callback() const {
  std::lock_guard lock(mutex_);
  return callback_;
}

void VXConfigValue::setCallback(Callback callback) {
  std::lock_guard lock(mutex_);
  callback_ = std::move(callback);
}

vx::Value VXConfigValue::convertConfigValue(const vx::Value& raw, const VXConfigValueClass& valueClass) const {
  if (!raw.isString()) return defaultValue_;
  const std::string& text = raw.asString();
  auto parse = [&text]() -> vx::Value {
    auto parsed = vx::parseJson(text, vx::JsonReadOptions{.allowFragments = false});
    return parsed ? std::move(parsed.value()) : vx::Value();
  };
  vx::Value converted;
  switch (valueClass.kind()) {
    case VXConfigValueClass::Kind::String:
      converted = raw;
      break;
    case VXConfigValueClass::Kind::Dictionary:
    case VXConfigValueClass::Kind::Array:
      // The parsed value is not checked against the wanted kind.
      converted = parse();
      break;
    case VXConfigValueClass::Kind::Number: {
      std::string lower = text;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (lower == "true") {
        converted = true;
      } else if (lower == "false") {
        converted = false;
      } else if (text.find('.') != std::string::npos) {
        converted = vx::textDoubleValue(text);
      } else {
        converted = vx::textIntegerValue(text);
      }
      break;
    }
    case VXConfigValueClass::Kind::Model:
      if (vx::Value json = parse(); !json.isNull()) converted = valueClass.mapModel(json);
      break;
    case VXConfigValueClass::Kind::None:
      break;
  }
  return converted.isNull() ? defaultValue_ : converted;
}

std::string VXConfigValue::description() const {
  const vx::Value current = value();
  const std::string shown = current.isString() ? current.asString()
                            : current.isNull() ? std::string("(null)")
                                               : current.description();
  return "Group: " + group_ + "\nName: " + name_ + "\nKey: " + key_ + "\nValue: " + shown;
}

// ---------------------------------------------------------------------------

VXConfigBatchObserver::VXConfigBatchObserver(Token, std::vector<VXConfigValuePtr> configs, BatchCallback batchCallback)
    : configs_(std::move(configs)), batchCallback_(std::move(batchCallback)) {}

std::shared_ptr<VXConfigBatchObserver> VXConfigBatchObserver::initWithConfigs(
    const std::vector<VXConfigValuePtr>& configs, BatchCallback batchCallback) {
  std::vector<VXConfigValuePtr> kept;
  std::copy_if(configs.begin(), configs.end(), std::back_inserter(kept), [](const auto& v) { return v != nullptr; });
  auto batch = std::make_shared<VXConfigBatchObserver>(Token{}, std::move(kept), std::move(batchCallback));
  for (const auto& value : batch->configs_) value->setCallback(batch->blockWrapper(value->callback()));
  return batch;
}

VXConfigBatchObserver::~VXConfigBatchObserver() = default;

std::vector<VXConfigValuePtr> VXConfigBatchObserver::changedConfigs() const {
  std::lock_guard lock(mutex_);
  return changedConfigs_;
}

VXConfigValue::Callback VXConfigBatchObserver::blockWrapper(VXConfigValue::Callback original) {
  std::weak_ptr<VXConfigBatchObserver> weak = weak_from_this();
  return [weak, original = std::move(original)](const std::string& group, const std::string& name,
                                                const std::string& key, const vx::Value& oldValue,
                                                const vx::Value& newValue) {
    if (auto self = weak.lock()) self->configChangedKey(key, name, group);
    if (original) original(group, name, key, oldValue, newValue);
  };
}

void VXConfigBatchObserver::configChangedKey(const std::string& key, const std::string& name,
                                             const std::string& group) {
  auto it = std::find_if(configs_.begin(), configs_.end(), [&](const VXConfigValuePtr& v) {
    return v->name() == name && v->key() == key && v->group() == group;
  });
  if (it == configs_.end()) return;
  {
    std::lock_guard lock(mutex_);
    changedConfigs_.push_back(*it);
  }
  emitBatchCallbackIfNeeded();
}

void VXConfigBatchObserver::emitBatchCallbackIfNeeded() {
  std::weak_ptr<VXConfigBatchObserver> weak = weak_from_this();
  vx::TimerHandle next = vx::RunLoop::current().schedule(std::chrono::milliseconds(100), [weak] {
    if (auto self = weak.lock()) self->emitBatchCallback();
  });
  std::lock_guard lock(mutex_);
  // Replacing the pending emission cancels it.
  pendingEmission_ = std::move(next);
}

void VXConfigBatchObserver::emitBatchCallback() {
  std::vector<VXConfigValuePtr> changed;
  {
    std::lock_guard lock(mutex_);
    changed.swap(changedConfigs_);
  }
  if (batchCallback_) batchCallback_(changed);
}
