// GIF and WebP decoding, still and animated, and animated images playing in
// an image view on the display link.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AnimatedImageSamples.h"
#include "CoreTestFixture.h"
#include "ImageTestSupport.h"
#include "vx/ui/ImageView.h"

namespace vx::testing {
namespace {

using SampleEncoder = std::function<Bytes(int, int, const std::vector<SampleFrame>&, int)>;

struct AnimatedFormat {
  const char* name;
  SampleEncoder encode;
};

const std::vector<AnimatedFormat>& animatedFormats() {
  static const std::vector<AnimatedFormat> formats = {
      {"GIF", [](int w, int h, const std::vector<SampleFrame>& f, int loops) { return encodeGif(w, h, f, loops); }},
      {"WebP", [](int w, int h, const std::vector<SampleFrame>& f, int loops) { return encodeWebp(w, h, f, loops); }},
  };
  return formats;
}

// Red, green, blue for 0.1, 0.2 and 0.3 s, played twice.
Bytes threeColours(const AnimatedFormat& format, int loops = 2) {
  return format.encode(4, 3, {solidFrame(4, 3, kRed, 0.1), solidFrame(4, 3, kGreen, 0.2), solidFrame(4, 3, kBlue, 0.3)},
                       loops);
}

TEST(AnimatedImageDecode, FramesDurationsAndLoopsOfEachFormat) {
  for (const auto& format : animatedFormats()) {
    SCOPED_TRACE(format.name);
    const Bytes data = threeColours(format);
    auto decoded = Image::decode(data, 2);
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    const auto& image = *decoded.value();
    EXPECT_TRUE(image.isAnimated());
    ASSERT_EQ(image.frameCount(), 3u);
    EXPECT_EQ(image.animationLoopCount(), 2);
    EXPECT_NEAR(image.animationDuration(), 0.6, 1e-9);
    EXPECT_EQ(image.animatedData(), data);
    EXPECT_EQ(image.size(), (Size{2, 1.5}));
    EXPECT_TRUE(pixelNear(image.pixelAt(0, 0), kRed, 0));  // the image itself is the first frame
    const PixelColor colours[] = {kRed, kGreen, kBlue};
    const double durations[] = {0.1, 0.2, 0.3};
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      auto frame = image.frameAt(i);
      ASSERT_TRUE(frame);
      EXPECT_FALSE(frame->isAnimated());
      EXPECT_EQ(frame->scale(), 2);
      EXPECT_TRUE(pixelNear(frame->pixelAt(3, 2), colours[i], 0));
      EXPECT_NEAR(image.frameDuration(i), durations[i], 1e-9);
    }
    EXPECT_FALSE(image.frameAt(3));
    // Derived images are still pictures of the first frame.
    EXPECT_FALSE(image.resized({1, 1})->isAnimated());
    EXPECT_TRUE(image.withScale(1)->isAnimated());
  }
}

TEST(AnimatedImageDecode, SingleFrameFilesAreStillImages) {
  for (const auto& format : animatedFormats()) {
    SCOPED_TRACE(format.name);
    SampleFrame frame = solidFrame(2, 2, kGreen);
    frame.pixels[3] = kClear;
    auto image = Image::decode(format.encode(2, 2, {frame}, 0));
    ASSERT_TRUE(image.ok()) << image.error().description();
    EXPECT_FALSE(image.value()->isAnimated());
    EXPECT_EQ(image.value()->frameCount(), 1u);
    EXPECT_TRUE(image.value()->animatedData().empty());
    EXPECT_TRUE(pixelNear(image.value()->pixelAt(0, 0), kGreen, 0));
    EXPECT_EQ(image.value()->pixelAt(1, 1).a, 0);
  }
}

// GIF frames may cover part of the canvas, leave pixels transparent to show
// what is below, and say how they are cleared before the next frame.
TEST(AnimatedImageDecode, GifFramesComposeOnTheCanvas) {
  SampleFrame base = solidFrame(4, 4, kRed);
  SampleFrame patch = solidFrame(2, 2, kBlue);  // at (1, 1), one transparent pixel
  patch.left = patch.top = 1;
  patch.pixels[0] = kClear;
  SampleFrame dot = solidFrame(1, 1, kGreen);  // at (3, 3)
  dot.left = dot.top = 3;

  struct Case {
    const char* name;
    int patchDisposal;
    PixelColor underPatchInFrame3;  // (2, 2): covered by the patch in frame 2
  };
  const std::vector<Case> cases = {
      {"kept", DISPOSE_DO_NOT, kBlue},
      {"cleared to transparent", DISPOSE_BACKGROUND, kClear},
      {"restored to the frame before", DISPOSE_PREVIOUS, kRed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    patch.disposal = c.patchDisposal;
    auto decoded = Image::decode(encodeGif(4, 4, {base, patch, dot}));
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    auto second = decoded.value()->frameAt(1);
    auto third = decoded.value()->frameAt(2);
    EXPECT_TRUE(pixelNear(second->pixelAt(1, 1), kRed, 0));  // transparent pixel shows the frame below
    EXPECT_TRUE(pixelNear(second->pixelAt(2, 2), kBlue, 0));
    EXPECT_TRUE(pixelNear(second->pixelAt(0, 0), kRed, 0));
    EXPECT_TRUE(pixelNear(third->pixelAt(2, 2), c.underPatchInFrame3, 0));
    EXPECT_TRUE(pixelNear(third->pixelAt(3, 3), kGreen, 0));
    EXPECT_TRUE(pixelNear(third->pixelAt(0, 0), kRed, 0));
  }
}

TEST(AnimatedImageDecode, GifWithoutLoopingPlaysOnceAndFastFramesSlowDown) {
  auto image = Image::decode(encodeGif(1, 1, {solidFrame(1, 1, kRed, 0), solidFrame(1, 1, kBlue, 0.01)}, -1));
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(image.value()->animationLoopCount(), 1);
  // Web files say 0 or 10 ms and mean the 100 ms browsers show.
  EXPECT_NEAR(image.value()->frameDuration(0), 0.1, 1e-9);
  EXPECT_NEAR(image.value()->frameDuration(1), 0.1, 1e-9);
}

TEST(AnimatedImageDecode, GifWithoutTrailerStillDecodes) {
  Bytes data = encodeGif(2, 2, {solidFrame(2, 2, kRed), solidFrame(2, 2, kBlue)});
  ASSERT_EQ(data.back(), 0x3B);
  data.pop_back();
  auto image = Image::decode(data);
  ASSERT_TRUE(image.ok()) << image.error().description();
  EXPECT_EQ(image.value()->frameCount(), 2u);
}

TEST(AnimatedImageDecode, FrameModesDecideWhatIsDecodedNow) {
  for (const auto& format : animatedFormats()) {
    SCOPED_TRACE(format.name);
    const Bytes data = threeColours(format);

    auto ahead = Image::decode(data, 1, {}, ImageFrames::DecodeAhead).value();
    EXPECT_TRUE(ahead->isDecodedForDisplay());

    auto first = Image::decode(data, 1, {}, ImageFrames::FirstOnly).value();
    EXPECT_FALSE(first->isAnimated());
    EXPECT_TRUE(first->isDecodedForDisplay());
    EXPECT_TRUE(pixelNear(first->pixelAt(0, 0), kRed, 0));

    auto lazy = Image::decode(data, 1, {}, ImageFrames::DecodeWhenShown).value();
    EXPECT_EQ(lazy->frameCount(), 3u);
    EXPECT_NEAR(lazy->frameDuration(2), 0.3, 1e-9);
    EXPECT_FALSE(lazy->isDecodedForDisplay());
    EXPECT_TRUE(pixelNear(lazy->frameAt(0)->pixelAt(0, 0), kRed, 0));
    EXPECT_FALSE(lazy->isDecodedForDisplay());
    EXPECT_TRUE(pixelNear(lazy->frameAt(2)->pixelAt(0, 0), kBlue, 0));
    EXPECT_TRUE(lazy->isDecodedForDisplay());

    auto prepared = Image::decode(data, 1, {}, ImageFrames::DecodeWhenShown).value();
    prepared->decodeForDisplay();
    EXPECT_TRUE(prepared->isDecodedForDisplay());
  }
}

TEST(AnimatedImageDecode, LimitsCountEveryFrame) {
  for (const auto& format : animatedFormats()) {
    SCOPED_TRACE(format.name);
    const Bytes data = threeColours(format);  // 3 frames of 4 x 3
    struct Case {
      const char* name;
      ImageDecodeLimits limits;
      ImageFrames frames;
      bool ok;
    };
    const std::vector<Case> cases = {
        {"frames fit", {16, 12, 36}, ImageFrames::DecodeAhead, true},
        {"one frame too many", {16, 12, 35}, ImageFrames::DecodeAhead, false},
        {"counted before a lazy decode too", {16, 12, 35}, ImageFrames::DecodeWhenShown, false},
        {"canvas too large", {3, 1000, 1000}, ImageFrames::DecodeAhead, false},
        {"more frames than allowed", {16, 12, 1000, 2}, ImageFrames::DecodeWhenShown, false},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      auto image = Image::decode(data, 1, c.limits, c.frames);
      EXPECT_EQ(image.ok(), c.ok);
      if (!image.ok()) {
        EXPECT_EQ(image.error().code(), static_cast<int>(ImageErrorCode::TooLarge));
      }
    }
  }
}

TEST(AnimatedImageDecode, DamagedFilesGiveErrors) {
  const Bytes gif = threeColours(animatedFormats()[0]);
  const Bytes webp = threeColours(animatedFormats()[1]);
  auto cut = [](const Bytes& data, std::size_t keep) { return Bytes(data.begin(), data.begin() + static_cast<long>(keep)); };
  Bytes gifHugeFrame = encodeGif(2, 2, {solidFrame(2, 2, kRed)});
  // Header, screen descriptor, 256-colour table, looping extension and
  // graphics control extension come before the image descriptor: make it
  // claim a 60000 x 60000 frame on the 2 x 2 canvas.
  const std::size_t descriptor = 6 + 7 + 256 * 3 + 19 + 8;
  ASSERT_EQ(gifHugeFrame[descriptor], 0x2C);
  gifHugeFrame[descriptor + 5] = 0x60, gifHugeFrame[descriptor + 6] = 0xEA;
  gifHugeFrame[descriptor + 7] = 0x60, gifHugeFrame[descriptor + 8] = 0xEA;
  Bytes webpBadSize = webp;
  webpBadSize[4] ^= 0x40;  // the RIFF size no longer matches

  struct Case {
    const char* name;
    Bytes data;
    ImageErrorCode code;
  };
  const std::vector<Case> cases = {
      {"gif signature only", Bytes{'G', 'I', 'F', '8', '9', 'a'}, ImageErrorCode::Corrupt},
      {"gif cut in the header", cut(gif, 10), ImageErrorCode::Corrupt},
      {"gif cut in the first frame", cut(gif, gif.size() / 2), ImageErrorCode::Corrupt},
      {"gif frame larger than any image", gifHugeFrame, ImageErrorCode::TooLarge},
      {"webp signature only", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}, ImageErrorCode::Corrupt},
      {"webp cut", cut(webp, webp.size() - 5), ImageErrorCode::Corrupt},
      {"webp wrong size", webpBadSize, ImageErrorCode::Corrupt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto frames : {ImageFrames::DecodeAhead, ImageFrames::FirstOnly}) {
      auto image = Image::decode(c.data, 1, {}, frames);
      ASSERT_FALSE(image.ok());
      EXPECT_EQ(image.error().domain(), kImageErrorDomain);
      EXPECT_EQ(image.error().code(), static_cast<int>(c.code)) << image.error().description();
    }
  }
}

// ---- playing in an image view ------------------------------------------------

class AnimatedImageViewTest : public UICoreTest {
 protected:
  // A shown window whose own start-up work is done, so that the main loop's
  // timers are the views' alone.
  std::shared_ptr<Window> quietWindow() {
    auto window = makeWindow();
    drain();
    EXPECT_EQ(RunLoop::main().timerCount(), 0u);
    return window;
  }
  // Timers left once the views' immediate work (display, layout) is done.
  std::size_t timersLeft() {
    drain();
    return RunLoop::main().timerCount();
  }
};

TEST_F(AnimatedImageViewTest, FramesAdvanceOnTheDisplayLinkForTheirDurations) {
  for (const auto& format : animatedFormats()) {
    SCOPED_TRACE(format.name);
    auto window = quietWindow();
    const std::size_t timers = 0;
    auto view = std::make_shared<ImageView>(Rect{0, 0, 4, 3});
    view->setImage(Image::decode(threeColours(format, 2)).value());
    EXPECT_FALSE(view->isAnimating());  // no window, no timer
    EXPECT_EQ(timersLeft(), timers);

    window->addSubview(view);
    EXPECT_TRUE(view->isAnimating());
    auto shown = [&] { return view->displayedImage()->pixelAt(0, 0); };
    EXPECT_TRUE(pixelNear(shown(), kRed, 0));
    advance(0.09);
    EXPECT_EQ(view->currentFrameIndex(), 0u);
    advance(0.02);  // 0.11 s
    EXPECT_EQ(view->currentFrameIndex(), 1u);
    EXPECT_TRUE(pixelNear(shown(), kGreen, 0));
    advance(0.2);  // 0.31 s
    EXPECT_EQ(view->currentFrameIndex(), 2u);
    EXPECT_TRUE(pixelNear(shown(), kBlue, 0));
    advance(0.3);  // 0.61 s: the second play begins
    EXPECT_EQ(view->currentFrameIndex(), 0u);
    advance(0.6);  // two plays done: rests on the last frame, the link is gone
    EXPECT_EQ(view->currentFrameIndex(), 2u);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(timersLeft(), timers);
    view->removeFromSuperview();
  }
}

TEST_F(AnimatedImageViewTest, LeavingTheWindowOrTheImageStopsTheLink) {
  auto window = quietWindow();
  auto view = std::make_shared<ImageView>(Rect{0, 0, 4, 3});
  window->addSubview(view);
  view->setImage(Image::decode(threeColours(animatedFormats()[0], 0)).value());
  EXPECT_EQ(timersLeft(), 1u);
  advance(5);  // loops for ever
  EXPECT_TRUE(view->isAnimating());

  view->removeFromSuperview();
  EXPECT_EQ(timersLeft(), 0u);
  window->addSubview(view);
  EXPECT_EQ(timersLeft(), 1u);

  view->setImage(solid(4, 3, kRed));
  EXPECT_EQ(timersLeft(), 0u);
  EXPECT_EQ(view->currentFrameIndex(), 0u);

  view->setImage(Image::decode(threeColours(animatedFormats()[1], 0)).value());
  EXPECT_EQ(timersLeft(), 1u);
  view->removeFromSuperview();
  view.reset();
  EXPECT_EQ(timersLeft(), 0u);
}

TEST_F(AnimatedImageViewTest, FirstFrameOnlyImageStaysStill) {
  auto window = quietWindow();
  auto view = std::make_shared<ImageView>(Rect{0, 0, 4, 3});
  window->addSubview(view);
  view->setImage(Image::decode(threeColours(animatedFormats()[0]), 1, {}, ImageFrames::FirstOnly).value());
  EXPECT_FALSE(view->isAnimating());
  EXPECT_EQ(timersLeft(), 0u);
  advance(1);
  EXPECT_TRUE(pixelNear(view->displayedImage()->pixelAt(0, 0), kRed, 0));
  view->removeFromSuperview();
}

}  // namespace
}  // namespace vx::testing
