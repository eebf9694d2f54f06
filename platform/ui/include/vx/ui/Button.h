#pragma once
// Buttons: a control with a title and an image that change with its state.
//
// Each look (title, attributed title, title colour, image, background
// image) is set per state. The value shown for a state is the one set for
// exactly that state, else the one for the normal state (so a look for
// "selected and highlighted" must be set explicitly, as on the phone).
//
// The title is shown by titleLabel() and the image by imageView(), both
// subviews placed by layoutSubviews: image then title side by side in the
// content rectangle (bounds less contentEdgeInsets) by the content
// alignments, each then shifted by its own edge insets. The intrinsic size
// is image plus title plus the content insets.

#include <map>
#include <optional>
#include <string>

#include "vx/ui/Control.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"

namespace vx {

enum class ButtonType { custom, system, detailDisclosure, infoLight, infoDark, contactAdd, close };

class Button : public Control {
  VX_DECLARE_CLASS(Button, Control)

 public:
  Button();
  explicit Button(ButtonType type);
  explicit Button(const Rect& frame);
  static std::shared_ptr<Button> withType(ButtonType type) { return std::make_shared<Button>(type); }

  ButtonType buttonType() const { return type_; }

  // ---- Per-state looks
  void setTitle(std::optional<std::string> title, ControlState state = ControlState::normal);
  std::optional<std::string> title(ControlState state = ControlState::normal) const;
  void setAttributedTitle(std::optional<AttributedString> title, ControlState state = ControlState::normal);
  std::optional<AttributedString> attributedTitle(ControlState state = ControlState::normal) const;
  void setTitleColor(std::optional<Color> color, ControlState state = ControlState::normal);
  // The colour set for the state, else for normal, else the button type's
  // default (white for custom buttons, the tint for system buttons).
  Color titleColor(ControlState state = ControlState::normal) const;
  void setImage(ImageRef image, ControlState state = ControlState::normal);
  ImageRef image(ControlState state = ControlState::normal) const;
  void setBackgroundImage(ImageRef image, ControlState state = ControlState::normal);
  ImageRef backgroundImage(ControlState state = ControlState::normal) const;

  // The looks for the current state.
  std::string currentTitle() const;
  std::optional<AttributedString> currentAttributedTitle() const;
  Color currentTitleColor() const;
  ImageRef currentImage() const;
  ImageRef currentBackgroundImage() const;

  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

  // ---- Placement
  EdgeInsets contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(const EdgeInsets& insets);
  EdgeInsets titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(const EdgeInsets& insets);
  EdgeInsets imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(const EdgeInsets& insets);
  bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
  void setAdjustsImageWhenHighlighted(bool value) { adjustsImageWhenHighlighted_ = value; }

  // Rectangles for the current looks within a bounds rectangle (before
  // the edge insets of title and image are applied they share the content
  // rectangle).
  // Subclasses that place title and image their own way override these.
  virtual Rect contentRect(const Rect& bounds) const;
  virtual Rect titleRect(const Rect& contentRect) const;
  virtual Rect imageRect(const Rect& contentRect) const;

  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void tintColorDidChange() override;

  void drawContent(Canvas& canvas, const Rect& rect) const override;
  DumpDescription debugDescriptionForDump() const override;
  bool ownsPlainTaps() const override { return true; }
  // The title (the attributed title's text when one is shown), else the
  // accessibility label.
  std::string visibleText() const override;

 protected:
  void stateDidChange() override;
  ControlEvents tapEvents() const override { return ControlEvent::primaryActionTriggered; }

 private:
  struct Looks {
    std::optional<std::string> title;
    std::optional<AttributedString> attributedTitle;
    std::optional<Color> titleColor;
    ImageRef image;
    ImageRef backgroundImage;
  };
  // The value set for `state`, else for normal (defined in the source).
  template <class T>
  T pick(T Looks::*member, ControlState state) const;
  void updateLooks();
  Size titleSize() const;
  Size imageSize() const;
  // Image and title placed side by side in the content rectangle.
  void placeContent(const Rect& content, Rect* image, Rect* title) const;

  ButtonType type_ = ButtonType::custom;
  std::map<std::uint32_t, Looks> looks_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
  EdgeInsets contentInsets_;
  EdgeInsets titleInsets_;
  EdgeInsets imageInsets_;
  bool adjustsImageWhenHighlighted_ = true;
};

using ButtonRef = std::shared_ptr<Button>;

}  // namespace vx
