#include "VXEncryptImage_iOS/VXWebImageViewHelpers.h"

#include <vector>

#include "VXEncryptImage_iOS/VXImageAESCoder.h"
#include "VXFoundationKit_iOS/VXDispatchHelpers.h"
#include "vx/sys/RunLoop.h"

namespace {

// Holds a view's setter as an associated value.
class SetterBox : public vx::Object {
  VX_DECLARE_CLASS(SetterBox, vx::Object)
 public:
  std::shared_ptr<VXWebImageSetter> setter = std::make_shared<VXWebImageSetter>();
};

const char kImageViewSetterKey = 0;
const char kButtonImageSetterKey = 0;
const char kButtonBackgroundSetterKey = 0;

std::mutex& associationLock() {
  static std::mutex m;
  return m;
}

template <class T>
std::shared_ptr<T> lazyAssociated(vx::Object& object, const void* key) {
  std::lock_guard lock(associationLock());
  auto existing = object.associatedObject<T>(key);
  if (existing) return existing;
  auto created = std::make_shared<T>();
  object.setAssociated(key, vx::Value(created));
  return created;
}


using Show = std::function<void(const vx::ImageRef&)>;

// The shared core of every helper: cancel the view's previous request,
// answer a memory hit at once, else show the placeholder and queue the
// request. `show` is only ever called on the main thread while the view lives.
void loadInto(const std::shared_ptr<VXWebImageSetter>& setter, const std::string& url, const vx::ImageRef& placeholder,
              const std::shared_ptr<VXEncryptWebImageManager>& manager, Show show, VXWebImageProgressBlock progress,
              VXWebImageCompletionBlock completed) {
  const auto sentinel = setter->cancelWithNewURL(url);
  bool proceed = false;
  vxDispatchSyncOnMain([&] {
    if (url.empty()) {
      show(placeholder);
      return;
    }
    auto cache = manager->cache();
    auto image = cache ? cache->getImageForKey(manager->cacheKeyForURL(url), VXImageCacheTypeMemory) : nullptr;
    if (image) {
      show(image);
      if (completed) completed(image, url, VXWebImageFromMemoryCacheFast, VXWebImageStageFinished, std::nullopt);
      return;
    }
    show(placeholder);
    proceed = true;
  });
  if (!proceed) return;

  std::weak_ptr<VXWebImageSetter> weakSetter = setter;
  VXWebImageSetter::setterQueue()->async([weakSetter, sentinel, url, manager, show, progress, completed] {
    auto setter = weakSetter.lock();
    if (!setter) return;
    VXWebImageProgressBlock onMainProgress;
    if (progress)
      onMainProgress = [progress](std::int64_t got, std::int64_t expected) {
        vxDispatchAsyncOnMain([progress, got, expected] { progress(got, expected); });
      };
    // An accepted request moves the sentinel on by exactly one; anything
    // else means a newer request (or none) owns the view now.
    const auto accepted = sentinel + 1;
    auto wrapped = [weakSetter, accepted, show, completed, url](vx::ImageRef image, const std::string& address,
                                                                VXWebImageFromType from, VXWebImageStage stage,
                                                                const std::optional<vx::Error>& error) {
      vxDispatchAsyncOnMain([=] {
        auto current = weakSetter.lock();
        const bool superseded = current && current->sentinel() != accepted;
        if ((stage == VXWebImageStageFinished || stage == VXWebImageStageProgress) && image && !superseded)
          show(image);
        if (!completed) return;
        if (superseded)
          completed(nullptr, url, VXWebImageFromNone, VXWebImageStageCancelled, std::nullopt);
        else
          completed(image, address, from, stage, error);
      });
    };
    setter->setOperationWithSentinel(sentinel, url, manager, onMainProgress, wrapped);
  });
}

Show showInImageView(const vx::ImageViewRef& view) {
  std::weak_ptr<vx::ImageView> weak = view;
  return [weak](const vx::ImageRef& image) {
    if (auto v = weak.lock()) v->setImage(image);
  };
}

// ---- Button states

std::vector<vx::ControlState> singleStates(vx::ControlState mask) {
  const auto bits = static_cast<std::uint32_t>(mask);
  std::vector<vx::ControlState> states;
  for (auto flag : {vx::ControlState::highlighted, vx::ControlState::disabled, vx::ControlState::selected})
    if (bits & static_cast<std::uint32_t>(flag)) states.push_back(flag);
  if ((bits & 0xFF) == 0) states.push_back(vx::ControlState::normal);
  return states;
}

vx::ControlState lookupState(vx::ControlState mask) {
  const auto bits = static_cast<std::uint32_t>(mask);
  for (auto flag : {vx::ControlState::highlighted, vx::ControlState::disabled, vx::ControlState::selected})
    if (bits & static_cast<std::uint32_t>(flag)) return flag;
  return vx::ControlState::normal;
}

struct ButtonKind {
  const void* key;
  void (vx::Button::*set)(vx::ImageRef, vx::ControlState);
};
const ButtonKind kImageKind{&kButtonImageSetterKey, &vx::Button::setImage};
const ButtonKind kBackgroundKind{&kButtonBackgroundSetterKey, &vx::Button::setBackgroundImage};

void buttonLoad(const ButtonKind& kind, const std::shared_ptr<vx::Button>& button, const std::string& url,
                vx::ControlState mask, const vx::ImageRef& placeholder,
                std::shared_ptr<VXEncryptWebImageManager> manager, const VXWebImageProgressBlock& progress,
                const VXWebImageCompletionBlock& completion) {
  if (!button) return;
  if (!manager) manager = VXEncryptWebImageManager::sharedManager();
  manager->installQueryStrippingCacheKeyFilter();
  auto holder = lazyAssociated<VXWebImageButtonSetter>(*button, kind.key);
  std::weak_ptr<vx::Button> weak = button;
  for (auto state : singleStates(mask)) {
    Show show = [weak, state, set = kind.set](const vx::ImageRef& image) {
      if (auto b = weak.lock()) ((*b).*set)(image, state);
    };
    loadInto(holder->lazySetterForState(state), url, placeholder, manager, show, progress, completion);
  }
}

void buttonCancel(const ButtonKind& kind, const std::shared_ptr<vx::Button>& button, vx::ControlState mask) {
  if (!button) return;
  auto holder = button->associatedObject<VXWebImageButtonSetter>(kind.key);
  if (!holder) return;
  for (auto state : singleStates(mask))
    if (auto setter = holder->setterForState(state)) setter->cancel();
}

std::string buttonURL(const ButtonKind& kind, const std::shared_ptr<vx::Button>& button, vx::ControlState mask) {
  if (!button) return {};
  auto holder = button->associatedObject<VXWebImageButtonSetter>(kind.key);
  auto setter = holder ? holder->setterForState(lookupState(mask)) : nullptr;
  return setter ? setter->imageURL() : std::string();
}

void registerSharedKey(const std::string& url, const std::string& encryptKey) {
  if (encryptKey.empty() || url.empty()) return;
  auto shared = VXEncryptWebImageManager::sharedManager();
  shared->installQueryStrippingCacheKeyFilter();
  VXImageAESCoder::setEncryptKey(encryptKey, shared->cacheKeyForURL(url));
}

}  // namespace

// ---- Button setter holder

std::shared_ptr<VXWebImageSetter> VXWebImageButtonSetter::setterForState(vx::ControlState state) {
  std::lock_guard lock(lock_);
  auto it = setters_.find(static_cast<std::uint32_t>(state));
  return it == setters_.end() ? nullptr : it->second;
}

std::shared_ptr<VXWebImageSetter> VXWebImageButtonSetter::lazySetterForState(vx::ControlState state) {
  std::lock_guard lock(lock_);
  auto& slot = setters_[static_cast<std::uint32_t>(state)];
  if (!slot) slot = std::make_shared<VXWebImageSetter>();
  return slot;
}

// ---- Image view

std::shared_ptr<VXEncryptWebImageManager> vx_imageViewManager() {
  static const auto manager = [] {
    auto shared = VXEncryptWebImageManager::sharedManager();
    shared->installQueryStrippingCacheKeyFilter();
    return shared;
  }();
  return manager;
}

void vx_setImageWithURL(const vx::ImageViewRef& view, const std::string& url) {
  vx_setImageWithURL(view, url, nullptr, nullptr, nullptr);
}
void vx_setImageWithURL(const vx::ImageViewRef& view, const std::string& url, vx::ImageRef placeholder) {
  vx_setImageWithURL(view, url, std::move(placeholder), nullptr, nullptr);
}
void vx_setImageWithURL(const vx::ImageViewRef& view, const std::string& url, VXWebImageCompletionBlock completed) {
  vx_setImageWithURL(view, url, nullptr, nullptr, std::move(completed));
}
void vx_setImageWithURL(const vx::ImageViewRef& view, const std::string& url, vx::ImageRef placeholder,
                        VXWebImageCompletionBlock completed) {
  vx_setImageWithURL(view, url, std::move(placeholder), nullptr, std::move(completed));
}
void vx_setImageWithURL(const vx::ImageViewRef& view, const std::string& url, vx::ImageRef placeholder,
                        VXWebImageProgressBlock progress, VXWebImageCompletionBlock completed) {
  vx_setAESImageWithPath(view, url, std::string(), std::move(placeholder), std::move(progress), std::move(completed));
}

void vx_setImageWithURL(const vx::ImageViewRef& view, const std::string& url, const vx::Color& tintColor) {
  vx_setImageWithURL(view, url, nullptr, tintColor);
}

void vx_setImageWithURL(const vx::ImageViewRef& view, const std::string& url, vx::ImageRef placeholder,
                        const vx::Color& tintColor) {
  std::weak_ptr<vx::ImageView> weak = view;
  vx_setImageWithURL(view, url, std::move(placeholder),
                     [weak, tintColor](vx::ImageRef image, const std::string&, VXWebImageFromType, VXWebImageStage,
                                       const std::optional<vx::Error>&) {
                       auto v = weak.lock();
                       if (!v || !image) return;
                       v->setImage(image->withRenderingMode(vx::ImageRenderingMode::AlwaysTemplate));
                       v->setTintColor(tintColor);
                     });
}

void vx_setAESImageWithPath(const vx::ImageViewRef& view, const std::string& url, const std::string& encryptKey) {
  vx_setAESImageWithPath(view, url, encryptKey, vx::ImageRef());
}

void vx_setAESImageWithPath(const vx::ImageViewRef& view, const std::string& url, const std::string& encryptKey,
                            vx::ImageRef placeholder) {
  std::weak_ptr<vx::ImageView> weak = view;
  vx_setAESImageWithPath(view, url, encryptKey, std::move(placeholder), nullptr,
                         [weak](vx::ImageRef image, const std::string&, VXWebImageFromType, VXWebImageStage,
                                const std::optional<vx::Error>&) {
                           auto v = weak.lock();
                           if (v && image) v->setImage(image);
                         });
}

void vx_setAESImageWithPath(const vx::ImageViewRef& view, const std::string& url, const std::string& encryptKey,
                            VXWebImageCompletionBlock completed) {
  vx_setAESImageWithPath(view, url, encryptKey, nullptr, nullptr, std::move(completed));
}

void vx_setAESImageWithPath(const vx::ImageViewRef& view, const std::string& url, const std::string& encryptKey,
                            vx::ImageRef placeholder, VXWebImageCompletionBlock completed) {
  vx_setAESImageWithPath(view, url, encryptKey, std::move(placeholder), nullptr, std::move(completed));
}

void vx_setAESImageWithPath(const vx::ImageViewRef& view, const std::string& url, const std::string& encryptKey,
                            vx::ImageRef placeholder, VXWebImageProgressBlock progress,
                            VXWebImageCompletionBlock completed) {
  if (!view) return;
  auto manager = vx_imageViewManager();
  // The key is registered before the request can reach the disk or the
  // transfer, so a keyed picture is never read without it.
  if (!encryptKey.empty() && !url.empty()) VXImageAESCoder::setEncryptKey(encryptKey, manager->cacheKeyForURL(url));
  auto box = lazyAssociated<SetterBox>(*view, &kImageViewSetterKey);
  loadInto(box->setter, url, placeholder, manager, showInImageView(view), std::move(progress), std::move(completed));
}

// ---- Button

void vx_setImageWithURL(const std::shared_ptr<vx::Button>& button, const std::string& url, vx::ControlState state,
                        vx::ImageRef placeholder, std::shared_ptr<VXEncryptWebImageManager> manager,
                        VXWebImageProgressBlock progress, VXWebImageCompletionBlock completion) {
  buttonLoad(kImageKind, button, url, state, placeholder, std::move(manager), progress, completion);
}

void vx_cancelImageRequestForState(const std::shared_ptr<vx::Button>& button, vx::ControlState state) {
  buttonCancel(kImageKind, button, state);
}

std::string vx_imageURLForState(const std::shared_ptr<vx::Button>& button, vx::ControlState state) {
  return buttonURL(kImageKind, button, state);
}

void vx_setAESImageWithURL(const std::shared_ptr<vx::Button>& button, const std::string& url, vx::ControlState state,
                           const std::string& encryptKey, vx::ImageRef placeholder, VXWebImageProgressBlock progress,
                           VXWebImageCompletionBlock completion) {
  registerSharedKey(url, encryptKey);
  vx_setImageWithURL(button, url, state, std::move(placeholder), VXEncryptWebImageManager::sharedManager(),
                     std::move(progress), std::move(completion));
}

void vx_setBackgroundImageWithURL(const std::shared_ptr<vx::Button>& button, const std::string& url,
                                  vx::ControlState state, vx::ImageRef placeholder,
                                  std::shared_ptr<VXEncryptWebImageManager> manager, VXWebImageProgressBlock progress,
                                  VXWebImageCompletionBlock completion) {
  buttonLoad(kBackgroundKind, button, url, state, placeholder, std::move(manager), progress, completion);
}

void vx_cancelBackgroundImageRequestForState(const std::shared_ptr<vx::Button>& button, vx::ControlState state) {
  buttonCancel(kBackgroundKind, button, state);
}

std::string vx_backgroundImageURLForState(const std::shared_ptr<vx::Button>& button, vx::ControlState state) {
  return buttonURL(kBackgroundKind, button, state);
}

void vx_setAESBackgroundImageWithURL(const std::shared_ptr<vx::Button>& button, const std::string& url,
                                     vx::ControlState state, const std::string& encryptKey, vx::ImageRef placeholder,
                                     VXWebImageProgressBlock progress, VXWebImageCompletionBlock completion) {
  registerSharedKey(url, encryptKey);
  vx_setBackgroundImageWithURL(button, url, state, std::move(placeholder), VXEncryptWebImageManager::sharedManager(),
                               std::move(progress), std::move(completion));
}
