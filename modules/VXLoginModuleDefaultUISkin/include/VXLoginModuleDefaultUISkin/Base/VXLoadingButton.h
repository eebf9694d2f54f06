#pragma once
// The primary action button of the login pages: theme colours for the
// enabled and disabled states, and a spinner left of the title while a
// request runs. The visible title is the button's own label (`label()`),
// centred together with the spinner in a content view that lets taps
// through to the button. Pages attach their action to touch-up-inside.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "vx/ui/ActivityIndicatorView.h"
#include "vx/ui/Button.h"
#include "vx/ui/Color.h"
#include "vx/ui/Label.h"
#include "vx/ui/LayoutConstraint.h"
#include "vx/ui/View.h"

class VXLoadingButton : public vx::Button {
  VX_DECLARE_CLASS(VXLoadingButton, vx::Button)

 public:
  // Clips to its bounds, starts disabled, without spinner.
  VXLoadingButton();

  const std::shared_ptr<vx::View>& contentView() const { return contentView_; }
  const std::shared_ptr<vx::Label>& label() const { return label_; }
  const std::shared_ptr<vx::ActivityIndicatorView>& loadingView() const { return loadingView_; }

  // The spinner runs beside the title.
  void startLoading();
  // The spinner stops and hides; the title alone is centred.
  void stopLoading();
  bool isLoading() const { return loadingView_->isAnimating(); }

  // The superclass's, then the theme colours of the state.
  void setEnabled(bool enabled) override;

  // The visible title and its colour (the label's).
  void setTitle(const std::string& title);
  std::string title() const;
  void setTitleColor(const vx::Color& color);
  vx::Color titleColor() const;

 private:
  void layoutWithSpinner(bool spinner);
  void layoutSubviews() override;
  void applyStateColors();

  std::shared_ptr<vx::View> contentView_;
  std::shared_ptr<vx::Label> label_;
  std::shared_ptr<vx::ActivityIndicatorView> loadingView_;
  bool spinnerShown_ = false;
};
