#pragma once
// The search bar themed for the system: no background image, colours and
// texts from the shared VXSearchBarAppearance, a styled text field and
// cancel button that can be inset within the bar, a thin separator along
// the bottom edge and stable accessibility identifiers.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vx/runtime/Object.h"
#include "vx/ui/Color.h"
#include "vx/ui/Font.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/SearchBar.h"

namespace vx {
enum class StatusBarStyle : int;
class ImageView;
class TextField;
class Button;
}  // namespace vx

// The colours of the application's theme that the bar's defaults come
// from. The kit cannot reach the theme module (which builds on the kit),
// so the application installs a provider at launch; without one the light
// defaults below apply.
struct VXSearchThemeColors {
  vx::Color appBackground = vx::Color::white();
  vx::Color b6 = vx::Color::white();
  // Behind the status bar (search screens put their bar there); none: the
  // app background.
  std::optional<vx::Color> statusBar;
  // What search screens answer for the status bar; none: the platform's.
  std::optional<vx::StatusBarStyle> statusBarStyle;
  // Text colour of neutral level 1..8 on a background.
  std::function<vx::Color(const vx::Color& background, int level)> textColorOfLevel;
  // The theme's darkness test.
  std::function<bool(const vx::Color&)> isDark;

  vx::Color textColor(const vx::Color& background, int level) const;
  bool dark(const vx::Color& color) const;
};

class VXSearchBarAppearance : public vx::Object {
  VX_DECLARE_CLASS(VXSearchBarAppearance, vx::Object)

 public:
  // The shared instance; built from the theme colours on first use.
  static std::shared_ptr<VXSearchBarAppearance> appearance();
  static void setThemeColorsProvider(std::function<VXSearchThemeColors()> provider);
  static VXSearchThemeColors themeColors();
  static void resetForTesting();

  VXSearchBarAppearance();

  vx::Color backgroundColor;
  std::optional<vx::Color> separatorColor;
  double separatorHeight = 0.5;
  bool translucent = true;
  std::optional<std::string> placeholder = std::string("Search");
  vx::EdgeInsets searchFieldInsets;
  std::optional<vx::Color> searchFieldBackgroundColor;
  // Negative: the corner radius is left alone.
  double searchFieldCorner = -1;
  std::optional<vx::Font> searchTextFont;
  std::optional<vx::Color> searchTextColor;
  vx::Offset searchTextOffset;
  vx::EdgeInsets cancelButtonInsets;
  std::optional<vx::Font> cancelButtonFont;
  std::optional<vx::Color> cancelButtonNormalColor;
  std::optional<vx::Color> cancelButtonHighlightColor;
  std::optional<vx::Color> cancelButtonDisableColor;
  std::string searchAccessibilityIdentifier = "search";
  std::string cancelAccessibilityIdentifier = "search_cancel";

  // None: the bar keeps the system tint.
  const std::optional<vx::Color>& tintColor() const { return tintColor_; }
  void setTintColor(std::optional<vx::Color> color) { tintColor_ = std::move(color); }

 private:
  std::optional<vx::Color> tintColor_;
};

class VXSearchBarDelegate : public vx::SearchBarDelegate {
 public:
  // Sent once, when the bar has just found and styled its cancel button.
  virtual void vx_searchBarCancelButtonInitial() {}
};

class VXSearchBar : public vx::SearchBar {
  VX_DECLARE_CLASS(VXSearchBar, vx::SearchBar)

 public:
  static constexpr int kTextFieldTag = 1001;
  static constexpr int kCancelButtonTag = 1002;

  VXSearchBar();
  explicit VXSearchBar(const vx::Rect& frame);

  // The platform's field, styled on first use.
  std::shared_ptr<vx::TextField> vx_textField();
  // Null until the bar has shown its cancel button.
  std::shared_ptr<vx::Button> vx_cancelButton() const { return cancelButton_.lock(); }

  // Shrink the frames the platform gives, at the next layout pass.
  const vx::EdgeInsets& vx_textFieldInsets() const { return textFieldInsets_; }
  void setVx_textFieldInsets(const vx::EdgeInsets& insets) { textFieldInsets_ = insets; }
  const vx::EdgeInsets& vx_cancelButtonInsets() const { return cancelButtonInsets_; }
  void setVx_cancelButtonInsets(const vx::EdgeInsets& insets) { cancelButtonInsets_ = insets; }

  // None removes the separator line.
  const std::optional<vx::Color>& vx_separatorColor() const { return separatorColor_; }
  void setVx_separatorColor(std::optional<vx::Color> color);
  const std::optional<vx::Color>& vx_seperatorColor() const { return vx_separatorColor(); }
  void setVx_seperatorColor(std::optional<vx::Color> color) { setVx_separatorColor(std::move(color)); }
  const std::shared_ptr<vx::ImageView>& separatorImageview() const { return separatorView_; }

  // The bar or its field is first responder.
  bool isFirstResponder() const;
  bool vx_isActive() const { return isFirstResponder(); }
  // Makes the bar first responder (making it inactive is not needed).
  void setVXActive(bool active);

  void layoutSubviews() override;
  void vx_layoutTextField();
  void vx_layoutCancelButton();

 private:
  void setUp();
  void styleTextField(const std::shared_ptr<vx::TextField>& field);
  void placeSeparator();

  std::weak_ptr<vx::TextField> textField_;
  std::weak_ptr<vx::Button> cancelButton_;
  vx::EdgeInsets textFieldInsets_;
  vx::EdgeInsets cancelButtonInsets_;
  std::optional<vx::Color> separatorColor_;
  std::shared_ptr<vx::ImageView> separatorView_;
  double separatorHeight_ = 0.5;
};

// Wraps a search bar for use as a table header; touches on parts of the bar
// that stick out of the container still reach the bar.
class VXSearchBarContainerView : public vx::View {
  VX_DECLARE_CLASS(VXSearchBarContainerView, vx::View)

 public:
  explicit VXSearchBarContainerView(const std::shared_ptr<vx::SearchBar>& bar);
  std::shared_ptr<vx::SearchBar> searhBar() const { return bar_.lock(); }
  bool pointInside(vx::Point point, const vx::Event* event) const override;

 private:
  std::weak_ptr<vx::SearchBar> bar_;
};
