// Template configurations and the skin registry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TemplateTestSupport.h"
#include "VXTemplateSkeleton/VXTemplateSkinRegistry.h"

namespace template_config_test {

using template_test::TextComponentView;
using template_test::textItem;

std::vector<std::string> identifiers(const VXTemplateConfig& config) {
  std::vector<std::string> out;
  for (const auto& item : config.cfgs()) out.push_back(item->viewIndentify());
  return out;
}

VXTemplateConfigItem::Ref itemWithoutClass(const std::string& identifier) {
  return VXTemplateConfigItem::configInstance()->setViewIndentify()(identifier);
}

TEST(TemplateConfig, FluentDeclarationFillsEveryFieldOfOneItem) {
  auto item = VXTemplateConfigItem::configInstance();
  EXPECT_FALSE(item->isMultipleInstance());
  auto same = item->setViewIndentify()("row")
                  ->setViewClass()(&TextComponentView::staticClass())
                  ->setDataProtocol()(vx::protocolOf<template_test::TextDataProtocol>())
                  ->setIsMultipleInstance()(true)
                  ->setIsCallBackByPlugin()(true);
  EXPECT_EQ(same, item);
  EXPECT_EQ(item->viewIndentify(), "row");
  EXPECT_EQ(item->viewClass(), &TextComponentView::staticClass());
  EXPECT_EQ(item->dataProtocol(), vx::protocolOf<template_test::TextDataProtocol>());
  EXPECT_TRUE(item->isMultipleInstance());
  EXPECT_TRUE(item->isCallBackByPlugin());
}

TEST(TemplateConfig, LookupAndRemovalByIdentifierTakeTheFirstOrEveryMatch) {
  auto first = textItem("dup");
  auto config = template_test::configOf({first, textItem("a"), textItem("dup"), textItem("dup")});
  EXPECT_EQ(config->getConfigItemByFirstViewIndentify("dup"), first);
  EXPECT_EQ(config->getConfigItemByFirstViewIndentify("none"), nullptr);

  auto firstOnly = VXTemplateConfig::configInstance();
  firstOnly->addConfigItemsFromConfig(config);
  firstOnly->removeFirstConfigByViewIndentify("dup");
  EXPECT_THAT(identifiers(*firstOnly), ::testing::ElementsAre("a", "dup", "dup"));

  config->removeAllConfigsByViewIndentify("dup");
  EXPECT_THAT(identifiers(*config), ::testing::ElementsAre("a"));
}

TEST(TemplateConfig, InsertionByIndexAndAfterIdentifier) {
  struct Case {
    const char* name;
    long index;
    std::vector<std::string> expected;
  } cases[] = {
      {"front", 0, {"new", "a", "b"}},
      {"middle", 1, {"a", "new", "b"}},
      {"equal to the count appends", 2, {"a", "b", "new"}},
      {"past the end appends", 9, {"a", "b", "new"}},
      {"negative appends", -1, {"a", "b", "new"}},
  };
  for (const auto& c : cases) {
    auto config = template_test::configOf({textItem("a"), textItem("b")});
    config->addConfigItem(textItem("new"), c.index);
    EXPECT_EQ(identifiers(*config), c.expected) << c.name;
  }
  auto config = template_test::configOf({textItem("a"), textItem("b"), textItem("a")});
  config->addConfigItem(textItem("new"), std::string("a"));
  EXPECT_THAT(identifiers(*config), ::testing::ElementsAre("a", "new", "b", "a"));
  config->addConfigItem(textItem("lost"), std::string("missing"));
  EXPECT_EQ(config->getConfigItemCount(), 4u);
}

TEST(TemplateConfig, ItemsWithoutViewClassAreNeverAddedButCopiedFromAnotherConfig) {
  auto config = VXTemplateConfig::configInstance();
  config->addNextConfigItem(itemWithoutClass("x"));
  config->addNextConfigItem(nullptr);
  config->addConfigItem(itemWithoutClass("x"), 0);
  config->addNextConfigItem(textItem("a"));
  config->addConfigItem(itemWithoutClass("x"), std::string("a"));
  EXPECT_THAT(identifiers(*config), ::testing::ElementsAre("a"));

  // A configuration that got such an item another way hands it over as it is.
  auto other = VXTemplateConfig::configInstance();
  auto broken = textItem("broken");
  other->addNextConfigItem(broken);
  broken->setViewClass(nullptr);
  config->addConfigItemsFromConfig(other);
  ASSERT_EQ(config->getConfigItemCount(), 2u);
  EXPECT_EQ(config->getConfigItemAtIndex(1), broken);

  config->addConfigItemsFromConfig(config);
  EXPECT_THAT(identifiers(*config), ::testing::ElementsAre("a", "broken", "a", "broken"));
}

TEST(TemplateConfig, IndexOperationsOutOfRangeChangeNothing) {
  auto config = template_test::configOf({textItem("a"), textItem("b")});
  EXPECT_EQ(config->getConfigItemAtIndex(-1), nullptr);
  EXPECT_EQ(config->getConfigItemAtIndex(2), nullptr);
  config->replaceViewClsToAllConfigItemByIndex(&template_test::PlainView::staticClass(), 5);
  config->removeConfigItem(textItem("z"), 2);
  config->removeConfigItem(itemWithoutClass("z"), 0);  // not a usable item: nothing
  EXPECT_THAT(identifiers(*config), ::testing::ElementsAre("a", "b"));
  // The entry at the index goes, whichever item was named.
  config->removeConfigItem(textItem("z"), 0);
  EXPECT_THAT(identifiers(*config), ::testing::ElementsAre("b"));
  config->removeAllConfig();
  EXPECT_EQ(config->getConfigItemCount(), 0u);
}

TEST(TemplateConfig, ReplacingViewClasses) {
  const auto* plain = &template_test::PlainView::staticClass();
  auto config = template_test::configOf({textItem("a"), textItem("b"), textItem("a")});
  config->replaceViewClsToFirstConfigItemByViewIndentify(plain, "a");
  EXPECT_EQ(config->getConfigItemAtIndex(0)->viewClass(), plain);
  EXPECT_EQ(config->getConfigItemAtIndex(2)->viewClass(), &TextComponentView::staticClass());
  config->replaceViewClsToAllConfigItemByViewIndentify(plain, "a");
  EXPECT_EQ(config->getConfigItemAtIndex(2)->viewClass(), plain);
  config->replaceViewClsToAllConfigItemByIndex(plain, 1);
  EXPECT_EQ(config->getConfigItemAtIndex(1)->viewClass(), plain);
  config->replaceViewClsToFirstConfigItemByViewIndentify(&TextComponentView::staticClass(), "missing");
  EXPECT_EQ(config->getConfigItemCount(), 3u);
}

// A configuration class that fills itself.
class TwoRowConfig : public VXTemplateConfig {
 public:
  TwoRowConfig() {
    addNextConfigItem(textItem("one"));
    addNextConfigItem(textItem("two"));
  }
};

TEST(TemplateConfig, ConfigInstanceMakesTheAskedClass) {
  auto config = VXTemplateConfig::configInstance<TwoRowConfig>();
  EXPECT_THAT(identifiers(*config), ::testing::ElementsAre("one", "two"));
}

// ---- Skin registry

class SkinComponent {
 public:
  static constexpr std::string_view kProtocolName = "TemplateTestSkinComponent";
  using ParentProtocols = vx::ProtocolList<VXTemplateComponentView>;
};
class NotAComponent {
 public:
  static constexpr std::string_view kProtocolName = "TemplateTestNotAComponent";
};

class SkinView : public TextComponentView {
  VX_DECLARE_CLASS(SkinView, TextComponentView)

 public:
  static void defineClass(vx::ClassBuilder<SkinView>& c) {
    vxTemplateDefineComponent(c);
    c.adopts(SkinComponent::kProtocolName).adopts(NotAComponent::kProtocolName);
  }
};
class OtherSkinView : public TextComponentView {
  VX_DECLARE_CLASS(OtherSkinView, TextComponentView)

 public:
  static void defineClass(vx::ClassBuilder<OtherSkinView>& c) { c.adopts(SkinComponent::kProtocolName); }
};
// Inherits the declaration only.
class InheritingSkinView : public SkinView {
  VX_DECLARE_CLASS(InheritingSkinView, SkinView)
};

class SkinRegistry : public ::testing::Test {
 protected:
  void SetUp() override { VXTemplateSkinRegistry::sharedInstance().resetForTesting(); }
  void TearDown() override { VXTemplateSkinRegistry::sharedInstance().resetForTesting(); }
};

TEST_F(SkinRegistry, BindRuleAcceptsOnlyOwnDeclarationsOfComponentInterfaces) {
  (void)vx::protocolOf<SkinComponent>();  // records its parent
  struct Case {
    const char* name;
    const vx::ClassInfo* cls;
    vx::ProtocolId protocol;
    bool ok;
    int code;
    std::string reason;
  } cases[] = {
      {"sub-interface of the component interface", &SkinView::staticClass(), vx::protocolOf<SkinComponent>(), true, 0,
       ""},
      {"the component interface itself", &SkinView::staticClass(), vx::protocolOf<VXTemplateComponentView>(), true, 0,
       ""},
      {"declared but unrelated interface", &SkinView::staticClass(), vx::ProtocolId::named(NotAComponent::kProtocolName),
       false, static_cast<int>(VXTemplateSkeletonError::BindNotComponentProtocol),
       "template skeleton bind error, the IViewProtocol: TemplateTestNotAComponent is not a sub protocol of "
       "VXTemplateComponentView"},
      {"declared only by the superclass", &InheritingSkinView::staticClass(), vx::protocolOf<SkinComponent>(), false,
       static_cast<int>(VXTemplateSkeletonError::BindClassNotConforming),
       "template skeleton bind error, the view class InheritingSkinView must conforms to protocol "
       "TemplateTestSkinComponent"},
  };
  for (const auto& c : cases) {
    VXTemplateSkinRegistry::sharedInstance().resetForTesting();
    auto status = VXTemplateSkinRegistry::bindViewClass(c.cls, c.protocol);
    ASSERT_EQ(status.ok(), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(VXTemplateSkinRegistry::getViewClassWithIViewComponent(c.protocol), c.cls) << c.name;
    } else {
      EXPECT_EQ(status.error().domain(), kVXTemplateSkeletonErrorDomain) << c.name;
      EXPECT_EQ(status.error().code(), c.code) << c.name;
      EXPECT_EQ(status.error().localizedDescription(), c.reason) << c.name;
      EXPECT_EQ(VXTemplateSkinRegistry::getViewClassWithIViewComponent(c.protocol), nullptr) << c.name;
    }
  }
}

TEST_F(SkinRegistry, LaterBindingReplacesAndNothingBoundAnswersNull) {
  const auto component = vx::protocolOf<SkinComponent>();
  EXPECT_EQ(VXTemplateSkinRegistry::getViewClassWithIViewComponent(component), nullptr);
  EXPECT_TRUE(vxTemplateBindViewClass(nullptr, component).ok());  // nothing happens
  EXPECT_TRUE(vxTemplateBindViewClass(&SkinView::staticClass(), vx::ProtocolId()).ok());
  EXPECT_EQ(VXTemplateSkinRegistry::getViewClassWithIViewComponent(component), nullptr);

  ASSERT_TRUE(vxTemplateBindViewClass(&SkinView::staticClass(), component).ok());
  ASSERT_TRUE(vxTemplateBindViewClass(&OtherSkinView::staticClass(), component).ok());
  EXPECT_EQ(VXTemplateSkinRegistry::getViewClassWithIViewComponent(component), &OtherSkinView::staticClass());
}

TEST_F(SkinRegistry, SettingsCopyIsASnapshot) {
  auto& registry = VXTemplateSkinRegistry::sharedInstance();
  registry.appendUIConfigWithKey("corner", 8);
  registry.appendUIConfigWithKey("ignored", vx::Value());
  auto copy = registry.skinUIConfigs();
  registry.appendUIConfigWithKey("corner", 12);
  registry.appendUIConfigWithKey("later", "x");
  EXPECT_EQ(copy, (vx::Dictionary{{"corner", 8}}));
  EXPECT_EQ(registry.skinUIConfigs(), (vx::Dictionary{{"corner", 12}, {"later", "x"}}));
  registry.removeUIConfigWithKey("corner");
  EXPECT_EQ(registry.skinUIConfigs(), (vx::Dictionary{{"later", "x"}}));
}

}  // namespace template_config_test
