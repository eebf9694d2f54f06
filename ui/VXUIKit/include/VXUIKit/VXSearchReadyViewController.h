#pragma once
// The dimming overlay of a search screen: it covers the list while the
// search field is empty (status 1), and a tap or a downward swipe on it
// ends the search.

#include <memory>

#include "vx/ui/ViewController.h"

class VXSearchViewController;

// What a child controller of a search screen (the overlay, a result
// controller) answers.
class VXSearchChildControllerProtocol {
 public:
  virtual ~VXSearchChildControllerProtocol() = default;
  virtual std::shared_ptr<VXSearchViewController> searchController() const = 0;
  virtual void setSearchController(const std::weak_ptr<VXSearchViewController>& controller) = 0;
  virtual void viewControllerWillAppearWithAnimation(bool animated) { (void)animated; }
  virtual void viewControllerWillDisappearWithAnimation(bool animated) { (void)animated; }
  virtual void viewControllerDidAppear() {}
  virtual void viewControllerDidDisappear() {}
};

class VXSearchReadyViewController : public vx::ViewController, public VXSearchChildControllerProtocol {
  VX_DECLARE_CLASS(VXSearchReadyViewController, vx::ViewController)

 public:
  static constexpr double kDimmedAlpha = 0.8;

  std::shared_ptr<VXSearchViewController> searchController() const override { return searchController_.lock(); }
  void setSearchController(const std::weak_ptr<VXSearchViewController>& controller) override {
    searchController_ = controller;
  }
  // Alpha 0.8 / 0, whatever the flag; inside the screen's animation the
  // change is animated.
  void viewControllerWillAppearWithAnimation(bool animated) override;
  void viewControllerWillDisappearWithAnimation(bool animated) override;

  void viewDidLoad() override;

 private:
  void cancelSearch();

  std::weak_ptr<VXSearchViewController> searchController_;
};
