#pragma once
// A button that lays out its image beside, above or below its title itself,
// with a space between them, honouring the content, image and title insets
// and the content alignments; its fitting size follows the same rules. It
// also keeps one background colour per control state.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "vx/ui/Button.h"

enum class VXButtonImageLocation : std::uint64_t { left = 0, right = 1, top = 2, bottom = 3 };

class VXButton : public vx::Button {
  VX_DECLARE_CLASS(VXButton, vx::Button)

 public:
  using vx::Button::Button;

  // Values above 3 leave the layout to the platform button.
  VXButtonImageLocation vx_imageLocation() const { return imageLocation_; }
  void setVx_imageLocation(VXButtonImageLocation location);
  // Counts only when the button has both an image and a title.
  double vx_imageTitleSpace() const { return imageTitleSpace_; }
  void setVx_imageTitleSpace(double space);

  // Places the image view and the title label from the current bounds.
  void vx_refreshItemEdgeInsets();

  // ---- Background colour per state ("VXButton_State_%lu" keys)
  static std::string backgroundColorKey(vx::ControlState state);
  void vx_setBackgroundColor(const vx::Color& color, vx::ControlState state);
  // Exactly the colour stored for that state (no fallback to normal).
  std::optional<vx::Color> vx_backgroundColorForState(vx::ControlState state) const;
  const std::map<std::string, vx::Color>& vx_backgroundColorDic() const { return backgroundColors_; }
  // The normal state's colour.
  void setBackgroundColor(const vx::Color& color);
  // Shows the colour of the current state, else the normal one.
  void vx_updateBackgroundColor();

  void setSelected(bool selected) override;
  void setHighlighted(bool highlighted) override;
  void setEnabled(bool enabled) override;

  void layoutSubviews() override;
  vx::Size sizeThatFits(vx::Size size) const override;
  vx::Size intrinsicContentSize() const override;

 private:
  bool hasImage() const;
  bool hasTitle() const;
  vx::Size naturalImageSize(vx::Size available) const;
  void layoutVertical(bool imageFirst);
  void layoutHorizontal(bool imageFirst);

  VXButtonImageLocation imageLocation_ = VXButtonImageLocation::left;
  double imageTitleSpace_ = 0;
  std::map<std::string, vx::Color> backgroundColors_;
  bool hasColorTable_ = false;
};
