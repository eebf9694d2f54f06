#include "VXTemplateSkeleton/VXTemplateTableViewController.h"

#include "VXUIKit/VXScreenMetrics.h"
#include "vx/runtime/Message.h"

namespace {

// A table that tells its owner when its content size changed (the embedded
// page takes the content height). The content size is set during layout.
class VXTemplateObservedTableView : public vx::TableView {
 public:
  using vx::TableView::TableView;
  std::function<void(vx::Size)> contentSizeChanged;

  void layoutSubviews() override {
    vx::TableView::layoutSubviews();
    if (contentSizeChanged && contentSize() != reported_) {
      reported_ = contentSize();
      contentSizeChanged(reported_);
    }
  }

 private:
  vx::Size reported_{-1, -1};
};

}  // namespace

// ---- Cell item and builder

std::shared_ptr<VXTemplateCellItem> VXTemplateCellItem::initWithEntity(vx::ObjectRef entity,
                                                                       std::shared_ptr<VXTemplateConfigItem> cfgItem) {
  auto item = std::make_shared<VXTemplateCellItem>();
  item->entity_ = std::move(entity);
  item->cfgItem_ = std::move(cfgItem);
  return item;
}

std::shared_ptr<VXTemplateCellBuilder> VXTemplateCellBuilder::initWithEntity(
    std::shared_ptr<VXTemplateDataProvider> entity, std::shared_ptr<VXTemplateConfig> cfg) {
  auto builder = std::make_shared<VXTemplateCellBuilder>();
  builder->entity_ = std::move(entity);
  builder->cfg_ = std::move(cfg);
  builder->buildCellItems();
  return builder;
}

void VXTemplateCellBuilder::buildCellItems() {
  cellItems_.clear();
  if (!cfg_ || !entity_) return;
  const auto items = cfg_->cfgs();
  auto offer = [this](const vx::ObjectRef& data, const VXTemplateConfig::ItemRef& item) {
    // Rows whose data is missing or of another interface are left out
    // rather than shown empty.
    if (vxts_dataConforms(data, item->dataProtocol())) cellItems_.push_back(VXTemplateCellItem::initWithEntity(data, item));
  };
  for (const auto& item : items) {
    if (!item) continue;
    if (item->isMultipleInstance()) {
      for (const auto& data : entity_->getGroupViewData(item->dataProtocol(), item->viewIndentify())) offer(data, item);
    } else {
      offer(entity_->getViewData(item->dataProtocol(), item->viewIndentify()), item);
    }
  }
}

double VXTemplateCellBuilder::getCellHeightAtRowIndex(long row) const {
  auto cellItem = getCellDataSourceAtRowIndex(row);
  if (!cellItem || !cellItem->cfgItem()) return 0;
  const auto& cfgItem = *cellItem->cfgItem();
  if (!cfgItem.dataProtocol() || !cfgItem.viewClass()) return 0;
  if (!vxts_dataConforms(cellItem->entity(), cfgItem.dataProtocol())) return 0;
  if (!vxts_isComponentViewClass(cfgItem.viewClass())) return 0;
  auto size = vxts_componentViewSize(cfgItem.viewClass(), cellItem->entity(),
                                     {vxScreenWidth(), kVXTemplateUnboundedHeight});
  return size ? size->height : 0;
}

std::shared_ptr<VXTemplateCellItem> VXTemplateCellBuilder::getCellDataSourceAtRowIndex(long row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= cellItems_.size()) return nullptr;
  return cellItems_[static_cast<std::size_t>(row)];
}

void VXTemplateCellBuilder::addCellDataSource(const std::vector<std::shared_ptr<VXTemplateCellItem>>& items) {
  if (items.empty()) return;
  cellItems_.insert(cellItems_.end(), items.begin(), items.end());
}

void VXTemplateCellBuilder::reBuildCellDataSource(std::shared_ptr<VXTemplateDataProvider> entity) {
  entity_ = std::move(entity);
  buildCellItems();
}

// ---- Component cell

VXTemplateComponentCell::VXTemplateComponentCell(std::string reuseIdentifier)
    : vx::TableViewCell(vx::TableViewCellStyle::defaultStyle, std::move(reuseIdentifier)) {
  setSelectionStyle(vx::TableViewCellSelectionStyle::none);
  setBackgroundColor(vx::Color::clear());
}

void VXTemplateComponentCell::addComponentView(std::shared_ptr<vx::View> view) {
  if (componentView_ && componentView_ != view) componentView_->removeFromSuperview();
  componentView_ = std::move(view);
  if (componentView_) contentView()->addSubview(componentView_);
}

void VXTemplateComponentCell::prepareForReuse() {
  vx::TableViewCell::prepareForReuse();
  if (auto* component = vxts_component(componentView_.get())) component->prepareForReuse();
}

void VXTemplateComponentCell::layoutSubviews() {
  vx::TableViewCell::layoutSubviews();
  if (componentView_) componentView_->setFrame(bounds());
}

// ---- Callback proxy

void VXTemplateCallbackProxy::viewComponentNeedsUpdateSize(VXTemplateComponentView& component) {
  if (auto vc = tsVC()) {
    // An empty batch asks every row height again.
    auto& table = vc->tableView();
    table->beginUpdates();
    table->endUpdates();
  }
  if (auto outer = outterCallbackHandler()) outer->viewComponentNeedsUpdateSize(component);
}

void VXTemplateCallbackProxy::viewComponentNeedsReload(VXTemplateComponentView& component) {
  if (auto vc = tsVC()) {
    auto& table = vc->tableView();
    auto indexPath = component.indexPath();
    if (indexPath && indexPath->section < table->numberOfSections() &&
        indexPath->row < table->numberOfRowsInSection(indexPath->section)) {
      table->beginUpdates();
      table->reloadRows({*indexPath}, vx::TableViewRowAnimation::automatic);
      table->endUpdates();
    } else {
      table->reloadData();
    }
  }
  if (auto outer = outterCallbackHandler()) outer->viewComponentNeedsReload(component);
}

vx::ObjectRef VXTemplateCallbackProxy::forwardingTarget(vx::Selector selector) {
  auto outer = std::dynamic_pointer_cast<vx::Object>(outterCallbackHandler());
  if (outer && outer->respondsTo(selector)) return outer;
  return vx::Object::forwardingTarget(selector);
}

// ---- Page

VXTemplateTableViewController::VXTemplateTableViewController()
    : callbackHandler_(std::make_shared<VXTemplateCallbackProxy>()) {}

std::shared_ptr<vx::TableView> VXTemplateTableViewController::makeTableView() {
  auto table = std::make_shared<VXTemplateObservedTableView>(vx::Rect{0, 0, vxScreenWidth(), 0},
                                                             vx::TableViewStyle::plain);
  return table;
}

const std::shared_ptr<vx::TableView>& VXTemplateTableViewController::tableView() {
  if (!tableView_) {
    tableView_ = makeTableView();
    tableView_->setBackgroundColor(vx::Color::clear());
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setShowsHorizontalScrollIndicator(false);
    tableView_->setSeparatorStyle(vx::TableViewCellSeparatorStyle::none);
    tableView_->setContentInset({});
    tableView_->setContentInsetAdjustmentBehavior(vx::ContentInsetAdjustmentBehavior::never);
    tableView_->setEstimatedRowHeight(0);
    tableView_->setEstimatedSectionHeaderHeight(0);
    tableView_->setEstimatedSectionFooterHeight(0);
    auto self = selfRef();
    tableView_->setDataSource(std::static_pointer_cast<vx::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<vx::TableViewDelegate>(self));
    callbackHandler_->setTsVC(self);
  }
  return tableView_;
}

void VXTemplateTableViewController::setCallbackDelegate(std::weak_ptr<VXTemplateCallbackDelegate> d) {
  callbackDelegate_ = d;
  callbackHandler_->setOutterCallbackHandler(std::move(d));
}

void VXTemplateTableViewController::viewDidLoad() {
  beforeViewDidLoad();
  vx::ViewController::viewDidLoad();
  view()->setBackgroundColor(vx::Color::clear());
  addTableView();
  if (!disableFirstAutoRequst_) startLoadData();
  afterViewDidLoad();
}

void VXTemplateTableViewController::addTableView() {
  auto& table = tableView();
  table->setSeparatorStyle(vx::TableViewCellSeparatorStyle::none);
  table->setEstimatedSectionHeaderHeight(0);
  table->setEstimatedSectionFooterHeight(0);
  table->setFrame(view()->bounds());
  table->setAutoresizingMask(vx::kAutoresizingFlexibleWidth | vx::kAutoresizingFlexibleHeight);
  view()->addSubview(table);
}

void VXTemplateTableViewController::startLoadData() {
  if (auto before = std::dynamic_pointer_cast<VXTemplateOnRequestbefore>(requestDelegate())) before->onRequestbefore();
  doRequestByType(0);
}

void VXTemplateTableViewController::doRequestByType(int type) {
  auto delegate = requestDelegate();
  if (!delegate) return;
  std::weak_ptr<VXTemplateTableViewController> weakSelf = selfRef();
  auto finish = [weakSelf] {
    if (auto self = weakSelf.lock()) self->requestFinish();
  };
  delegate->fetchDataByType(type, [finish](const vx::Value&) { finish(); }, [finish](const vx::Error&) { finish(); });
}

void VXTemplateTableViewController::rebuildRowsAndReload() {
  auto providerDelegate = dataProviderDelegate();
  auto configDelegateRef = configDelegate();
  ds_ = VXTemplateCellBuilder::initWithEntity(providerDelegate ? providerDelegate->getDataProvider() : nullptr,
                                              configDelegateRef ? configDelegateRef->getViewConfig() : nullptr);
  tableView()->reloadData();
}

void VXTemplateTableViewController::requestFinish() {
  if (auto after = std::dynamic_pointer_cast<VXTemplateOnRequestAfter>(requestDelegate())) after->onRequestAfter();
  rebuildRowsAndReload();
  afterRequestFinshed();
}

void VXTemplateTableViewController::forceReload() { rebuildRowsAndReload(); }

int VXTemplateTableViewController::numberOfSections(vx::TableView&) { return 1; }

int VXTemplateTableViewController::numberOfRowsInSection(vx::TableView&, int) {
  return ds_ ? static_cast<int>(ds_->getCellItemCount()) : 0;
}

std::optional<double> VXTemplateTableViewController::heightForRowAtIndexPath(vx::TableView&,
                                                                             const vx::IndexPath& indexPath) {
  return ds_ ? ds_->getCellHeightAtRowIndex(indexPath.row) : 0.0;
}

std::shared_ptr<vx::TableViewCell> VXTemplateTableViewController::cellForRowAtIndexPath(
    vx::TableView& tableView, const vx::IndexPath& indexPath) {
  if (!ds_) return std::make_shared<VXTemplateComponentCell>();
  auto cellItem = ds_->getCellDataSourceAtRowIndex(indexPath.row);
  if (!cellItem || !cellItem->cfgItem()) return std::make_shared<VXTemplateComponentCell>();
  const auto& cfgItem = *cellItem->cfgItem();
  const vx::ClassInfo* viewClass = cfgItem.viewClass();
  const std::string reuseIdentifier = viewClass ? viewClass->name() : std::string();

  auto cell = std::dynamic_pointer_cast<VXTemplateComponentCell>(tableView.dequeueReusableCell(reuseIdentifier));
  if (!cell) {
    cell = std::make_shared<VXTemplateComponentCell>(reuseIdentifier);
    if (vxts_dataConforms(cellItem->entity(), cfgItem.dataProtocol()) && vxts_isComponentViewClass(viewClass)) {
      if (auto component = vxts_makeComponentView(viewClass)) cell->addComponentView(component);
    }
  }
  auto& componentView = cell->componentView();
  if (!componentView) return cell;
  const double width = view()->bounds().width();
  const vx::Size size =
      vxts_componentViewSize(viewClass, cellItem->entity(), {width, kVXTemplateUnboundedHeight}).value_or(vx::Size{});
  if (auto* component = vxts_component(componentView.get())) {
    component->setData(cellItem->entity());
    component->setIndexPath(indexPath);
    component->setEventDelegate(std::static_pointer_cast<VXTemplateCallbackDelegate>(callbackHandler_));
  }
  if (size.height > 0) {
    componentView->setFrame({0, 0, size.width, size.height});
    componentView->setHidden(false);
  } else {
    componentView->setHidden(true);
  }
  return cell;
}

void VXTemplateTableViewController::willDisplayCell(vx::TableView& tableView, vx::TableViewCell& cell,
                                                    const vx::IndexPath& indexPath) {
  if (resetVisibleCellHierarchy_) {
    // Rows lower in the list are drawn over the rows above them.
    auto visible = tableView.visibleCells();
    for (std::size_t i = 0; i < visible.size(); ++i) {
      if (visible[i].get() != &cell) visible[i]->layer().setZPosition(10.0 * static_cast<double>(i) + 10);
    }
    auto rows = tableView.indexPathsForVisibleRows();
    const bool above = !rows.empty() && indexPath < rows.front();
    cell.layer().setZPosition(above ? 0 : 10.0 * static_cast<double>(visible.size()) + 10);
  }
  auto* componentCell = dynamic_cast<VXTemplateComponentCell*>(&cell);
  auto* component = componentCell ? vxts_component(componentCell->componentView().get()) : nullptr;
  if (component) {
    auto cellItem = ds_ ? ds_->getCellDataSourceAtRowIndex(indexPath.row) : nullptr;
    component->refreshWithData(cellItem ? cellItem->entity() : nullptr);
    component->cellWillDisplayAtIndexPath(indexPath);
  }
  vx_tableView(tableView, cell, indexPath);
}

void VXTemplateTableViewController::didEndDisplayingCell(vx::TableView&, vx::TableViewCell& cell,
                                                         const vx::IndexPath& indexPath) {
  auto* componentCell = dynamic_cast<VXTemplateComponentCell*>(&cell);
  if (auto* component = componentCell ? vxts_component(componentCell->componentView().get()) : nullptr) {
    component->cellDidEndDisplayAtIndexPath(indexPath);
  }
}

void VXTemplateTableViewController::didSelectRowAtIndexPath(vx::TableView& tableView,
                                                            const vx::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<VXTemplateComponentCell>(tableView.cellForRowAtIndexPath(indexPath));
  if (auto* component = cell ? vxts_component(cell->componentView().get()) : nullptr) {
    component->cellDidSelectRowAtIndexPath(indexPath);
  }
}

// ---- Embedded variant

VXTemplateEmbeddedTableViewController::VXTemplateEmbeddedTableViewController() { setDisableFirstAutoRequst(false); }

void VXTemplateEmbeddedTableViewController::loadView() {
  setView(std::make_shared<VXTemplateSelfSizingView>(vx::Rect{0, 0, vxScreenWidth(), vxScreenHeight()}));
}

std::shared_ptr<vx::TableView> VXTemplateEmbeddedTableViewController::makeTableView() {
  auto table = std::make_shared<VXTemplateObservedTableView>(vx::Rect{0, 0, vxScreenWidth(), 0},
                                                             vx::TableViewStyle::plain);
  table->setBounces(false);
  std::weak_ptr<VXTemplateEmbeddedTableViewController> weakSelf =
      std::dynamic_pointer_cast<VXTemplateEmbeddedTableViewController>(shared_from_this());
  table->contentSizeChanged = [weakSelf](vx::Size size) {
    if (auto self = weakSelf.lock()) self->tableContentSizeDidChange(size);
  };
  return table;
}

void VXTemplateEmbeddedTableViewController::tableContentSizeDidChange(vx::Size size) {
  auto root = std::dynamic_pointer_cast<VXTemplateSelfSizingView>(viewIfLoaded());
  if (!root) return;
  root->setContentHeight(size.height);
  root->invalidateIntrinsicContentSize();
  root->setNeedsLayout();
}

void VXTemplateEmbeddedTableViewController::afterRequestFinshed() {
  VXTemplateTableViewController::afterRequestFinshed();
  if (viewSizeUpate_) viewSizeUpate_(tableView()->contentSize());
}
