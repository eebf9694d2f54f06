#pragma once
// Small persistent settings: a dictionary of values per suite, kept in
// "Library/Preferences/<suite>.json" of the sandbox.
//
// - standard() is the application's own suite; suite(name) opens a named
//   suite (an app group) that every process using the same sandbox root
//   shares. A value set in one process is read by the others (a read
//   notices that another process replaced the file and re-reads it).
// - Every change is written to the file at once, atomically (a crash of the
//   process never loses or tears it); writes are not flushed to the disk one
//   by one, so a power loss may drop the latest changes. synchronize() is
//   only needed to re-read other processes' changes eagerly.
// - Values are vx::Value: null, booleans, numbers, strings, bytes, dates,
//   arrays and dictionaries of those. Object references and non-finite
//   numbers cannot be stored (the setter answers false and stores nothing).
//   Setting null removes the key.
// - File format: one JSON object, key -> value. Bytes are written as
//   {"$bytes": "<Base64>"}, dates as {"$date": <seconds since 1970>}; a real
//   dictionary whose only key is "$bytes", "$date" or "$dict" is written
//   wrapped as {"$dict": {...}}, so stored data never turns into bytes or a
//   date on reading.
// - Registered defaults (registerDefaults) answer reads of keys that hold
//   no value; they live in memory only and are never written.
// - An unreadable file is moved aside as "<file>.corrupt" (reported on
//   stderr) and the suite starts empty.
// - Every change that alters the stored content posts
//   kUserDefaultsDidChangeNotification on the default notification center,
//   with the defaults object as the notification's object, after the change
//   is in place (outside any lock of the defaults).
// - Thread-safe.
// Until a sandbox root is set, suites keep their values in memory only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

namespace vx {

class NotificationCenter;

inline constexpr const char* kUserDefaultsDidChangeNotification = "VXUserDefaultsDidChangeNotification";

class UserDefaults : public Object {
  struct Passkey {};

 public:
  // The shared instances for the current sandbox root (new instances are
  // made when the root changes).
  static std::shared_ptr<UserDefaults> standard();
  // A named suite; null for a name that cannot be a file name (empty, ".",
  // "..", containing '/' or NUL) or that is the standard suite's name.
  static std::shared_ptr<UserDefaults> suite(std::string_view name);
  // An instance over an explicit file (empty path: memory only), posting its
  // change notifications on `center` (the default center when null).
  static std::shared_ptr<UserDefaults> open(std::filesystem::path file, NotificationCenter* center = nullptr);

  // The standard suite's file name without ".json" ("standard" unless set).
  // An application extension sets its own so it does not share the host's
  // standard suite.
  static void setStandardSuiteName(std::string name);
  // Forgets the shared instances and the standard suite's name.
  static void resetForTesting();

  UserDefaults(Passkey, std::filesystem::path file, NotificationCenter* center);
  ~UserDefaults() override;

  const std::filesystem::path& path() const noexcept;

  // The stored value, else the registered default, else null.
  Value objectForKey(std::string_view key) const;
  // Numbers and booleans convert; a string is read as the phone reads text
  // as a number (leading white space skipped, the leading number taken; for
  // booleans a first character of Y, y, T, t or 1-9 is true). Anything else
  // answers false or 0.
  bool boolForKey(std::string_view key) const;
  std::int64_t integerForKey(std::string_view key) const;  // doubles truncate toward zero
  double doubleForKey(std::string_view key) const;
  // A string, or a number in text (booleans as "1" and "0"); nullopt else.
  std::optional<std::string> stringForKey(std::string_view key) const;
  std::optional<Bytes> dataForKey(std::string_view key) const;
  std::optional<Array> arrayForKey(std::string_view key) const;
  std::optional<Dictionary> dictionaryForKey(std::string_view key) const;

  // True when stored (in memory and on disk, or in memory for a memory-only
  // suite). A write failure keeps the value in memory, is reported on
  // stderr and answers false.
  bool setObject(Value value, std::string_view key);
  bool setBool(bool value, std::string_view key) { return setObject(Value(value), key); }
  bool setInteger(std::int64_t value, std::string_view key) { return setObject(Value(value), key); }
  bool setDouble(double value, std::string_view key) { return setObject(Value(value), key); }
  bool removeObjectForKey(std::string_view key);

  // Adds to the registration domain (later registrations of a key win).
  void registerDefaults(const Dictionary& defaults);
  // Registered defaults overlaid by the stored values.
  Dictionary dictionaryRepresentation() const;
  // Re-reads the file (other processes' changes). True unless the suite has
  // no readable storage.
  bool synchronize();

 private:
  struct Impl;
  void postChange();

  std::unique_ptr<Impl> impl_;
};

}  // namespace vx
