#include "vx/sys/UserDefaults.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "storage/PerRootRegistry.h"
#include "storage/PersistentDocument.h"
#include "storage/TaggedJson.h"
#include "vx/sys/TextNumbers.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/Sandbox.h"

namespace vx {
namespace {

constexpr const char* kDefaultStandardName = "standard";

struct SharedSuites {
  std::mutex nameMutex;
  std::string standardName = kDefaultStandardName;
  storage::PerRootRegistry<UserDefaults> registry;

  std::string currentStandardName() {
    std::lock_guard lock(nameMutex);
    return standardName;
  }
};

SharedSuites& shared() {
  static SharedSuites suites;
  return suites;
}

bool isValidSuiteName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::shared_ptr<UserDefaults> sharedSuite(const std::string& name) {
  return shared().registry.get(name, [&] {
    auto folder = Sandbox::preferences();
    return UserDefaults::open(folder.empty() ? folder : folder / (name + ".json"));
  });
}

std::int64_t truncateToInteger(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (d < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(d);
}

// Same kind and same content: a double replacing an equal integer is a
// change of the stored value.
bool identical(const Value& a, const Value& b) { return a.type() == b.type() && a == b; }

}  // namespace

struct UserDefaults::Impl {
  // Settings change often and from the main thread, so writes are atomic but
  // not flushed to disk one by one: a crash of the process loses nothing, a
  // power loss may drop the latest changes.
  Impl(std::filesystem::path file, NotificationCenter* center)
      : document(std::move(file), {.durable = false}), center(center) {}

  mutable std::mutex mutex;
  mutable storage::PersistentDocument document;  // reads may re-read the file
  Dictionary registered;
  NotificationCenter* center;

  Value lookup(std::string_view key) const {
    std::lock_guard lock(mutex);
    const Dictionary& stored = document.read();
    if (auto it = stored.find(key); it != stored.end()) return it->second;
    if (auto it = registered.find(key); it != registered.end()) return it->second;
    return Value();
  }
};

std::shared_ptr<UserDefaults> UserDefaults::standard() { return sharedSuite(shared().currentStandardName()); }

std::shared_ptr<UserDefaults> UserDefaults::suite(std::string_view name) {
  if (!isValidSuiteName(name) || name == shared().currentStandardName()) return nullptr;
  return sharedSuite(std::string(name));
}

std::shared_ptr<UserDefaults> UserDefaults::open(std::filesystem::path file, NotificationCenter* center) {
  return std::make_shared<UserDefaults>(Passkey{}, std::move(file), center);
}

void UserDefaults::setStandardSuiteName(std::string name) {
  if (!isValidSuiteName(name)) return;
  std::lock_guard lock(shared().nameMutex);
  shared().standardName = std::move(name);
}

void UserDefaults::resetForTesting() {
  {
    std::lock_guard lock(shared().nameMutex);
    shared().standardName = kDefaultStandardName;
  }
  shared().registry.clear();
}

UserDefaults::UserDefaults(Passkey, std::filesystem::path file, NotificationCenter* center)
    : impl_(std::make_unique<Impl>(std::move(file), center ? center : &NotificationCenter::defaultCenter())) {}

UserDefaults::~UserDefaults() = default;

const std::filesystem::path& UserDefaults::path() const noexcept { return impl_->document.path(); }

Value UserDefaults::objectForKey(std::string_view key) const { return impl_->lookup(key); }

bool UserDefaults::boolForKey(std::string_view key) const {
  Value v = impl_->lookup(key);
  if (v.isNumber()) return v.asDouble() != 0;
  if (v.isString()) return textBoolValue(v.asString());
  return false;
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
  Value v = impl_->lookup(key);
  if (v.isInt() || v.isBool()) return v.asInt();
  if (v.isDouble()) return truncateToInteger(v.asDouble());
  if (v.isString()) return textIntegerValue(v.asString());
  return 0;
}

double UserDefaults::doubleForKey(std::string_view key) const {
  Value v = impl_->lookup(key);
  if (v.isNumber()) return v.asDouble();
  if (v.isString()) return textDoubleValue(v.asString());
  return 0;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
  Value v = impl_->lookup(key);
  if (v.isString()) return v.asString();
  if (v.isBool()) return std::string(v.asBool() ? "1" : "0");
  if (v.isInt()) return std::to_string(v.asInt());
  if (v.isDouble()) return numberText(v.asDouble());
  return std::nullopt;
}

std::optional<Bytes> UserDefaults::dataForKey(std::string_view key) const {
  Value v = impl_->lookup(key);
  if (!v.isBytes()) return std::nullopt;
  return std::move(*v.bytesPtr());
}

std::optional<Array> UserDefaults::arrayForKey(std::string_view key) const {
  Value v = impl_->lookup(key);
  if (!v.isArray()) return std::nullopt;
  return std::move(*v.arrayPtr());
}

std::optional<Dictionary> UserDefaults::dictionaryForKey(std::string_view key) const {
  Value v = impl_->lookup(key);
  if (!v.isDictionary()) return std::nullopt;
  return std::move(*v.dictPtr());
}

bool UserDefaults::setObject(Value value, std::string_view key) {
  if (value.isNull()) return removeObjectForKey(key);
  bool changed = false;
  Status status = okStatus();
  {
    std::lock_guard lock(impl_->mutex);
    status = impl_->document.update([&](Dictionary& content) {
      auto it = content.find(key);
      if (it != content.end() && identical(it->second, value)) return false;
      if (it == content.end()) {
        content.emplace(std::string(key), value);
      } else {
        it->second = value;
      }
      changed = true;
      return true;
    });
  }
  // A failed write still changed the value in memory; a value that cannot
  // be stored changed nothing.
  bool storable = status || status.error().domain() != storage::kStorageErrorDomain ||
                  status.error().code() != static_cast<int>(storage::StorageError::NotStorable);
  if (!storable) {
    storage::reportStorageProblem("not stored under \"" + std::string(key) + "\": " + status.error().description());
    changed = false;
  }
  if (changed) postChange();
  return status.ok();
}

bool UserDefaults::removeObjectForKey(std::string_view key) {
  bool changed = false;
  Status status = okStatus();
  {
    std::lock_guard lock(impl_->mutex);
    status = impl_->document.update([&](Dictionary& content) {
      auto it = content.find(key);
      if (it == content.end()) return false;
      content.erase(it);
      changed = true;
      return true;
    });
  }
  if (changed) postChange();
  return status.ok();
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
  std::lock_guard lock(impl_->mutex);
  for (const auto& [key, value] : defaults) impl_->registered.insert_or_assign(key, value);
}

Dictionary UserDefaults::dictionaryRepresentation() const {
  std::lock_guard lock(impl_->mutex);
  Dictionary out = impl_->registered;
  for (const auto& [key, value] : impl_->document.read()) out.insert_or_assign(key, value);
  return out;
}

bool UserDefaults::synchronize() {
  std::lock_guard lock(impl_->mutex);
  return impl_->document.reload();
}

void UserDefaults::postChange() {
  impl_->center->post(kUserDefaultsDidChangeNotification, Value(std::static_pointer_cast<Object>(shared_from_this())));
}

}  // namespace vx
