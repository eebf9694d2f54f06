#include <cmath>
#include <mutex>
#include <utility>

#include "text/FontInternal.h"
#include "text/FontRegistry.h"

namespace vx {

namespace {

// Negative, NaN or infinite sizes become 0 rather than poisoning layout.
double sanitizeSize(double size) { return std::isfinite(size) && size > 0 ? size : 0; }

}  // namespace

Font::Font(std::shared_ptr<const Descriptor> d, double size) : d_(std::move(d)), size_(sanitizeSize(size)) {}

namespace {

struct SystemFontResolverSlot {
  std::mutex mutex;
  Font::SystemFontResolver resolver;
};

SystemFontResolverSlot& resolverSlot() {
  static SystemFontResolverSlot slot;
  return slot;
}

// Set while a resolver runs on this thread, so its own system-font calls
// reach the registry instead of the resolver again.
thread_local bool insideResolver = false;

std::optional<Font> resolvedSystemFont(double size, double weight, bool italic) {
  if (insideResolver) return std::nullopt;
  Font::SystemFontResolver resolver;
  {
    auto& slot = resolverSlot();
    std::lock_guard lock(slot.mutex);
    resolver = slot.resolver;
  }
  if (!resolver) return std::nullopt;
  insideResolver = true;
  auto font = resolver(size, weight, italic);
  insideResolver = false;
  return font;
}

}  // namespace

Font::SystemFontResolver Font::setSystemFontResolver(SystemFontResolver resolver) {
  auto& slot = resolverSlot();
  std::lock_guard lock(slot.mutex);
  return std::exchange(slot.resolver, std::move(resolver));
}

Font Font::systemFont(double size, double weight) {
  if (auto font = resolvedSystemFont(size, weight, false)) return *font;
  return Font(text::FontRegistry::shared().system(text::SystemFamily::sans, weight, false), size);
}

Font Font::italicSystemFont(double size) {
  if (auto font = resolvedSystemFont(size, FontWeight::regular, true)) return *font;
  return Font(text::FontRegistry::shared().system(text::SystemFamily::sans, FontWeight::regular, true), size);
}

Font Font::monospacedSystemFont(double size, double weight) {
  return Font(text::FontRegistry::shared().system(text::SystemFamily::mono, weight, false), size);
}

std::optional<Font> Font::fontWithName(std::string_view name, double size) {
  auto d = text::FontRegistry::shared().named(name);
  if (!d) return std::nullopt;
  return Font(std::move(d), size);
}

Result<std::vector<std::string>> Font::registerFontFile(const std::string& path) {
  return text::FontRegistry::shared().registerFile(path);
}

Status Font::unregisterFontFile(const std::string& path) { return text::FontRegistry::shared().unregisterFile(path); }

Result<std::string> Font::postScriptNameOfFontFile(const std::string& path) {
  auto faces = text::FontFace::loadFile(path);
  if (!faces.ok()) return faces.error();
  return faces.value().front()->postScriptName();
}

Font Font::withSize(double size) const { return Font(d_, size); }

const std::string& Font::fontName() const { return d_->fontName; }
const std::string& Font::familyName() const { return d_->familyName; }
double Font::weight() const { return d_->weight; }

double Font::ascender() const { return d_->face->ascender() * FontAccess::scale(*this); }
double Font::descender() const { return d_->face->descender() * FontAccess::scale(*this); }
double Font::leading() const { return d_->face->lineGap() * FontAccess::scale(*this); }
double Font::lineHeight() const {
  const text::FontFace& f = *d_->face;
  return (f.ascender() - f.descender() + f.lineGap()) * FontAccess::scale(*this);
}
double Font::capHeight() const { return d_->face->capHeight() * FontAccess::scale(*this); }
double Font::xHeight() const { return d_->face->xHeight() * FontAccess::scale(*this); }
double Font::underlinePosition() const { return d_->face->underlinePosition() * FontAccess::scale(*this); }
double Font::underlineThickness() const { return d_->face->underlineThickness() * FontAccess::scale(*this); }

GlyphId Font::glyphForCharacter(char32_t ch) const { return d_->face->glyphFor(ch); }

double Font::advanceOfGlyph(GlyphId glyph) const { return d_->face->advance(glyph) * FontAccess::scale(*this); }

FontFaceData Font::faceData() const { return d_->face->data(); }

bool operator==(const Font& a, const Font& b) {
  if (a.size_ != b.size_) return false;
  if (a.d_ == b.d_) return true;
  return a.d_->face == b.d_->face && a.d_->fontName == b.d_->fontName && a.d_->weight == b.d_->weight;
}

}  // namespace vx
