#pragma once
// Fonts: a typeface at a point size, with the metrics and glyph lookups that
// text layout and drawing need. Metrics come from the font file at the
// point size with no hinting, so every machine measures text identically.
//
// The system font is DejaVu Sans (light weights: DejaVu Sans ExtraLight;
// semibold and heavier: DejaVu Sans Bold). Names of the phone's fonts that
// the screens ask for ("PingFangSC-Medium", "HelveticaNeue-Bold",
// "DINAlternate-Bold" ...) map to that family at the weight the name says.
// Font files can be registered at run time, e.g. a downloaded icon font.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Result.h"

namespace vx {

// The phone's numeric font weights.
namespace FontWeight {
inline constexpr double ultraLight = -0.8;
inline constexpr double thin = -0.6;
inline constexpr double light = -0.4;
inline constexpr double regular = 0.0;
inline constexpr double medium = 0.23;
inline constexpr double semibold = 0.3;
inline constexpr double bold = 0.4;
inline constexpr double heavy = 0.56;
inline constexpr double black = 0.62;
}  // namespace FontWeight

inline constexpr std::string_view kFontErrorDomain = "vx.ui.font";
enum class FontError : std::int64_t {
  fileUnreadable = 1,  // the file could not be read
  notAFont = 2,        // the bytes are no font FreeType can open
  notRegistered = 3,   // unregistering a path that was never registered
};

// Index of a glyph in its font file (FreeType's glyph index).
using GlyphId = std::uint32_t;

// The font file behind a Font, for code that renders glyphs itself: load
// `fileData` with face `faceIndex` and draw the GlyphIds text layout gave.
// `faceId` is unique per loaded face, for caches. `fileData` is null for the
// built-in stand-in used when no font file is available (draws nothing).
struct FontFaceData {
  std::shared_ptr<const std::vector<std::uint8_t>> fileData;
  int faceIndex = 0;
  std::uint64_t faceId = 0;
};

class FontAccess;

class Font {
 public:
  // An application theme may put its own fonts in place of the system font:
  // systemFont and italicSystemFont ask the resolver first and use its font
  // when it answers one. The resolver may itself ask for system fonts (those
  // calls skip it). Answers the resolver installed before.
  using SystemFontResolver = std::function<std::optional<Font>(double size, double weight, bool italic)>;
  static SystemFontResolver setSystemFontResolver(SystemFontResolver resolver);

  static Font systemFont(double size, double weight = FontWeight::regular);
  static Font boldSystemFont(double size) { return systemFont(size, FontWeight::bold); }
  static Font italicSystemFont(double size);
  // The system font's digits all have the same advance already.
  static Font monospacedDigitSystemFont(double size, double weight) { return systemFont(size, weight); }
  static Font monospacedSystemFont(double size, double weight);

  // A registered font by PostScript or family name, a system font by name,
  // or one of the phone's font names mapped to the system family. Empty
  // when nothing of that name exists (callers then use the system font).
  static std::optional<Font> fontWithName(std::string_view name, double size);

  // Registers every face of a TrueType/OpenType file (collections too) under
  // its PostScript and family names, and answers the family names. The file
  // is read into memory, so it may be replaced or deleted afterwards.
  // Registering the same path again reloads it; a face whose PostScript
  // name is registered already replaces the earlier registration. Fonts made
  // before keep drawing with the face they were made with.
  static Result<std::vector<std::string>> registerFontFile(const std::string& path);
  static Status unregisterFontFile(const std::string& path);
  // PostScript name of the first face in a font file, without registering.
  static Result<std::string> postScriptNameOfFontFile(const std::string& path);

  Font withSize(double size) const;

  const std::string& fontName() const;    // PostScript name
  const std::string& familyName() const;
  double pointSize() const { return size_; }
  double weight() const;

  // Metrics in points. The descender is negative (below the baseline);
  // lineHeight = ascender - descender + leading.
  double ascender() const;
  double descender() const;
  double leading() const;
  double lineHeight() const;
  double capHeight() const;
  double xHeight() const;
  // Where an underline goes (negative: below the baseline) and how thick.
  double underlinePosition() const;
  double underlineThickness() const;

  // Glyph of a character in this font's own face (no fallback), 0 when the
  // face lacks it.
  GlyphId glyphForCharacter(char32_t ch) const;
  bool hasGlyph(char32_t ch) const { return glyphForCharacter(ch) != 0; }
  // Horizontal advance in points (linear, unhinted).
  double advanceOfGlyph(GlyphId glyph) const;

  FontFaceData faceData() const;

  friend bool operator==(const Font& a, const Font& b);

  struct Descriptor;

 private:
  friend class FontAccess;
  Font(std::shared_ptr<const Descriptor> d, double size);

  std::shared_ptr<const Descriptor> d_;
  double size_ = 0;
};

}  // namespace vx
