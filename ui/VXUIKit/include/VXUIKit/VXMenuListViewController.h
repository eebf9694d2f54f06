#pragma once
// A pop-up menu: a rounded table of rows floating over a dimmed full-screen
// background, optionally with an indicator (an arrow) pointing at the
// control that opened it. The owner presents it, places the table and the
// indicator, animates it in and dismisses it on the two events it hears: a
// row tapped and the background tapped. The container's anchor point
// follows the indicator's tip so scale animations grow out of the arrow.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/ui/Color.h"
#include "vx/ui/Image.h"
#include "vx/ui/IndexPath.h"
#include "vx/ui/TableView.h"
#include "vx/ui/TableViewCell.h"
#include "vx/ui/View.h"
#include "vx/ui/ViewController.h"

inline constexpr const char kVXMenuListCellIdentifierDefault[] = "kVXMenuListCellIdentifierDefault";

// A row's data object. It may choose its cell class by identifier.
class VXMenuData {
 public:
  virtual ~VXMenuData() = default;
  virtual std::optional<std::string> menuReusableCellIdentifier() const { return std::nullopt; }
};

class VXMenuItem : public VXMenuData {
 public:
  // The image is kept in template rendering mode, so the tint colours it.
  static std::shared_ptr<VXMenuItem> dataWithTitle(std::string title, vx::ImageRef image,
                                                   std::optional<vx::Color> tintColor = std::nullopt);
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  const vx::ImageRef& image() const { return image_; }
  void setImage(vx::ImageRef image) { image_ = std::move(image); }
  const std::optional<vx::Color>& tintColor() const { return tintColor_; }
  void setTintColor(std::optional<vx::Color> color) { tintColor_ = std::move(color); }

 private:
  std::string title_;
  vx::ImageRef image_;
  std::optional<vx::Color> tintColor_;
};

// Followed by menu cells: fills the cell from one data object.
class VXMenuCellProtocol {
 public:
  virtual ~VXMenuCellProtocol() = default;
  virtual void setupMenuWithData(const std::shared_ptr<VXMenuData>& data) = 0;
};

// A cell class as the menu registers it: its name, how to make one, and its
// optional class-side answers (row height per data object, reuse
// identifier; without one the name serves).
struct VXMenuCellClass {
  std::string name;
  std::function<std::shared_ptr<vx::TableViewCell>(const std::string& reuseIdentifier)> make;
  std::function<double(const VXMenuData&)> menuCellHeightForData;
  std::optional<std::string> menuCellIdentifier;

  // A class with the static members it has: `menuCellHeightForData(const
  // VXMenuData&)` and `menuCellIdentifier()` are picked up when present.
  template <class Cell>
  static VXMenuCellClass of(std::string name) {
    VXMenuCellClass cls;
    cls.name = std::move(name);
    cls.make = [](const std::string& id) { return std::make_shared<Cell>(vx::TableViewCellStyle::defaultStyle, id); };
    if constexpr (requires(const VXMenuData& d) { Cell::menuCellHeightForData(d); }) {
      cls.menuCellHeightForData = [](const VXMenuData& d) { return Cell::menuCellHeightForData(d); };
    }
    if constexpr (requires { Cell::menuCellIdentifier(); }) cls.menuCellIdentifier = Cell::menuCellIdentifier();
    return cls;
  }
};

// The default cell: always of the default style; 62 points a row.
class VXMenuCell : public vx::TableViewCell, public VXMenuCellProtocol {
 public:
  VXMenuCell(vx::TableViewCellStyle style, std::string reuseIdentifier);
  void setupMenuWithData(const std::shared_ptr<VXMenuData>& data) override;
  static double menuCellHeightForData(const VXMenuData&) { return 62; }
};

// The dimmed background: reports every touch that begins on it.
class VXTouchHandlerView : public vx::View {
 public:
  using vx::View::View;
  std::function<void()> touchHandler;
  void touchesBegan(const vx::TouchList& touches, const vx::Event* event) override;
};

// A view whose hit test and point-inside answers pass through blocks.
class VXHitTestBlockView : public vx::View {
 public:
  using vx::View::View;
  std::function<std::shared_ptr<vx::View>(vx::Point, const vx::Event*, std::shared_ptr<vx::View>)> vx_hitTestBlock;
  std::function<bool(vx::Point, const vx::Event*, bool)> vx_pointInsideBlock;
  std::shared_ptr<vx::View> hitTest(vx::Point p, const vx::Event* event) override;
  bool pointInside(vx::Point p, const vx::Event* event) const override;
};

class VXMenuListViewController;

class VXMenuListDelegate {
 public:
  virtual ~VXMenuListDelegate() = default;
  virtual void vx_menuListBackgroundTapAction(VXMenuListViewController& menu) { (void)menu; }
  virtual void vx_menuList(VXMenuListViewController& menu, const vx::IndexPath& indexPath) {
    (void)menu, (void)indexPath;
  }
};

class VXMenuListViewController : public vx::ViewController,
                                 public vx::TableViewDataSource,
                                 public vx::TableViewDelegate {
 public:
  VXMenuListViewController();
  ~VXMenuListViewController() override;

  std::shared_ptr<VXMenuListDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<VXMenuListDelegate> delegate) { delegate_ = std::move(delegate); }

  // Made on first use, each with the main screen's bounds.
  const std::shared_ptr<vx::TableView>& menuView();
  const std::shared_ptr<VXTouchHandlerView>& backgroundView();
  const std::shared_ptr<VXHitTestBlockView>& containerView();

  const std::vector<VXMenuCellClass>& menuCellClassArr() const { return menuCellClassArr_; }
  // Stores the classes; registers them when the view is loaded.
  void setMenuCellClassArr(std::vector<VXMenuCellClass> classes);
  const std::map<std::string, VXMenuCellClass>& menuCellClassMap() const { return menuCellClassMap_; }

  const std::vector<std::shared_ptr<VXMenuData>>& menuDataArr() const { return menuDataArr_; }
  // Stores the rows; reloads the table when the view is loaded.
  void setMenuDataArr(std::vector<std::shared_ptr<VXMenuData>> data);

  bool automaticMenuHeight() const { return automaticMenuHeight_; }
  void setAutomaticMenuHeight(bool value) { automaticMenuHeight_ = value; }

  const std::shared_ptr<vx::View>& indicatorView() const { return indicatorView_; }
  // Takes the old indicator out; when loaded, places the new one below the
  // table and schedules an anchor update.
  void setIndicatorView(std::shared_ptr<vx::View> indicator);
  bool makeAnchorPointFollowIndicator() const { return makeAnchorPointFollowIndicator_; }
  void setMakeAnchorPointFollowIndicator(bool value) { makeAnchorPointFollowIndicator_ = value; }

  // Status bar and rotation answers.
  bool statusBarHidden = false;
  vx::StatusBarStyle statusBarStyle = vx::StatusBarStyle::defaultStyle;
  int statusBarAnimation = 0;
  bool autorotate = false;
  unsigned supportedOrientations = vx::kOrientationMaskPortrait;
  bool prefersStatusBarHidden() const override { return statusBarHidden; }
  vx::StatusBarStyle preferredStatusBarStyle() const override { return statusBarStyle; }
  bool shouldAutorotate() const override { return autorotate; }
  unsigned supportedInterfaceOrientations() const override { return supportedOrientations; }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  // Keeps the container where it is on screen while moving its anchor to
  // the indicator's tip.
  void updateContainerAnchorPoint();
  // Asks for one anchor update on the next turn of the main queue; one
  // pending update for the whole process.
  void updateAnchorIfNeed();
  static void resetForTesting();

  // Table data source and delegate.
  int numberOfRowsInSection(vx::TableView& tableView, int section) override;
  std::shared_ptr<vx::TableViewCell> cellForRowAtIndexPath(vx::TableView& tableView,
                                                           const vx::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) override;

 private:
  std::string identifierForRow(int row) const;
  void registMenuCell();
  void placeIndicator();
  void setupMenu();

  std::weak_ptr<VXMenuListDelegate> delegate_;
  std::shared_ptr<vx::TableView> menuView_;
  std::shared_ptr<VXTouchHandlerView> backgroundView_;
  std::shared_ptr<VXHitTestBlockView> containerView_;
  std::vector<VXMenuCellClass> menuCellClassArr_;
  std::map<std::string, VXMenuCellClass> menuCellClassMap_;
  std::vector<std::shared_ptr<VXMenuData>> menuDataArr_;
  bool automaticMenuHeight_ = false;
  std::shared_ptr<vx::View> indicatorView_;
  bool makeAnchorPointFollowIndicator_ = true;
};
