#pragma once
// Property lists (the XML and binary forms) to and from Value.
//
// Types map one to one: dict <-> Dictionary, array <-> Array, string <->
// String, integer <-> Int, real <-> Double, true/false <-> Bool, date <->
// Date, data <-> Bytes. A keyed-archive UID reads as the dictionary
// {"CF$UID": n}, the way its XML form shows it. Null and object references
// have no property-list form and cannot be written.
//
// Reading never trusts the input: nesting, size and shared references of the
// binary form are checked before the document is decoded, so a hostile file
// gives an Error rather than a crash or an exhausted memory.

#include <cstdint>
#include <string>
#include <string_view>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

namespace vx {

inline constexpr const char* kPropertyListErrorDomain = "VXPropertyListErrorDomain";

enum class PropertyListError : int {
  Malformed = 1,       // neither a valid XML nor a valid binary property list
  TooDeep = 2,         // nesting beyond kPropertyListMaxDepth
  TooLarge = 3,        // input, or the tree its shared references expand to, too big
  Unsupported = 4,     // writing: null, an object, text with NUL or invalid UTF-8, a date out of range
  FileUnreadable = 5,  // the file could not be read
};

inline constexpr int kPropertyListMaxDepth = 512;

enum class PropertyListFormat { Xml, Binary };

class PropertyList {
 public:
  // Detects the form from the first bytes ("bplist00" is binary, anything
  // else is read as XML) and reports it through `format` when given.
  static Result<Value> parse(std::string_view data, PropertyListFormat* format = nullptr);
  static Result<Value> parse(const Bytes& data, PropertyListFormat* format = nullptr);
  static Result<Value> readFile(const std::string& path, PropertyListFormat* format = nullptr);

  static Result<Bytes> serialize(const Value& value, PropertyListFormat format);

  static bool isBinary(std::string_view data) noexcept;
};

}  // namespace vx
