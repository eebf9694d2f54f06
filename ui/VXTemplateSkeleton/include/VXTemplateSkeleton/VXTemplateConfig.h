#pragma once
// A template configuration: the ordered items of a screen or a section, each
// naming a view identifier, the data interface of its data and the component
// view class that shows it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VXTemplateSkeleton/VXTemplateProtocols.h"

class VXTemplateConfigItem : public vx::Object {
  VX_DECLARE_CLASS(VXTemplateConfigItem, vx::Object)

 public:
  using Ref = std::shared_ptr<VXTemplateConfigItem>;

  static Ref configInstance() { return std::make_shared<VXTemplateConfigItem>(); }

  // Fluent setters: each answers a callable that stores its argument and
  // answers the same item, so an item is declared in one expression:
  //   item->setViewIndentify()("title")->setViewClass()(&TitleView::staticClass())
  std::function<Ref(std::string)> setViewIndentify();
  std::function<Ref(vx::ProtocolId)> setDataProtocol();
  std::function<Ref(const vx::ClassInfo*)> setViewClass();
  std::function<Ref(bool)> setIsMultipleInstance();
  std::function<Ref(bool)> setIsCallBackByPlugin();

  const std::string& viewIndentify() const { return viewIndentify_; }
  void setViewIndentify(std::string identifier) { viewIndentify_ = std::move(identifier); }
  vx::ProtocolId dataProtocol() const { return dataProtocol_; }
  void setDataProtocol(vx::ProtocolId protocol) { dataProtocol_ = protocol; }
  const vx::ClassInfo* viewClass() const { return viewClass_; }
  void setViewClass(const vx::ClassInfo* cls) { viewClass_ = cls; }
  bool isMultipleInstance() const { return isMultipleInstance_; }
  void setIsMultipleInstance(bool value) { isMultipleInstance_ = value; }
  bool isCallBackByPlugin() const { return isCallBackByPlugin_; }
  void setIsCallBackByPlugin(bool value) { isCallBackByPlugin_ = value; }

 private:
  Ref self() { return std::static_pointer_cast<VXTemplateConfigItem>(shared_from_this()); }

  std::string viewIndentify_;
  vx::ProtocolId dataProtocol_;
  const vx::ClassInfo* viewClass_ = nullptr;
  bool isMultipleInstance_ = false;
  bool isCallBackByPlugin_ = false;
};

class VXTemplateConfig : public vx::Object {
  VX_DECLARE_CLASS(VXTemplateConfig, vx::Object)

 public:
  using ItemRef = VXTemplateConfigItem::Ref;

  VXTemplateConfig() = default;
  // An empty configuration of the class T (a screen's own configuration
  // class fills itself in its constructor).
  template <class T = VXTemplateConfig>
  static std::shared_ptr<T> configInstance() {
    return std::make_shared<T>();
  }

  const std::vector<ItemRef>& cfgs() const { return cfgs_; }

  // The adding operations ignore a null item and an item without a view class.
  void addNextConfigItem(const ItemRef& item);
  // An index past the end (or negative) appends.
  void addConfigItem(const ItemRef& item, long index);
  void addConfigItem(const ItemRef& item, const std::string& afterViewByIndentify);
  // Takes every item of the other configuration, as they are.
  void addConfigItemsFromConfig(const std::shared_ptr<VXTemplateConfig>& config);

  void removeAllConfigsByViewIndentify(const std::string& identifier);
  void removeFirstConfigByViewIndentify(const std::string& identifier);
  // Removes the entry at the index, whatever it is, when `item` is a usable
  // item and the index is inside the list.
  void removeConfigItem(const ItemRef& item, long index);
  void removeAllConfig() { cfgs_.clear(); }

  void replaceViewClsToFirstConfigItemByViewIndentify(const vx::ClassInfo* cls, const std::string& identifier);
  void replaceViewClsToAllConfigItemByViewIndentify(const vx::ClassInfo* cls, const std::string& identifier);
  void replaceViewClsToAllConfigItemByIndex(const vx::ClassInfo* cls, long index);

  ItemRef getConfigItemByFirstViewIndentify(const std::string& identifier) const;
  ItemRef getConfigItemAtIndex(long index) const;
  std::size_t getConfigItemCount() const { return cfgs_.size(); }

 private:
  static bool usable(const ItemRef& item) { return item && item->viewClass(); }
  std::vector<ItemRef>::const_iterator findFirst(const std::string& identifier) const;

  std::vector<ItemRef> cfgs_;
};
