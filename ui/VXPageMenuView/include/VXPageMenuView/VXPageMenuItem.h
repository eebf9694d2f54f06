#pragma once
// The items of a page menu and their rate-driven restyling.
//
// While pages are swiped, the item being left fades from the selected look
// toward the normal one and the item being approached the other way; a
// rate of 0 is the normal look, 1 the selected look. Text items never
// change their font: the larger selected size comes from a scale transform
// and the heavier weight from stroking the glyphs, so an item's intrinsic
// size, and with it the layout of the menu's row, stays the same during a
// swipe.
//
// Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "vx/runtime/Value.h"
#include "vx/ui/Color.h"
#include "vx/ui/Font.h"
#include "vx/ui/Image.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/View.h"

// An item view the menu restyles: the views it restyles for the item (the
// item itself, or some of its subviews).
class VXPageMenuItem {
 public:
  virtual ~VXPageMenuItem() = default;
  virtual std::vector<std::shared_ptr<vx::View>> targetViews() = 0;
};

// The appearance values of a target view. The two colours are required;
// the rest answer "none" unless a view supplies them.
class VXPageMenuItemAppearance {
 public:
  virtual ~VXPageMenuItemAppearance() = default;
  virtual std::optional<vx::Color> normalColor() const = 0;
  virtual std::optional<vx::Color> selectedColor() const = 0;
  virtual std::optional<vx::Font> normalTextFont() const { return std::nullopt; }
  virtual std::optional<vx::Font> selectTextFont() const { return std::nullopt; }
  virtual vx::ImageRef normalImage() const { return nullptr; }
  virtual vx::ImageRef selectedImage() const { return nullptr; }
  virtual std::optional<vx::Color> normalTintColor() const { return std::nullopt; }
  virtual std::optional<vx::Color> selectedTintColor() const { return std::nullopt; }
};

// A text item: restyles itself.
class VXPageMenuTitleItem : public vx::Label, public VXPageMenuItemAppearance, public VXPageMenuItem {
  VX_DECLARE_CLASS(VXPageMenuTitleItem, vx::Label)

 public:
  VXPageMenuTitleItem() = default;
  explicit VXPageMenuTitleItem(std::string text) : vx::Label(std::move(text)) {}

  std::optional<vx::Color> normalColor() const override { return normalColor_; }
  void setNormalColor(std::optional<vx::Color> color) { normalColor_ = std::move(color); }
  std::optional<vx::Color> selectedColor() const override { return selectedColor_; }
  void setSelectedColor(std::optional<vx::Color> color) { selectedColor_ = std::move(color); }
  std::optional<vx::Font> normalTextFont() const override { return normalTextFont_; }
  void setNormalTextFont(std::optional<vx::Font> font) { normalTextFont_ = std::move(font); }
  std::optional<vx::Font> selectTextFont() const override { return selectTextFont_; }
  void setSelectTextFont(std::optional<vx::Font> font) { selectTextFont_ = std::move(font); }

  std::vector<std::shared_ptr<vx::View>> targetViews() override;

 private:
  std::optional<vx::Color> normalColor_;
  std::optional<vx::Color> selectedColor_;
  std::optional<vx::Font> normalTextFont_;
  std::optional<vx::Font> selectTextFont_;
};

// A picture item: restyles its background and tint. The images are kept
// for the code that builds the item; the restyling does not swap them.
class VXPageMenuImageItem : public vx::ImageView, public VXPageMenuItemAppearance, public VXPageMenuItem {
  VX_DECLARE_CLASS(VXPageMenuImageItem, vx::ImageView)

 public:
  VXPageMenuImageItem() = default;

  std::optional<vx::Color> normalColor() const override { return normalColor_; }
  void setNormalColor(std::optional<vx::Color> color) { normalColor_ = std::move(color); }
  std::optional<vx::Color> selectedColor() const override { return selectedColor_; }
  void setSelectedColor(std::optional<vx::Color> color) { selectedColor_ = std::move(color); }
  vx::ImageRef normalImage() const override { return normalImage_; }
  void setNormalImage(vx::ImageRef image) { normalImage_ = std::move(image); }
  vx::ImageRef selectedImage() const override { return selectedImage_; }
  void setSelectedImage(vx::ImageRef image) { selectedImage_ = std::move(image); }
  std::optional<vx::Color> normalTintColor() const override { return normalTintColor_; }
  void setNormalTintColor(std::optional<vx::Color> color) { normalTintColor_ = std::move(color); }
  std::optional<vx::Color> selectedTintColor() const override { return selectedTintColor_; }
  void setSelectedTintColor(std::optional<vx::Color> color) { selectedTintColor_ = std::move(color); }

  std::vector<std::shared_ptr<vx::View>> targetViews() override;

 private:
  std::optional<vx::Color> normalColor_;
  std::optional<vx::Color> selectedColor_;
  vx::ImageRef normalImage_;
  vx::ImageRef selectedImage_;
  std::optional<vx::Color> normalTintColor_;
  std::optional<vx::Color> selectedTintColor_;
};

// A plain view whose background follows the rate; not an item by itself,
// but usable as a target view of one (a dot or an underline in an item).
class VXPageMenuColorView : public vx::View, public VXPageMenuItemAppearance {
  VX_DECLARE_CLASS(VXPageMenuColorView, vx::View)

 public:
  VXPageMenuColorView() = default;

  std::optional<vx::Color> normalColor() const override { return normalColor_; }
  void setNormalColor(std::optional<vx::Color> color) { normalColor_ = std::move(color); }
  std::optional<vx::Color> selectedColor() const override { return selectedColor_; }
  void setSelectedColor(std::optional<vx::Color> color) { selectedColor_ = std::move(color); }

 private:
  std::optional<vx::Color> normalColor_;
  std::optional<vx::Color> selectedColor_;
};

// ---- Restyling any view for a rate (0 normal .. 1 selected; outside values
// are clamped).
void vx_updateItemCellWithRate(vx::View& view, double rate, bool animated);
void vx_updateItemCellRate(vx::View& view, double rate);
void vx_selectItemCellWithAnimation(vx::View& view, bool animated);
void vx_disSelectItemCellWithAnimation(vx::View& view, bool animated);
// Each component of the result is normal + (selected - normal) x rate,
// clamped to 0..1; none unless both colours are given.
std::optional<vx::Color> dynamicColorForNormalColor(const std::optional<vx::Color>& normalColor,
                                                    const std::optional<vx::Color>& selectedColor, double rate);

// What a restyled label draws beyond its attributed text: the stroke of its
// glyph outlines (a negative width fills and strokes, so the text looks
// heavier). The text attributes of the platform carry no stroke, so the
// restyling keeps it here; 0 and no colour for a label never restyled.
double vx_pageMenuStrokeWidth(const vx::Label& label);
std::optional<vx::Color> vx_pageMenuStrokeColor(const vx::Label& label);

// ---- Font traits used by the restyling
// The font's traits: {"weight": <weight>}.
vx::Value vx_pageMenuTraits(const vx::Font& font);
// The traits' weight as read from a single-precision value; 0 without one.
double vx_weightValue(const vx::Font& font);
