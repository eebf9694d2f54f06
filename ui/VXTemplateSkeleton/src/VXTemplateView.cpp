#include "VXTemplateSkeleton/VXTemplateView.h"

#include <algorithm>

#include "VXUIKit/VXScreenMetrics.h"

VXTemplateView::VXTemplateView() { setBackgroundColor(vx::Color::clear()); }

std::shared_ptr<VXTemplateView> VXTemplateView::initWithDataProvider(
    std::shared_ptr<VXTemplateDataProvider> dataProvider, std::shared_ptr<VXTemplateConfig> config,
    std::weak_ptr<VXTemplateRequestDelegate> requestDelegate,
    std::weak_ptr<VXTemplateCallbackDelegate> callbackDelegate) {
  auto view = std::make_shared<VXTemplateView>();
  view->setUpWithDataProvider(std::move(dataProvider), std::move(config), std::move(requestDelegate),
                              std::move(callbackDelegate));
  return view;
}

void VXTemplateView::setUpWithDataProvider(std::shared_ptr<VXTemplateDataProvider> dataProvider,
                                           std::shared_ptr<VXTemplateConfig> config,
                                           std::weak_ptr<VXTemplateRequestDelegate> requestDelegate,
                                           std::weak_ptr<VXTemplateCallbackDelegate> callbackDelegate) {
  setBackgroundColor(vx::Color::clear());
  autoResizeAfterDataReload_ = true;
  dataProvider_ = std::move(dataProvider);
  viewConfig_ = std::move(config);
  requestDelegate_ = std::move(requestDelegate);
  callbackDelegate_ = std::move(callbackDelegate);
  buildSubViews();
}

std::string VXTemplateView::groupKey(const std::string& identifier, long index) {
  return identifier + "_" + std::to_string(index);
}

std::shared_ptr<vx::View> VXTemplateView::getViewByViewIndentify(const std::string& identifier) const {
  auto it = indentify2View_.find(identifier);
  return it == indentify2View_.end() ? nullptr : it->second;
}

std::shared_ptr<vx::View> VXTemplateView::getGroupViewByViewIndentify(const std::string& identifier,
                                                                      long index) const {
  return getViewByViewIndentify(groupKey(identifier, index));
}

void VXTemplateView::reloadData() {
  isRefresh_ = false;
  innerReloadData();
}

void VXTemplateView::fetchAndReloadData() {
  isRefresh_ = true;
  startLoadData();
}

void VXTemplateView::startLoadData() {
  auto delegate = requestDelegate();
  if (auto before = std::dynamic_pointer_cast<VXTemplateOnRequestbefore>(delegate)) before->onRequestbefore();
  doRequestByType(0);
}

void VXTemplateView::doRequestByType(int type) {
  auto delegate = requestDelegate();
  if (!delegate) return;
  std::weak_ptr<VXTemplateView> weakSelf = selfRef();
  // Failure and success end alike: the view reloads from whatever the
  // provider now holds.
  auto finish = [weakSelf] {
    if (auto self = weakSelf.lock()) self->requestFinish();
  };
  delegate->fetchDataByType(type, [finish](const vx::Value&) { finish(); }, [finish](const vx::Error&) { finish(); });
}

void VXTemplateView::requestFinish() {
  if (auto after = std::dynamic_pointer_cast<VXTemplateOnRequestAfter>(requestDelegate())) after->onRequestAfter();
  innerReloadData();
}

void VXTemplateView::refreshWithData(const vx::ObjectRef& data, vx::View* view) {
  auto* component = vxts_component(view);
  if (!component) return;
  component->setData(data);
  component->refreshWithData(data);
}

void VXTemplateView::showComponent(const vx::ObjectRef& data, const VXTemplateConfigItem& item,
                                   const std::string& key, std::map<std::string, std::shared_ptr<vx::View>>& stale) {
  auto existing = indentify2View_.find(key);
  if (existing != indentify2View_.end()) {
    if (auto* component = vxts_component(existing->second.get())) component->refreshWithData(data);
    stale.erase(key);
  } else {
    createView(data, item, key);
  }
}

void VXTemplateView::innerReloadData() {
  auto stale = indentify2View_;
  const vx::Size prefer{frame().size.width, kVXTemplateUnboundedHeight};
  // A snapshot: a component refreshed below may change the configuration.
  const auto items = viewConfig_ ? viewConfig_->cfgs() : std::vector<VXTemplateConfig::ItemRef>{};
  for (const auto& item : items) {
    if (!item) continue;
    if (item->isMultipleInstance()) {
      auto group = dataProvider_ ? dataProvider_->getGroupViewData(item->dataProtocol(), item->viewIndentify())
                                 : std::vector<vx::ObjectRef>{};
      for (std::size_t j = 0; j < group.size(); ++j) {
        auto size = vxts_componentViewSize(item->viewClass(), group[j], prefer);
        if (!size || size->height == 0) continue;
        showComponent(group[j], *item, groupKey(item->viewIndentify(), static_cast<long>(j)), stale);
      }
    } else {
      auto data = dataProvider_ ? dataProvider_->getViewData(item->dataProtocol(), item->viewIndentify()) : nullptr;
      if (auto* viewData = dynamic_cast<VXTSIViewData*>(data.get())) viewData->setIsRefresh(isRefresh_);
      auto size = vxts_componentViewSize(item->viewClass(), data, prefer);
      if (!size || size->height == 0) continue;
      showComponent(data, *item, item->viewIndentify(), stale);
    }
  }
  for (const auto& [key, view] : stale) {
    indentify2View_.erase(key);
    if (view && view->superview()) view->removeFromSuperview();
  }
  if (autoResizeAfterDataReload_) {
    sizeToFit();
    setNeedsLayout();
  }
}

std::shared_ptr<vx::View> VXTemplateView::createView(const vx::ObjectRef& data, const VXTemplateConfigItem& item,
                                                     const std::string& viewIndentify) {
  if (data && (!vxts_dataConforms(data, item.dataProtocol()) || !vxts_isComponentViewClass(item.viewClass()))) {
    return nullptr;
  }
  auto view = vxts_makeComponentView(item.viewClass());
  if (!view) return nullptr;
  addSubview(view);
  indentify2View_[viewIndentify] = view;
  if (auto* component = vxts_component(view.get())) {
    component->setEventDelegate(callbackDelegate_);
    component->setData(data);
    component->refreshWithData(data);
  }
  addConfigToView(*view, item);
  return view;
}

double VXTemplateView::layoutViewFrame(vx::View* view, double originHeight, const vx::ObjectRef& data,
                                       const vx::ClassInfo* viewClass) {
  if (!view) return originHeight;
  const double width = frame().size.width;
  auto size = vxts_componentViewSize(viewClass, data, {width, kVXTemplateUnboundedHeight});
  if (!size) {
    view->setFrame({0, originHeight, 0, 0});
    return originHeight;
  }
  double height;
  if (size->height == 0) {
    height = 1;
  } else if (size->width == 0) {
    // No width to keep an aspect ratio of: the reported height stands.
    height = size->height;
  } else {
    height = width * size->height / size->width;
  }
  view->setFrame({0, originHeight, width, height});
  return originHeight + height;
}

void VXTemplateView::layoutSubviews() {
  double y = 0;
  if (!viewConfig_) return;
  const auto items = viewConfig_->cfgs();
  for (const auto& item : items) {
    if (!item) continue;
    if (item->isMultipleInstance()) {
      auto group = dataProvider_ ? dataProvider_->getGroupViewData(item->dataProtocol(), item->viewIndentify())
                                 : std::vector<vx::ObjectRef>{};
      for (std::size_t j = 0; j < group.size(); ++j) {
        auto view = getGroupViewByViewIndentify(item->viewIndentify(), static_cast<long>(j));
        y = layoutViewFrame(view.get(), y, group[j], item->viewClass());
      }
    } else {
      auto data = dataProvider_ ? dataProvider_->getViewData(item->dataProtocol(), item->viewIndentify()) : nullptr;
      y = layoutViewFrame(getViewByViewIndentify(item->viewIndentify()).get(), y, data, item->viewClass());
    }
  }
}

vx::Size VXTemplateView::getExpectSize() const {
  double width = 0;
  double height = 0;
  const vx::Size prefer{frame().size.width, kVXTemplateUnboundedHeight};
  auto add = [&](const vx::ObjectRef& data, const vx::ClassInfo* cls) {
    auto size = vxts_componentViewSize(cls, data, prefer);
    if (!size) return;
    width = std::max(width, size->width);
    height += size->height;
  };
  if (viewConfig_) {
    for (const auto& item : viewConfig_->cfgs()) {
      if (!item) continue;
      if (item->isMultipleInstance()) {
        if (!dataProvider_) continue;
        for (const auto& data : dataProvider_->getGroupViewData(item->dataProtocol(), item->viewIndentify())) {
          add(data, item->viewClass());
        }
      } else {
        add(dataProvider_ ? dataProvider_->getViewData(item->dataProtocol(), item->viewIndentify()) : nullptr,
            item->viewClass());
      }
    }
  }
  return {std::min(width, vxScreenWidth()), height};
}

vx::Size VXTemplateView::sizeThatFits(vx::Size size) const {
  (void)size;
  return getExpectSize();
}
