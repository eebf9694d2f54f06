// Reads arbitrary bytes as the page configuration file of the template
// pages. Bad input must come out as reported problems, never a crash: the
// rows that survive are usable, and a page ordered by them still builds its
// configuration and its table.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "VXTemplateSkeleton/VXJsonConfig.h"
#include "VXTemplateSkeleton/VXTemplateViewController.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

class FuzzTextData {
 public:
  static constexpr std::string_view kProtocolName = "FuzzTextData";
};

class FuzzData : public vx::Object, public VXTSIViewData, public FuzzTextData {
  VX_DECLARE_CLASS(FuzzData, vx::Object)

 public:
  static void defineClass(vx::ClassBuilder<FuzzData>& c) { c.adopts<FuzzTextData>(); }
};

class FuzzRowView : public vx::View, public VXTemplateComponentView {
  VX_DECLARE_CLASS(FuzzRowView, vx::View)

 public:
  static void defineClass(vx::ClassBuilder<FuzzRowView>& c) { vxTemplateDefineComponent(c); }
  static std::shared_ptr<vx::View> getComponentView() { return std::make_shared<FuzzRowView>(); }
  static vx::Size getViewSizeWithEntity(const vx::ObjectRef&, vx::Size prefer) { return {prefer.width, 44}; }
  void refreshWithData(const vx::ObjectRef&) override {}
};

class FuzzViewModel : public vx::Object, public VXTemplateDataProvider, public VXTemplateRequestDelegate {
 public:
  vx::ObjectRef getViewData(vx::ProtocolId, const std::string& identifier) override {
    return identifier == "account" || identifier == "about" ? std::make_shared<FuzzData>() : nullptr;
  }
  std::vector<vx::ObjectRef> getGroupViewData(vx::ProtocolId, const std::string&) override { return {}; }
  void fetchDataByType(int, Success success, Failure) override { success(vx::Value()); }
};

class FuzzPage : public VXTemplateViewController {
  VX_DECLARE_CLASS(FuzzPage, VXTemplateViewController)

 public:
  FuzzPage() {
    auto config = VXTemplateConfig::configInstance();
    for (const char* identifier : {"account", "about"}) {
      config->addNextConfigItem(VXTemplateConfigItem::configInstance()
                                    ->setViewIndentify()(identifier)
                                    ->setViewClass()(&FuzzRowView::staticClass())
                                    ->setDataProtocol()(vx::protocolOf<FuzzTextData>()));
    }
    setViewConfig(config);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);

  auto result = VXJsonConfigPageRegistry::pageListsFromJsonData(json);
  for (const auto& issue : result.issues) {
    check(issue.domain() == kVXTemplateSkeletonErrorDomain && !issue.localizedDescription().empty());
  }
  for (const auto& [name, rows] : result.pages) {
    for (const auto& row : rows) {
      check(row != nullptr);
      check(row->type() != "empty");
      check(row->height() >= 0);
    }
  }

  // The first page of the document drives a page of our own.
  auto& pages = VXJsonConfigPageRegistry::shareInstance();
  pages.loadPageListsFromJsonData(json);
  const std::string pageName = result.pages.empty() ? std::string("setting") : result.pages.begin()->first;
  vxts_registerPageName(&FuzzPage::staticClass(), pageName);
  auto viewModel = std::make_shared<FuzzViewModel>();
  auto page = std::make_shared<FuzzPage>();
  page->setViewModel(viewModel);
  page->loadViewIfNeeded();
  page->forceReloadData();
  const auto& config = page->viewConfig();
  for (const auto& item : config->cfgs()) check(item->viewClass() && item->dataProtocol());
  const int rows = page->tableView()->numberOfRowsInSection(0);
  check(rows >= 0 && static_cast<std::size_t>(rows) <= config->getConfigItemCount());
  for (int r = 0; r < rows; ++r) (void)page->tableView()->cellForRowAtIndexPath({0, r});
  return 0;
}
