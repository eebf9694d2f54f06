#include <algorithm>
#include <functional>

#include "VXNaviAppearanceAccess.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviRefreshing.h"
#include "VXNavigationController/VXNaviRender.h"
#include "VXNavigationController/VXViewControllerProxy.h"
#include "VXUIKit/VXSearchViewController.h"
#include "vx/ui/Layer.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/ViewController.h"

namespace {

// One form of a screen's bar values; an empty member holds nothing.
struct BarForm {
  std::optional<bool> enableBackItem;
  VXNaviBarItemRef backItem;
  std::optional<VXNaviBarItemList> leftItems, centerItems, rightItems;
  std::optional<vx::Color> normalTint, selectTint, disableTint;
  std::optional<bool> hidden;
  std::optional<float> alpha;
  std::optional<bool> useAlphaInsteadHidden;
  std::optional<float> blurAlpha;
  std::optional<float> backgroundAlpha;
  std::optional<vx::AffineTransform> transform;
  std::optional<vx::Color> backgroundColor;
  vx::ImageRef backgroundImage;
  std::shared_ptr<vx::Layer> backgroundLayer;
  std::optional<vx::Color> separatorColor;
  std::optional<float> separatorAlpha;
  std::optional<std::uint64_t> popGestureType;
  std::optional<bool> hitThrough;
};

// Everything the rendering keeps on one screen.
class ScreenBarState : public vx::Object {
 public:
  BarForm top, navi;
  VXNaviBarItemRef defaultBack, defaultCancel;
};

const char kScreenBarStateKey = 0;

ScreenBarState* stateIfAny(const vx::ViewController& screen) {
  return screen.associatedObject<ScreenBarState>(&kScreenBarStateKey).get();
}

ScreenBarState& state(vx::ViewController& screen) {
  if (auto* existing = stateIfAny(screen)) return *existing;
  auto made = std::make_shared<ScreenBarState>();
  screen.setAssociated(&kScreenBarStateKey, vx::Value(made));
  return *made;
}

const BarForm* formIfAny(const vx::ViewController& screen, bool inherited) {
  auto* s = stateIfAny(screen);
  if (!s) return nullptr;
  return inherited ? &s->navi : &s->top;
}

bool isTopScreen(const vx::ViewController& screen) {
  auto* nav = screen.navigationController();
  return nav && nav->topViewController().get() == &screen;
}

// The refreshes a setter asks the screen's navigation controller for.
void askRefresh(vx::ViewController& screen, std::initializer_list<VXNaviRefresh> refreshes) {
  if (auto* nav = screen.navigationController()) {
    for (auto refresh : refreshes) vx_naviRefresh(*nav, refresh);
  }
}

// Store, opt in, refresh: the order every setter follows.
template <class Apply>
void setValue(vx::ViewController& screen, bool inherited, Apply apply, std::initializer_list<VXNaviRefresh> refreshes) {
  auto& s = state(screen);
  apply(inherited ? s.navi : s.top);
  vx_enableVXNaviRenderIfNeed(screen);
  askRefresh(screen, refreshes);
}

// ---- Resolution along the stack

const vx_navi_access::BarDefaults& barDefaults(const vx::NavigationController& nav) {
  // Read fresh each time: the appearance may change between two bars.
  thread_local vx_navi_access::BarDefaults defaults;
  defaults = vx_navi_access::barDefaults(vx_naviApperance(nav));
  return defaults;
}

// What a resolver looks for on each screen it visits.
template <class T>
struct Resolver {
  // The stored value of one form (empty when none).
  std::function<std::optional<T>(const BarForm&)> stored;
  // No navigation controller or an empty stack.
  std::function<T()> fallback;
  // The root screen found nothing.
  std::function<T(vx::ViewController& screen, vx::NavigationController& nav)> rootDefault;
  // The center items' title item (steps before walking down), optional.
  std::function<std::optional<T>(vx::ViewController& screen)> ownTitle;
  // The answer for a screen that is not in its stack, when it differs from
  // asking the top screen.
  std::optional<T> notInStack;
};

template <class T>
T resolve(const Resolver<T>& r, vx::ViewController& screen, vx::ViewController& origin) {
  auto* nav = screen.navigationController();
  if (!nav || nav->viewControllers().empty()) return r.fallback();
  if (auto* navi = formIfAny(screen, true)) {
    if (auto value = r.stored(*navi)) return *value;
  }
  if (&screen == &origin) {
    if (auto* top = formIfAny(screen, false)) {
      if (auto value = r.stored(*top)) return *value;
    }
    if (r.ownTitle) {
      if (auto value = r.ownTitle(screen)) return *value;
    }
  }
  const auto& stack = nav->viewControllers();
  auto found = std::find_if(stack.begin(), stack.end(), [&](const auto& c) { return c.get() == &screen; });
  const auto index = static_cast<std::size_t>(found - stack.begin());  // count when not found
  if (found == stack.end() && r.notInStack) return *r.notInStack;
  if (index != 0) return resolve(r, *stack[std::min(index, stack.size()) - 1], origin);
  return r.rootDefault(screen, *nav);
}

// A resolver reading the appearance for the root default.
template <class T>
Resolver<T> barResolver(std::function<std::optional<T>(const BarForm&)> stored, T fallback,
                        T vx_navi_access::BarDefaults::*field) {
  Resolver<T> r;
  r.stored = std::move(stored);
  r.fallback = [fallback] { return fallback; };
  r.rootDefault = [field](vx::ViewController&, vx::NavigationController& nav) { return barDefaults(nav).*field; };
  return r;
}

template <class T>
std::optional<T> widen(const std::optional<float>& value) {
  if (!value) return std::nullopt;
  return static_cast<T>(*value);
}

// Items a getter answers: behind a refresh proxy while the screen is on top.
VXNaviBarItemRef proxied(vx::ViewController& screen, const VXNaviBarItemRef& item, VXNaviRefresh refresh) {
  if (!item || !isTopScreen(screen)) return item;
  return VXViewControllerProxy::proxyFor(item, screen, refresh);
}

VXNaviBarItemList proxiedList(vx::ViewController& screen, const std::optional<VXNaviBarItemList>& items,
                              VXNaviRefresh refresh) {
  if (!items || items->empty()) return {};
  if (!isTopScreen(screen)) return *items;
  VXNaviBarItemList out;
  out.reserve(items->size());
  for (const auto& item : *items) out.push_back(proxied(screen, item, refresh));
  return out;
}

// The item a proxy stands for, the item itself otherwise.
VXNaviBarItemRef unwrap(const VXNaviBarItemRef& item) { return VXViewControllerProxy::itemOf(item); }

// A list setter's check: every element an item; empty stores nothing.
std::optional<std::optional<VXNaviBarItemList>> acceptList(const VXNaviBarItemList& items) {
  if (items.empty()) return std::optional<VXNaviBarItemList>{};
  VXNaviBarItemList out;
  out.reserve(items.size());
  for (const auto& item : items) {
    if (!item) return std::nullopt;
    out.push_back(unwrap(item));
  }
  return std::optional<VXNaviBarItemList>{std::move(out)};
}

VXNaviBarItemList firstAsList(const VXNaviBarItemRef& item) {
  if (!item) return {};
  return {item};
}

VXNaviBarItemRef first(const VXNaviBarItemList& items) { return items.empty() ? nullptr : items.front(); }

// A copy of a layer, so that no two screens share one layer.
std::shared_ptr<vx::Layer> copyLayer(const std::shared_ptr<vx::Layer>& layer) {
  if (!layer) return nullptr;
  auto copy = std::make_shared<vx::Layer>();
  copy->setBounds(layer->bounds());
  copy->setAnchorPoint(layer->anchorPoint());
  copy->setPosition(layer->position());
  copy->setAffineTransform(layer->affineTransform());
  copy->setZPosition(layer->zPosition());
  copy->setBackgroundColor(layer->backgroundColor());
  copy->setOpacity(layer->opacity());
  copy->setHidden(layer->isHidden());
  copy->setMasksToBounds(layer->masksToBounds());
  copy->setCornerRadius(layer->cornerRadius());
  copy->setMaskedCorners(layer->maskedCorners());
  copy->setBorderWidth(layer->borderWidth());
  copy->setBorderColor(layer->borderColor());
  copy->setShadowColor(layer->shadowColor());
  copy->setShadowOpacity(layer->shadowOpacity());
  copy->setShadowOffset(layer->shadowOffset());
  copy->setShadowRadius(layer->shadowRadius());
  copy->setShadowPath(layer->shadowPath());
  copy->setContents(layer->contents());
  copy->setContentsGravity(layer->contentsGravity());
  copy->setContentsScale(layer->contentsScale());
  copy->setOpaque(layer->isOpaque());
  copy->setName(layer->name());
  return copy;
}

bool hasPresenter(const vx::ViewController& controller) { return controller.presentingViewController() != nullptr; }

}  // namespace

// ---- Plain values

#define VX_NAVI_PLAIN_ACCESSORS(Name, Type, member, defaultValue, store, read, ...)                      \
  Type vx_topBar##Name(const vx::ViewController& controller) {                                         \
    auto* form = formIfAny(controller, false);                                                          \
    return form && form->member ? read(*form->member) : (defaultValue);                                 \
  }                                                                                                     \
  void setVx_topBar##Name(vx::ViewController& controller, Type value) {                                \
    setValue(                                                                                           \
        controller, false, [&](BarForm& f) { f.member = store(value); }, {__VA_ARGS__});               \
  }                                                                                                     \
  Type vx_naviBar##Name(const vx::ViewController& controller) {                                        \
    auto* form = formIfAny(controller, true);                                                           \
    return form && form->member ? read(*form->member) : (defaultValue);                                 \
  }                                                                                                     \
  void setVx_naviBar##Name(vx::ViewController& controller, Type value) {                               \
    setValue(                                                                                           \
        controller, true, [&](BarForm& f) { f.member = store(value); }, {__VA_ARGS__});                \
  }

namespace {
template <class T>
T same(const T& value) {
  return value;
}
float toFloat(double value) { return static_cast<float>(value); }
double fromFloat(float value) { return value; }
std::optional<vx::Color> storeColor(const std::optional<vx::Color>& color) { return color; }
std::optional<vx::Color> readColor(const vx::Color& color) { return color; }
}  // namespace

VX_NAVI_PLAIN_ACCESSORS(EnableBackItem, bool, enableBackItem, true, same<bool>, same<bool>,
                        VXNaviRefresh::backAndLeftItems)
VX_NAVI_PLAIN_ACCESSORS(Hidden, bool, hidden, false, same<bool>, same<bool>, VXNaviRefresh::hidden)
VX_NAVI_PLAIN_ACCESSORS(Alpha, double, alpha, 1.0, toFloat, fromFloat, VXNaviRefresh::barAlpha)
VX_NAVI_PLAIN_ACCESSORS(UseAlphaInsteadHidden, bool, useAlphaInsteadHidden, true, same<bool>, same<bool>,
                        VXNaviRefresh::hidden)
VX_NAVI_PLAIN_ACCESSORS(BlurAlpha, double, blurAlpha, 0.0, toFloat, fromFloat, VXNaviRefresh::blurAlpha)
VX_NAVI_PLAIN_ACCESSORS(Transform, vx::AffineTransform, transform, vx::AffineTransform::identity(),
                        same<vx::AffineTransform>, same<vx::AffineTransform>, VXNaviRefresh::transform)
VX_NAVI_PLAIN_ACCESSORS(SeparatorAlpha, double, separatorAlpha, 1.0, toFloat, fromFloat, VXNaviRefresh::separator)
VX_NAVI_PLAIN_ACCESSORS(PopGestureType, std::uint64_t, popGestureType, 1, same<std::uint64_t>, same<std::uint64_t>,
                        VXNaviRefresh::popGesture)
VX_NAVI_PLAIN_ACCESSORS(HitThrough, bool, hitThrough, true, same<bool>, same<bool>, VXNaviRefresh::hitThrough)
VX_NAVI_PLAIN_ACCESSORS(BackgroundColorValue, std::optional<vx::Color>, backgroundColor, std::nullopt, storeColor,
                        readColor, VXNaviRefresh::background)
VX_NAVI_PLAIN_ACCESSORS(SeparatorColor, std::optional<vx::Color>, separatorColor, std::nullopt, storeColor, readColor,
                        VXNaviRefresh::separator)
#define VX_NAVI_TINT_REFRESH VXNaviRefresh::backAndLeftItems, VXNaviRefresh::centerItem, VXNaviRefresh::rightItem
VX_NAVI_PLAIN_ACCESSORS(ItemsNormalTintColor, std::optional<vx::Color>, normalTint, std::nullopt, storeColor,
                        readColor, VX_NAVI_TINT_REFRESH)
VX_NAVI_PLAIN_ACCESSORS(ItemsSelectTintColor, std::optional<vx::Color>, selectTint, std::nullopt, storeColor,
                        readColor, VX_NAVI_TINT_REFRESH)
VX_NAVI_PLAIN_ACCESSORS(ItemsDisableTintColor, std::optional<vx::Color>, disableTint, std::nullopt, storeColor,
                        readColor, VX_NAVI_TINT_REFRESH)
#undef VX_NAVI_TINT_REFRESH
#undef VX_NAVI_PLAIN_ACCESSORS

// A search screen paints its search bar and the fill above it with the top
// bar colour, however that colour is set.
std::optional<vx::Color> vx_topBarBackgroundColor(const vx::ViewController& controller) {
  return vx_topBarBackgroundColorValue(controller);
}
void setVx_topBarBackgroundColor(vx::ViewController& controller, std::optional<vx::Color> value) {
  setVx_topBarBackgroundColorValue(controller, value);
  if (auto* search = dynamic_cast<VXSearchViewController*>(&controller)) search->topBarBackgroundColorDidChange();
}
std::optional<vx::Color> vx_naviBarBackgroundColor(const vx::ViewController& controller) {
  return vx_naviBarBackgroundColorValue(controller);
}
void setVx_naviBarBackgroundColor(vx::ViewController& controller, std::optional<vx::Color> value) {
  setVx_naviBarBackgroundColorValue(controller, value);
}

// The own background alpha is clamped; the inherited one is kept as given.
double vx_topBarBackgroundAlpha(const vx::ViewController& controller) {
  auto* form = formIfAny(controller, false);
  return form && form->backgroundAlpha ? *form->backgroundAlpha : 1.0;
}
void setVx_topBarBackgroundAlpha(vx::ViewController& controller, double value) {
  setValue(
      controller, false, [&](BarForm& f) { f.backgroundAlpha = static_cast<float>(std::clamp(value, 0.0, 1.0)); },
      {VXNaviRefresh::background});
}
double vx_naviBarBackgroundAlpha(const vx::ViewController& controller) {
  auto* form = formIfAny(controller, true);
  return form && form->backgroundAlpha ? *form->backgroundAlpha : 1.0;
}
void setVx_naviBarBackgroundAlpha(vx::ViewController& controller, double value) {
  setValue(
      controller, true, [&](BarForm& f) { f.backgroundAlpha = static_cast<float>(value); },
      {VXNaviRefresh::background});
}

vx::ImageRef vx_topBarBackgroundImage(const vx::ViewController& controller) {
  auto* form = formIfAny(controller, false);
  return form ? form->backgroundImage : nullptr;
}
void setVx_topBarBackgroundImage(vx::ViewController& controller, vx::ImageRef value) {
  setValue(
      controller, false, [&](BarForm& f) { f.backgroundImage = std::move(value); }, {VXNaviRefresh::background});
}
vx::ImageRef vx_naviBarBackgroundImage(const vx::ViewController& controller) {
  auto* form = formIfAny(controller, true);
  return form ? form->backgroundImage : nullptr;
}
void setVx_naviBarBackgroundImage(vx::ViewController& controller, vx::ImageRef value) {
  setValue(
      controller, true, [&](BarForm& f) { f.backgroundImage = std::move(value); }, {VXNaviRefresh::background});
}

std::shared_ptr<vx::Layer> vx_topBarBackgroundLayer(const vx::ViewController& controller) {
  auto* form = formIfAny(controller, false);
  return form ? form->backgroundLayer : nullptr;
}
void setVx_topBarBackgroundLayer(vx::ViewController& controller, std::shared_ptr<vx::Layer> value) {
  setValue(
      controller, false, [&](BarForm& f) { f.backgroundLayer = std::move(value); }, {VXNaviRefresh::background});
}
std::shared_ptr<vx::Layer> vx_naviBarBackgroundLayer(const vx::ViewController& controller) {
  auto* form = formIfAny(controller, true);
  return form ? form->backgroundLayer : nullptr;
}
void setVx_naviBarBackgroundLayer(vx::ViewController& controller, std::shared_ptr<vx::Layer> value) {
  setValue(
      controller, true, [&](BarForm& f) { f.backgroundLayer = std::move(value); }, {VXNaviRefresh::background});
}

void setVx_topBarSeperatorAlpha(vx::ViewController& controller, double alpha) {
  setVx_topBarSeparatorAlpha(controller, alpha);
}
double vx_topBarSeperatorAlpha(const vx::ViewController& controller) { return vx_topBarSeparatorAlpha(controller); }

// ---- Effective plain values

// Resolvers hold no state of their own: each is made once.
#define VX_NAVI_PRESENT(Name, Type, resolver)                  \
  Type vx_naviPresent##Name(vx::ViewController& controller) { \
    static const auto made = resolver;                         \
    return resolve(made, controller, controller);              \
  }

namespace {
using Defaults = vx_navi_access::BarDefaults;

Resolver<std::optional<vx::Color>> tintResolver(std::optional<vx::Color> BarForm::*member) {
  Resolver<std::optional<vx::Color>> r;
  r.stored = [member](const BarForm& f) -> std::optional<std::optional<vx::Color>> {
    if (!(f.*member)) return std::nullopt;
    return f.*member;
  };
  r.fallback = [] { return std::optional<vx::Color>{}; };
  r.rootDefault = [](vx::ViewController&, vx::NavigationController&) { return std::optional<vx::Color>{}; };
  return r;
}

Resolver<double> floatResolver(std::optional<float> BarForm::*member, double fallback, double Defaults::*field) {
  return barResolver<double>([member](const BarForm& f) { return widen<double>(f.*member); }, fallback, field);
}

Resolver<bool> boolResolver(std::optional<bool> BarForm::*member, bool fallback, bool Defaults::*field) {
  return barResolver<bool>([member](const BarForm& f) { return f.*member; }, fallback, field);
}

Resolver<std::optional<vx::Color>> colorResolver(std::optional<vx::Color> BarForm::*member,
                                                 std::optional<vx::Color> fallback,
                                                 std::optional<vx::Color> Defaults::*field) {
  return barResolver<std::optional<vx::Color>>(
      [member](const BarForm& f) -> std::optional<std::optional<vx::Color>> {
        if (!(f.*member)) return std::nullopt;
        return f.*member;
      },
      fallback, field);
}

Resolver<bool> enableBackResolver() {
  Resolver<bool> r;
  r.stored = [](const BarForm& f) { return f.enableBackItem; };
  r.fallback = [] { return false; };
  r.rootDefault = [](vx::ViewController& screen, vx::NavigationController& nav) {
    return hasPresenter(nav) || hasPresenter(screen) || nav.viewControllers().size() > 1;
  };
  return r;
}

Resolver<VXNaviBarItemRef> backItemResolver() {
  Resolver<VXNaviBarItemRef> r;
  r.stored = [](const BarForm& f) -> std::optional<VXNaviBarItemRef> {
    if (!f.backItem) return std::nullopt;
    return f.backItem;
  };
  r.fallback = [] { return VXNaviBarItemRef{}; };
  r.rootDefault = [](vx::ViewController& screen, vx::NavigationController& nav) {
    auto top = nav.topViewController();
    if (hasPresenter(screen) && nav.viewControllers().size() == 1) return vx_topBarDefaultCancelItem(*top);
    return vx_topBarDefaultBackItem(*top);
  };
  return r;
}

Resolver<VXNaviBarItemList> itemsResolver(std::optional<VXNaviBarItemList> BarForm::*member, bool center) {
  Resolver<VXNaviBarItemList> r;
  r.stored = [member](const BarForm& f) -> std::optional<VXNaviBarItemList> {
    if (!(f.*member) || (f.*member)->empty()) return std::nullopt;
    return f.*member;
  };
  r.fallback = [] { return VXNaviBarItemList{}; };
  r.rootDefault = [](vx::ViewController&, vx::NavigationController&) { return VXNaviBarItemList{}; };
  if (center) {
    r.ownTitle = [](vx::ViewController& screen) -> std::optional<VXNaviBarItemList> {
      if (!vx_enableVXNaviRender(screen) || screen.title().empty()) return std::nullopt;
      return VXNaviBarItemList{vx_navi_access::centerItem(
          screen.title(), vx_naviRespondsTo(screen, VXNaviScreenHook::centerItemAction))};
    };
  }
  return r;
}

}  // namespace

VX_NAVI_PRESENT(EnableBackItem, bool, enableBackResolver())
VX_NAVI_PRESENT(Hidden, bool, boolResolver(&BarForm::hidden, false, &Defaults::hidden))
VX_NAVI_PRESENT(Alpha, double, floatResolver(&BarForm::alpha, 1.0, &Defaults::alpha))
VX_NAVI_PRESENT(UseAlphaInsteadHidden, bool,
                boolResolver(&BarForm::useAlphaInsteadHidden, true, &Defaults::useAlphaInsteadHidden))
VX_NAVI_PRESENT(BackgroundAlpha, double,
                floatResolver(&BarForm::backgroundAlpha, 1.0, &Defaults::backgroundAlpha))
VX_NAVI_PRESENT(SeparatorAlpha, double, floatResolver(&BarForm::separatorAlpha, 1.0, &Defaults::separatorAlpha))
VX_NAVI_PRESENT(HitThrough, bool, boolResolver(&BarForm::hitThrough, false, &Defaults::hitThrough))
VX_NAVI_PRESENT(ItemsNormalTintColor, std::optional<vx::Color>, tintResolver(&BarForm::normalTint))
VX_NAVI_PRESENT(ItemsSelectTintColor, std::optional<vx::Color>, tintResolver(&BarForm::selectTint))
VX_NAVI_PRESENT(ItemsDisableTintColor, std::optional<vx::Color>, tintResolver(&BarForm::disableTint))
VX_NAVI_PRESENT(BackgroundColor, std::optional<vx::Color>,
                colorResolver(&BarForm::backgroundColor, vx::Color::white(), &Defaults::backgroundColor))
VX_NAVI_PRESENT(SeparatorColor, std::optional<vx::Color>,
                colorResolver(&BarForm::separatorColor, vx::Color::lightGray().withAlphaComponent(0.4),
                              &Defaults::separatorColor))
VX_NAVI_PRESENT(BackItem, VXNaviBarItemRef, backItemResolver())
#undef VX_NAVI_PRESENT

double vx_naviPresentBlurAlpha(vx::ViewController& controller) {
  static const auto made = [] {
    auto r = floatResolver(&BarForm::blurAlpha, 0.0, &Defaults::blurAlpha);
    r.notInStack = 0.0;
    return r;
  }();
  return resolve(made, controller, controller);
}

vx::AffineTransform vx_naviPresentTransform(vx::ViewController& controller) {
  static const auto made = barResolver<vx::AffineTransform>([](const BarForm& f) { return f.transform; },
                                                            vx::AffineTransform::identity(), &Defaults::transform);
  return resolve(made, controller, controller);
}

std::uint64_t vx_naviPresentPopGestureType(vx::ViewController& controller) {
  static const auto made =
      barResolver<std::uint64_t>([](const BarForm& f) { return f.popGestureType; }, 1, &Defaults::popGestureType);
  return resolve(made, controller, controller);
}

vx::ImageRef vx_naviPresentBackgroundImage(vx::ViewController& controller) {
  static const auto made = barResolver<vx::ImageRef>(
      [](const BarForm& f) -> std::optional<vx::ImageRef> {
        if (!f.backgroundImage) return std::nullopt;
        return f.backgroundImage;
      },
      nullptr, &Defaults::backgroundImage);
  return resolve(made, controller, controller);
}

std::shared_ptr<vx::Layer> vx_naviPresentBackgroundLayer(vx::ViewController& controller) {
  // Inherited layers are copied per screen; an own layer is answered as is.
  auto* nav = controller.navigationController();
  if (!nav || nav->viewControllers().empty()) return nullptr;
  // Walk once to find where the answer comes from.
  std::function<std::shared_ptr<vx::Layer>(vx::ViewController&)> walk = [&](vx::ViewController& screen) {
    if (auto* navi = formIfAny(screen, true); navi && navi->backgroundLayer) return copyLayer(navi->backgroundLayer);
    if (&screen == &controller) {
      if (auto* top = formIfAny(screen, false); top && top->backgroundLayer) return top->backgroundLayer;
    }
    const auto& stack = nav->viewControllers();
    auto found = std::find_if(stack.begin(), stack.end(), [&](const auto& c) { return c.get() == &screen; });
    const auto index = static_cast<std::size_t>(found - stack.begin());
    if (index != 0) return walk(*stack[std::min(index, stack.size()) - 1]);
    return barDefaults(*nav).backgroundLayer;
  };
  return walk(controller);
}

// ---- Items

VXNaviBarItemRef vx_topBarDefaultBackItem(vx::ViewController& controller) {
  auto& s = state(controller);
  if (!s.defaultBack) s.defaultBack = vx_navi_access::backItem();
  return s.defaultBack;
}

VXNaviBarItemRef vx_topBarDefaultCancelItem(vx::ViewController& controller) {
  auto& s = state(controller);
  if (!s.defaultCancel) s.defaultCancel = vx_navi_access::cancelItem();
  return s.defaultCancel;
}

VXNaviBarItemRef vx_topBarBackItem(vx::ViewController& controller) {
  VXNaviBarItemRef item;
  if (auto* form = formIfAny(controller, false)) item = form->backItem;
  if (!item) {
    auto* nav = controller.navigationController();
    const bool presentedRoot = hasPresenter(controller) && nav && nav->viewControllers().size() == 1;
    item = presentedRoot ? vx_topBarDefaultCancelItem(controller) : vx_topBarDefaultBackItem(controller);
  }
  return proxied(controller, item, VXNaviRefresh::backAndLeftItems);
}

VXNaviBarItemRef vx_naviBarBackItem(vx::ViewController& controller) {
  auto* form = formIfAny(controller, true);
  return proxied(controller, form ? form->backItem : nullptr, VXNaviRefresh::backAndLeftItems);
}

void setVx_topBarBackItem(vx::ViewController& controller, VXNaviBarItemRef item) {
  if (!item) return;
  setValue(
      controller, false, [&](BarForm& f) { f.backItem = unwrap(item); }, {VXNaviRefresh::backAndLeftItems});
}

void setVx_naviBarBackItem(vx::ViewController& controller, VXNaviBarItemRef item) {
  if (!item) return;
  setValue(
      controller, true, [&](BarForm& f) { f.backItem = unwrap(item); }, {VXNaviRefresh::backAndLeftItems});
}

#define VX_NAVI_ITEM_GROUP(Group, member, refresh, center)                                                      \
  VXNaviBarItemList vx_topBar##Group##Items(vx::ViewController& controller) {                                   \
    auto* form = formIfAny(controller, false);                                                                  \
    return form ? proxiedList(controller, form->member, refresh) : VXNaviBarItemList{};                         \
  }                                                                                                             \
  void setVx_topBar##Group##Items(vx::ViewController& controller, VXNaviBarItemList items) {                    \
    auto accepted = acceptList(items);                                                                          \
    if (!accepted) return;                                                                                      \
    setValue(                                                                                                   \
        controller, false, [&](BarForm& f) { f.member = std::move(*accepted); }, {refresh});                    \
  }                                                                                                             \
  VXNaviBarItemRef vx_topBar##Group##Item(vx::ViewController& controller) {                                     \
    return first(vx_topBar##Group##Items(controller));                                                          \
  }                                                                                                             \
  void setVx_topBar##Group##Item(vx::ViewController& controller, VXNaviBarItemRef item) {                       \
    setVx_topBar##Group##Items(controller, firstAsList(item));                                                  \
  }                                                                                                             \
  VXNaviBarItemList vx_naviBar##Group##Items(vx::ViewController& controller) {                                  \
    auto* form = formIfAny(controller, true);                                                                   \
    return form ? proxiedList(controller, form->member, refresh) : VXNaviBarItemList{};                         \
  }                                                                                                             \
  void setVx_naviBar##Group##Items(vx::ViewController& controller, VXNaviBarItemList items) {                   \
    auto accepted = acceptList(items);                                                                          \
    if (!accepted) return;                                                                                      \
    setValue(                                                                                                   \
        controller, true, [&](BarForm& f) { f.member = std::move(*accepted); }, {refresh});                     \
  }                                                                                                             \
  VXNaviBarItemRef vx_naviBar##Group##Item(vx::ViewController& controller) {                                    \
    return first(vx_naviBar##Group##Items(controller));                                                         \
  }                                                                                                             \
  void setVx_naviBar##Group##Item(vx::ViewController& controller, VXNaviBarItemRef item) {                      \
    setVx_naviBar##Group##Items(controller, firstAsList(item));                                                 \
  }                                                                                                             \
  VXNaviBarItemList vx_naviPresent##Group##Items(vx::ViewController& controller) {                              \
    static const auto made = itemsResolver(&BarForm::member, center);                                           \
    return resolve(made, controller, controller);                                                               \
  }                                                                                                             \
  VXNaviBarItemRef vx_naviPresent##Group##Item(vx::ViewController& controller) {                                \
    return first(vx_naviPresent##Group##Items(controller));                                                     \
  }

VX_NAVI_ITEM_GROUP(Left, leftItems, VXNaviRefresh::backAndLeftItems, false)
VX_NAVI_ITEM_GROUP(Center, centerItems, VXNaviRefresh::centerItem, true)
VX_NAVI_ITEM_GROUP(Right, rightItems, VXNaviRefresh::rightItem, false)
#undef VX_NAVI_ITEM_GROUP

// ---- Process-wide hooks

void vx_naviInstallHooks() {
  static const bool installed = [] {
    auto previous = vx::ViewController::setTitleObserver(nullptr);
    vx::ViewController::setTitleObserver([previous](vx::ViewController& controller) {
      if (previous) previous(controller);
      if (auto* nav = controller.navigationController()) vx_refreshCenterItem(*nav);
    });
    VXSearchTopBarAccess access;
    access.setEnableVXNaviRender = [](vx::ViewController& vc, bool on) { setVx_enableVXNaviRender(vc, on); };
    access.setTopBarSeparatorAlpha = [](vx::ViewController& vc, double alpha) {
      setVx_topBarSeparatorAlpha(vc, alpha);
    };
    access.naviPresentSeparatorAlpha = [](vx::ViewController& vc) { return vx_naviPresentSeparatorAlpha(vc); };
    access.setTopBarBlurAlpha = [](vx::ViewController& vc, double alpha) { setVx_topBarBlurAlpha(vc, alpha); };
    access.setTopBarBackgroundColor = [](vx::ViewController& vc, std::optional<vx::Color> color) {
      setVx_topBarBackgroundColor(vc, color);
    };
    access.topBarBackgroundColor = [](const vx::ViewController& vc) { return vx_topBarBackgroundColor(vc); };
    VXSearchViewController::setTopBarAccess(std::move(access));
    return true;
  }();
  (void)installed;
}
