// The stacked template view: components made, refreshed, laid out and
// removed as the provider's data changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TemplateTestSupport.h"
#include "VXTemplateSkeleton/VXTemplateView.h"
#include "vx/ui/TestDriver.h"

namespace template_view_test {

using template_test::MapProvider;
using template_test::RecordingRequest;
using template_test::TextComponentView;
using template_test::TextData;
using template_test::textItem;

class TemplateViewTest : public template_test::TemplateUITest {
 protected:
  std::shared_ptr<VXTemplateView> makeView(std::shared_ptr<VXTemplateConfig> config) {
    auto view = VXTemplateView::initWithDataProvider(provider_, std::move(config), request_, {});
    view->setFrame({0, 0, 300, 0});
    return view;
  }
  static TextComponentView* component(const std::shared_ptr<vx::View>& view) {
    return dynamic_cast<TextComponentView*>(view.get());
  }

  std::shared_ptr<MapProvider> provider_ = std::make_shared<MapProvider>();
  std::shared_ptr<RecordingRequest> request_ = std::make_shared<RecordingRequest>();
};

TEST_F(TemplateViewTest, ComponentAppearsWithDataAndGoesWhenItsHeightReturnsToZero) {
  auto view = makeView(template_test::configOf({textItem("title")}));
  EXPECT_EQ(view->getViewByViewIndentify("title"), nullptr);
  EXPECT_TRUE(view->subviews().empty());

  auto data = TextData::make("Hello", 30);
  provider_->single["title"] = data;
  view->reloadData();
  auto shown = view->getViewByViewIndentify("title");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->superview(), view.get());
  EXPECT_EQ(component(shown)->text(), "Hello");
  EXPECT_EQ(component(shown)->data(), data);

  data->text = "Again";
  view->reloadData();
  EXPECT_EQ(view->getViewByViewIndentify("title"), shown) << "refreshed in place, not recreated";
  EXPECT_EQ(component(shown)->text(), "Again");
  EXPECT_EQ(TextComponentView::created, 1);

  data->height = 0;
  view->reloadData();
  EXPECT_EQ(view->getViewByViewIndentify("title"), nullptr);
  EXPECT_EQ(shown->superview(), nullptr);
}

TEST_F(TemplateViewTest, ComponentReportingAHeightWithoutDataIsMadeWithoutData) {
  TextComponentView::nilHeight = 12;
  auto view = makeView(template_test::configOf({textItem("placeholder")}));
  auto shown = view->getViewByViewIndentify("placeholder");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(component(shown)->data(), nullptr);
  EXPECT_EQ(component(shown)->refreshCount, 1);
}

TEST_F(TemplateViewTest, ShrinkingGroupKeepsTheFirstElementViewAndDropsTheRest) {
  auto view = makeView(template_test::configOf({textItem("row", true)}));
  provider_->groups["row"] = {TextData::make("a"), TextData::make("b"), TextData::make("c")};
  view->reloadData();
  auto first = view->getGroupViewByViewIndentify("row", 0);
  auto third = view->getGroupViewByViewIndentify("row", 2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_NE(view->getViewByViewIndentify("row_1"), nullptr);

  provider_->groups["row"] = {TextData::make("z")};
  view->reloadData();
  EXPECT_EQ(view->getGroupViewByViewIndentify("row", 0), first);
  EXPECT_EQ(component(first)->text(), "z");
  EXPECT_EQ(view->getGroupViewByViewIndentify("row", 1), nullptr);
  EXPECT_EQ(view->getGroupViewByViewIndentify("row", 2), nullptr);
  EXPECT_EQ(third->superview(), nullptr);
  EXPECT_EQ(view->subviews().size(), 1u);
}

TEST_F(TemplateViewTest, ItemLeavingTheConfigurationLosesItsView) {
  auto config = template_test::configOf({textItem("a"), textItem("b")});
  provider_->single = {{"a", TextData::make("A")}, {"b", TextData::make("B")}};
  auto view = makeView(config);
  auto b = view->getViewByViewIndentify("b");
  ASSERT_NE(b, nullptr);
  config->removeFirstConfigByViewIndentify("b");
  view->reloadData();
  EXPECT_EQ(view->getViewByViewIndentify("b"), nullptr);
  EXPECT_EQ(b->superview(), nullptr);
  EXPECT_NE(view->getViewByViewIndentify("a"), nullptr);
}

TEST_F(TemplateViewTest, DataOfAnotherInterfaceOrAClassWithoutComponentMakesNoView) {
  auto plain = VXTemplateConfigItem::configInstance()
                   ->setViewIndentify()("plain")
                   ->setViewClass()(&template_test::PlainView::staticClass())
                   ->setDataProtocol()(vx::protocolOf<template_test::TextDataProtocol>());
  provider_->single = {{"other", std::make_shared<template_test::OtherData>()}, {"plain", TextData::make("p")}};
  TextComponentView::nilHeight = 20;  // the component reports a height for any data
  auto view = makeView(template_test::configOf({textItem("other"), plain}));
  EXPECT_EQ(view->getViewByViewIndentify("other"), nullptr);
  EXPECT_EQ(view->getViewByViewIndentify("plain"), nullptr);
  EXPECT_TRUE(view->subviews().empty());
}

TEST_F(TemplateViewTest, LayoutStacksComponentsKeepingTheirAspectRatio) {
  provider_->single = {{"banner", TextData::make("banner", 50, 150)}, {"title", TextData::make("title", 30)}};
  auto view = makeView(template_test::configOf({textItem("banner"), textItem("title")}));
  view->setFrame({0, 0, 300, 500});
  view->layoutIfNeeded();
  // 150 x 50 at a width of 300 becomes 300 x 100.
  EXPECT_EQ(view->getViewByViewIndentify("banner")->frame(), (vx::Rect{0, 0, 300, 100}));
  EXPECT_EQ(view->getViewByViewIndentify("title")->frame(), (vx::Rect{0, 100, 300, 30}));

  // A component whose height dropped to 0 but whose view still exists is
  // given one point.
  std::dynamic_pointer_cast<TextData>(provider_->single["banner"])->height = 0;
  view->setNeedsLayout();
  view->layoutIfNeeded();
  EXPECT_EQ(view->getViewByViewIndentify("banner")->frame(), (vx::Rect{0, 0, 300, 1}));
  EXPECT_EQ(view->getViewByViewIndentify("title")->frame().origin.y, 1);

  // A component reporting no width keeps its reported height.
  std::dynamic_pointer_cast<TextData>(provider_->single["banner"])->height = 50;
  view->setNeedsLayout();
  view->layoutIfNeeded();
  EXPECT_EQ(view->getViewByViewIndentify("banner")->frame().height(), 100);
}

TEST_F(TemplateViewTest, ExpectedSizeIsWidestComponentCappedAtScreenAndSummedHeights) {
  provider_->single = {{"a", TextData::make("a", 30, 200)}, {"b", TextData::make("b", 20, 900)}};
  provider_->groups["g"] = {TextData::make("g1", 10, 100), TextData::make("g2", 5, 100)};
  auto view = makeView(template_test::configOf({textItem("a"), textItem("b"), textItem("g", true)}));
  const double screenWidth = vx::Screen::main()->bounds().width();
  EXPECT_EQ(view->intrinsicContentSize(), (vx::Size{screenWidth, 65}));
  EXPECT_EQ(view->sizeThatFits({1, 1}), view->intrinsicContentSize());
  EXPECT_EQ(view->sizeThatFits({5000, 5000}), view->intrinsicContentSize());
}

TEST_F(TemplateViewTest, AutoResizeAfterReloadCanBeSwitchedOff) {
  provider_->single["a"] = TextData::make("a", 30, 200);
  auto view = VXTemplateView::initWithDataProvider(provider_, template_test::configOf({textItem("a")}), request_, {});
  EXPECT_EQ(view->frame().size, (vx::Size{200, 30})) << "built at creation and sized to fit";

  view->setAutoResizeAfterDataReload(false);
  view->setFrame({0, 0, 320, 10});
  provider_->single["b"] = TextData::make("b", 40);
  view->reloadData();
  EXPECT_EQ(view->frame().size, (vx::Size{320, 10}));
}

TEST_F(TemplateViewTest, DataIsToldWhetherItsReloadFollowsAFetch) {
  auto single = TextData::make("s");
  auto element = TextData::make("e");
  provider_->single["s"] = single;
  provider_->groups["g"] = {element};
  auto view = makeView(template_test::configOf({textItem("s"), textItem("g", true)}));
  single->refreshSeen.clear();

  view->fetchAndReloadData();
  EXPECT_TRUE(view->isRefresh());
  view->reloadData();
  EXPECT_FALSE(view->isRefresh());
  EXPECT_THAT(single->refreshSeen, ::testing::ElementsAre(true, false));
  EXPECT_TRUE(element->refreshSeen.empty()) << "elements of groups are not told";
}

TEST_F(TemplateViewTest, RequestCycleReloadsAfterFailureAsAfterSuccess) {
  for (bool succeed : {true, false}) {
    request_ = std::make_shared<RecordingRequest>();
    request_->deferred = true;
    auto view = makeView(template_test::configOf({textItem("a")}));
    view->fetchAndReloadData();
    EXPECT_EQ(view->getViewByViewIndentify("a"), nullptr);
    provider_->single["a"] = TextData::make("loaded");
    request_->answer(succeed);
    EXPECT_THAT(request_->log, ::testing::ElementsAre("before", "fetch", "after")) << succeed;
    EXPECT_THAT(request_->types, ::testing::ElementsAre(0));
    ASSERT_NE(view->getViewByViewIndentify("a"), nullptr) << succeed;
    provider_->single.clear();
  }
}

TEST_F(TemplateViewTest, RequestEndingAfterTheViewIsGoneDoesNothing) {
  request_->deferred = true;
  std::weak_ptr<VXTemplateView> weak;
  {
    auto view = makeView(template_test::configOf({textItem("a")}));
    weak = view;
    view->fetchAndReloadData();
  }
  EXPECT_TRUE(weak.expired()) << "a pending request does not keep the view";
  request_->answer(true);
  EXPECT_THAT(request_->log, ::testing::ElementsAre("before", "fetch"));
}

TEST_F(TemplateViewTest, RequestWithoutDelegateNeverCompletes) {
  auto view = VXTemplateView::initWithDataProvider(provider_, template_test::configOf({textItem("a")}), {}, {});
  provider_->single["a"] = TextData::make("a");
  view->fetchAndReloadData();
  EXPECT_EQ(view->getViewByViewIndentify("a"), nullptr);
}

TEST_F(TemplateViewTest, ComponentsGetTheCallbackDelegateAndShowOnScreen) {
  auto callback = std::make_shared<template_test::RecordingCallback>();
  provider_->single = {{"title", TextData::make("Living room", 40)}, {"sub", TextData::make("3 devices", 20)}};
  auto view = VXTemplateView::initWithDataProvider(provider_, template_test::configOf({textItem("title"), textItem("sub")}),
                                                   request_, callback);
  auto window = makeWindow();
  window->addSubview(view);
  view->setFrame({0, 100, 375, 60});
  drain();
  vx::TestDriver driver(window);
  EXPECT_THAT(driver.visibleTexts(), ::testing::IsSupersetOf({"Living room", "3 devices"}));
  auto sub = driver.findByText("3 devices");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->convertRectTo(sub->bounds(), nullptr).origin.y, 140);
  EXPECT_EQ(component(view->getViewByViewIndentify("title"))->eventDelegate(), callback);
}

}  // namespace template_view_test
