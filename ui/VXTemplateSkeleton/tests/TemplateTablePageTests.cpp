// The template table page: rows built from the configuration after each
// request, component cells, and events routed through the callback proxy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TemplateTestSupport.h"
#include "VXTemplateSkeleton/VXTemplateTableViewController.h"
#include "vx/runtime/Message.h"
#include "vx/ui/TestDriver.h"

namespace template_table_test {

using template_test::MapProvider;
using template_test::RecordingRequest;
using template_test::TextComponentView;
using template_test::TextData;
using template_test::textItem;

// A screen-specific event interface, as screens extend the callback
// interface with their own events.
class SceneEvents : public VXTemplateCallbackDelegate {
 public:
  virtual void openScene(const std::string& name) = 0;
};

// The screen side of a table page: configuration, provider and the outer
// callback handler.
class Screen : public VXTemplateConfigDelegate,
               public VXTemplateDataProviderDelegate,
               public template_test::RecordingCallback,
               public SceneEvents {
 public:
  std::shared_ptr<VXTemplateConfig> getViewConfig() override { return config; }
  std::shared_ptr<VXTemplateDataProvider> getDataProvider() override { return provider; }
  void openScene(const std::string& name) override { opened.push_back(name); }

  std::shared_ptr<VXTemplateConfig> config = VXTemplateConfig::configInstance();
  std::shared_ptr<MapProvider> provider = std::make_shared<MapProvider>();
  std::vector<std::string> opened;
};

class TemplateTablePageTest : public template_test::TemplateUITest {
 protected:
  void SetUp() override {
    TemplateUITest::SetUp();
    page_ = std::make_shared<VXTemplateTableViewController>();
    page_->setConfigDelegate(screen_);
    page_->setDataProviderDelegate(screen_);
    page_->setRequestDelegate(request_);
    page_->setCallbackDelegate(std::static_pointer_cast<template_test::RecordingCallback>(screen_));
  }
  void show() {
    window_ = makeWindow();
    window_->setRootViewController(page_);
    drain();
  }
  int rows() { return page_->tableView()->numberOfRowsInSection(0); }
  TextComponentView* componentAt(int row) {
    auto cell =
        std::dynamic_pointer_cast<VXTemplateComponentCell>(page_->tableView()->cellForRowAtIndexPath({0, row}));
    return cell ? dynamic_cast<TextComponentView*>(cell->componentView().get()) : nullptr;
  }
  std::vector<std::string> shownTexts() {
    std::vector<std::string> out;
    for (int r = 0; r < rows(); ++r) {
      if (auto* c = componentAt(r); c && !c->isHidden()) out.push_back(c->text());
    }
    return out;
  }

  std::shared_ptr<Screen> screen_ = std::make_shared<Screen>();
  std::shared_ptr<RecordingRequest> request_ = std::make_shared<RecordingRequest>();
  std::shared_ptr<VXTemplateTableViewController> page_;
  std::shared_ptr<vx::Window> window_;
};

TEST_F(TemplateTablePageTest, RowsFollowTheConfigurationAndLeaveOutMissingOrForeignData) {
  for (const auto& item : {textItem("title"), textItem("device", true), textItem("empty-group", true),
                           textItem("foreign"), textItem("missing"), textItem("hidden")}) {
    screen_->config->addNextConfigItem(item);
  }
  screen_->provider->single = {{"title", TextData::make("Living room", 50)},
                               {"foreign", std::make_shared<template_test::OtherData>()},
                               {"hidden", TextData::make("never seen", 0)}};
  screen_->provider->groups["device"] = {TextData::make("Lamp"), TextData::make("Plug"), TextData::make("Fan"),
                                         TextData::make("Heater")};
  show();

  EXPECT_THAT(request_->log, ::testing::ElementsAre("before", "fetch", "after"));
  ASSERT_EQ(rows(), 6);
  EXPECT_THAT(shownTexts(), ::testing::ElementsAre("Living room", "Lamp", "Plug", "Fan", "Heater"));
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(page_->ds()->getCellDataSourceAtRowIndex(r)->cfgItem(), screen_->config->getConfigItemAtIndex(1));
  }
  // The row whose component reports height 0 is there, 0 high, its component hidden.
  EXPECT_EQ(page_->tableView()->rectForRowAtIndexPath({0, 5}).height(), 0);
  auto zeroCell = std::dynamic_pointer_cast<VXTemplateComponentCell>(
      page_->cellForRowAtIndexPath(*page_->tableView(), {0, 5}));
  ASSERT_NE(zeroCell, nullptr);
  ASSERT_NE(zeroCell->componentView(), nullptr);
  EXPECT_TRUE(zeroCell->componentView()->isHidden());
  EXPECT_EQ(page_->tableView()->rectForRowAtIndexPath({0, 0}).height(), 50);
  EXPECT_EQ(page_->ds()->getCellDataSourceAtRowIndex(6), nullptr);
  EXPECT_EQ(page_->ds()->getCellHeightAtRowIndex(-1), 0);

  vx::TestDriver driver(window_);
  EXPECT_THAT(driver.visibleTexts(), ::testing::IsSupersetOf({"Living room", "Lamp", "Heater"}));
  EXPECT_FALSE(driver.isShowing("never seen"));
}

TEST_F(TemplateTablePageTest, NoRowsBeforeTheFirstCompletion) {
  screen_->config->addNextConfigItem(textItem("title"));
  screen_->provider->single["title"] = TextData::make("Title");
  request_->deferred = true;
  show();
  EXPECT_EQ(page_->ds(), nullptr);
  EXPECT_EQ(rows(), 0);
  request_->answer(false);  // a failure completes like a success
  EXPECT_EQ(rows(), 1);
  EXPECT_THAT(shownTexts(), ::testing::ElementsAre("Title"));
}

TEST_F(TemplateTablePageTest, DisabledFirstRequestWaitsForTheOwner) {
  screen_->config->addNextConfigItem(textItem("title"));
  screen_->provider->single["title"] = TextData::make("Title");
  page_->setDisableFirstAutoRequst(true);
  show();
  EXPECT_TRUE(request_->log.empty());
  EXPECT_EQ(rows(), 0);

  page_->forceReload();  // rows without a request
  EXPECT_TRUE(request_->log.empty());
  EXPECT_EQ(rows(), 1);

  screen_->provider->single["title"] = TextData::make("Fetched");
  page_->forceReloadData();
  EXPECT_THAT(request_->log, ::testing::ElementsAre("before", "fetch", "after"));
  EXPECT_THAT(shownTexts(), ::testing::ElementsAre("Fetched"));
}

TEST_F(TemplateTablePageTest, WithoutRequestDelegateOnlyForceReloadBuildsRows) {
  page_->setRequestDelegate({});
  screen_->config->addNextConfigItem(textItem("title"));
  screen_->provider->single["title"] = TextData::make("Title");
  show();
  EXPECT_EQ(rows(), 0);
  page_->forceReload();
  EXPECT_EQ(rows(), 1);
}

TEST_F(TemplateTablePageTest, ComponentsReceiveDataIndexPathAndTheProxyAsDelegate) {
  screen_->config->addNextConfigItem(textItem("device", true));
  screen_->provider->groups["device"] = {TextData::make("Lamp"), TextData::make("Plug")};
  show();
  auto* plug = componentAt(1);
  ASSERT_NE(plug, nullptr);
  EXPECT_EQ(plug->data(), screen_->provider->groups["device"][1]);
  EXPECT_EQ(plug->indexPath(), (vx::IndexPath{0, 1}));
  EXPECT_EQ(plug->eventDelegate(), page_->callbackHandler());
  EXPECT_GE(plug->willDisplayCount, 1);
  EXPECT_EQ(plug->frame().width(), page_->view()->bounds().width());
}

TEST_F(TemplateTablePageTest, ReloadRequestReloadsOneRowOrTheWholeTable) {
  screen_->config->addNextConfigItem(textItem("device", true));
  screen_->provider->groups["device"] = {TextData::make("Lamp"), TextData::make("Plug"), TextData::make("Fan")};
  show();
  auto& devices = screen_->provider->groups["device"];
  auto rename = [&](const std::string& suffix) {
    for (auto& d : devices) {
      auto text = std::dynamic_pointer_cast<TextData>(d);
      text->text = text->text.substr(0, text->text.find(' ')) + suffix;
    }
  };

  // With an index path: only its row is shown again.
  rename(" v2");
  componentAt(1)->eventDelegate()->viewComponentNeedsReload(*componentAt(1));
  drain();
  EXPECT_THAT(shownTexts(), ::testing::ElementsAre("Lamp", "Plug v2", "Fan"));

  // Without one: the whole table.
  rename(" v3");
  auto* fan = componentAt(2);
  fan->keepsIndexPath = false;
  fan->eventDelegate()->viewComponentNeedsReload(*fan);
  drain();
  EXPECT_THAT(shownTexts(), ::testing::ElementsAre("Lamp v3", "Plug v3", "Fan v3"));
  EXPECT_THAT(screen_->log, ::testing::ElementsAre("reload", "reload"));
}

TEST_F(TemplateTablePageTest, SizeUpdateAsksRowHeightsAgainAndTellsTheScreen) {
  screen_->config->addNextConfigItem(textItem("card"));
  auto card = TextData::make("Card", 60);
  screen_->provider->single["card"] = card;
  show();
  EXPECT_EQ(page_->tableView()->rectForRowAtIndexPath({0, 0}).height(), 60);
  card->height = 120;
  componentAt(0)->eventDelegate()->viewComponentNeedsUpdateSize(*componentAt(0));
  drain();
  EXPECT_EQ(page_->tableView()->rectForRowAtIndexPath({0, 0}).height(), 120);
  EXPECT_THAT(screen_->log, ::testing::ElementsAre("size"));
}

TEST_F(TemplateTablePageTest, ScreenSpecificEventsPassThroughTheProxyWhileTheScreenLives) {
  screen_->config->addNextConfigItem(textItem("scene"));
  screen_->provider->single["scene"] = TextData::make("Good night");
  show();
  auto delegate = componentAt(0)->eventDelegate();
  auto target = VXTemplateCallbackProxy::eventTarget<SceneEvents>(delegate);
  ASSERT_NE(target, nullptr);
  target->openScene("Good night");
  EXPECT_THAT(screen_->opened, ::testing::ElementsAre("Good night"));

  // Not claimed for an interface the screen lacks, nor once the screen is gone.
  EXPECT_EQ(VXTemplateCallbackProxy::eventTarget<VXTemplateRequestDelegate>(delegate), nullptr);
  target.reset();
  screen_.reset();
  EXPECT_EQ(VXTemplateCallbackProxy::eventTarget<SceneEvents>(delegate), nullptr);
}

TEST_F(TemplateTablePageTest, TappingARowTellsItsComponent) {
  screen_->config->addNextConfigItem(textItem("device", true));
  screen_->provider->groups["device"] = {TextData::make("Lamp"), TextData::make("Plug")};
  show();
  vx::TestDriver driver(window_);
  ASSERT_TRUE(driver.tap("Plug").ok());
  driver.runUntilIdle();
  EXPECT_THAT(componentAt(1)->selected, ::testing::ElementsAre(vx::IndexPath{0, 1}));
  EXPECT_TRUE(componentAt(0)->selected.empty());
}

TEST_F(TemplateTablePageTest, RowsLeavingTheScreenAreToldAndCellsReusePerViewClass) {
  screen_->config->addNextConfigItem(textItem("device", true));
  for (int i = 0; i < 40; ++i) screen_->provider->groups["device"].push_back(TextData::make("Device " + std::to_string(i), 100));
  show();
  auto* first = componentAt(0);
  ASSERT_NE(first, nullptr);
  const int createdOnFirstScreen = TextComponentView::created;
  EXPECT_LT(createdOnFirstScreen, 12);
  vx::TestDriver driver(window_);
  ASSERT_TRUE(driver.scrollTo(page_->tableView(), 39).ok());
  driver.runUntilIdle();
  EXPECT_GE(first->didEndDisplayCount, 1);
  EXPECT_GE(first->reuseCount + (TextComponentView::created > createdOnFirstScreen ? 0 : 1), 1);
  EXPECT_LT(TextComponentView::created, 20) << "component views are reused with their cells";
  EXPECT_TRUE(driver.isShowing("Device 39"));
}

TEST_F(TemplateTablePageTest, VisibleCellHierarchyStacksLowerRowsOverHigherOnes) {
  screen_->config->addNextConfigItem(textItem("device", true));
  for (int i = 0; i < 30; ++i) screen_->provider->groups["device"].push_back(TextData::make("D" + std::to_string(i), 100));
  page_->setResetVisibleCellHierarchy(true);
  show();
  auto& table = page_->tableView();
  table->setContentOffset({0, 500});
  table->layoutIfNeeded();
  auto visible = table->visibleCells();
  ASSERT_GT(visible.size(), 3u);
  const auto firstRow = table->indexPathsForVisibleRows().front();

  auto below = std::make_shared<VXTemplateComponentCell>("x");
  page_->willDisplayCell(*table, *below, {0, firstRow.row + 2});
  for (std::size_t i = 0; i < visible.size(); ++i) {
    EXPECT_EQ(visible[i]->layer().zPosition(), 10.0 * static_cast<double>(i) + 10) << i;
  }
  EXPECT_EQ(below->layer().zPosition(), 10.0 * static_cast<double>(visible.size()) + 10);

  auto above = std::make_shared<VXTemplateComponentCell>("x");
  page_->willDisplayCell(*table, *above, {0, firstRow.row - 1});
  EXPECT_EQ(above->layer().zPosition(), 0);
}

TEST_F(TemplateTablePageTest, EmbeddedPageTakesTheHeightOfItsRows) {
  auto embedded = std::make_shared<VXTemplateEmbeddedTableViewController>();
  embedded->setConfigDelegate(screen_);
  embedded->setDataProviderDelegate(screen_);
  embedded->setRequestDelegate(request_);
  std::vector<vx::Size> reported;
  embedded->setViewSizeUpate([&](vx::Size size) { reported.push_back(size); });
  screen_->config->addNextConfigItem(textItem("device", true));
  screen_->provider->groups["device"] = {TextData::make("Lamp", 50), TextData::make("Plug", 70)};

  auto root = std::dynamic_pointer_cast<VXTemplateSelfSizingView>(embedded->view());
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(embedded->tableView()->bounces());
  EXPECT_EQ(root->intrinsicContentSize().height, 120);
  EXPECT_EQ(root->sizeThatFits({1, 1}), root->intrinsicContentSize());
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].height, 120);

  screen_->provider->groups["device"].push_back(TextData::make("Fan", 30));
  embedded->forceReloadData();
  EXPECT_EQ(root->intrinsicContentSize().height, 150);
  EXPECT_EQ(reported.back().height, 150);
}

// A card that doubles its height when tapped and asks its page for the new
// size, as expanding cards do.
class ExpandingCardView : public TextComponentView {
  VX_DECLARE_CLASS(ExpandingCardView, TextComponentView)

 public:
  static void defineClass(vx::ClassBuilder<ExpandingCardView>& c) { vxTemplateDefineComponent(c); }
  static std::shared_ptr<vx::View> getComponentView() { return std::make_shared<ExpandingCardView>(); }
  static vx::Size getViewSizeWithEntity(const vx::ObjectRef& entity, vx::Size prefer) {
    return TextComponentView::getViewSizeWithEntity(entity, prefer);
  }
  void cellDidSelectRowAtIndexPath(const vx::IndexPath&) override {
    auto text = std::dynamic_pointer_cast<TextData>(data());
    if (!text) return;
    text->height *= 2;
    if (auto delegate = eventDelegate()) delegate->viewComponentNeedsUpdateSize(*this);
  }
};

TEST_F(TemplateTablePageTest, TappedCardGrowsThroughTheProxysSizeUpdate) {
  screen_->config->addNextConfigItem(textItem("card")->setViewClass()(&ExpandingCardView::staticClass()));
  screen_->config->addNextConfigItem(textItem("footer"));
  screen_->provider->single = {{"card", TextData::make("Kitchen", 60)}, {"footer", TextData::make("Footer", 30)}};
  show();
  vx::TestDriver driver(window_);
  auto footerTop = [&] { return driver.findByText("Footer")->convertRectTo({}, nullptr).origin.y; };
  const double before = footerTop();
  ASSERT_TRUE(driver.tap("Kitchen").ok());
  driver.runUntilIdle();
  EXPECT_EQ(page_->tableView()->rectForRowAtIndexPath({0, 0}).height(), 120);
  EXPECT_EQ(footerTop(), before + 60);
  EXPECT_THAT(screen_->log, ::testing::ElementsAre("size"));
}

// An outer handler whose screen events are methods by name.
class NamedEventsScreen : public vx::Object, public VXTemplateCallbackDelegate {
  VX_DECLARE_CLASS(NamedEventsScreen, vx::Object)

 public:
  static void defineClass(vx::ClassBuilder<NamedEventsScreen>& c) {
    c.method("openDoor", [](NamedEventsScreen& self, const vx::Array& args) -> vx::Value {
      self.doors.push_back(args.empty() ? "" : args[0].asString());
      return true;
    });
  }
  std::vector<std::string> doors;
};

TEST_F(TemplateTablePageTest, EventsSentByNameReachTheOuterHandlerThroughTheProxy) {
  auto named = std::make_shared<NamedEventsScreen>();
  page_->setCallbackDelegate(std::static_pointer_cast<VXTemplateCallbackDelegate>(named));
  const vx::ObjectRef proxy = page_->callbackHandler();
  EXPECT_EQ(vx::send(proxy, "openDoor", {"front"}), vx::Value(true));
  EXPECT_THAT(named->doors, ::testing::ElementsAre("front"));
  EXPECT_TRUE(vx::send(proxy, "closeDoor", {"front"}).isNull()) << "a name nobody answers";
  named.reset();
  EXPECT_TRUE(vx::send(proxy, "openDoor", {"back"}).isNull()) << "the handler has gone";
}

TEST(TemplateCellBuilder, RowsAddedRebuiltAndHeightsOfIncompleteItems) {
  auto provider = std::make_shared<MapProvider>();
  provider->single = {{"a", TextData::make("a", 30)}, {"b", TextData::make("b", 40)}};
  auto noClass = VXTemplateConfigItem::configInstance()->setViewIndentify()("a")->setDataProtocol()(
      vx::protocolOf<template_test::TextDataProtocol>());
  auto notComponent = textItem("a")->setViewClass()(&template_test::PlainView::staticClass());
  auto builder = VXTemplateCellBuilder::initWithEntity(provider, template_test::configOf({textItem("a"), textItem("b")}));
  ASSERT_EQ(builder->getCellItemCount(), 2u);
  EXPECT_EQ(builder->getCellHeightAtRowIndex(1), 40);

  builder->addCellDataSource({});
  EXPECT_EQ(builder->getCellItemCount(), 2u);
  builder->addCellDataSource({VXTemplateCellItem::initWithEntity(provider->single["a"], noClass),
                              VXTemplateCellItem::initWithEntity(provider->single["a"], notComponent),
                              VXTemplateCellItem::initWithEntity(std::make_shared<template_test::OtherData>(),
                                                                 textItem("a"))});
  ASSERT_EQ(builder->getCellItemCount(), 5u);
  for (long row : {2L, 3L, 4L, 5L}) EXPECT_EQ(builder->getCellHeightAtRowIndex(row), 0) << row;

  auto fewer = std::make_shared<MapProvider>();
  fewer->single = {{"b", TextData::make("only b", 25)}};
  builder->reBuildCellDataSource(fewer);
  ASSERT_EQ(builder->getCellItemCount(), 1u);
  EXPECT_EQ(builder->getCellHeightAtRowIndex(0), 25);

  auto empty = VXTemplateCellBuilder::initWithEntity(nullptr, nullptr);
  EXPECT_EQ(empty->getCellItemCount(), 0u);
  empty->addCellDataSource({VXTemplateCellItem::initWithEntity(provider->single["a"], textItem("a"))});
  EXPECT_EQ(empty->getCellItemCount(), 1u);
}

}  // namespace template_table_test
