#pragma once
// The empty-state view of list and detail screens: an optional picture, a
// title, a subtitle and a row of action buttons, stacked and centred at a
// chosen point of the host view. A screen hands it to its root view
// (setVx_emptyView); the host inserts it, asks it to lay itself out
// (vx_emptyViewShouldLayout) and shows or hides it with the fades of
// VXEmptyViewBase. Setters only store: the next layout uses them.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VXUIKit/VXViewCategories.h"
#include "vx/ui/Color.h"
#include "vx/ui/Font.h"
#include "vx/ui/Image.h"
#include "vx/ui/View.h"

namespace vx {
class ImageView;
class Label;
}  // namespace vx

class VXEmptyViewBase : public vx::View, public VXEmptyViewProtocol {
  VX_DECLARE_CLASS(VXEmptyViewBase, vx::View)

 public:
  static constexpr double kFadeDuration = 0.3;

  using vx::View::View;

  bool isShowing() const override { return isShowing_; }
  void setIsShowing(bool showing) override { isShowing_ = showing; }

  // Clears hidden first, so a view hidden by an earlier fade-out comes back.
  bool vx_emptyViewShowAnimation(std::function<void()> completion) override;
  // Ends hidden as well as transparent.
  bool vx_emptyViewHideAnimation(std::function<void()> completion) override;

 private:
  bool isShowing_ = false;
};

class VXEmptyView : public VXEmptyViewBase {
  VX_DECLARE_CLASS(VXEmptyView, VXEmptyViewBase)

 public:
  VXEmptyView();
  explicit VXEmptyView(const vx::Rect& frame);

  vx::ImageRef image() const { return image_; }
  void setImage(vx::ImageRef image);
  // An empty title shows no title line.
  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title);
  const std::optional<std::string>& subtitle() const { return subtitle_; }
  void setSubtitle(std::optional<std::string> subtitle);
  // Buttons of the action row; none: no row.
  const std::optional<std::vector<std::shared_ptr<vx::View>>>& actionArr() const { return actionArr_; }
  void setActionArr(std::optional<std::vector<std::shared_ptr<vx::View>>> actions);

  // Where the view's centre stands, in fractions of the host's size.
  vx::Point centerLocation() const { return centerLocation_; }
  void setCenterLocation(vx::Point location) { centerLocation_ = location; }
  // (0, 0): the picture's own size.
  vx::Size imageViewSize() const { return imageViewSize_; }
  void setImageViewSize(vx::Size size) { imageViewSize_ = size; }
  // Colours and fonts are given to a label when it is made.
  const vx::Color& titleColor() const { return titleColor_; }
  void setTitleColor(const vx::Color& color) { titleColor_ = color; }
  const vx::Font& titleFont() const { return titleFont_; }
  void setTitleFont(const vx::Font& font) { titleFont_ = font; }
  const std::optional<vx::Color>& subtitleColor() const { return subtitleColor_; }
  void setSubtitleColor(std::optional<vx::Color> color) { subtitleColor_ = std::move(color); }
  const std::optional<vx::Font>& subtitleFont() const { return subtitleFont_; }
  void setSubtitleFont(std::optional<vx::Font> font) { subtitleFont_ = std::move(font); }
  // x: shift from the middle; y: the picture's top, or the gap above the
  // part.
  vx::Point imageOffset() const { return imageOffset_; }
  void setImageOffset(vx::Point offset) { imageOffset_ = offset; }
  vx::Point titleOffset() const { return titleOffset_; }
  void setTitleOffset(vx::Point offset) { titleOffset_ = offset; }
  vx::Point subtitleOffset() const { return subtitleOffset_; }
  void setSubtitleOffset(vx::Point offset) { subtitleOffset_ = offset; }
  // Only y counts: the gap above the action row.
  vx::Point actionButtonOffset() const { return actionButtonOffset_; }
  void setActionButtonOffset(vx::Point offset) { actionButtonOffset_ = offset; }
  double actionButtonSpace() const { return actionButtonSpace_; }
  void setActionButtonSpace(double space) { actionButtonSpace_ = space; }

  // The parts; a label is null until its text first shows, the container
  // while no row shows.
  const std::shared_ptr<vx::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<vx::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<vx::Label>& subtitleLabel() const { return subtitleLabel_; }
  const std::shared_ptr<vx::View>& actionContainer() const { return actionContainer_; }

  // Builds and places the content, then places the view in its host.
  void vx_emptyViewShouldLayout() override;
  // A view placed in a host without the host's hooks follows its host too.
  void layoutSubviews() override;

 private:
  void setDefaults();
  std::shared_ptr<vx::Label> placeLabel(std::shared_ptr<vx::Label>& label, const std::optional<std::string>& text,
                                        const std::optional<vx::Font>& font, const std::optional<vx::Color>& color,
                                        vx::Point offset, double hostWidth, double& bottom);

  vx::ImageRef image_;
  std::optional<std::string> title_;
  std::optional<std::string> subtitle_;
  std::optional<std::vector<std::shared_ptr<vx::View>>> actionArr_;
  vx::Point centerLocation_{0.5, 4.0 / 9.0};
  vx::Size imageViewSize_{0, 0};
  vx::Color titleColor_;
  vx::Font titleFont_ = vx::Font::systemFont(13);
  std::optional<vx::Color> subtitleColor_;
  std::optional<vx::Font> subtitleFont_;
  vx::Point imageOffset_{0, 0};
  vx::Point titleOffset_{0, 14};
  vx::Point subtitleOffset_{0, 14};
  vx::Point actionButtonOffset_{0, 14};
  double actionButtonSpace_ = 0;

  std::shared_ptr<vx::ImageView> imageView_;
  std::shared_ptr<vx::Label> titleLabel_;
  std::shared_ptr<vx::Label> subtitleLabel_;
  std::shared_ptr<vx::View> actionContainer_;
  bool laying_ = false;
};
