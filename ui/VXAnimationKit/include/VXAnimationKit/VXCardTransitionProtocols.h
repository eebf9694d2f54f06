#pragma once
// The roles two screens take in the card push and pop: the list screen
// whose tapped card opens, and the detail screen whose header shows the
// same card. The card and header views name their parts through the two
// parts interfaces; any part may be missing (null), and a missing part is
// left out of the animation.
#include <memory>

namespace vx {
class ImageView;
class Label;
class View;
}  // namespace vx

// Both screens adopt it. Either screen answering true turns the screenshot
// animator off for the pair.
class VXCardTransitionProtocol {
 public:
  virtual ~VXCardTransitionProtocol() = default;
  virtual bool disableAnimation() { return false; }
};

// The list screen. animationView: the card that was tapped.
class VXCardListTransitionProtocol : public virtual VXCardTransitionProtocol {
 public:
  virtual std::shared_ptr<vx::View> animationView() = 0;
};

// The detail screen. animationView: its card-shaped background area;
// bgImageView: its background image view; animateMainView: its header.
class VXCardDetailTransitionProtocol : public virtual VXCardTransitionProtocol {
 public:
  virtual std::shared_ptr<vx::View> animationView() = 0;
  virtual std::shared_ptr<vx::View> bgImageView() = 0;
  virtual std::shared_ptr<vx::View> animateMainView() = 0;
};

// Mixed into the list screen's card view.
class VXCardTransitionCardParts {
 public:
  virtual ~VXCardTransitionCardParts() = default;
  virtual std::shared_ptr<vx::Label> nameLabel() { return nullptr; }
  virtual std::shared_ptr<vx::ImageView> backgroundImageView() { return nullptr; }
  virtual std::shared_ptr<vx::View> editImageView() { return nullptr; }
  virtual std::shared_ptr<vx::View> actionView() { return nullptr; }
  virtual std::shared_ptr<vx::View> dimView() { return nullptr; }
};

// Mixed into the detail screen's header view.
class VXCardTransitionHeaderParts {
 public:
  virtual ~VXCardTransitionHeaderParts() = default;
  virtual std::shared_ptr<vx::Label> nameLabel() { return nullptr; }
  virtual std::shared_ptr<vx::View> editNameButton() { return nullptr; }
  virtual std::shared_ptr<vx::View> editImageButton() { return nullptr; }
  virtual std::shared_ptr<vx::Label> subNameLabel() { return nullptr; }
  virtual std::shared_ptr<vx::View> sceneInfoIndicator() { return nullptr; }
};
