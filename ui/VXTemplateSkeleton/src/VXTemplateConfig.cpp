#include "VXTemplateSkeleton/VXTemplateConfig.h"

#include <algorithm>

std::function<VXTemplateConfigItem::Ref(std::string)> VXTemplateConfigItem::setViewIndentify() {
  return [self = self()](std::string identifier) {
    self->viewIndentify_ = std::move(identifier);
    return self;
  };
}

std::function<VXTemplateConfigItem::Ref(vx::ProtocolId)> VXTemplateConfigItem::setDataProtocol() {
  return [self = self()](vx::ProtocolId protocol) {
    self->dataProtocol_ = protocol;
    return self;
  };
}

std::function<VXTemplateConfigItem::Ref(const vx::ClassInfo*)> VXTemplateConfigItem::setViewClass() {
  return [self = self()](const vx::ClassInfo* cls) {
    self->viewClass_ = cls;
    return self;
  };
}

std::function<VXTemplateConfigItem::Ref(bool)> VXTemplateConfigItem::setIsMultipleInstance() {
  return [self = self()](bool value) {
    self->isMultipleInstance_ = value;
    return self;
  };
}

std::function<VXTemplateConfigItem::Ref(bool)> VXTemplateConfigItem::setIsCallBackByPlugin() {
  return [self = self()](bool value) {
    self->isCallBackByPlugin_ = value;
    return self;
  };
}

std::vector<VXTemplateConfig::ItemRef>::const_iterator VXTemplateConfig::findFirst(
    const std::string& identifier) const {
  return std::find_if(cfgs_.begin(), cfgs_.end(),
                      [&](const ItemRef& item) { return item && item->viewIndentify() == identifier; });
}

void VXTemplateConfig::addNextConfigItem(const ItemRef& item) {
  if (usable(item)) cfgs_.push_back(item);
}

void VXTemplateConfig::addConfigItem(const ItemRef& item, long index) {
  if (!usable(item)) return;
  if (index < 0 || static_cast<std::size_t>(index) > cfgs_.size()) {
    cfgs_.push_back(item);
  } else {
    cfgs_.insert(cfgs_.begin() + index, item);
  }
}

void VXTemplateConfig::addConfigItem(const ItemRef& item, const std::string& afterViewByIndentify) {
  if (!usable(item)) return;
  auto it = findFirst(afterViewByIndentify);
  if (it == cfgs_.end()) return;
  cfgs_.insert(it + 1, item);
}

void VXTemplateConfig::addConfigItemsFromConfig(const std::shared_ptr<VXTemplateConfig>& config) {
  if (!config || config.get() == this) {
    if (config) {
      // Appending a configuration to itself doubles it, without walking a
      // list that grows under the walk.
      auto copy = cfgs_;
      cfgs_.insert(cfgs_.end(), copy.begin(), copy.end());
    }
    return;
  }
  cfgs_.insert(cfgs_.end(), config->cfgs_.begin(), config->cfgs_.end());
}

void VXTemplateConfig::removeAllConfigsByViewIndentify(const std::string& identifier) {
  std::erase_if(cfgs_, [&](const ItemRef& item) { return item && item->viewIndentify() == identifier; });
}

void VXTemplateConfig::removeFirstConfigByViewIndentify(const std::string& identifier) {
  auto it = findFirst(identifier);
  if (it != cfgs_.end()) cfgs_.erase(it);
}

void VXTemplateConfig::removeConfigItem(const ItemRef& item, long index) {
  if (!usable(item) || index < 0 || static_cast<std::size_t>(index) >= cfgs_.size()) return;
  cfgs_.erase(cfgs_.begin() + index);
}

void VXTemplateConfig::replaceViewClsToFirstConfigItemByViewIndentify(const vx::ClassInfo* cls,
                                                                      const std::string& identifier) {
  auto it = findFirst(identifier);
  if (it != cfgs_.end()) (*it)->setViewClass(cls);
}

void VXTemplateConfig::replaceViewClsToAllConfigItemByViewIndentify(const vx::ClassInfo* cls,
                                                                    const std::string& identifier) {
  for (auto& item : cfgs_) {
    if (item && item->viewIndentify() == identifier) item->setViewClass(cls);
  }
}

void VXTemplateConfig::replaceViewClsToAllConfigItemByIndex(const vx::ClassInfo* cls, long index) {
  if (auto item = getConfigItemAtIndex(index)) item->setViewClass(cls);
}

VXTemplateConfig::ItemRef VXTemplateConfig::getConfigItemByFirstViewIndentify(const std::string& identifier) const {
  auto it = findFirst(identifier);
  return it == cfgs_.end() ? nullptr : *it;
}

VXTemplateConfig::ItemRef VXTemplateConfig::getConfigItemAtIndex(long index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= cfgs_.size()) return nullptr;
  return cfgs_[static_cast<std::size_t>(index)];
}
