#pragma once
// One-call picture loading for image views and buttons: placeholder while
// loading, a memory hit shown in the same main-thread turn, optional
// decryption with a per-picture key, and reuse-safe cancellation: a view
// given a new address abandons its previous request, whose completion then
// reports stage cancelled and never touches the view.
//
// Callable from any thread; view changes and caller blocks run on the main
// thread. An empty address means none: the placeholder is shown and no
// completion is called.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "VXEncryptImage_iOS/VXEncryptWebImage.h"
#include "vx/runtime/Object.h"
#include "vx/ui/Button.h"
#include "vx/ui/ImageView.h"

// The per-state setters of one button (one holder for images, one for
// background images).
class VXWebImageButtonSetter : public vx::Object {
  VX_DECLARE_CLASS(VXWebImageButtonSetter, vx::Object)
 public:
  std::shared_ptr<VXWebImageSetter> setterForState(vx::ControlState state);
  std::shared_ptr<VXWebImageSetter> lazySetterForState(vx::ControlState state);

 private:
  std::mutex lock_;
  std::map<std::uint32_t, std::shared_ptr<VXWebImageSetter>> setters_;
};

// ---- Image view
void vx_setImageWithURL(const vx::ImageViewRef& view, const std::string& url);
void vx_setImageWithURL(const vx::ImageViewRef& view, const std::string& url, vx::ImageRef placeholder);
void vx_setImageWithURL(const vx::ImageViewRef& view, const std::string& url, VXWebImageCompletionBlock completed);
void vx_setImageWithURL(const vx::ImageViewRef& view, const std::string& url, vx::ImageRef placeholder,
                        VXWebImageCompletionBlock completed);
void vx_setImageWithURL(const vx::ImageViewRef& view, const std::string& url, vx::ImageRef placeholder,
                        VXWebImageProgressBlock progress, VXWebImageCompletionBlock completed);
// Shows a delivered image as a template tinted with `tintColor`.
void vx_setImageWithURL(const vx::ImageViewRef& view, const std::string& url, const vx::Color& tintColor);
void vx_setImageWithURL(const vx::ImageViewRef& view, const std::string& url, vx::ImageRef placeholder,
                        const vx::Color& tintColor);

// Keyed forms: a non-empty key is registered for the picture first.
void vx_setAESImageWithPath(const vx::ImageViewRef& view, const std::string& url, const std::string& encryptKey);
void vx_setAESImageWithPath(const vx::ImageViewRef& view, const std::string& url, const std::string& encryptKey,
                            vx::ImageRef placeholder);
void vx_setAESImageWithPath(const vx::ImageViewRef& view, const std::string& url, const std::string& encryptKey,
                            VXWebImageCompletionBlock completed);
void vx_setAESImageWithPath(const vx::ImageViewRef& view, const std::string& url, const std::string& encryptKey,
                            vx::ImageRef placeholder, VXWebImageCompletionBlock completed);
void vx_setAESImageWithPath(const vx::ImageViewRef& view, const std::string& url, const std::string& encryptKey,
                            vx::ImageRef placeholder, VXWebImageProgressBlock progress,
                            VXWebImageCompletionBlock completed);

// The manager of the image view helpers: the shared one, with the
// query-stripping cache key filter installed once.
std::shared_ptr<VXEncryptWebImageManager> vx_imageViewManager();

// ---- Button (state masks split into highlighted, disabled, selected, and
// normal when the low 8 bits are all zero)
void vx_setImageWithURL(const std::shared_ptr<vx::Button>& button, const std::string& url, vx::ControlState state,
                        vx::ImageRef placeholder = nullptr, std::shared_ptr<VXEncryptWebImageManager> manager = nullptr,
                        VXWebImageProgressBlock progress = nullptr, VXWebImageCompletionBlock completion = nullptr);
void vx_cancelImageRequestForState(const std::shared_ptr<vx::Button>& button, vx::ControlState state);
std::string vx_imageURLForState(const std::shared_ptr<vx::Button>& button, vx::ControlState state);
void vx_setAESImageWithURL(const std::shared_ptr<vx::Button>& button, const std::string& url, vx::ControlState state,
                           const std::string& encryptKey, vx::ImageRef placeholder = nullptr,
                           VXWebImageProgressBlock progress = nullptr, VXWebImageCompletionBlock completion = nullptr);

void vx_setBackgroundImageWithURL(const std::shared_ptr<vx::Button>& button, const std::string& url,
                                  vx::ControlState state, vx::ImageRef placeholder = nullptr,
                                  std::shared_ptr<VXEncryptWebImageManager> manager = nullptr,
                                  VXWebImageProgressBlock progress = nullptr,
                                  VXWebImageCompletionBlock completion = nullptr);
void vx_cancelBackgroundImageRequestForState(const std::shared_ptr<vx::Button>& button, vx::ControlState state);
std::string vx_backgroundImageURLForState(const std::shared_ptr<vx::Button>& button, vx::ControlState state);
void vx_setAESBackgroundImageWithURL(const std::shared_ptr<vx::Button>& button, const std::string& url,
                                     vx::ControlState state, const std::string& encryptKey,
                                     vx::ImageRef placeholder = nullptr, VXWebImageProgressBlock progress = nullptr,
                                     VXWebImageCompletionBlock completion = nullptr);
