#pragma once
// The navigation bar of the application's navigation controller. It hides
// the platform bar's own background and hairline and draws its own: a
// background colour view and a blur view reaching up under the status bar,
// a background image and an optional background layer that cross-fade when
// a screen with another background comes in, and a half-point separator.
// Alpha, hidden, background colour and translucency set from outside are
// ignored, so that only the per-screen bar rendering decides the look,
// through the navi-something setters. Touches on empty bar area can fall
// through to the content below. Main thread only.
#include <memory>
#include <optional>

#include "vx/ui/ImageView.h"
#include "vx/ui/NavigationBar.h"

class VXNavigationBar : public vx::NavigationBar {
  VX_DECLARE_CLASS(VXNavigationBar, vx::NavigationBar)

 public:
  // Tags of the bar's own views and of the platform's background view.
  enum : int {
    kInternalBackgroundTag = 1000,
    kBackgroundColorTag = 1001,
    kBlurTag = 1002,
    kSeparatorTag = 1003,
    kFromImageTag = 10011,
    kToImageTag = 10012,
  };

  VXNavigationBar();

  bool naviHitThrough() const { return naviHitThrough_; }
  void setNaviHitThrough(bool value) { naviHitThrough_ = value; }
  const std::optional<vx::Color>& naviSeparatorColor() const { return naviSeparatorColor_; }
  void setNaviSeparatorColor(std::optional<vx::Color> color);
  const vx::ImageRef& naviSeparatorImage() const { return naviSeparatorImage_; }
  void setNaviSeparatorImage(vx::ImageRef image);
  const std::optional<vx::Color>& naviBackgroundColor() const { return naviBackgroundColor_; }
  void setNaviBackgroundColor(std::optional<vx::Color> color);
  double naviBackgroundAlpha() const { return naviBackgroundAlpha_; }
  void setNaviBackgroundAlpha(double alpha);
  double naviBlurAlpha() const { return naviBlurAlpha_; }
  void setNaviBlurAlpha(double alpha);
  double naviSeparatorAlpha() const { return naviSeparatorAlpha_; }
  void setNaviSeparatorAlpha(double alpha);
  double naviAlpha() const { return naviAlpha_; }
  void setNaviAlpha(double alpha);
  // Stored only: nothing is redrawn until updateBackgroundWith.
  const vx::ImageRef& naviBackgroundImage() const { return naviBackgroundImage_; }
  void setNaviBackgroundImage(vx::ImageRef image) { naviBackgroundImage_ = std::move(image); }
  const std::shared_ptr<vx::Layer>& naviBackgroundLayer() const { return naviBackgroundLayer_; }
  void setNaviBackgroundLayer(std::shared_ptr<vx::Layer> layer) { naviBackgroundLayer_ = std::move(layer); }

  // The bar's own views, made on first use.
  const std::shared_ptr<vx::View>& backgroundColorView();
  const std::shared_ptr<vx::View>& blurView();
  const std::shared_ptr<vx::ImageView>& separatorView();
  const std::shared_ptr<vx::ImageView>& fromImageView();
  const std::shared_ptr<vx::ImageView>& toImageView();

  // Shows a new background image and layer; inside an animation the old
  // background cross-fades into the new one.
  void updateBackgroundWith(vx::ImageRef image, std::shared_ptr<vx::Layer> layer);
  // Centres the background layer in toImageView, resting on its bottom.
  void layoutNaviBackgroundLayer();

  // The platform bar's look, taken over.
  std::optional<vx::Color> barTintColor() const { return naviBackgroundColor_; }
  void setBarTintColor(std::optional<vx::Color> color) override { setNaviBackgroundColor(std::move(color)); }
  void setBackgroundImage(vx::ImageRef image) override { naviBackgroundImage_ = std::move(image); }
  void setShadowImage(vx::ImageRef image) override { setNaviSeparatorImage(std::move(image)); }
  void setTranslucent(bool) override {}
  // Ignored when set through the bar's own type; the navigation controller
  // changes the bar's alpha through setNaviAlpha.
  void setAlpha(double) {}
  void setHidden(bool) {}
  void setBackgroundColor(const vx::Color&) {}

  void layoutSubviews() override;
  std::shared_ptr<vx::View> hitTest(vx::Point p, const vx::Event* event) override;

 protected:
  void geometryDidChange(const vx::Rect& oldBounds) override;

 private:
  void initial();
  void _setupViewsFrame();
  bool _hitTestOfItemCustomView(const std::shared_ptr<vx::View>& view, vx::Point p, const vx::Event* event) const;

  bool naviHitThrough_ = true;
  std::optional<vx::Color> naviSeparatorColor_;
  vx::ImageRef naviSeparatorImage_;
  std::optional<vx::Color> naviBackgroundColor_;
  double naviBackgroundAlpha_ = 0;
  double naviBlurAlpha_ = 0;
  double naviSeparatorAlpha_ = 0;
  double naviAlpha_ = 1.0;
  vx::ImageRef naviBackgroundImage_;
  std::shared_ptr<vx::Layer> naviBackgroundLayer_;

  std::shared_ptr<vx::View> backgroundColorView_;
  std::shared_ptr<vx::View> blurView_;
  std::shared_ptr<vx::ImageView> separatorView_;
  std::shared_ptr<vx::ImageView> fromImageView_;
  std::shared_ptr<vx::ImageView> toImageView_;
};
