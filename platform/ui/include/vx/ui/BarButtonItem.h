#pragma once
// Items shown by bars. A bar item is a description (title, image, state),
// not a view: the bar that shows it makes the view and keeps it in step
// when the item changes.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/AttributedString.h"
#include "vx/ui/Color.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/Image.h"

namespace vx {

class View;

class BarItem : public Object {
  VX_DECLARE_CLASS(BarItem, Object)

 public:
  BarItem() = default;

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const ImageRef& image() const { return image_; }
  void setImage(ImageRef image);
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  EdgeInsets imageInsets() const { return imageInsets_; }
  void setImageInsets(const EdgeInsets& insets);
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string id);
  // What assistive technology reads of the item; the bar copies them onto
  // the view that shows it.
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::string label);
  const std::string& accessibilityHint() const { return accessibilityHint_; }
  void setAccessibilityHint(std::string hint);
  const std::string& accessibilityValue() const { return accessibilityValue_; }
  void setAccessibilityValue(std::string value);
  bool isAccessibilityElement() const { return accessibilityElement_; }
  void setIsAccessibilityElement(bool element);
  // Title attributes for the normal and disabled looks.
  const TextAttributes& titleTextAttributes(bool enabled = true) const {
    return enabled ? titleAttributes_ : disabledTitleAttributes_;
  }
  void setTitleTextAttributes(TextAttributes attributes, bool enabled = true);

  // Whoever shows the item listens here (one listener: the bar that shows
  // it, as an item is shown in one place at a time).
  void setChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

 protected:
  void changed() const {
    if (listener_) listener_();
  }

 private:
  std::string title_;
  ImageRef image_;
  int tag_ = 0;
  bool enabled_ = true;
  EdgeInsets imageInsets_;
  std::string accessibilityIdentifier_;
  std::string accessibilityLabel_;
  std::string accessibilityHint_;
  std::string accessibilityValue_;
  bool accessibilityElement_ = true;
  TextAttributes titleAttributes_;
  TextAttributes disabledTitleAttributes_;
  std::function<void()> listener_;
};

enum class BarButtonItemStyle { plain, done };

// The ready-made items; each gives a title (or a symbol) of its own.
enum class BarButtonSystemItem {
  done, cancel, edit, save, add, flexibleSpace, fixedSpace, compose, reply, action, organize, bookmarks, search,
  refresh, stop, camera, trash, play, pause, rewind, fastForward, undo, redo, close
};

class BarButtonItem : public BarItem {
  VX_DECLARE_CLASS(BarButtonItem, BarItem)

 public:
  using Action = std::function<void(BarButtonItem& item)>;

  BarButtonItem() = default;
  BarButtonItem(std::string title, BarButtonItemStyle style, Action action = nullptr);
  BarButtonItem(ImageRef image, BarButtonItemStyle style, Action action = nullptr);
  BarButtonItem(BarButtonSystemItem systemItem, Action action = nullptr);
  explicit BarButtonItem(std::shared_ptr<View> customView);

  BarButtonItemStyle style() const { return style_; }
  void setStyle(BarButtonItemStyle style);
  std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
  // Spaces take room and show nothing.
  bool isSpace() const;
  double width() const { return width_; }
  void setWidth(double width);
  const std::shared_ptr<View>& customView() const { return customView_; }
  void setCustomView(std::shared_ptr<View> view);
  // Tint of the title and template images; the bar's tint when unset.
  std::optional<Color> tintColor() const { return tint_; }
  void setTintColor(std::optional<Color> tint);
  const std::vector<std::string>& possibleTitles() const { return possibleTitles_; }
  void setPossibleTitles(std::vector<std::string> titles) { possibleTitles_ = std::move(titles); }

  // Target-action: the owner is held weakly; the action does not run once
  // the owner is gone.
  void setTarget(std::weak_ptr<void> owner, Action action);
  void setAction(Action action);
  bool hasAction() const { return static_cast<bool>(action_); }
  // What a tap on the item's view does: runs the action when enabled.
  // Returns whether it ran.
  bool performAction();

  // The view showing the item in a bar (null when not shown); set by bars.
  std::shared_ptr<View> view() const { return view_.lock(); }
  void setView(const std::shared_ptr<View>& view) { view_ = view; }

  // The text the item shows: its title, or the system item's.
  std::string displayTitle() const;

 private:
  BarButtonItemStyle style_ = BarButtonItemStyle::plain;
  std::optional<BarButtonSystemItem> systemItem_;
  double width_ = 0;
  std::shared_ptr<View> customView_;
  std::optional<Color> tint_;
  std::vector<std::string> possibleTitles_;
  Action action_;
  std::weak_ptr<void> owner_;
  bool hasOwner_ = false;
  std::weak_ptr<View> view_;
};

using BarButtonItemRef = std::shared_ptr<BarButtonItem>;

}  // namespace vx
