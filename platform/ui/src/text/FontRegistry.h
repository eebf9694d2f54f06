#pragma once
// Where fonts come from: the system family (DejaVu files, opened on first
// use), font files registered at run time, and the phone's font names that
// stand for the system family. Thread-safe.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/FontInternal.h"

namespace vx::text {

enum class SystemFamily { sans, sansCondensed, mono };

class FontRegistry {
 public:
  static FontRegistry& shared();

  std::shared_ptr<const Font::Descriptor> system(SystemFamily family, double weight, bool italic);
  // Null when no font has that name.
  std::shared_ptr<const Font::Descriptor> named(std::string_view name);

  Result<std::vector<std::string>> registerFile(const std::string& path);
  Status unregisterFile(const std::string& path);

 private:
  struct Registered {
    std::string path;
    std::shared_ptr<const FontFace> face;
  };

  FontRegistry() = default;
  // Caller holds mutex_.
  std::shared_ptr<const FontFace> systemFileLocked(const std::string& fileName);
  std::shared_ptr<const Font::Descriptor> systemLocked(SystemFamily family, double weight, bool italic);
  std::shared_ptr<const Font::Descriptor> lookUpLocked(std::string_view name);

  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const FontFace>> systemFiles_;
  std::map<std::tuple<int, double, bool>, std::shared_ptr<const Font::Descriptor>> systemDescriptors_;
  std::vector<Registered> registered_;  // in registration order
  // fontWithName answers; cleared whenever registrations change.
  std::unordered_map<std::string, std::shared_ptr<const Font::Descriptor>> namedCache_;
};

}  // namespace vx::text
