#include "VXUIKit/VXMenuListViewController.h"

#include <cmath>

#include "vx/sys/RunLoop.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/Layer.h"
#include "vx/ui/Screen.h"

namespace {

// One pending anchor update for the whole process: two menus asking in the
// same turn get one update, the first one's.
bool& anchorUpdatePending() {
  static bool pending = false;
  return pending;
}

vx::Rect screenBounds() { return vx::Screen::main()->bounds(); }

}  // namespace

// ---- VXMenuItem

std::shared_ptr<VXMenuItem> VXMenuItem::dataWithTitle(std::string title, vx::ImageRef image,
                                                      std::optional<vx::Color> tintColor) {
  auto item = std::make_shared<VXMenuItem>();
  item->setTitle(std::move(title));
  if (image) image = image->withRenderingMode(vx::ImageRenderingMode::AlwaysTemplate);
  item->setImage(std::move(image));
  item->setTintColor(std::move(tintColor));
  return item;
}

// ---- VXMenuCell

VXMenuCell::VXMenuCell(vx::TableViewCellStyle, std::string reuseIdentifier)
    : vx::TableViewCell(vx::TableViewCellStyle::defaultStyle, std::move(reuseIdentifier)) {}

void VXMenuCell::setupMenuWithData(const std::shared_ptr<VXMenuData>& data) {
  auto item = std::dynamic_pointer_cast<VXMenuItem>(data);
  if (!item) return;
  textLabel()->setText(item->title());
  imageView()->setImage(item->image());
  imageView()->setTintColor(item->tintColor());
}

// ---- VXTouchHandlerView

void VXTouchHandlerView::touchesBegan(const vx::TouchList& touches, const vx::Event* event) {
  if (touchHandler) touchHandler();
  vx::View::touchesBegan(touches, event);
}

// ---- VXHitTestBlockView

std::shared_ptr<vx::View> VXHitTestBlockView::hitTest(vx::Point p, const vx::Event* event) {
  auto found = vx::View::hitTest(p, event);
  return vx_hitTestBlock ? vx_hitTestBlock(p, event, std::move(found)) : found;
}

bool VXHitTestBlockView::pointInside(vx::Point p, const vx::Event* event) const {
  const bool inside = vx::View::pointInside(p, event);
  return vx_pointInsideBlock ? vx_pointInsideBlock(p, event, inside) : inside;
}

// ---- VXMenuListViewController

VXMenuListViewController::VXMenuListViewController() = default;
VXMenuListViewController::~VXMenuListViewController() = default;

const std::shared_ptr<vx::TableView>& VXMenuListViewController::menuView() {
  if (!menuView_) {
    menuView_ = std::make_shared<vx::TableView>();
    menuView_->setFrame(screenBounds());
    menuView_->setBackgroundColor(vx::Color::white());
    menuView_->setSeparatorColor(vx::Color::black().withAlphaComponent(0.1));
    menuView_->setSeparatorInset({});
    menuView_->setShowsVerticalScrollIndicator(false);
    menuView_->setShowsHorizontalScrollIndicator(false);
    menuView_->setAlwaysBounceVertical(false);
    menuView_->setAlwaysBounceHorizontal(false);
    menuView_->layer().setCornerRadius(8);
    menuView_->setClipsToBounds(true);
    menuView_->setContentInsetAdjustmentBehavior(vx::ContentInsetAdjustmentBehavior::never);
  }
  // The controller answers the table once it is shared (it is when shown).
  if (auto self = std::dynamic_pointer_cast<VXMenuListViewController>(weak_from_this().lock())) {
    menuView_->setDataSource(std::static_pointer_cast<vx::TableViewDataSource>(self));
    menuView_->setDelegate(std::static_pointer_cast<vx::TableViewDelegate>(self));
  }
  return menuView_;
}

const std::shared_ptr<VXTouchHandlerView>& VXMenuListViewController::backgroundView() {
  if (!backgroundView_) {
    backgroundView_ = std::make_shared<VXTouchHandlerView>(screenBounds());
    backgroundView_->setBackgroundColor(vx::Color::black().withAlphaComponent(0.2));
    std::weak_ptr<vx::Object> weak = weak_from_this();
    backgroundView_->touchHandler = [weak] {
      auto self = std::dynamic_pointer_cast<VXMenuListViewController>(weak.lock());
      if (!self) return;
      if (auto delegate = self->delegate()) delegate->vx_menuListBackgroundTapAction(*self);
    };
  }
  return backgroundView_;
}

const std::shared_ptr<VXHitTestBlockView>& VXMenuListViewController::containerView() {
  if (!containerView_) {
    containerView_ = std::make_shared<VXHitTestBlockView>(screenBounds());
    auto& layer = containerView_->layer();
    layer.setShadowColor(vx::Color::black().withAlphaComponent(0.1));
    layer.setShadowOffset({0, 4});
    layer.setShadowRadius(8);
    layer.setShadowOpacity(1);
    std::weak_ptr<vx::Object> weak = weak_from_this();
    // Only the table takes touches: everything else (the indicator too)
    // falls through to the background, which reports the tap.
    containerView_->vx_pointInsideBlock = [weak, container = containerView_.get()](vx::Point p, const vx::Event*,
                                                                                 bool) {
      auto self = std::dynamic_pointer_cast<VXMenuListViewController>(weak.lock());
      if (!self || !self->menuView_) return false;
      const auto inTable = container->convertPointTo(p, self->menuView_.get());
      return self->menuView_->bounds().contains(inTable);
    };
  }
  return containerView_;
}

void VXMenuListViewController::setMenuCellClassArr(std::vector<VXMenuCellClass> classes) {
  menuCellClassArr_ = std::move(classes);
  if (isViewLoaded()) registMenuCell();
}

void VXMenuListViewController::setMenuDataArr(std::vector<std::shared_ptr<VXMenuData>> data) {
  menuDataArr_ = std::move(data);
  if (isViewLoaded()) menuView()->reloadData();
}

void VXMenuListViewController::setIndicatorView(std::shared_ptr<vx::View> indicator) {
  if (indicatorView_) indicatorView_->removeFromSuperview();
  indicatorView_ = std::move(indicator);
  if (isViewLoaded()) {
    placeIndicator();
    updateAnchorIfNeed();
  }
}

void VXMenuListViewController::viewDidLoad() {
  vx::ViewController::viewDidLoad();
  setAutomaticallyAdjustsScrollViewInsets(false);
  view()->addSubview(backgroundView());
  view()->addSubview(containerView());
  placeIndicator();
  setupMenu();
  updateAnchorIfNeed();
}

void VXMenuListViewController::viewDidLayoutSubviews() {
  vx::ViewController::viewDidLayoutSubviews();
  if (!automaticMenuHeight_ || !menuView_ || !(menuView_->bounds().size.width > 0)) return;
  auto frame = menuView_->frame();
  frame.size.height = screenBounds().size.height;
  menuView_->setFrame(frame);
  menuView_->layoutIfNeeded();
  double height = 0;
  for (int section = 0; section < menuView_->numberOfSections(); ++section) {
    for (int row = 0; row < menuView_->numberOfRowsInSection(section); ++row) {
      if (auto cell = menuView_->cellForRowAtIndexPath(vx::IndexPath(section, row))) height += cell->frame().size.height;
    }
  }
  frame.size.height = height;
  menuView_->setFrame(frame);
}

void VXMenuListViewController::placeIndicator() {
  if (!indicatorView_ || indicatorView_->superview() == containerView().get()) return;
  containerView()->insertSubviewBelow(indicatorView_, menuView().get());
}

void VXMenuListViewController::setupMenu() {
  registMenuCell();
  if (menuView()->superview() != containerView().get()) containerView()->addSubview(menuView());
}

void VXMenuListViewController::registMenuCell() {
  auto& table = *menuView();
  for (std::size_t i = 0; i < menuCellClassArr_.size(); ++i) {
    const auto& cls = menuCellClassArr_[i];
    if (!cls.make) continue;
    const std::string identifier = cls.menuCellIdentifier.value_or(cls.name);
    table.registerCell(cls.make, identifier);
    menuCellClassMap_[identifier] = cls;
    if (i == 0) {
      table.registerCell(cls.make, kVXMenuListCellIdentifierDefault);
      menuCellClassMap_[kVXMenuListCellIdentifierDefault] = cls;
    }
  }
}

std::string VXMenuListViewController::identifierForRow(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= menuDataArr_.size() || !menuDataArr_[row]) {
    return kVXMenuListCellIdentifierDefault;
  }
  return menuDataArr_[row]->menuReusableCellIdentifier().value_or(kVXMenuListCellIdentifierDefault);
}

int VXMenuListViewController::numberOfRowsInSection(vx::TableView&, int) {
  return static_cast<int>(menuDataArr_.size());
}

std::shared_ptr<vx::TableViewCell> VXMenuListViewController::cellForRowAtIndexPath(vx::TableView& tableView,
                                                                                  const vx::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell(identifierForRow(indexPath.row), indexPath);
  if (auto* menuCell = dynamic_cast<VXMenuCellProtocol*>(cell.get())) {
    menuCell->setupMenuWithData(menuDataArr_[static_cast<std::size_t>(indexPath.row)]);
  }
  return cell;
}

std::optional<double> VXMenuListViewController::heightForRowAtIndexPath(vx::TableView&,
                                                                        const vx::IndexPath& indexPath) {
  if (menuDataArr_.empty()) return 0.0;
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= menuDataArr_.size() || !menuDataArr_[row]) return vx::TableView::kAutomaticDimension;
  auto found = menuCellClassMap_.find(identifierForRow(indexPath.row));
  if (found != menuCellClassMap_.end() && found->second.menuCellHeightForData) {
    return found->second.menuCellHeightForData(*menuDataArr_[row]);
  }
  return vx::TableView::kAutomaticDimension;
}

void VXMenuListViewController::didSelectRowAtIndexPath(vx::TableView&, const vx::IndexPath& indexPath) {
  if (auto delegate = this->delegate()) delegate->vx_menuList(*this, indexPath);
}

void VXMenuListViewController::updateAnchorIfNeed() {
  if (!indicatorView_ || !makeAnchorPointFollowIndicator_ || anchorUpdatePending()) return;
  anchorUpdatePending() = true;
  std::weak_ptr<vx::Object> weak = weak_from_this();
  vx::RunLoop::main().post([weak] {
    anchorUpdatePending() = false;
    if (auto self = std::dynamic_pointer_cast<VXMenuListViewController>(weak.lock())) {
      self->updateContainerAnchorPoint();
    }
  });
}

void VXMenuListViewController::updateContainerAnchorPoint() {
  if (!indicatorView_ || !makeAnchorPointFollowIndicator_) return;
  auto& container = *containerView();
  auto& layer = container.layer();
  const vx::Point position = layer.position();
  const vx::Point anchor = layer.anchorPoint();
  const auto table = menuView()->frame();
  const auto indicator = indicatorView_->frame();
  double x = indicator.origin.x + indicator.size.width / 2;
  double y = indicator.origin.y + indicator.size.height / 2;
  const double dx = x - (table.origin.x + table.size.width / 2);
  const double dy = y - (table.origin.y + table.size.height / 2);
  // Beyond the table's half extent the indicator lies outside the table on
  // that axis: its tip is its outer edge.
  if (std::fabs(dx) > table.size.width / 2) x += std::copysign(indicator.size.width / 2, dx);
  if (std::fabs(dy) > table.size.height / 2) y += std::copysign(indicator.size.height / 2, dy);
  const auto size = container.bounds().size;
  if (!(size.width > 0) || !(size.height > 0)) return;
  const vx::Point newAnchor{x / size.width, y / size.height};
  layer.setAnchorPoint(newAnchor);
  layer.setPosition({position.x + (newAnchor.x - anchor.x) * size.width,
                     position.y + (newAnchor.y - anchor.y) * size.height});
}

void VXMenuListViewController::resetForTesting() { anchorUpdatePending() = false; }
