#include "text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>

namespace vx::text {

namespace {

// Font files larger than this are refused rather than read into memory.
constexpr std::streamoff kMaxFontFileBytes = 64 * 1024 * 1024;
// Advance of every character of the stand-in face, in its units (of 1000).
constexpr std::int32_t kStandInAdvance = 600;

// The one FreeType library of the process. Creating and destroying faces
// goes through it and must be serialized. It is never destroyed: faces held
// by long-lived objects may be released during static destruction.
struct Library {
  FT_Library lib = nullptr;
  std::mutex mutex;
};

Library& library() {
  static Library* instance = [] {
    auto* l = new Library;
    if (FT_Init_FreeType(&l->lib) != 0) l->lib = nullptr;
    return l;
  }();
  return *instance;
}

std::uint64_t nextFaceId() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

Error fontError(FontError code, std::string message) {
  return Error(std::string(kFontErrorDomain), static_cast<std::int64_t>(code), std::move(message));
}

// OS/2 weight class (100..900) to the nearest of the phone's weights.
double weightFromClass(int weightClass) {
  static constexpr double kWeights[] = {FontWeight::ultraLight, FontWeight::thin,     FontWeight::light,
                                        FontWeight::regular,    FontWeight::medium,   FontWeight::semibold,
                                        FontWeight::bold,       FontWeight::heavy,    FontWeight::black};
  int index = static_cast<int>(std::lround(weightClass / 100.0)) - 1;
  if (index < 0) index = 0;
  if (index > 8) index = 8;
  return kWeights[index];
}

}  // namespace

struct FontFace::Handle {
  FT_Face face = nullptr;
  ~Handle() {
    if (!face) return;
    Library& l = library();
    std::lock_guard lock(l.mutex);
    FT_Done_Face(face);
  }
};

FontFace::~FontFace() = default;

Result<std::vector<std::shared_ptr<const FontFace>>> FontFace::loadAll(std::shared_ptr<const Bytes> data) {
  Library& l = library();
  if (!l.lib) return fontError(FontError::notAFont, "the font engine could not start");
  if (!data || data->empty()) return fontError(FontError::notAFont, "empty font data");

  std::vector<std::shared_ptr<const FontFace>> faces;
  long faceCount = 1;
  for (long index = 0; index < faceCount; ++index) {
    auto handle = std::make_unique<Handle>();
    {
      std::lock_guard lock(l.mutex);
      const FT_Error err = FT_New_Memory_Face(l.lib, data->data(), static_cast<FT_Long>(data->size()),
                                              index, &handle->face);
      if (err != 0) handle->face = nullptr;
    }
    if (!handle->face) return fontError(FontError::notAFont, "the data holds no readable font face");
    if (index == 0) faceCount = handle->face->num_faces;
    if (!FT_IS_SCALABLE(handle->face)) {
      return fontError(FontError::notAFont, "bitmap-only fonts are not supported");
    }
    if (!handle->face->charmap && handle->face->num_charmaps > 0) {
      FT_Set_Charmap(handle->face, handle->face->charmaps[0]);
    }
    std::shared_ptr<FontFace> face(new FontFace);
    face->data_ = data;
    face->index_ = static_cast<int>(index);
    face->id_ = nextFaceId();
    face->handle_ = std::move(handle);
    face->readMetrics();
    faces.push_back(std::move(face));
  }
  return faces;
}

Result<std::vector<std::shared_ptr<const FontFace>>> FontFace::loadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return fontError(FontError::fileUnreadable, "cannot open font file " + path);
  const std::streamoff size = in.tellg();
  if (size <= 0 || size > kMaxFontFileBytes) {
    return fontError(FontError::fileUnreadable, "font file is empty or too large: " + path);
  }
  auto bytes = std::make_shared<Bytes>(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes->data()), size)) {
    return fontError(FontError::fileUnreadable, "cannot read font file " + path);
  }
  return loadAll(std::move(bytes));
}

std::shared_ptr<const FontFace> FontFace::standIn() {
  static const std::shared_ptr<const FontFace> face = [] {
    std::shared_ptr<FontFace> f(new FontFace);
    f->id_ = nextFaceId();
    f->postScriptName_ = "VXStandInSans";
    f->familyName_ = "VX Stand-in Sans";
    f->styleName_ = "Regular";
    return f;
  }();
  return face;
}

void FontFace::readMetrics() {
  FT_Face f = handle_->face;
  postScriptName_ = FT_Get_Postscript_Name(f) ? FT_Get_Postscript_Name(f) : "";
  familyName_ = f->family_name ? f->family_name : "";
  styleName_ = f->style_name ? f->style_name : "";
  italic_ = (f->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  unitsPerEm_ = f->units_per_EM > 0 ? f->units_per_EM : 1000;
  ascender_ = f->ascender;
  descender_ = f->descender;
  lineGap_ = std::max(0, f->height - (f->ascender - f->descender));
  if (f->underline_thickness > 0) {
    underlinePosition_ = f->underline_position;
    underlineThickness_ = f->underline_thickness;
  } else {
    underlinePosition_ = -unitsPerEm_ / 10;
    underlineThickness_ = unitsPerEm_ / 20;
  }

  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  weight_ = os2 ? weightFromClass(os2->usWeightClass)
                : ((f->style_flags & FT_STYLE_FLAG_BOLD) ? FontWeight::bold : FontWeight::regular);
  // Old OS/2 tables carry no cap or x height; the outlines of 'H' and 'x'
  // give them instead.
  auto glyphTop = [f](char32_t ch) -> int {
    const FT_UInt g = FT_Get_Char_Index(f, ch);
    if (g == 0 || FT_Load_Glyph(f, g, FT_LOAD_NO_SCALE) != 0) return 0;
    return static_cast<int>(f->glyph->metrics.horiBearingY);
  };
  const bool hasHeights = os2 && os2->version >= 2;
  capHeight_ = hasHeights && os2->sCapHeight > 0 ? os2->sCapHeight : glyphTop(U'H');
  xHeight_ = hasHeights && os2->sxHeight > 0 ? os2->sxHeight : glyphTop(U'x');
}

GlyphId FontFace::glyphFor(char32_t ch) const {
  GlyphId g = 0;
  std::int32_t adv = 0;
  map(&ch, 1, &g, &adv);
  return g;
}

std::int32_t FontFace::advance(GlyphId glyph) const {
  if (!handle_) return kStandInAdvance;
  std::lock_guard lock(mutex_);
  FT_Fixed adv = 0;
  if (FT_Get_Advance(handle_->face, glyph, FT_LOAD_NO_SCALE, &adv) != 0) return 0;
  return static_cast<std::int32_t>(adv);
}

void FontFace::map(const char32_t* chars, std::size_t count, GlyphId* glyphs, std::int32_t* advances) const {
  if (!handle_) {
    for (std::size_t i = 0; i < count; ++i) {
      glyphs[i] = 0;
      advances[i] = kStandInAdvance;
    }
    return;
  }
  std::lock_guard lock(mutex_);
  FT_Face f = handle_->face;
  for (std::size_t i = 0; i < count; ++i) {
    const FT_UInt g = FT_Get_Char_Index(f, chars[i]);
    FT_Fixed adv = 0;
    if (FT_Get_Advance(f, g, FT_LOAD_NO_SCALE, &adv) != 0) adv = 0;
    glyphs[i] = g;
    advances[i] = static_cast<std::int32_t>(adv);
  }
}

}  // namespace vx::text
