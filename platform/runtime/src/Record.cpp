#include "vx/runtime/Record.h"

#include "vx/runtime/ValueArchive.h"

namespace vx::detail {

namespace {
constexpr const char* kClassKey = "class";
constexpr const char* kFieldsKey = "fields";
}  // namespace

std::vector<KeyPath> splitKeyPaths(std::initializer_list<std::string_view> keys) {
  std::vector<KeyPath> paths;
  paths.reserve(keys.size());
  for (std::string_view key : keys) {
    KeyPath path;
    std::size_t start = 0;
    for (;;) {
      std::size_t dot = key.find('.', start);
      path.emplace_back(key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
      if (dot == std::string_view::npos) break;
      start = dot + 1;
    }
    paths.push_back(std::move(path));
  }
  return paths;
}

const Value* findFirst(const Value& dict, const std::vector<KeyPath>& paths) noexcept {
  for (const KeyPath& path : paths) {
    const Value* current = &dict;
    for (const std::string& key : path) {
      current = current->find(key);
      if (!current) break;
    }
    if (current) return current;
  }
  return nullptr;
}

void storeAt(Value& dict, const KeyPath& path, Value value) {
  Value* current = &dict;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    current = &current->mutableAt(path[i]);
    if (!current->isDictionary()) *current = Value(Dictionary{});
  }
  current->set(path.back(), std::move(value));
}

Result<Bytes> archiveRecordValue(std::string_view recordName, Value fields) {
  Dictionary root;
  root.emplace(kClassKey, Value(recordName));
  root.emplace(kFieldsKey, std::move(fields));
  return archiveValue(Value(std::move(root)));
}

Result<Value> unarchiveRecordValue(std::string_view recordName, std::span<const std::uint8_t> bytes) {
  Result<Value> root = unarchiveValue(bytes);
  if (!root) return root.error();
  const Value* name = root.value().find(kClassKey);
  const Value* fields = root.value().find(kFieldsKey);
  if (!name || !name->isString() || !fields || !fields->isDictionary()) {
    return Error(kArchiveErrorDomain, static_cast<std::int64_t>(ArchiveError::Malformed),
                 "the archive does not hold a record");
  }
  if (name->asString() != recordName) {
    return Error(kArchiveErrorDomain, static_cast<std::int64_t>(ArchiveError::WrongRecordType),
                 "the archive holds a " + name->asString() + ", not a " + std::string(recordName));
  }
  return *fields;
}

Error notADictionary(std::string_view recordName, const Value& v) {
  return Error(kRecordErrorDomain, static_cast<std::int64_t>(RecordError::NotADictionary),
               std::string(recordName) + " cannot be read from " + v.typeName() + ", only from a dictionary");
}

}  // namespace vx::detail
