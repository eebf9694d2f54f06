#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VXEncryptImage_iOS/VXEncryptImageCache.h"
#include "VXEncryptImage_iOS/VXImageAESCoder.h"
#include "VXPhotoBrowser/VXPhotoBrowserViewController.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/FileUtil.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/Window.h"

namespace photo_browser_test {

// A window with a screen to present from, a fresh sandbox (and with it a
// fresh picture cache), every queue on the main loop, a manual clock.
// Pictures are files of the sandbox, loaded by "file://" address.
class PhotoBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::Clock::setShared(clock_);
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    reset();
    window_ = std::make_shared<vx::Window>();
    presenter_ = std::make_shared<vx::ViewController>();
    window_->setRootViewController(presenter_);
    window_->makeKeyAndVisible();
    drain();
  }
  void TearDown() override {
    drain();
    presenter_.reset();
    window_.reset();
    reset();
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
    vx::Clock::setShared(nullptr);
  }
  static void reset() {
    vx::Window::resetForTesting();
    vx::Animation::resetForTesting();
    vx::Screen::main()->resetToDefaults();
    vx::RunLoop::main().resetForTesting();
  }
  static void drain() { vx::RunLoop::main().runUntilIdle(); }

  static vx::ImageRef picture(double width, double height) {
    return vx::Image::withColor(vx::Color::rgba(0.2, 0.4, 0.6, 1), {width, height});
  }
  // Writes the bytes as a sandbox file and answers its address.
  std::string file(const std::string& name, const vx::Bytes& bytes) {
    const auto path = sandbox_.root() / name;
    EXPECT_TRUE(vx::writeFileAtomically(path, bytes).ok());
    return "file://" + path.string();
  }
  std::string pictureFile(const std::string& name, double width, double height) {
    return file(name, picture(width, height)->pngData().value());
  }

  std::shared_ptr<VXPhotoBrowserViewController> present(std::shared_ptr<VXPhotoBrowserViewController> browser) {
    presenter_->present(browser, false);
    drain();
    return browser;
  }
  static vx::Size imageSize(const VXZoomingPhotoView& photo) {
    auto& view = const_cast<VXZoomingPhotoView&>(photo);
    return view.imageView()->image() ? view.imageView()->image()->size() : vx::Size{};
  }
  // Flicks the pages on by one, as a person would: a drag released with
  // speed, which decelerates onto the next page.
  void swipePages(VXPhotoBrowserViewController& browser, int pages) {
    auto scroll = browser.pageScrollView();
    for (int i = 0; i < pages; ++i) {
      ASSERT_TRUE(scroll->scrollBy({scroll->bounds().width() * 0.6, 0}, {-0.5, 0}));
      drain();
    }
  }

  vx::TemporarySandbox sandbox_;
  std::shared_ptr<vx::ManualClock> clock_ = std::make_shared<vx::ManualClock>();
  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<vx::ViewController> presenter_;
};

TEST_F(PhotoBrowserTest, InitialisersNeedPicturesAndClampTheIndex) {
  EXPECT_FALSE(VXPhotoBrowserViewController::initWithURLs({}, 0));
  EXPECT_FALSE(VXPhotoBrowserViewController::initWithstrURLs({}, 0));
  struct Case {
    std::int64_t index;
    std::int64_t expected;
  };
  for (const auto& c : {Case{0, 0}, Case{2, 2}, Case{3, 0}, Case{5, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(c.index);
    auto byUrl = VXPhotoBrowserViewController::initWithURLs({"a", "b", "c"}, c.index);
    auto byText = VXPhotoBrowserViewController::initWithstrURLs({"a", "b", "c"}, c.index);
    ASSERT_TRUE(byUrl && byText);
    EXPECT_EQ(byUrl->displayPhotoIndex(), c.expected);
    EXPECT_EQ(byText->displayPhotoIndex(), c.expected);
    EXPECT_EQ(byUrl->lastPhotoIndex(), -1);
  }
  auto browser = VXPhotoBrowserViewController::initWithURLs({"a"}, 0);
  EXPECT_TRUE(browser->urlArray());
  EXPECT_FALSE(browser->strUrlArray());
  EXPECT_FALSE(browser->photoBounces());
  EXPECT_EQ(browser->modalPresentationStyle(), vx::ModalPresentationStyle::custom);
  EXPECT_EQ(browser->modalTransitionStyle(), vx::ModalTransitionStyle::crossDissolve);
  EXPECT_TRUE(browser->modalPresentationCapturesStatusBarAppearance());
  EXPECT_TRUE(browser->prefersStatusBarHidden());
  EXPECT_FALSE(browser->shouldAutorotate());
  EXPECT_EQ(browser->supportedInterfaceOrientations(), static_cast<unsigned>(vx::kOrientationMaskPortrait));
}

// Made from URLs or from address texts, the browser pages through all the
// pictures, loading each when its page is shown, and numbers them.
TEST_F(PhotoBrowserTest, PagesThroughEveryPictureLoadingEachWhenShown) {
  const std::vector<std::string> addresses = {pictureFile("one.png", 30, 20), pictureFile("two.png", 40, 20),
                                              pictureFile("three.png", 50, 20)};
  for (bool fromText : {false, true}) {
    SCOPED_TRACE(fromText ? "texts" : "URLs");
    auto browser = fromText ? VXPhotoBrowserViewController::initWithstrURLs(addresses, 0)
                            : VXPhotoBrowserViewController::initWithURLs(addresses, 0);
    browser->setShowIndexIndicator(true);
    present(browser);
    vx::TestDriver driver;
    ASSERT_EQ(browser->photoArray().size(), 3u);
    EXPECT_EQ(browser->view()->backgroundColor(), vx::Color::black());
    EXPECT_TRUE(driver.isShowing("1/3", vx::TextMatch::exact));
    EXPECT_EQ(imageSize(*browser->photoArray()[0]), (vx::Size{30, 20}));
    EXPECT_FALSE(browser->photoArray()[1]->imageDownloaded()) << "neighbours are not loaded in advance";
    EXPECT_FALSE(browser->photoArray()[1]->imageView()->image());

    swipePages(*browser, 1);
    EXPECT_EQ(browser->displayPhotoIndex(), 1);
    EXPECT_EQ(browser->lastPhotoIndex(), 0);
    EXPECT_TRUE(driver.isShowing("2/3", vx::TextMatch::exact));
    EXPECT_EQ(imageSize(*browser->photoArray()[1]), (vx::Size{40, 20}));
    EXPECT_FALSE(browser->photoArray()[2]->imageDownloaded());

    swipePages(*browser, 1);
    EXPECT_TRUE(driver.isShowing("3/3", vx::TextMatch::exact));
    EXPECT_EQ(imageSize(*browser->photoArray()[2]), (vx::Size{50, 20}));

    browser->dismiss(false);
    drain();
  }
}

TEST_F(PhotoBrowserTest, StartsOnTheAskedPageAndTheBadgeShowsOnlyWhenAsked) {
  const std::vector<std::string> addresses = {pictureFile("a.png", 10, 10), pictureFile("b.png", 12, 10)};
  auto browser = present(VXPhotoBrowserViewController::initWithURLs(addresses, 1));
  EXPECT_EQ(browser->displayPhotoIndex(), 1);
  EXPECT_EQ(browser->pageScrollView()->contentOffset().x, browser->view()->bounds().width());
  EXPECT_TRUE(browser->photoArray()[1]->imageDownloaded());
  EXPECT_FALSE(browser->photoArray()[0]->imageDownloaded());
  vx::TestDriver driver;
  EXPECT_FALSE(driver.isShowing("2/2")) << "the badge starts hidden";
  EXPECT_EQ(browser->idxIndicator()->label()->text(), "2/2");
  browser->setShowIndexIndicator(true);
  EXPECT_TRUE(driver.isShowing("2/2"));
  const auto badge = browser->idxIndicator()->frame();
  EXPECT_EQ(badge.size, (vx::Size{50, 20}));
  const auto screen = vx::Screen::main()->bounds();
  EXPECT_EQ(badge.maxX(), screen.width() - 20);
  EXPECT_EQ(badge.maxY(), screen.height() - window_->safeAreaInsets().bottom - 20);
  browser->setShowIndexIndicator(false);
  EXPECT_FALSE(driver.isShowing("2/2"));
}

TEST_F(PhotoBrowserTest, SpinnerAndCaptionShowUntilTheLoaderReportsBack) {
  auto browser = VXPhotoBrowserViewController::initWithURLs({pictureFile("slow.png", 20, 20)}, 0);
  presenter_->present(browser, false);
  // The file is read on the loader's queue, which runs when the loop runs.
  auto& photo = *browser->photoArray()[0];
  EXPECT_TRUE(photo.indicatorView()->isAnimating());
  EXPECT_EQ(photo.indicatorLabel()->text(), "Loading");
  EXPECT_EQ(photo.indicatorView()->superview(), &photo);
  EXPECT_EQ(photo.indicatorView()->frame().size, (vx::Size{40, 40}));
  EXPECT_EQ(photo.indicatorLabel()->center().y, photo.indicatorView()->center().y + 40);
  drain();
  EXPECT_FALSE(photo.indicatorView()->isAnimating());
  EXPECT_TRUE(photo.indicatorView()->isHidden());
  EXPECT_TRUE(photo.indicatorLabel()->isHidden());
  EXPECT_TRUE(photo.imageDownloaded());

  // An address that gives no URL is never answered: the page keeps loading.
  browser->dismiss(false);
  drain();
  auto nothing = present(VXPhotoBrowserViewController::initWithURLs({""}, 0));
  ASSERT_EQ(nothing->photoArray().size(), 1u);
  EXPECT_TRUE(nothing->photoArray()[0]->indicatorView()->isAnimating());
  EXPECT_FALSE(nothing->photoArray()[0]->imageDownloaded());
}

// How a text address is read: one "@" splits path and key, otherwise the
// whole text is a URL.
TEST_F(PhotoBrowserTest, AtSignSeparatesPathAndKey) {
  const vx::Bytes png = picture(24, 16)->pngData().value();
  const std::string encrypted = file("secret.bin", VXImageAESCoder::encryptData(png, "k3y").value());
  const std::string plainWithTwoAts = file("plain@x@y.png", png);
  const std::string ordinaryWithOneAt = file("user@host.png", png);
  // A second copy: the first one's decrypted picture is in the memory cache.
  const std::string encryptedCopy = file("secret2.bin", VXImageAESCoder::encryptData(png, "k3y").value());

  auto browser = present(VXPhotoBrowserViewController::initWithstrURLs(
      {encrypted + "@k3y", plainWithTwoAts, ordinaryWithOneAt, encryptedCopy + "@wrong"}, 0));
  EXPECT_EQ(imageSize(*browser->photoArray()[0]), (vx::Size{24, 16})) << "decrypted with the key";

  swipePages(*browser, 1);
  EXPECT_EQ(imageSize(*browser->photoArray()[1]), (vx::Size{24, 16})) << "two \"@\": a plain address";

  swipePages(*browser, 1);
  auto& split = *browser->photoArray()[2];
  EXPECT_FALSE(split.imageView()->image()) << "one \"@\" is always path and key, even in a plain address";
  EXPECT_FALSE(split.imageDownloaded()) << "a failed load may be tried again";
  EXPECT_FALSE(split.indicatorView()->isAnimating()) << "the loader answered: no spinner left running";

  swipePages(*browser, 1);
  EXPECT_FALSE(browser->photoArray()[3]->imageView()->image()) << "a wrong key shows nothing";
}

// Fit scale from the page and the picture; the maximum from the screen.
TEST_F(PhotoBrowserTest, PictureIsFittedIntoThePage) {
  struct Case {
    const char* name;
    double width, height;
    double minScale;
  };
  const vx::Size page = vx::Screen::main()->bounds().size;
  const Case cases[] = {
      {"wide", page.width * 2, page.height / 2, 0.5},
      {"tall", 125, page.height * 4, 0.25},
      {"small", 75, 50, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto browser =
        present(VXPhotoBrowserViewController::initWithURLs({pictureFile(std::string(c.name) + ".png", c.width, c.height)}, 0));
    auto& photo = *browser->photoArray()[0];
    EXPECT_DOUBLE_EQ(photo.minScale(), c.minScale);
    EXPECT_DOUBLE_EQ(photo.maxScale(), 4 / vx::Screen::main()->scale());
    EXPECT_DOUBLE_EQ(photo.zoomScrollView()->zoomScale(), c.minScale) << "the fit scale even above the maximum";
    const auto frame = photo.imageView()->frame();
    EXPECT_NEAR(frame.width(), c.width * c.minScale, 1e-9);
    EXPECT_NEAR(frame.midX(), page.width / 2, 1e-9);
    EXPECT_NEAR(frame.midY(), page.height / 2, 1e-9);
    browser->dismiss(false);
    drain();
  }
}

TEST_F(PhotoBrowserTest, DoubleTapZoomsInAndOutAndSingleTapCloses) {
  const vx::Size page = vx::Screen::main()->bounds().size;
  auto browser =
      present(VXPhotoBrowserViewController::initWithURLs({pictureFile("big.png", page.width * 2, page.width * 2)}, 0));
  auto& photo = *browser->photoArray()[0];
  ASSERT_DOUBLE_EQ(photo.zoomScrollView()->zoomScale(), 0.5);
  vx::TestDriver driver;

  ASSERT_TRUE(driver.tap(photo.imageView(), 2).ok());
  driver.wait(0.5);
  EXPECT_DOUBLE_EQ(photo.zoomScrollView()->zoomScale(), photo.maxScale());
  EXPECT_EQ(presenter_->presentedViewController(), browser) << "a double tap does not close";
  // The tapped spot (the middle) stays in the middle.
  const auto offset = photo.zoomScrollView()->contentOffset();
  const auto content = photo.zoomScrollView()->contentSize();
  EXPECT_NEAR(offset.x + page.width / 2, content.width / 2, 1);

  ASSERT_TRUE(driver.tap(photo.imageView(), 2).ok());
  driver.wait(0.5);
  EXPECT_DOUBLE_EQ(photo.zoomScrollView()->zoomScale(), photo.minScale());

  // Above and below the fitted picture only the single tap listens.
  ASSERT_TRUE(driver.tapAt({page.width / 2, 40}).ok());
  driver.wait(0.5);
  drain();
  EXPECT_FALSE(presenter_->presentedViewController()) << "a single tap closes the browser";
}

TEST_F(PhotoBrowserTest, LeavingAPageResetsItsZoomAndASwipeBackToItChangesNothing) {
  const vx::Size page = vx::Screen::main()->bounds().size;
  auto browser = present(VXPhotoBrowserViewController::initWithURLs(
      {pictureFile("p0.png", page.width * 2, page.height * 2), pictureFile("p1.png", 10, 10)}, 0));
  auto& first = *browser->photoArray()[0];
  first.zoomScrollView()->setZoomScale(first.maxScale());
  ASSERT_NE(first.zoomScrollView()->zoomScale(), first.minScale());

  // A swipe that ends on the page already shown.
  const auto lastBefore = browser->lastPhotoIndex();
  browser->scrollViewDidEndDecelerating(*browser->pageScrollView());
  EXPECT_EQ(browser->lastPhotoIndex(), lastBefore) << "unchanged: nothing happens";
  EXPECT_DOUBLE_EQ(first.zoomScrollView()->zoomScale(), first.maxScale());

  swipePages(*browser, 1);
  EXPECT_EQ(browser->displayPhotoIndex(), 1);
  EXPECT_DOUBLE_EQ(first.zoomScrollView()->zoomScale(), first.minScale());
}

TEST_F(PhotoBrowserTest, EmbeddedAsAChildItShowsThePictures) {
  auto browser = VXPhotoBrowserViewController::initWithURLs({pictureFile("child.png", 8, 8)}, 0);
  presenter_->addChild(browser);
  presenter_->view()->addSubview(browser->view());
  drain();
  EXPECT_TRUE(browser->photoArray()[0]->imageDownloaded());
  EXPECT_TRUE(browser->photoArray()[0]->isVisibleOnScreen());
}

TEST_F(PhotoBrowserTest, BounceFlagReachesThePagesAndEachPageIsLaidOutSideBySide) {
  for (bool bounces : {false, true}) {
    SCOPED_TRACE(bounces);
    auto browser = VXPhotoBrowserViewController::initWithURLs({"file:///none-a.png", "file:///none-b.png"}, 0);
    browser->setPhotoBounces(bounces);
    present(browser);
    EXPECT_EQ(browser->pageScrollView()->bounces(), bounces);
    EXPECT_TRUE(browser->pageScrollView()->isPagingEnabled());
    const auto page = browser->view()->bounds();
    EXPECT_EQ(browser->pageScrollView()->contentSize(), (vx::Size{page.width() * 2, page.height()}));
    for (std::size_t i = 0; i < 2; ++i) {
      auto& photo = *browser->photoArray()[i];
      EXPECT_EQ(photo.bounces(), bounces);
      EXPECT_EQ(photo.zoomScrollView()->bounces(), bounces);
      EXPECT_EQ(photo.frame(), (vx::Rect{page.width() * static_cast<double>(i), 0, page.width(), page.height()}));
      EXPECT_EQ(photo.url(), browser->urlArray()->at(i));
      EXPECT_FALSE(photo.strUrl());
    }
    browser->dismiss(false);
    drain();
  }
}

}  // namespace photo_browser_test
