// Drawing laid-out text: every glyph at the position the layout measured,
// in the face the layout measured it with, loaded by cairo from the same
// font bytes. Hinting is off on both sides so drawn and measured advances
// agree.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "canvas/CanvasState.h"
#include "vx/ui/TextLayout.h"

namespace vx {

namespace {

// Cairo font faces by FreeType face id. Faces are few (the system family
// and registered icon fonts) and are kept for the life of the process, the
// way a font registry keeps them; each holds its FreeType face and a
// reference to the font bytes that face reads from.
class CairoFaceCache {
 public:
  static CairoFaceCache& shared() {
    static CairoFaceCache* cache = new CairoFaceCache();  // never destroyed: cairo may use faces at exit
    return *cache;
  }

  // Null when the font has no file behind it or FreeType cannot open it.
  cairo_font_face_t* faceFor(const FontFaceData& data) {
    if (!data.fileData || data.fileData->empty()) return nullptr;
    std::lock_guard lock(mutex_);
    if (auto it = faces_.find(data.faceId); it != faces_.end()) return it->second;
    cairo_font_face_t* face = open(data);
    faces_[data.faceId] = face;  // a failure is remembered too
    return face;
  }

 private:
  struct Owned {
    FT_Face face;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  };

  CairoFaceCache() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }

  cairo_font_face_t* open(const FontFaceData& data) {
    if (!library_) return nullptr;
    FT_Face ftFace = nullptr;
    if (FT_New_Memory_Face(library_, data.fileData->data(), static_cast<FT_Long>(data.fileData->size()),
                           data.faceIndex, &ftFace) != 0) {
      return nullptr;
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ftFace, FT_LOAD_NO_HINTING);
    static cairo_user_data_key_t key;
    auto* owned = new Owned{ftFace, data.fileData};
    const cairo_status_t status = cairo_font_face_set_user_data(face, &key, owned, [](void* p) {
      auto* o = static_cast<Owned*>(p);
      FT_Done_Face(o->face);
      delete o;
    });
    if (status != CAIRO_STATUS_SUCCESS) {
      cairo_font_face_destroy(face);
      FT_Done_Face(ftFace);
      delete owned;
      return nullptr;
    }
    return face;
  }

  std::mutex mutex_;
  FT_Library library_ = nullptr;
  std::map<std::uint64_t, cairo_font_face_t*> faces_;
};

void setTextSource(cairo_t* cr, const Color& color) {
  const auto c = color.components();
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

// A horizontal band under or through a run (underline, strikethrough).
void paintLine(cairo_t* cr, double x, double width, double y, double thickness, UnderlineStyle style) {
  if (style == UnderlineStyle::none || width <= 0) return;
  if (style == UnderlineStyle::thick) thickness *= 2;
  cairo_rectangle(cr, x, y - thickness / 2, width, thickness);
  if (style == UnderlineStyle::doubleLine) cairo_rectangle(cr, x, y + thickness * 1.5, width, thickness);
  cairo_fill(cr);
}

void paintText(cairo_t* cr, const TextLayout& layout, Point origin, const Color* colorOverride) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);

  std::vector<cairo_glyph_t> glyphs;
  for (const auto& line : layout.lines()) {
    for (const auto& run : line.runs) {
      const double left = origin.x + run.x;
      if (run.attributes.backgroundColor) {
        setTextSource(cr, *run.attributes.backgroundColor);
        cairo_rectangle(cr, left, origin.y + line.rect.origin.y, run.width, line.rect.size.height);
        cairo_fill(cr);
      }
      const Color color = colorOverride ? *colorOverride : run.attributes.foregroundColor.value_or(Color::black());
      setTextSource(cr, color);
      if (cairo_font_face_t* face = CairoFaceCache::shared().faceFor(run.font.faceData())) {
        glyphs.clear();
        for (const auto& g : run.glyphs) {
          glyphs.push_back({static_cast<unsigned long>(g.glyph), origin.x + g.x, origin.y + line.baseline});
        }
        cairo_set_font_face(cr, face);
        cairo_set_font_size(cr, run.font.pointSize());
        cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
      }
      const double baseline = origin.y + line.baseline;
      const double thickness = run.font.underlineThickness() > 0 ? run.font.underlineThickness() : 1;
      paintLine(cr, left, run.width, baseline - run.font.underlinePosition(), thickness, run.attributes.underlineStyle);
      paintLine(cr, left, run.width, baseline - run.font.xHeight() / 2, thickness, run.attributes.strikethroughStyle);
    }
  }
}

}  // namespace

void Canvas::drawText(const TextLayout& layout, Point origin) {
  if (!isValid() || !std::isfinite(origin.x) || !std::isfinite(origin.y)) return;
  d_->render([&](cairo_t* cr) { paintText(cr, layout, origin, nullptr); });
}

void Canvas::drawText(const TextLayout& layout, Point origin, const Color& color) {
  if (!isValid() || !std::isfinite(origin.x) || !std::isfinite(origin.y)) return;
  d_->render([&](cairo_t* cr) { paintText(cr, layout, origin, &color); });
}

}  // namespace vx
