#pragma once
// Small themed views the feature screens reuse: a round checkbox, a
// container that fades an edge of its content into the background, a text
// view without the edit menu, and a text view with tappable links. Colours
// that must follow theme changes are set in theme actions (they run at once
// and again after every theme change). Lengths marked scaled are design
// lengths for a 375-point-wide screen. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vx/ui/AttributedString.h"
#include "vx/ui/Color.h"
#include "vx/ui/Control.h"
#include "vx/ui/Font.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Layer.h"
#include "vx/ui/TextView.h"
#include "vx/ui/View.h"

namespace vx {
class GestureRecognizer;
}

// A round checkbox, the scaled 22 points wide and high: a bordered ring
// when not selected, a filled circle with a mark when selected. Its owner
// sets `selected`; touches do not change it.
class VXCheckbox : public vx::Control {
  VX_DECLARE_CLASS(VXCheckbox, vx::Control)

 public:
  // The image of the selected mark, in the library's resource bundle.
  static constexpr const char* kSelectedImageName = "VXSmartBusinessLibraryRes.bundle/vx_scene_logo_selected";

  static std::shared_ptr<VXCheckbox> checkbox();
  static std::shared_ptr<VXCheckbox> initCheckbox() { return checkbox(); }
  VXCheckbox();
  // Keeps the origin; the size is always the scaled 22.
  explicit VXCheckbox(const vx::Rect& frame);

  const std::shared_ptr<vx::View>& roundView() const { return roundView_; }
  const std::shared_ptr<vx::ImageView>& imageView() const { return imageView_; }

  void setSelected(bool selected) override;
  // The mark turns white over a dark colour, else black; the circle keeps
  // the theme's M1 fill.
  void setTintColor(const vx::Color& color);

 private:
  void initView();

  std::shared_ptr<vx::View> roundView_;
  std::shared_ptr<vx::ImageView> imageView_;
};

// Settings of a fade container.
class VXFadeContainerParam : public vx::Object {
  VX_DECLARE_CLASS(VXFadeContainerParam, vx::Object)

 public:
  enum Position : std::uint64_t { top = 0, bottom = 1 };

  VXFadeContainerParam() = default;

  // The transparent end of the fade (clear when unset).
  const std::optional<vx::Color>& fadeFromColor() const { return fadeFromColor_; }
  void setFadeFromColor(const std::optional<vx::Color>& color) { assign(fadeFromColor_, color); }
  // The opaque end, normally the background behind the container (white
  // when unset).
  const std::optional<vx::Color>& fadeToColor() const { return fadeToColor_; }
  void setFadeToColor(const std::optional<vx::Color>& color) { assign(fadeToColor_, color); }
  double fadeLayerHeight() const { return fadeLayerHeight_; }
  void setFadeLayerHeight(double height) { fadeLayerHeight_ = height; }
  // 0: the band runs along the top edge; 1: along the bottom edge. Other
  // values are not supported and are read as 1 (the default).
  std::uint64_t position() const { return position_; }
  void setPosition(std::uint64_t position) { position_ = position; }

 private:
  // Element-wise, which spares g++ a false uninitialised-read warning on
  // moving a whole optional colour.
  static void assign(std::optional<vx::Color>& slot, const std::optional<vx::Color>& color) {
    if (color) {
      slot = *color;
    } else {
      slot.reset();
    }
  }

  std::optional<vx::Color> fadeFromColor_ = vx::Color::clear();
  std::optional<vx::Color> fadeToColor_ = vx::Color::white();
  double fadeLayerHeight_ = 44;
  std::uint64_t position_ = bottom;
};

// Fades the top or bottom band of its content into a colour.
class VXFadeContainerView : public vx::View {
  VX_DECLARE_CLASS(VXFadeContainerView, vx::View)

 public:
  // From the theme's B6 at alpha 0 to the theme's B6, 44 high, at the bottom.
  static std::shared_ptr<VXFadeContainerParam> themeParam();
  static std::shared_ptr<VXFadeContainerView> textViewContainerViewWithTheme();
  // A default param when null.
  static std::shared_ptr<VXFadeContainerView> initWithParam(std::shared_ptr<VXFadeContainerParam> param);
  VXFadeContainerView();

  // Made at the first layout pass.
  const std::shared_ptr<vx::GradientLayer>& fadeLayer() const { return fadeLayer_; }
  const std::shared_ptr<VXFadeContainerParam>& param() const { return param_; }
  void setParam(std::shared_ptr<VXFadeContainerParam> param);
  const std::shared_ptr<vx::View>& contentView() const { return contentView_; }
  // Removes the previous content from the tree; pins the new one to the
  // container's edges and lays out at once.
  void setContentView(std::shared_ptr<vx::View> view);

  // Where the band goes for the bounds and the param.
  static vx::Rect fadeFrame(const vx::Rect& bounds, const VXFadeContainerParam& param);

  void layoutSubviews() override;

 private:
  void makeFadeLayer();

  std::shared_ptr<vx::GradientLayer> fadeLayer_;
  std::shared_ptr<VXFadeContainerParam> param_;
  std::shared_ptr<vx::View> contentView_;
};

// A read-only text view that never shows the edit menu: long presses are
// off and every tap recognizer wants a single tap.
class VXNoMenuTextView : public vx::TextView {
  VX_DECLARE_CLASS(VXNoMenuTextView, vx::TextView)

 public:
  VXNoMenuTextView();
  explicit VXNoMenuTextView(const vx::Rect& frame);

  void disableLongPress();
  // No copy, select or look-up action is ever offered.
  virtual bool canPerformAction(std::string_view action) const;
};

// A text view whose link sub-strings run a block when tapped.
class VXLinkTextView : public VXNoMenuTextView {
  VX_DECLARE_CLASS(VXLinkTextView, VXNoMenuTextView)

 public:
  using TappedBlock = std::function<void(const std::string& link)>;

  VXLinkTextView();
  explicit VXLinkTextView(const vx::Rect& frame);

  // Default: the theme's M4.
  const vx::Color& linkTextColor() const { return linkTextColor_; }
  void setLinkTextColor(const vx::Color& color);
  const std::optional<vx::AttributedString>& attStr() const { return attStr_; }
  const TappedBlock& tappedBlock() const { return tappedBlock_; }
  void urlTapped(TappedBlock block) { tappedBlock_ = std::move(block); }
  const std::optional<vx::Color>& fullTextColor() const { return fullTextColor_; }
  const std::optional<vx::Font>& fullTextFont() const { return fullTextFont_; }
  bool needRefresh() const { return needRefresh_; }

  // The whole text; links are added to parts of it afterwards.
  void setFullText(std::string text, std::optional<vx::Font> font, std::optional<vx::Color> color,
                   std::optional<vx::TextAttributes> attributes);
  // Marks the first occurrence of the sub-string as a link whose tap
  // reports `linkString`; underlined unless asked otherwise. `other`
  // attributes go over the link's. A sub-string that does not occur in the
  // full text changes nothing and answers false.
  bool addLinkAtSubString(std::string_view subString, std::string linkString);
  bool addLinkAtSubString(std::string_view subString, std::string linkString,
                          const std::optional<vx::TextAttributes>& otherAttributes);
  bool addLinkAtSubString(std::string_view subString, std::string linkString, bool useUnderline,
                          const std::optional<vx::TextAttributes>& otherAttributes);
  bool addAttributes(const vx::TextAttributes& attributes, std::string_view subString);

  void layoutSubviews() override;

 private:
  void addTapGesture();
  void tappedTextView(vx::GestureRecognizer& recognizer);
  void requestRefresh();

  vx::Color linkTextColor_;
  std::optional<vx::AttributedString> attStr_;
  TappedBlock tappedBlock_;
  std::optional<vx::Color> fullTextColor_;
  std::optional<vx::Font> fullTextFont_;
  bool needRefresh_ = false;
};
