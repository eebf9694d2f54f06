#pragma once
// What the text code inside this module needs of a Font beyond its public
// interface: the face behind it and a way to make fonts from descriptors.

#include <memory>
#include <string>

#include "text/FontFace.h"
#include "vx/ui/Font.h"

namespace vx {

struct Font::Descriptor {
  std::shared_ptr<const text::FontFace> face;
  std::string fontName;
  std::string familyName;
  double weight = FontWeight::regular;
};

class FontAccess {
 public:
  static Font make(std::shared_ptr<const Font::Descriptor> d, double size) { return Font(std::move(d), size); }
  static const text::FontFace& face(const Font& f) { return *f.d_->face; }
  static double weight(const Font& f) { return f.d_->weight; }
  // Font units to points at the font's size.
  static double scale(const Font& f) { return f.size_ / f.d_->face->unitsPerEm(); }
};

}  // namespace vx
