#pragma once
// The empty-state view of a list: an optional picture above an optional
// line of text, both centred. Screens attach it with setVx_emptyView and
// show it while their list has nothing to show.

#include <memory>
#include <optional>
#include <string>

#include "vx/ui/Color.h"
#include "vx/ui/Image.h"
#include "vx/ui/View.h"

namespace vx {
class ImageView;
class Label;
}  // namespace vx

class VXEmptyView : public vx::View {
  VX_DECLARE_CLASS(VXEmptyView, vx::View)

 public:
  static constexpr double kImageTextSpacing = 16;

  VXEmptyView();
  explicit VXEmptyView(const vx::Rect& frame);

  // No title (or an empty one) hides the text line.
  std::optional<std::string> title() const;
  void setTitle(std::optional<std::string> title);
  // No image hides the picture.
  vx::ImageRef image() const;
  void setImage(vx::ImageRef image);
  void setTitleColor(const vx::Color& color);

  const std::shared_ptr<vx::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<vx::ImageView>& imageView() const { return imageView_; }

  void layoutSubviews() override;

 private:
  void build();

  std::shared_ptr<vx::ImageView> imageView_;
  std::shared_ptr<vx::Label> titleLabel_;
};
