#include "text/FontRegistry.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

namespace vx::text {

namespace {

constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";
// Named lookups remembered before the cache starts over.
constexpr std::size_t kMaxNamedCache = 256;

// Weight thresholds halfway between neighbouring named weights, so values
// computed slightly off a constant still land on its face.
constexpr double kLightFaceBelow = (FontWeight::light + FontWeight::regular) / 2;
constexpr double kBoldFaceFrom = (FontWeight::medium + FontWeight::semibold) / 2;

const char* systemFileName(SystemFamily family, double weight, bool italic) {
  const bool bold = weight >= kBoldFaceFrom;
  switch (family) {
    case SystemFamily::sansCondensed:
      return bold ? "DejaVuSansCondensed-Bold.ttf" : "DejaVuSansCondensed.ttf";
    case SystemFamily::mono:
      return bold ? "DejaVuSansMono-Bold.ttf" : "DejaVuSansMono.ttf";
    case SystemFamily::sans:
      break;
  }
  if (italic) return bold ? "DejaVuSans-BoldOblique.ttf" : "DejaVuSans-Oblique.ttf";
  if (bold) return "DejaVuSans-Bold.ttf";
  return weight < kLightFaceBelow ? "DejaVuSans-ExtraLight.ttf" : "DejaVuSans.ttf";
}

// System faces reachable by their own names.
struct SystemName {
  std::string_view name;  // PostScript or family name
  SystemFamily family;
  double weight;
  bool italic;
};
constexpr std::array<SystemName, 11> kSystemNames{{
    {"DejaVuSans", SystemFamily::sans, FontWeight::regular, false},
    {"DejaVu Sans", SystemFamily::sans, FontWeight::regular, false},
    {"DejaVuSans-Bold", SystemFamily::sans, FontWeight::bold, false},
    {"DejaVuSans-ExtraLight", SystemFamily::sans, FontWeight::ultraLight, false},
    {"DejaVuSans-Oblique", SystemFamily::sans, FontWeight::regular, true},
    {"DejaVuSans-BoldOblique", SystemFamily::sans, FontWeight::bold, true},
    {"DejaVuSansCondensed", SystemFamily::sansCondensed, FontWeight::regular, false},
    {"DejaVuSansCondensed-Bold", SystemFamily::sansCondensed, FontWeight::bold, false},
    {"DejaVuSansMono", SystemFamily::mono, FontWeight::regular, false},
    {"DejaVu Sans Mono", SystemFamily::mono, FontWeight::regular, false},
    {"DejaVuSansMono-Bold", SystemFamily::mono, FontWeight::bold, false},
}};

// Fonts of the phone that screens name, drawn with the system family.
// A name is "<base>" or "<base>-<style>", base being the PostScript prefix
// or the family name.
struct PhoneFamily {
  std::string_view postScriptBase;
  std::string_view familyName;
  SystemFamily family;
};
constexpr std::array<PhoneFamily, 9> kPhoneFamilies{{
    {"PingFangSC", "PingFang SC", SystemFamily::sans},
    {"PingFangTC", "PingFang TC", SystemFamily::sans},
    {"PingFangHK", "PingFang HK", SystemFamily::sans},
    {"HelveticaNeue", "Helvetica Neue", SystemFamily::sans},
    {"Helvetica", "Helvetica", SystemFamily::sans},
    {"DINAlternate", "DIN Alternate", SystemFamily::sansCondensed},
    {"DINCondensed", "DIN Condensed", SystemFamily::sansCondensed},
    {"Menlo", "Menlo", SystemFamily::mono},
    {"Courier", "Courier", SystemFamily::mono},
}};

struct Style {
  double weight = FontWeight::regular;
  bool italic = false;
};

std::string lowercaseName(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "Medium", "BoldItalic", "Oblique" ... ; empty for an unknown style.
std::optional<Style> parseStyle(std::string_view suffix) {
  static constexpr std::array<std::pair<std::string_view, double>, 14> kWeights{{
      {"", FontWeight::regular},
      {"regular", FontWeight::regular},
      {"roman", FontWeight::regular},
      {"book", FontWeight::regular},
      {"ultralight", FontWeight::ultraLight},
      {"extralight", FontWeight::ultraLight},
      {"thin", FontWeight::thin},
      {"light", FontWeight::light},
      {"medium", FontWeight::medium},
      {"semibold", FontWeight::semibold},
      {"demibold", FontWeight::semibold},
      {"bold", FontWeight::bold},
      {"heavy", FontWeight::heavy},
      {"black", FontWeight::black},
  }};
  std::string s = lowercaseName(suffix);
  Style style;
  for (std::string_view slant : {"italic", "oblique"}) {
    if (s.size() >= slant.size() && s.compare(s.size() - slant.size(), slant.size(), slant) == 0) {
      style.italic = true;
      s.resize(s.size() - slant.size());
      break;
    }
  }
  for (const auto& [name, weight] : kWeights) {
    if (s == name) {
      style.weight = weight;
      return style;
    }
  }
  return std::nullopt;
}

std::shared_ptr<const Font::Descriptor> describeFace(std::shared_ptr<const FontFace> face, std::string fontName,
                                                 std::string familyName, double weight) {
  auto d = std::make_shared<Font::Descriptor>();
  d->face = std::move(face);
  d->fontName = std::move(fontName);
  d->familyName = std::move(familyName);
  d->weight = weight;
  return d;
}

}  // namespace

FontRegistry& FontRegistry::shared() {
  // Never destroyed: fonts may be made while other statics are torn down.
  static FontRegistry* registry = new FontRegistry;
  return *registry;
}

std::shared_ptr<const FontFace> FontRegistry::systemFileLocked(const std::string& fileName) {
  auto it = systemFiles_.find(fileName);
  if (it != systemFiles_.end()) return it->second;
  std::shared_ptr<const FontFace> face;
  auto loaded = FontFace::loadFile(kSystemFontDir + fileName);
  if (loaded.ok() && !loaded.value().empty()) {
    face = loaded.value().front();
  } else {
    face = FontFace::standIn();
  }
  systemFiles_.emplace(fileName, face);
  return face;
}

std::shared_ptr<const Font::Descriptor> FontRegistry::systemLocked(SystemFamily family, double weight, bool italic) {
  if (std::isnan(weight)) weight = FontWeight::regular;
  const auto key = std::make_tuple(static_cast<int>(family), weight, italic);
  auto it = systemDescriptors_.find(key);
  if (it != systemDescriptors_.end()) return it->second;
  auto face = systemFileLocked(systemFileName(family, weight, italic));
  auto d = describeFace(face, face->postScriptName(), face->familyName(), weight);
  systemDescriptors_.emplace(key, d);
  return d;
}

std::shared_ptr<const Font::Descriptor> FontRegistry::system(SystemFamily family, double weight, bool italic) {
  std::lock_guard lock(mutex_);
  return systemLocked(family, weight, italic);
}

std::shared_ptr<const Font::Descriptor> FontRegistry::lookUpLocked(std::string_view name) {
  if (name.empty()) return nullptr;

  // Registered fonts first, the latest registration of a name winning.
  for (auto it = registered_.rbegin(); it != registered_.rend(); ++it) {
    if (it->face->postScriptName() == name) {
      return describeFace(it->face, it->face->postScriptName(), it->face->familyName(), it->face->weight());
    }
  }
  // By family: the upright face nearest to regular weight.
  const Registered* best = nullptr;
  for (const Registered& r : registered_) {
    if (r.face->familyName() != name) continue;
    auto rank = [](const FontFace& f) { return std::make_pair(f.isItalic(), std::fabs(f.weight())); };
    if (!best || rank(*r.face) < rank(*best->face)) best = &r;
  }
  if (best) {
    return describeFace(best->face, best->face->postScriptName(), best->face->familyName(), best->face->weight());
  }

  for (const SystemName& s : kSystemNames) {
    if (s.name == name) return systemLocked(s.family, s.weight, s.italic);
  }

  const std::size_t dash = name.find('-');
  const std::string_view base = name.substr(0, dash);
  const std::string_view suffix = dash == std::string_view::npos ? std::string_view{} : name.substr(dash + 1);
  for (const PhoneFamily& p : kPhoneFamilies) {
    if (base != p.postScriptBase && base != p.familyName) continue;
    const std::optional<Style> style = parseStyle(suffix);
    if (!style) return nullptr;
    auto face = systemLocked(p.family, style->weight, style->italic)->face;
    return describeFace(face, std::string(name), std::string(p.familyName), style->weight);
  }
  return nullptr;
}

std::shared_ptr<const Font::Descriptor> FontRegistry::named(std::string_view name) {
  std::lock_guard lock(mutex_);
  const std::string key(name);
  auto it = namedCache_.find(key);
  if (it != namedCache_.end()) return it->second;
  auto d = lookUpLocked(name);
  if (namedCache_.size() >= kMaxNamedCache) namedCache_.clear();
  namedCache_.emplace(key, d);
  return d;
}

Result<std::vector<std::string>> FontRegistry::registerFile(const std::string& path) {
  auto loaded = FontFace::loadFile(path);
  if (!loaded.ok()) return loaded.error();

  std::lock_guard lock(mutex_);
  std::vector<std::string> families;
  std::erase_if(registered_, [&](const Registered& r) { return r.path == path; });
  for (const auto& face : loaded.value()) {
    std::erase_if(registered_,
                  [&](const Registered& r) { return r.face->postScriptName() == face->postScriptName(); });
    registered_.push_back({path, face});
    if (std::find(families.begin(), families.end(), face->familyName()) == families.end()) {
      families.push_back(face->familyName());
    }
  }
  namedCache_.clear();
  return families;
}

Status FontRegistry::unregisterFile(const std::string& path) {
  std::lock_guard lock(mutex_);
  const std::size_t removed = std::erase_if(registered_, [&](const Registered& r) { return r.path == path; });
  if (removed == 0) {
    return Error(std::string(kFontErrorDomain), static_cast<std::int64_t>(FontError::notRegistered),
                 "no font registered from " + path);
  }
  namedCache_.clear();
  return okStatus();
}

}  // namespace vx::text
