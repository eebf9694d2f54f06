#include "VXEncryptImage_iOS/VXWebImageViewHelpers.h"

#include "TestSupport.h"
#include "VXEncryptImage_iOS/VXImageAESCoder.h"

namespace {

struct Call {
  vx::ImageRef image;
  VXWebImageFromType from;
  VXWebImageStage stage;
  bool hasError;
};

class WebImageViewHelpersTest : public ImageTestBase {
 protected:
  void SetUp() override {
    ImageTestBase::SetUp();
    VXEncryptWebImageManager::setDownloadFunction(server_.function());
    placeholder_ = vx::Image::withColor(vx::Color::rgba(1, 1, 1, 1), {1, 1});
  }
  void TearDown() override {
    ImageTestBase::TearDown();
    VXEncryptWebImageManager::setDownloadFunction(nullptr);
  }
  VXWebImageCompletionBlock record() {
    return [this](vx::ImageRef image, const std::string&, VXWebImageFromType from, VXWebImageStage stage,
                  const std::optional<vx::Error>& error) { calls_.push_back({image, from, stage, error.has_value()}); };
  }

  FakeServer server_;
  vx::ImageRef placeholder_;
  std::vector<Call> calls_;
};

TEST_F(WebImageViewHelpersTest, NewerAddressWinsAndTheOlderReportsCancelled) {
  server_.answers["https://img.example.test/view-a.png"].body = png(2);
  server_.answers["https://img.example.test/view-b.png"].body = png(3);
  auto view = std::make_shared<vx::ImageView>();
  std::vector<Call> a, b;
  vx_setImageWithURL(view, "https://img.example.test/view-a.png", placeholder_,
                     [&](vx::ImageRef image, const std::string&, VXWebImageFromType from, VXWebImageStage stage,
                         const std::optional<vx::Error>& error) { a.push_back({image, from, stage, error.has_value()}); });
  EXPECT_EQ(view->image(), placeholder_);
  vx_setImageWithURL(view, "https://img.example.test/view-b.png", placeholder_,
                     [&](vx::ImageRef image, const std::string&, VXWebImageFromType from, VXWebImageStage stage,
                         const std::optional<vx::Error>& error) { b.push_back({image, from, stage, error.has_value()}); });
  drain();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].stage, VXWebImageStageCancelled);
  EXPECT_FALSE(a[0].image);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].from, VXWebImageFromRemote);
  ASSERT_TRUE(view->image());
  EXPECT_EQ(view->image()->pixelWidth(), 3);
}

TEST_F(WebImageViewHelpersTest, MemoryHitIsShownInTheCallAndNilShowsThePlaceholderOnly) {
  const std::string url = "https://img.example.test/hit.png?v=1";
  VXEncryptImageCache::sharedCache()->setImage(picture(5), std::nullopt, "https://img.example.test/hit.png",
                                               VXImageCacheTypeMemory);
  auto view = std::make_shared<vx::ImageView>();
  vx_setImageWithURL(view, url, placeholder_, record());
  ASSERT_EQ(calls_.size(), 1u) << "no queue hop for a memory hit";
  EXPECT_EQ(calls_[0].from, VXWebImageFromMemoryCacheFast);
  EXPECT_EQ(calls_[0].stage, VXWebImageStageFinished);
  EXPECT_EQ(view->image()->pixelWidth(), 5);

  vx_setImageWithURL(view, "", placeholder_, record());
  drain();
  EXPECT_EQ(calls_.size(), 1u);
  EXPECT_EQ(view->image(), placeholder_);
  EXPECT_TRUE(server_.requested.empty());
}

TEST_F(WebImageViewHelpersTest, KeyedPictureDecryptsAndAFailedOneKeepsThePlaceholder) {
  const std::string url = "https://img.example.test/keyed.png?sig=1";
  server_.answers[url].body = VXImageAESCoder::encryptData(png(4), "view-key").value();
  auto view = std::make_shared<vx::ImageView>();
  vx_setAESImageWithPath(view, url, "view-key", placeholder_);
  EXPECT_EQ(VXImageAESCoder::encryptKeyForImagePath("https://img.example.test/keyed.png"), "view-key");
  drain();
  ASSERT_TRUE(view->image());
  EXPECT_EQ(view->image()->pixelWidth(), 4);

  const std::string bad = "https://img.example.test/keyed-bad.png";
  server_.answers[bad].body = server_.answers[url].body;
  auto other = std::make_shared<vx::ImageView>();
  vx_setAESImageWithPath(other, bad, "not-the-key", placeholder_);
  drain();
  EXPECT_EQ(other->image(), placeholder_);
}

TEST_F(WebImageViewHelpersTest, TintedFormShowsATemplate) {
  const std::string url = "https://img.example.test/tint.png";
  server_.answers[url].body = png();
  auto view = std::make_shared<vx::ImageView>();
  vx_setImageWithURL(view, url, vx::Color::rgba(1, 0, 0, 1));
  drain();
  ASSERT_TRUE(view->image());
  EXPECT_EQ(view->image()->renderingMode(), vx::ImageRenderingMode::AlwaysTemplate);
  EXPECT_TRUE(view->hasOwnTintColor());
}

TEST_F(WebImageViewHelpersTest, ButtonStateMasksSplitIntoSingleStates) {
  struct Case {
    const char* name;
    vx::ControlState mask;
    std::vector<vx::ControlState> loaded;
    std::vector<vx::ControlState> untouched;
  };
  using S = vx::ControlState;
  const std::vector<Case> cases = {
      {"highlighted+selected", S::highlighted | S::selected, {S::highlighted, S::selected}, {S::normal, S::disabled}},
      {"normal", S::normal, {S::normal}, {S::highlighted, S::selected, S::disabled}},
  };
  const std::string url = "https://img.example.test/button.png";
  server_.answers[url].body = png(6);
  for (const auto& c : cases) {
    auto button = std::make_shared<vx::Button>();
    vx_setImageWithURL(button, url, c.mask, nullptr, nullptr, nullptr, record());
    drain();
    for (auto state : c.loaded) {
      ASSERT_TRUE(button->image(state)) << c.name;
      EXPECT_EQ(button->image(state)->pixelWidth(), 6) << c.name;
      EXPECT_EQ(vx_imageURLForState(button, state), url) << c.name;
    }
    for (auto state : c.untouched) EXPECT_EQ(vx_imageURLForState(button, state), "") << c.name;
  }
}

TEST_F(WebImageViewHelpersTest, ButtonURLLookupPrefersHighlightedAndBackgroundIsSeparate) {
  auto button = std::make_shared<vx::Button>();
  server_.answers["https://img.example.test/h.png"] = {200, png(), true};
  server_.answers["https://img.example.test/d.png"] = {200, png(), true};
  vx_setImageWithURL(button, "https://img.example.test/h.png", vx::ControlState::highlighted);
  vx_setImageWithURL(button, "https://img.example.test/d.png", vx::ControlState::disabled);
  vx_setBackgroundImageWithURL(button, "https://img.example.test/d.png", vx::ControlState::highlighted);
  EXPECT_EQ(vx_imageURLForState(button, vx::ControlState::highlighted | vx::ControlState::disabled),
            "https://img.example.test/h.png");
  EXPECT_EQ(vx_backgroundImageURLForState(button, vx::ControlState::highlighted), "https://img.example.test/d.png");
  drain();
  vx_cancelImageRequestForState(button, vx::ControlState::highlighted | vx::ControlState::disabled);
  vx_cancelBackgroundImageRequestForState(button, vx::ControlState::highlighted);
  drain();
  EXPECT_EQ(server_.cancels, 3);
  EXPECT_EQ(vx_imageURLForState(button, vx::ControlState::highlighted), "");
}

}  // namespace
