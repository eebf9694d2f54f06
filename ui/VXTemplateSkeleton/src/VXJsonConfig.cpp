#include "VXTemplateSkeleton/VXJsonConfig.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "VXEncryptImage_iOS/VXWebImageViewHelpers.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLogMacro/VXLogMacro.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXTemplateSkeleton/VXTemplateContainerView.h"
#include "VXTemplateSkeleton/VXTemplateViewController.h"
#include "VXUIKit/VXColorHelpers.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/runtime/Json.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/FileUtil.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/LayoutConstraint.h"
#include "vx/ui/TapGestureRecognizer.h"

namespace {

constexpr const char* kLogModule = "OtherModule";
constexpr std::string_view kEmptyType = "empty";
constexpr std::string_view kEmptyView = "VXTSJsonConfigEmptyView";
constexpr std::string_view kCommonView = "VXTSJsonConfigCommonView";

vx::Error configError(VXTemplateSkeletonError code, std::string message) {
  return vx::Error(kVXTemplateSkeletonErrorDomain, static_cast<int>(code), std::move(message));
}

std::string rowPlace(std::string_view page, std::size_t index) {
  return "page \"" + std::string(page) + "\" row " + std::to_string(index);
}

// One row object to an item; answers null for a row that cannot be shown.
std::shared_ptr<VXJsonConfigItem> rowFromValue(std::string_view page, std::size_t index, const vx::Value& row,
                                               std::vector<vx::Error>& issues) {
  if (!row.isDictionary()) {
    issues.push_back(configError(VXTemplateSkeletonError::ConfigRowNotObject,
                                 rowPlace(page, index) + " is not an object (" + row.typeName() + "), skipped"));
    return nullptr;
  }
  auto badField = [&](std::string_view key, const char* expected) {
    issues.push_back(configError(VXTemplateSkeletonError::ConfigRowBadField,
                                 rowPlace(page, index) + ": \"" + std::string(key) + "\" is not " + expected +
                                     ", ignored"));
  };
  auto item = std::make_shared<VXJsonConfigItem>();
  const vx::Value* type = row.find("type");
  if (!type || !type->isString()) {
    // Without an identifier the row matches nothing and names nothing.
    issues.push_back(configError(VXTemplateSkeletonError::ConfigRowBadField,
                                 rowPlace(page, index) + " has no text \"type\", skipped"));
    return nullptr;
  }
  item->setType(type->asString() == kEmptyType ? "empty_" + std::to_string(index) : type->asString());
  auto text = [&](std::string_view key, void (VXJsonConfigItem::*set)(std::string)) {
    const vx::Value* value = row.find(key);
    if (!value || value->isNull()) return;
    if (value->isString()) {
      ((*item).*set)(value->asString());
    } else {
      badField(key, "a text");
    }
  };
  text("title", &VXJsonConfigItem::setTitle);
  text("icon", &VXJsonConfigItem::setIcon);
  text("url", &VXJsonConfigItem::setUrl);
  if (const vx::Value* height = row.find("height"); height && !height->isNull()) {
    const double h = height->asDouble(-1);
    if ((height->isInt() || height->isDouble()) && h >= 0 && h <= std::numeric_limits<float>::max()) {
      item->setHeight(static_cast<float>(h));
    } else {
      badField("height", "a number of points");
    }
  }
  if (const vx::Value* bindTypes = row.find("bindTypes"); bindTypes && !bindTypes->isNull()) {
    if (!bindTypes->isArray()) {
      badField("bindTypes", "an array");
    } else {
      std::vector<std::string> types;
      for (const auto& entry : bindTypes->asArray()) {
        if (entry.isString()) {
          types.push_back(entry.asString());
        } else {
          badField("bindTypes", "an array of texts");
        }
      }
      item->setBindTypes(std::move(types));
    }
  }
  return item;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

// ---- Row item

void VXJsonConfigItem::defineClass(vx::ClassBuilder<VXJsonConfigItem>& c) {
  c.adopts<VXTSIViewData>().adopts<VXTSJsonConfigDataProtocol>();
}

// ---- Page registry

VXJsonConfigPageRegistry& VXJsonConfigPageRegistry::shareInstance() {
  static VXJsonConfigPageRegistry* registry = new VXJsonConfigPageRegistry();
  return *registry;
}

void VXJsonConfigPageRegistry::registerPageName(const std::string& pageName, const vx::ClassInfo* cls) {
  if (!cls) return;
  shareInstance().classOrmMap_[cls->name()] = pageName;
}

std::string VXJsonConfigPageRegistry::pageNameForClassName(const std::string& className) const {
  auto it = classOrmMap_.find(className);
  return it == classOrmMap_.end() ? std::string() : it->second;
}

VXJsonConfigRows VXJsonConfigPageRegistry::getDataSourceForClass(const vx::ClassInfo* cls) {
  if (!cls) return {};
  auto& registry = shareInstance();
  auto known = registry.classOrmMap_.find(cls->name());
  if (known == registry.classOrmMap_.end()) return {};
  std::shared_ptr<const VXJsonConfigPageLists> lists;
  {
    std::lock_guard lock(registry.mutex_);
    lists = registry.data_;
  }
  if (!lists) return {};
  auto page = lists->find(known->second);
  return page == lists->end() ? VXJsonConfigRows{} : page->second;
}

VXJsonConfigLoadResult VXJsonConfigPageRegistry::pageListsFromJsonData(std::string_view json) {
  VXJsonConfigLoadResult result;
  auto parsed = vx::parseJson(json);
  if (!parsed) {
    result.issues.push_back(configError(VXTemplateSkeletonError::ConfigNotJson,
                                        "page configuration is not JSON: " + parsed.error().localizedDescription()));
    return result;
  }
  const vx::Value& root = parsed.value();
  if (!root.isDictionary()) {
    result.issues.push_back(configError(VXTemplateSkeletonError::ConfigTopLevelNotObject,
                                        std::string("page configuration is not an object but ") + root.typeName()));
    return result;
  }
  for (const auto& [pageName, rows] : root.asDictionary()) {
    if (!rows.isArray()) {
      result.issues.push_back(configError(VXTemplateSkeletonError::ConfigPageNotArray,
                                          "page \"" + pageName + "\" is not an array, it has no rows"));
      continue;
    }
    VXJsonConfigRows list;
    const auto& array = rows.asArray();
    for (std::size_t i = 0; i < array.size(); ++i) {
      if (auto item = rowFromValue(pageName, i, array[i], result.issues)) list.push_back(std::move(item));
    }
    result.pages.emplace(pageName, std::move(list));
  }
  return result;
}

void VXJsonConfigPageRegistry::publish(VXJsonConfigLoadResult result) {
  for (const auto& issue : result.issues) VXLogWarn(kLogModule, "%s", issue.description().c_str());
  auto lists = std::make_shared<const VXJsonConfigPageLists>(std::move(result.pages));
  std::lock_guard lock(mutex_);
  data_ = std::move(lists);
  issues_ = std::move(result.issues);
}

void VXJsonConfigPageRegistry::loadPageListsFromJsonData(std::string_view json) {
  publish(pageListsFromJsonData(json));
}

void VXJsonConfigPageRegistry::readLocalJsonFileWithName(const std::string& name) {
  loading_.async(vx::DispatchQueue::global(), [this, name] {
    auto bundle = vx::Bundle::main();
    std::string path = bundle ? bundle->pathForResource(name, "json") : std::string();
    if (path.empty() && bundle) path = bundle->pathForResource(name, "json", "VXTemplateSkeleton");
    auto bytes = path.empty() ? vx::Result<vx::Bytes>(configError(VXTemplateSkeletonError::ConfigFileUnreadable, ""))
                              : vx::readFile(path);
    if (!bytes) {
      VXJsonConfigLoadResult failed;
      failed.issues.push_back(configError(VXTemplateSkeletonError::ConfigFileUnreadable,
                                          "page configuration \"" + name + ".json\" cannot be read"));
      publish(std::move(failed));
      return;
    }
    const auto& data = bytes.value();
    loadPageListsFromJsonData(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  });
}

void VXJsonConfigPageRegistry::loadPackagedConfiguration() {
  std::call_once(packagedOnce_, [this] { readLocalJsonFileWithName("configList"); });
}

void VXJsonConfigPageRegistry::waitUntilLoadedForTesting() const { (void)loading_.wait(); }

std::vector<vx::Error> VXJsonConfigPageRegistry::loadIssues() const {
  std::lock_guard lock(mutex_);
  return issues_;
}

void VXJsonConfigPageRegistry::resetForTesting() {
  waitUntilLoadedForTesting();
  classOrmMap_.clear();
  std::lock_guard lock(mutex_);
  data_.reset();
  issues_.clear();
}

void vxts_registerPageName(const vx::ClassInfo* pageClass, const std::string& pageName) {
  if (!pageClass) return;
  VXJsonConfigPageRegistry::registerPageName(pageName, pageClass);
  auto& plugins = VXTemplatePluginRegistry::shareInstance();
  if (plugins.pluginClsNameForVcClassName(pageClass->name()).empty()) {
    vxTemplateSkeletonRegisterClasses();
    plugins.registerPluginCls(&VXJsonConfigPlugin::staticClass(), pageClass);
  }
}

// ---- Plugin

void VXJsonConfigPlugin::beforeViewDidLoad() {
  auto viewModel = std::make_shared<VXJsonConfigViewModel>();
  viewModel->setBindVc(bindVc());
  setViewModel(viewModel);
}

void VXJsonConfigPlugin::afterRequestBeforeReload() {
  auto config = bindConfig();
  if (!config) return;
  auto snapshot = std::make_shared<VXTemplateConfig>();
  snapshot->addConfigItemsFromConfig(config);
  for (const auto& item : setAside_) {
    if (!snapshot->getConfigItemByFirstViewIndentify(item->viewIndentify())) snapshot->addNextConfigItem(item);
  }
  config->removeAllConfig();
  auto vc = bindVc();
  if (!vc) return;
  vxTemplateSkeletonRegisterClasses();
  const auto dataProtocol = vx::protocolOf<VXTSJsonConfigDataProtocol>();
  for (const auto& row : VXJsonConfigPageRegistry::getDataSourceForClass(&vc->classInfo())) {
    auto candidate = snapshot->getConfigItemByFirstViewIndentify(row->type());
    const auto bindTypes = row->bindTypes();
    if (!bindTypes.empty() && std::none_of(bindTypes.begin(), bindTypes.end(), [&](const std::string& type) {
          return snapshot->getConfigItemByFirstViewIndentify(type) != nullptr;
        })) {
      continue;
    }
    if (!candidate) {
      auto& classes = vx::ClassRegistry::shared();
      if (startsWith(row->type(), kEmptyType)) {
        candidate = VXTemplateConfigItem::configInstance()
                        ->setViewIndentify()(row->type())
                        ->setDataProtocol()(dataProtocol)
                        ->setViewClass()(classes.classNamed(kEmptyView));
      } else if (!row->url().empty()) {
        candidate = VXTemplateConfigItem::configInstance()
                        ->setViewIndentify()(row->type())
                        ->setIsCallBackByPlugin()(true)
                        ->setDataProtocol()(dataProtocol)
                        ->setViewClass()(classes.classNamed(kCommonView));
      } else {
        continue;
      }
    }
    if (candidate->dataProtocol() && candidate->viewClass()) config->addNextConfigItem(candidate);
  }
  setAside_.clear();
  for (const auto& item : snapshot->cfgs()) {
    const auto& shown = config->cfgs();
    if (std::find(shown.begin(), shown.end(), item) == shown.end()) setAside_.push_back(item);
  }
}

// ---- View model

void VXJsonConfigViewModel::defineClass(vx::ClassBuilder<VXJsonConfigViewModel>& c) {
  c.adopts<VXTemplateDataProvider>()
      .adopts<VXTemplateRequestDelegate>()
      .adopts<VXJsonConfigCallback>()
      .adopts<VXTemplateBindViewModelProtocol>();
}

void VXJsonConfigViewModel::fetchDataByType(int type, Success success, Failure failure) {
  (void)type, (void)failure;
  auto vc = bindVc();
  if (!vc) return;
  dataSource_ = VXJsonConfigPageRegistry::getDataSourceForClass(&vc->classInfo());
  if (success) success(vx::Value());
}

vx::ObjectRef VXJsonConfigViewModel::getViewData(vx::ProtocolId dataProtocol, const std::string& viewIdentifier) {
  if (auto page = std::dynamic_pointer_cast<VXTemplateDataProvider>(bindViewModel())) {
    if (auto answer = page->getViewData(dataProtocol, viewIdentifier)) return answer;
  }
  for (const auto& row : dataSource_) {
    if (row->type() == viewIdentifier) return row;
  }
  return nullptr;
}

std::vector<vx::ObjectRef> VXJsonConfigViewModel::getGroupViewData(vx::ProtocolId, const std::string&) { return {}; }

void VXJsonConfigViewModel::clickActionWithUrl(const std::string& url) {
  if (auto routes = std::dynamic_pointer_cast<VXRouteServiceProtocol>(VXModuleCenter::routeService())) {
    routes->openRoute(url, vx::Dictionary{});
  }
}

// ---- Link row

std::shared_ptr<vx::View> VXTSJsonConfigCommonView::getComponentView() {
  return std::make_shared<VXTSJsonConfigCommonView>();
}

vx::Size VXTSJsonConfigCommonView::getViewSizeWithEntity(const vx::ObjectRef& entity, vx::Size) {
  auto* item = dynamic_cast<VXTSJsonConfigDataProtocol*>(entity.get());
  const double height = item && item->height() != 0 ? item->height() : kDefaultHeight;
  return {vxScreenWidth(), height};
}

VXTSJsonConfigCommonView::VXTSJsonConfigCommonView() {
  setBackgroundColor(vx::Color::white());
  auto& icon = iconView();
  auto& title = titleLabel();
  auto& arrow = arrowImageView();
  addSubview(title);
  addSubview(icon);
  addSubview(arrow);
  for (const auto& view : std::initializer_list<vx::View*>{icon.get(), title.get(), arrow.get()}) {
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  vx::LayoutConstraint::activate({
      title->centerYAnchor().constraintEqualTo(centerYAnchor()),
      arrow->widthAnchor().constraintEqualToConstant(8),
      arrow->heightAnchor().constraintEqualToConstant(24),
      arrow->trailingAnchor().constraintEqualTo(trailingAnchor(), -16),
      arrow->centerYAnchor().constraintEqualTo(centerYAnchor()),
  });
  placeIcon(24, 20, 20);
  auto tap = std::make_shared<vx::TapGestureRecognizer>();
  // The view owns the recognizer, so the action never outlives the view.
  tap->addAction([this](vx::GestureRecognizer&) { tapAction(); });
  addGestureRecognizer(tap);
}

const std::shared_ptr<vx::ImageView>& VXTSJsonConfigCommonView::iconView() {
  if (!iconView_) {
    iconView_ = std::make_shared<vx::ImageView>();
    iconView_->setContentMode(vx::ContentMode::Center);
    iconView_->setTintColor(VXTheme::theme()->primary_button_bg_color());
  }
  return iconView_;
}

const std::shared_ptr<vx::Label>& VXTSJsonConfigCommonView::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<vx::Label>();
    titleLabel_->setTextColor(vxColorFromHexAlpha(0x22242C, 1));
    titleLabel_->setFont(vx::Font::systemFont(16));
  }
  return titleLabel_;
}

const std::shared_ptr<vx::ImageView>& VXTSJsonConfigCommonView::arrowImageView() {
  if (!arrowImageView_) {
    arrowImageView_ = std::make_shared<vx::ImageView>();
    arrowImageView_->setContentMode(vx::ContentMode::Center);
    arrowImageView_->setImage(vxts_imageWithName("cell_view_arrow"));
  }
  return arrowImageView_;
}

void VXTSJsonConfigCommonView::placeIcon(double size, double leading, double titleGap) {
  // Replaced, never added to: a reused row keeps exactly one leading
  // constraint on its title.
  vx::LayoutConstraint::deactivate(iconConstraints_);
  if (titleLeading_) titleLeading_->setActive(false);
  iconConstraints_ = {
      iconView_->widthAnchor().constraintEqualToConstant(size),
      iconView_->heightAnchor().constraintEqualToConstant(size),
      iconView_->leadingAnchor().constraintEqualTo(leadingAnchor(), leading),
      iconView_->centerYAnchor().constraintEqualTo(centerYAnchor()),
  };
  titleLeading_ = titleLabel_->leadingAnchor().constraintEqualTo(iconView_->trailingAnchor(), titleGap);
  vx::LayoutConstraint::activate(iconConstraints_);
  titleLeading_->setActive(true);
  setNeedsLayout();
}

void VXTSJsonConfigCommonView::refreshWithData(const vx::ObjectRef& data) {
  auto* item = dynamic_cast<VXTSJsonConfigDataProtocol*>(data.get());
  if (!item) return;
  data_ = data;
  titleLabel()->setText(vx_localized(item->title()));
  const std::string icon = item->icon();
  if (!icon.empty()) {
    placeIcon(24, 20, 20);
    iconView_->setHidden(false);
    if (startsWith(icon, "http")) {
      vx_setImageWithURL(iconView_, icon);
    } else {
      auto image = vxts_imageWithName(icon);
      iconView_->setImage(image ? image->withRenderingMode(vx::ImageRenderingMode::AlwaysTemplate) : nullptr);
    }
  } else {
    placeIcon(0, 0, 16);
    iconView_->setHidden(true);
  }
}

void VXTSJsonConfigCommonView::tapAction() {
  auto target = VXTemplateCallbackProxy::eventTarget<VXJsonConfigCallback>(eventDelegate());
  auto* item = dynamic_cast<VXTSJsonConfigDataProtocol*>(data_.get());
  if (target && item && !item->url().empty()) target->clickActionWithUrl(item->url());
}

// ---- Spacer

std::shared_ptr<vx::View> VXTSJsonConfigEmptyView::getComponentView() {
  return std::make_shared<VXTSJsonConfigEmptyView>();
}

vx::Size VXTSJsonConfigEmptyView::getViewSizeWithEntity(const vx::ObjectRef& entity, vx::Size) {
  auto* item = dynamic_cast<VXTSJsonConfigDataProtocol*>(entity.get());
  const double height = item && item->height() != 0 ? item->height() : kDefaultHeight;
  return {vxScreenWidth(), height};
}

VXTSJsonConfigEmptyView::VXTSJsonConfigEmptyView() {
  setBackgroundColor(vx::Color::clear());
  setIsAccessibilityElement(false);
}

// ---- Packaged images

vx::ImageRef vxts_imageWithName(const std::string& name) {
  namespace fs = std::filesystem;
  if (name.empty()) return nullptr;
  // The name comes from the page configuration: it names an image inside
  // the bundles, never a path elsewhere.
  const fs::path relative(name);
  if (relative.is_absolute() ||
      std::any_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; })) {
    return nullptr;
  }
  auto bundle = vx::Bundle::main();
  if (!bundle) return nullptr;
  const std::string root = bundle->resourcePath();
  if (auto image = vx::Image::imageNamed(name, root)) return image;
  // The resource bundles the application carries: at the top of the main
  // bundle, then inside the modules' own resource folders
  // ("VXSmartBusinessLibrary/VXSmartBusinessLibraryRes.bundle"), each group
  // in name order.
  auto bundlesIn = [](const fs::path& folder, const std::string& prefix) {
    std::vector<std::string> bundles;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      if (it->path().extension() == ".bundle" && it->is_directory(error)) {
        bundles.push_back(prefix + it->path().filename().string());
      }
    }
    std::sort(bundles.begin(), bundles.end());
    return bundles;
  };
  std::vector<std::string> bundles = bundlesIn(root, "");
  std::vector<std::string> moduleFolders;
  std::error_code error;
  for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    const auto extension = it->path().extension();
    if (extension != ".bundle" && extension != ".lproj" && it->is_directory(error)) {
      moduleFolders.push_back(it->path().filename().string());
    }
  }
  std::sort(moduleFolders.begin(), moduleFolders.end());
  for (const auto& folder : moduleFolders) {
    auto inside = bundlesIn(fs::path(root) / folder, folder + "/");
    bundles.insert(bundles.end(), inside.begin(), inside.end());
  }
  for (const auto& bundle : bundles) {
    if (auto image = vx::Image::imageNamed(bundle + "/" + name, root)) return image;
  }
  return nullptr;
}

void vxTemplateSkeletonRegisterClasses() {
  auto& classes = vx::ClassRegistry::shared();
  (void)classes.registerClass<VXTemplatePlugin>();
  (void)classes.registerClass<VXJsonConfigPlugin>();
  (void)classes.registerClass<VXJsonConfigViewModel>();
  (void)classes.registerClass<VXJsonConfigItem>();
  (void)classes.registerClass<VXTSJsonConfigCommonView>();
  (void)classes.registerClass<VXTSJsonConfigEmptyView>();
  (void)classes.registerClass<VXTemplateViewController>();
  (void)classes.registerClass<VXTemplateContainerView>();
}
