#pragma once
// Fixtures of the template framework tests: a data interface with a text
// data object, a component view showing that text, a provider answering
// from maps, and a request delegate that answers when told.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VXTemplateSkeleton/VXTemplateConfig.h"
#include "VXTemplateSkeleton/VXTemplateProtocols.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Label.h"
#include "vx/ui/Responder.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TraitCollection.h"
#include "vx/ui/Window.h"

namespace template_test {

class TextDataProtocol : public VXTSIViewData {
 public:
  static constexpr std::string_view kProtocolName = "TemplateTestTextData";
  using ParentProtocols = vx::ProtocolList<VXTSIViewData>;
};

class OtherDataProtocol {
 public:
  static constexpr std::string_view kProtocolName = "TemplateTestOtherData";
  virtual ~OtherDataProtocol() = default;
};

// Text and the height its component reports (0: not shown).
class TextData : public vx::Object, public TextDataProtocol {
  VX_DECLARE_CLASS(TextData, vx::Object)

 public:
  static void defineClass(vx::ClassBuilder<TextData>& c) { c.adopts<VXTSIViewData>().adopts<TextDataProtocol>(); }
  TextData() = default;
  TextData(std::string text, double height, double width = 0) : text(std::move(text)), height(height), width(width) {}
  static std::shared_ptr<TextData> make(std::string text, double height = 40, double width = 0) {
    return std::make_shared<TextData>(std::move(text), height, width);
  }
  bool isRefresh() const override { return refreshFlag; }
  void setIsRefresh(bool value) override {
    refreshFlag = value;
    refreshSeen.push_back(value);
  }

  std::string text;
  double height = 40;
  double width = 0;  // 0: the preferred width
  bool refreshFlag = false;
  std::vector<bool> refreshSeen;
};

class OtherData : public vx::Object, public OtherDataProtocol {
  VX_DECLARE_CLASS(OtherData, vx::Object)

 public:
  static void defineClass(vx::ClassBuilder<OtherData>& c) { c.adopts<OtherDataProtocol>(); }
};

// Shows the text of its TextData in a label; counts what happens to it.
class TextComponentView : public vx::View, public VXTemplateComponentView {
  VX_DECLARE_CLASS(TextComponentView, vx::View)

 public:
  static void defineClass(vx::ClassBuilder<TextComponentView>& c) { vxTemplateDefineComponent(c); }
  static std::shared_ptr<vx::View> getComponentView() {
    ++created;
    return std::make_shared<TextComponentView>();
  }
  static vx::Size getViewSizeWithEntity(const vx::ObjectRef& entity, vx::Size prefer) {
    auto data = std::dynamic_pointer_cast<TextData>(entity);
    if (!data) return {prefer.width, nilHeight};
    return {data->width > 0 ? data->width : prefer.width, data->height};
  }

  TextComponentView() {
    label = std::make_shared<vx::Label>();
    addSubview(label);
  }
  void layoutSubviews() override { label->setFrame(bounds()); }

  void refreshWithData(const vx::ObjectRef& data) override {
    ++refreshCount;
    auto text = std::dynamic_pointer_cast<TextData>(data);
    label->setText(text ? text->text : "");
  }
  vx::ObjectRef data() const override { return data_; }
  void setData(const vx::ObjectRef& data) override {
    data_ = data;
    ++setDataCount;
  }
  std::optional<vx::IndexPath> indexPath() const override { return keepsIndexPath ? indexPath_ : std::nullopt; }
  void setIndexPath(const vx::IndexPath& indexPath) override { indexPath_ = indexPath; }
  std::shared_ptr<VXTemplateCallbackDelegate> eventDelegate() const override { return eventDelegate_.lock(); }
  void setEventDelegate(const std::weak_ptr<VXTemplateCallbackDelegate>& delegate) override {
    eventDelegate_ = delegate;
  }
  void cellWillDisplayAtIndexPath(const vx::IndexPath&) override { ++willDisplayCount; }
  void cellDidEndDisplayAtIndexPath(const vx::IndexPath&) override { ++didEndDisplayCount; }
  void cellDidSelectRowAtIndexPath(const vx::IndexPath& indexPath) override { selected.push_back(indexPath); }
  void prepareForReuse() override { ++reuseCount; }
  std::string text() const { return label->text(); }

  static inline int created = 0;
  static inline double nilHeight = 0;  // height reported for no data
  std::shared_ptr<vx::Label> label;
  int refreshCount = 0;
  int setDataCount = 0;
  int willDisplayCount = 0;
  int didEndDisplayCount = 0;
  int reuseCount = 0;
  bool keepsIndexPath = true;
  std::vector<vx::IndexPath> selected;

 private:
  vx::ObjectRef data_;
  std::optional<vx::IndexPath> indexPath_;
  std::weak_ptr<VXTemplateCallbackDelegate> eventDelegate_;
};

// A class that looks like a component but never adopted the interface.
class PlainView : public vx::View {
  VX_DECLARE_CLASS(PlainView, vx::View)
};

class MapProvider : public VXTemplateDataProvider {
 public:
  vx::ObjectRef getViewData(vx::ProtocolId, const std::string& identifier) override {
    ++asked;
    auto it = single.find(identifier);
    return it == single.end() ? nullptr : it->second;
  }
  std::vector<vx::ObjectRef> getGroupViewData(vx::ProtocolId, const std::string& identifier) override {
    ++asked;
    auto it = groups.find(identifier);
    return it == groups.end() ? std::vector<vx::ObjectRef>{} : it->second;
  }
  std::map<std::string, vx::ObjectRef> single;
  std::map<std::string, std::vector<vx::ObjectRef>> groups;
  int asked = 0;
};

// Answers at once unless `deferred`; then the test calls answer().
class RecordingRequest : public VXTemplateRequestDelegate, public VXTemplateOnRequestbefore, public VXTemplateOnRequestAfter {
 public:
  void fetchDataByType(int type, Success success, Failure failure) override {
    types.push_back(type);
    log.push_back("fetch");
    pendingSuccess = std::move(success);
    pendingFailure = std::move(failure);
    if (!deferred) answer(succeed);
  }
  void answer(bool success) {
    auto s = std::move(pendingSuccess);
    auto f = std::move(pendingFailure);
    if (success && s) s(vx::Value());
    if (!success && f) f(vx::Error("test", 1, "failed"));
  }
  void onRequestbefore() override { log.push_back("before"); }
  void onRequestAfter() override { log.push_back("after"); }

  bool deferred = false;
  bool succeed = true;
  std::vector<int> types;
  std::vector<std::string> log;
  Success pendingSuccess;
  Failure pendingFailure;
};

class RecordingCallback : public VXTemplateCallbackDelegate {
 public:
  void viewComponentNeedsUpdateSize(VXTemplateComponentView&) override { log.push_back("size"); }
  void viewComponentNeedsReload(VXTemplateComponentView&) override { log.push_back("reload"); }
  std::vector<std::string> log;
};

inline VXTemplateConfigItem::Ref textItem(const std::string& identifier, bool multiple = false) {
  return VXTemplateConfigItem::configInstance()
      ->setViewIndentify()(identifier)
      ->setViewClass()(&TextComponentView::staticClass())
      ->setDataProtocol()(vx::protocolOf<TextDataProtocol>())
      ->setIsMultipleInstance()(multiple);
}

inline std::shared_ptr<VXTemplateConfig> configOf(std::initializer_list<VXTemplateConfigItem::Ref> items) {
  auto config = VXTemplateConfig::configInstance();
  for (const auto& item : items) config->addNextConfigItem(item);
  return config;
}

// A manual clock, an empty main loop, the default screen and no windows,
// before and after each test.
class TemplateUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    resetAll();
    TextComponentView::created = 0;
    TextComponentView::nilHeight = 0;
  }
  void TearDown() override {
    resetAll();
    vx::Clock::setShared(nullptr);
  }
  void drain() { vx::RunLoop::main().runUntilIdle(); }
  std::shared_ptr<vx::Window> makeWindow() {
    auto window = std::make_shared<vx::Window>();
    window->makeKeyAndVisible();
    return window;
  }

  std::shared_ptr<vx::ManualClock> clock_;

 private:
  static void resetAll() {
    vx::Window::resetForTesting();
    vx::Animation::resetForTesting();
    vx::Responder::resetFirstResponderForTesting();
    vx::Screen::main()->resetToDefaults();
    vx::TraitCollection::setCurrent(vx::TraitCollection::phoneDefault());
    vx::RunLoop::main().resetForTesting();
  }
};

}  // namespace template_test
