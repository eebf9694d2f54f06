#pragma once
// One face of a font file opened with FreeType, with its metrics in font
// units. FreeType faces are not thread-safe, so every lookup takes the
// face's own lock; opening and closing faces takes the library's lock.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vx/runtime/Result.h"
#include "vx/ui/Font.h"

namespace vx::text {

class FontFace {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // Every face in a font file held in memory.
  static Result<std::vector<std::shared_ptr<const FontFace>>> loadAll(std::shared_ptr<const Bytes> data);
  static Result<std::vector<std::shared_ptr<const FontFace>>> loadFile(const std::string& path);
  // A stand-in used when a system font file is missing: every character maps
  // to glyph 0 with an advance of 0.6 em, so layout still works and stays
  // deterministic (drawing shows nothing).
  static std::shared_ptr<const FontFace> standIn();

  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& postScriptName() const { return postScriptName_; }
  const std::string& familyName() const { return familyName_; }
  const std::string& styleName() const { return styleName_; }
  // The phone's numeric weight nearest to the face's weight class.
  double weight() const { return weight_; }
  bool isItalic() const { return italic_; }

  int unitsPerEm() const { return unitsPerEm_; }
  int ascender() const { return ascender_; }
  int descender() const { return descender_; }  // negative
  int lineGap() const { return lineGap_; }
  int capHeight() const { return capHeight_; }
  int xHeight() const { return xHeight_; }
  int underlinePosition() const { return underlinePosition_; }
  int underlineThickness() const { return underlineThickness_; }

  GlyphId glyphFor(char32_t ch) const;
  // Advance in font units.
  std::int32_t advance(GlyphId glyph) const;
  // Glyph and advance of each character, under one lock.
  void map(const char32_t* chars, std::size_t count, GlyphId* glyphs, std::int32_t* advances) const;

  FontFaceData data() const { return {data_, index_, id_}; }
  std::uint64_t id() const { return id_; }

 private:
  struct Handle;
  FontFace() = default;
  void readMetrics();

  std::shared_ptr<const Bytes> data_;
  int index_ = 0;
  std::uint64_t id_ = 0;
  std::unique_ptr<Handle> handle_;  // null for the stand-in
  mutable std::mutex mutex_;

  std::string postScriptName_, familyName_, styleName_;
  double weight_ = FontWeight::regular;
  bool italic_ = false;
  int unitsPerEm_ = 1000, ascender_ = 800, descender_ = -200, lineGap_ = 0;
  int capHeight_ = 700, xHeight_ = 500;
  int underlinePosition_ = -100, underlineThickness_ = 50;
};

}  // namespace vx::text
