#include "vx/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "image/ImageAccess.h"
#include "image/ImageAnimation.h"
#include "image/ImageCodec.h"
#include "vx/sys/FileUtil.h"
#include "vx/ui/Canvas.h"
#include "vx/ui/TraitCollection.h"

namespace vx {

using ui_detail::ImageAccess;
using ui_detail::imageError;
using ui_detail::PixelBuffer;

namespace ui_detail {

double sanitizeScale(double scale) noexcept {
  return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

}  // namespace ui_detail

namespace {

double currentDisplayScale() {
  const double scale = TraitCollection::current().displayScale;
  return scale > 0 ? scale : 1.0;
}

bool isFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

Image::Image(Key, std::shared_ptr<const ui_detail::PixelBuffer> pixels, double scale)
    : pixels_(std::move(pixels)), scale_(ui_detail::sanitizeScale(scale)) {}

// ---- decoding ---------------------------------------------------------------

namespace {

Result<ImageRef> decodeAnimated(ui_detail::ImageFormat format, const std::uint8_t* data, std::size_t size, double scale,
                                const ImageDecodeLimits& limits, ImageFrames frames) {
  const auto decoding = frames == ImageFrames::DecodeAhead ? ui_detail::FrameDecoding::All
                                                           : ui_detail::FrameDecoding::First;
  auto decoded = format == ui_detail::ImageFormat::Gif ? ui_detail::decodeGif(data, size, limits, decoding)
                                                       : ui_detail::decodeWebp(data, size, limits, decoding);
  if (!decoded) return decoded.error();
  if (frames == ImageFrames::FirstOnly || decoded.value().durations.size() <= 1) {
    return ImageAccess::make(std::move(decoded.value().frames.front()), scale);
  }
  auto animation = std::make_shared<const ui_detail::ImageAnimation>(format, Bytes(data, data + size), limits,
                                                                     std::move(decoded).value());
  auto image = ImageAccess::make(animation->frame(0), scale);
  return ImageAccess::variant(*image, [&animation](Image& copy) { ImageAccess::setAnimation(copy, animation); });
}

}  // namespace

Result<ImageRef> Image::decode(const std::uint8_t* data, std::size_t size, double scale,
                               const ImageDecodeLimits& limits, ImageFrames frames) {
  if (data == nullptr || size == 0) return imageError(ImageErrorCode::EmptyData, "no image data");
  Result<PixelBuffer> pixels = imageError(ImageErrorCode::UnknownFormat, "not a PNG, JPEG, GIF or WebP image");
  switch (const auto format = ui_detail::sniffImageFormat(data, size)) {
    case ui_detail::ImageFormat::Png: pixels = ui_detail::decodePng(data, size, limits); break;
    case ui_detail::ImageFormat::Jpeg: pixels = ui_detail::decodeJpeg(data, size, limits); break;
    case ui_detail::ImageFormat::Gif:
    case ui_detail::ImageFormat::WebP: return decodeAnimated(format, data, size, scale, limits, frames);
    case ui_detail::ImageFormat::Unknown: break;
  }
  if (!pixels) return pixels.error();
  return ImageAccess::make(std::move(pixels).value(), scale);
}

Result<ImageRef> Image::decode(const Bytes& data, double scale, const ImageDecodeLimits& limits, ImageFrames frames) {
  return decode(data.data(), data.size(), scale, limits, frames);
}

Result<ImageRef> Image::fromFile(const std::string& path, double scale, const ImageDecodeLimits& limits,
                                 ImageFrames frames) {
  auto data = readFile(path);
  if (!data) return imageError(ImageErrorCode::FileError, "cannot read " + path).setUnderlyingError(data.error());
  auto image = decode(data.value(), scale > 0 ? scale : scaleFromFileName(path), limits, frames);
  if (!image) {
    return Error(image.error()).setLocalizedDescription(image.error().localizedDescription() + " (" + path + ")");
  }
  return image;
}

double Image::scaleFromFileName(std::string_view path) {
  const auto slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  if (name.size() >= 3 && name[name.size() - 3] == '@' && name.back() == 'x') {
    const char digit = name[name.size() - 2];
    if (digit == '2') return 2;
    if (digit == '3') return 3;
  }
  return 1;
}

ImageRef Image::imageNamed(std::string_view name, const std::string& folder) {
  return imageNamed(name, folder, currentDisplayScale());
}

ImageRef Image::imageNamed(std::string_view name, const std::string& folder, double displayScale) {
  if (name.empty()) return nullptr;
  std::string base(name);
  std::vector<std::string> extensions;
  const auto dot = base.find_last_of('.');
  const auto slash = base.find_last_of('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    extensions.push_back(base.substr(dot));
    base.erase(dot);
  } else {
    extensions = {".png", ".jpg", ".jpeg"};
  }
  // A name that already says "@2x" is taken as it is.
  std::vector<std::string> suffixes;
  if (scaleFromFileName(base) != 1) {
    suffixes = {""};
  } else {
    const int wanted = std::clamp(static_cast<int>(std::lround(displayScale)), 1, 3);
    for (int s = wanted; s <= 3; ++s) suffixes.push_back(s == 1 ? "" : "@" + std::to_string(s) + "x");
    for (int s = wanted - 1; s >= 1; --s) suffixes.push_back(s == 1 ? "" : "@" + std::to_string(s) + "x");
    if (wanted != 1) {
      // "" also stands for the explicit 1x file, which some bundles carry.
      suffixes.insert(std::find(suffixes.begin(), suffixes.end(), ""), "@1x");
    } else {
      suffixes.insert(suffixes.begin() + 1, "@1x");
    }
  }
  const std::string prefix = folder.empty() ? std::string() : folder + "/";
  for (const auto& suffix : suffixes) {
    for (const auto& ext : extensions) {
      const std::string path = prefix + base + suffix + ext;
      if (!isFile(path)) continue;
      if (auto image = fromFile(path)) return image.value();
    }
  }
  return nullptr;
}

Result<ImageRef> Image::fromRgba(int pixelWidth, int pixelHeight, const std::uint8_t* rgba, double scale) {
  if (rgba == nullptr) return imageError(ImageErrorCode::InvalidArgument, "no pixel data");
  if (auto ok = ui_detail::checkDimensions(pixelWidth, pixelHeight, ImageDecodeLimits{}); !ok) return ok.error();
  PixelBuffer buffer;
  if (!buffer.allocate(pixelWidth, pixelHeight)) return imageError(ImageErrorCode::OutOfMemory, "no memory for pixels");
  for (auto& word : buffer.pixels) {
    word = ui_detail::packPremultiplied({rgba[0], rgba[1], rgba[2], rgba[3]});
    rgba += 4;
  }
  return ImageAccess::make(std::move(buffer), scale);
}

// ---- makers -----------------------------------------------------------------

ImageRef Image::withColor(const Color& color, Size size, double scale) {
  Canvas canvas(size, scale);
  if (!canvas.isValid()) return nullptr;
  canvas.fill(Rect{{0, 0}, size}, color);
  return canvas.makeImage();
}

ImageRef Image::linearGradient(const std::vector<Color>& colors, Point start, Point end, Size size, double scale,
                               const std::vector<double>& locations) {
  Canvas canvas(size, scale);
  if (!canvas.isValid() || colors.empty()) return nullptr;
  std::vector<GradientStop> stops;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const double at = locations.size() == colors.size()
                          ? locations[i]
                          : (colors.size() == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(colors.size() - 1));
    stops.push_back({colors[i], at});
  }
  canvas.drawLinearGradient(stops, {start.x * size.width, start.y * size.height},
                            {end.x * size.width, end.y * size.height});
  return canvas.makeImage();
}

// ---- geometry ---------------------------------------------------------------

int Image::pixelWidth() const noexcept { return pixels_->width; }
int Image::pixelHeight() const noexcept { return pixels_->height; }
Size Image::size() const noexcept { return {pixels_->width / scale_, pixels_->height / scale_}; }
std::size_t Image::bytesPerRow() const noexcept { return static_cast<std::size_t>(pixels_->strideBytes()); }
std::size_t Image::byteCount() const noexcept { return bytesPerRow() * static_cast<std::size_t>(pixels_->height); }

bool Image::isResizable() const noexcept {
  return capInsets_.top > 0 || capInsets_.left > 0 || capInsets_.bottom > 0 || capInsets_.right > 0;
}

ImageRef Image::withRenderingMode(ImageRenderingMode mode) const {
  return ImageAccess::variant(*this, [mode](Image& copy) { ImageAccess::setRenderingMode(copy, mode); });
}

ImageRef Image::resizable(const EdgeInsets& capInsets) const {
  return ImageAccess::variant(*this, [&capInsets](Image& copy) { ImageAccess::setCapInsets(copy, capInsets); });
}

ImageRef Image::withScale(double scale) const {
  return ImageAccess::variant(*this, [scale](Image& copy) { ImageAccess::setScale(copy, ui_detail::sanitizeScale(scale)); });
}

// ---- derived images -----------------------------------------------------------

ImageRef Image::tinted(const Color& color) const {
  Canvas canvas(size(), scale_);
  canvas.drawImage(*this, Rect{{0, 0}, size()}, color);
  return canvas.makeImage();
}

ImageRef Image::resized(Size newSize) const {
  return resized(newSize, ContentMode::ScaleToFill);
}

ImageRef Image::resized(Size newSize, ContentMode mode) const {
  if (!(newSize.width > 0) || !(newSize.height > 0)) return nullptr;
  Canvas canvas(newSize, scale_);
  canvas.drawImage(*this, Rect{{0, 0}, newSize}, mode, false);
  return canvas.makeImage();
}

ImageRef Image::roundedCorners(double radius, unsigned corners) const {
  Canvas canvas(size(), scale_);
  const Rect bounds{{0, 0}, size()};
  canvas.clip(Path::roundedRect(bounds, CornerRadii::forCorners(radius, corners)));
  canvas.drawImage(*this, bounds);
  return canvas.makeImage();
}

ImageRef Image::cropped(const Rect& rectInPoints) const {
  // Whole pixels covering the rectangle, as a bitmap crop must take.
  const double x0 = std::floor(rectInPoints.origin.x * scale_);
  const double y0 = std::floor(rectInPoints.origin.y * scale_);
  const double x1 = std::ceil((rectInPoints.origin.x + rectInPoints.size.width) * scale_);
  const double y1 = std::ceil((rectInPoints.origin.y + rectInPoints.size.height) * scale_);
  if (!(x1 > x0) || !(y1 > y0)) return nullptr;
  const int left = static_cast<int>(std::clamp(x0, 0.0, static_cast<double>(pixels_->width)));
  const int top = static_cast<int>(std::clamp(y0, 0.0, static_cast<double>(pixels_->height)));
  const int right = static_cast<int>(std::clamp(x1, 0.0, static_cast<double>(pixels_->width)));
  const int bottom = static_cast<int>(std::clamp(y1, 0.0, static_cast<double>(pixels_->height)));
  if (right <= left || bottom <= top) return nullptr;
  PixelBuffer out;
  if (!out.allocate(right - left, bottom - top)) return nullptr;
  for (int y = top; y < bottom; ++y) {
    std::copy(pixels_->row(y) + left, pixels_->row(y) + right, out.row(y - top));
  }
  auto image = ImageAccess::make(std::move(out), scale_);
  return ImageAccess::variant(*image, [this](Image& copy) { ImageAccess::setRenderingMode(copy, renderingMode_); });
}

ImageRef Image::overlaid(const Image& top, const Rect& rect, double alpha) const {
  Canvas canvas(size(), scale_);
  canvas.drawImage(*this, Rect{{0, 0}, size()});
  canvas.setAlpha(alpha);
  canvas.drawImage(top, rect);
  return canvas.makeImage();
}

ImageRef Image::overlaid(const Image& top) const {
  return overlaid(top, Rect{{0, 0}, size()});
}

// ---- encoding -----------------------------------------------------------------

Result<Bytes> Image::pngData() const { return ui_detail::encodePng(*pixels_); }

Result<Bytes> Image::jpegData(double quality) const {
  const double q = std::isfinite(quality) ? std::clamp(quality, 0.0, 1.0) : 1.0;
  return ui_detail::encodeJpeg(*pixels_, std::max(1, static_cast<int>(std::lround(q * 100))));
}

Status Image::writePng(const std::string& path) const {
  auto data = pngData();
  if (!data) return data.error();
  return writeFileAtomically(path, data.value());
}

// ---- animation --------------------------------------------------------------------

std::size_t Image::frameCount() const noexcept { return animation_ ? animation_->frameCount() : 1; }

ImageRef Image::frameAt(std::size_t index) const {
  if (index >= frameCount()) return nullptr;
  if (!animation_) return ImageAccess::variant(*this, [](Image&) {});
  auto pixels = animation_->frame(index);
  return ImageAccess::variant(*this, [&pixels](Image& copy) {
    ImageAccess::setAnimation(copy, nullptr);
    ImageAccess::setPixels(copy, std::move(pixels));
  });
}

double Image::frameDuration(std::size_t index) const noexcept { return animation_ ? animation_->duration(index) : 0; }
double Image::animationDuration() const noexcept { return animation_ ? animation_->totalDuration() : 0; }
int Image::animationLoopCount() const noexcept { return animation_ ? animation_->loopCount() : 0; }

const Bytes& Image::animatedData() const noexcept {
  static const Bytes none;
  return animation_ ? animation_->source() : none;
}

bool Image::isDecodedForDisplay() const { return !animation_ || animation_->isDecoded(); }

void Image::decodeForDisplay() const {
  if (animation_) animation_->decodeAll();
}

// ---- read-back ------------------------------------------------------------------

PixelColor Image::pixelAt(int x, int y) const noexcept {
  if (x < 0 || y < 0 || x >= pixels_->width || y >= pixels_->height) return {};
  const auto c = ui_detail::unpackPremultiplied(pixels_->at(x, y));
  return {c.r, c.g, c.b, c.a};
}

Color Image::colorAt(int x, int y) const {
  const PixelColor c = pixelAt(x, y);
  return Color::rgba(c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

// ---- content modes ----------------------------------------------------------------

Rect contentModeRect(ContentMode mode, Size content, const Rect& target) {
  const Rect t = target.standardized();
  const double cw = std::fabs(content.width), ch = std::fabs(content.height);
  const double midX = t.origin.x + t.size.width / 2, midY = t.origin.y + t.size.height / 2;
  const double maxX = t.origin.x + t.size.width, maxY = t.origin.y + t.size.height;
  auto at = [&](double x, double y, double w, double h) { return Rect{{x, y}, {w, h}}; };
  switch (mode) {
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      if (t.size.width < 0.01 || t.size.height < 0.01 || cw < 0.01 || ch < 0.01) return at(midX, midY, 0, 0);
      const double byWidth = t.size.width / cw, byHeight = t.size.height / ch;
      const double factor = mode == ContentMode::ScaleAspectFit ? std::min(byWidth, byHeight)
                                                                 : std::max(byWidth, byHeight);
      const double w = cw * factor, h = ch * factor;
      return at(midX - w / 2, midY - h / 2, w, h);
    }
    case ContentMode::Center: return at(midX - cw / 2, midY - ch / 2, cw, ch);
    case ContentMode::Top: return at(midX - cw / 2, t.origin.y, cw, ch);
    case ContentMode::Bottom: return at(midX - cw / 2, maxY - ch, cw, ch);
    case ContentMode::Left: return at(t.origin.x, midY - ch / 2, cw, ch);
    case ContentMode::Right: return at(maxX - cw, midY - ch / 2, cw, ch);
    case ContentMode::TopLeft: return at(t.origin.x, t.origin.y, cw, ch);
    case ContentMode::TopRight: return at(maxX - cw, t.origin.y, cw, ch);
    case ContentMode::BottomLeft: return at(t.origin.x, maxY - ch, cw, ch);
    case ContentMode::BottomRight: return at(maxX - cw, maxY - ch, cw, ch);
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw: break;
  }
  return t;
}

}  // namespace vx
