#include "VXUIAutoTester/VXUIAutoTester.h"

#include <atomic>
#include <filesystem>

#include "VXLogMacro/VXLogMacro.h"
#include "vx/sys/ProcessInfo.h"
#include "vx/sys/UserDefaults.h"
#include "vx/ui/AlertController.h"
#include "vx/ui/Button.h"
#include "vx/ui/LongPressGestureRecognizer.h"
#include "vx/ui/CollectionView.h"
#include "vx/ui/CollectionViewCell.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/NavigationBar.h"
#include "vx/ui/NavigationItem.h"
#include "vx/ui/TableView.h"
#include "vx/ui/TableViewCell.h"
#include "vx/ui/TextField.h"
#include "vx/ui/View.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

namespace {

std::atomic<bool> imageHooked{false};
std::atomic<bool> viewHooked{false};

std::string lastPathComponent(std::string_view name) {
  const auto last = std::filesystem::path(name).filename().string();
  return last.empty() ? std::string(name) : last;
}

std::string format(const char* pattern, const std::string& value) {
  return std::string(kVXUIAutoTestPrefix) + pattern + value;
}

bool isEmptyResult(const std::string& result) {
  return result == "VXUIAutoTest_Button" || result == "VXUIAutoTest_" || result == "VXUIAutoTest_null" ||
         result == "null";
}

template <class T>
T* enclosing(vx::View& view) {
  for (auto* v = view.superview(); v; v = v->superview()) {
    if (auto* match = dynamic_cast<T*>(v)) return match;
  }
  return nullptr;
}

// Key of the inspector recognizer a view carries.
const char kInspectorKey = 0;

vx::ViewController* controllerOf(vx::View& view) {
  for (auto* responder = static_cast<vx::Responder*>(&view); responder; responder = responder->nextResponder()) {
    if (auto* controller = dynamic_cast<vx::ViewController*>(responder)) return controller;
  }
  return nullptr;
}

// Marks the view and shows its identifier; OK puts the border back.
void inspect(vx::View& view) {
  auto* controller = controllerOf(view);
  if (!controller) return;
  auto& layer = view.layer();
  const double width = layer.borderWidth();
  const vx::Color color = layer.borderColor();
  layer.setBorderColor(vx::Color::red());
  layer.setBorderWidth(3);
  auto alert = vx::AlertController::alertControllerWithTitle("UIAutotest Label", view.accessibilityIdentifier(),
                                                             vx::AlertControllerStyle::alert);
  std::weak_ptr<vx::View> weak = view.shared();
  alert->addAction(vx::AlertAction::actionWithTitle("OK", vx::AlertActionStyle::defaultStyle,
                                                    [weak, width, color](vx::AlertAction&) {
                                                      if (auto v = weak.lock()) {
                                                        v->layer().setBorderWidth(width);
                                                        v->layer().setBorderColor(color);
                                                      }
                                                    }));
  controller->present(alert, true);
}

void attachInspector(vx::View&, vx::View& subview) {
  if (!subview.isAccessibilityElement() || subview.associated(&kInspectorKey).isObject()) return;
  auto recognizer = std::make_shared<vx::LongPressGestureRecognizer>([](vx::GestureRecognizer& r) {
    if (r.state() == vx::GestureRecognizerState::ended && r.view()) inspect(*r.view());
  });
  static const auto delegate = std::make_shared<VXAutoTestLongPressDelegate>();
  recognizer->setDelegate(delegate);
  subview.addGestureRecognizer(recognizer);
  subview.setAssociated(&kInspectorKey, vx::Value(recognizer));
}

}  // namespace

bool VXAutoTestLongPressDelegate::shouldRecognizeSimultaneously(vx::GestureRecognizer&, vx::GestureRecognizer&) {
  return true;
}

bool VXAutoTestLongPressDelegate::shouldRequireFailureOf(vx::GestureRecognizer& recognizer,
                                                         vx::GestureRecognizer& other) {
  auto* mine = recognizer.view();
  auto* theirs = other.view();
  if (mine && theirs && theirs != mine && theirs->isDescendantOf(mine)) return true;
  return !dynamic_cast<vx::LongPressGestureRecognizer*>(&other);
}

void VXUIAutoTesterImpl::defineClass(vx::ClassBuilder<VXUIAutoTesterImpl>& c) {
  c.adopts<VXModuleLaunchTasksProtocol>();
  c.method("registLaunchTasks",
           [](VXUIAutoTesterImpl& self, const vx::Array&) { return vx::Value(self.registLaunchTasks()); });
}

vx::Array VXUIAutoTesterImpl::registLaunchTasks() const { return {vx::Value("VXUIAutoTesterTask")}; }

void VXUIAutoTesterTask::defineClass(vx::ClassBuilder<VXUIAutoTesterTask>& c) {
  c.method("start", [](VXUIAutoTesterTask& self, const vx::Array&) {
    self.start();
    return vx::Value();
  });
}

void VXUIAutoTesterTask::start() {
  // A default, so that a value a test tool stored itself wins.
  vx::UserDefaults::standard()->registerDefaults(
      {{kAutoTestUITurnOnKey, vx::Value(vx::ProcessInfo::hasArgument(kVXUIAutoTestArgument))}});
  vxuiautotest_hookImage();
  vxuiautotest_hookView();
}

void vxuiautotest_applyLaunchArguments() {
  if (!vx::ProcessInfo::hasArgument(kVXDisableAnimationArgument)) return;
  VXLogDebug(kVXUIAutoTesterLogTag, "ui auto test: animation disable");
  vx::View::setAnimationsEnabled(false);
}

bool vxuiautotest_hookImage() {
  if (!vx::UserDefaults::standard()->boolForKey(kAutoTestUITurnOnKey)) return imageHooked;
  imageHooked = true;
  return true;
}

bool vxuiautotest_hookView() {
  if (!vx::UserDefaults::standard()->boolForKey(kAutoTestUITurnOnKey)) return viewHooked;
  if (viewHooked.exchange(true)) return true;
  // Every read of a view's identifier, by anyone, gives the tester's label,
  // stored on the view so later reads start from it.
  vx::View::setAccessibilityIdentifierResolver([](vx::View& view, const std::string& stored) {
    auto label = labelForOriginalLabel(view, stored);
    view.setAccessibilityIdentifier(label);
    return label;
  });
  if (vx::UserDefaults::standard()->boolForKey(kAutoTestUILongPressKey)) vx::View::setSubviewAddedObserver(attachInspector);
  return true;
}

bool vxuiautotest_isViewHooked() { return viewHooked; }

void vxuiautotest_resetForTesting() {
  imageHooked = false;
  if (viewHooked.exchange(false)) {
    vx::View::setAccessibilityIdentifierResolver(nullptr);
    vx::View::setSubviewAddedObserver(nullptr);
  }
}

void vxuiautotest_setImageIdentifier(const vx::ImageRef& image, std::string identifier) {
  if (image) image->setAccessibilityIdentifier(std::move(identifier));
}

std::string vxuiautotest_imageIdentifier(const vx::ImageRef& image) {
  return image ? image->accessibilityIdentifier() : std::string();
}

vx::ImageRef vxuiautotest_imageNamed(std::string_view name, const std::string& folder) {
  auto image = vx::Image::imageNamed(name, folder);
  if (imageHooked) vxuiautotest_setImageIdentifier(image, lastPathComponent(name));
  return image;
}

vx::ImageRef vxuiautotest_imageWithContentsOfFile(const std::string& path) {
  auto loaded = vx::Image::fromFile(path);
  if (!loaded.ok()) return nullptr;
  auto image = loaded.value();
  if (imageHooked) vxuiautotest_setImageIdentifier(image, lastPathComponent(path));
  return image;
}

std::string nameWithInstance(const vx::Object& owner, const vx::Object& object, const vx::ClassInfo& cls) {
  for (const auto& name : cls.propertyNames()) {
    const auto property = cls.findProperty(name);
    if (!property || !property->getter) continue;
    if (property->getter(owner).asObject().get() == &object) return name;
  }
  return {};
}

std::string nameWithInstance(const vx::Object& owner, const vx::Object& object) {
  return nameWithInstance(owner, object, owner.classInfo());
}

std::string findNameWithInstance(vx::Responder& responder, const vx::Object& object) {
  std::string name = nameWithInstance(responder, object);
  auto* next = responder.nextResponder();
  if (name.empty() && next) {
    for (const auto* cls = &next->classInfo();
         cls && cls != &vx::View::staticClass() && cls != &vx::ViewController::staticClass(); cls = cls->superclass()) {
      name = nameWithInstance(*next, object, *cls);
      if (!name.empty()) break;
    }
    if (name.empty()) name = findNameWithInstance(*next, object);
  }
  if (!name.empty() && name.front() == '_') name.erase(0, 1);
  return name;
}

std::string labelForReuseView(vx::View& view) {
  if (auto* cell = dynamic_cast<vx::TableViewCell*>(&view)) {
    auto* table = enclosing<vx::TableView>(view);
    const auto path = table ? table->indexPathForCell(*cell) : std::nullopt;
    if (!path) return {};
    return format("TableCell_", cell->reuseIdentifier() + "_" + std::to_string(path->section) + "_" +
                                    std::to_string(path->row));
  }
  if (auto* cell = dynamic_cast<vx::CollectionViewCell*>(&view)) {
    auto* collection = enclosing<vx::CollectionView>(view);
    const auto path = collection ? collection->indexPathForCell(*cell) : std::nullopt;
    if (!path) return {};
    return format("CollectionCell_", cell->reuseIdentifier() + "_" + std::to_string(path->section) + "_" +
                                         std::to_string(path->row));
  }
  return {};
}

std::string labelForOriginalLabel(vx::View& view, const std::string& original) {
  if (!original.empty()) {
    // Cells take a new identifier whenever they are reused; identifiers the
    // application set itself stay.
    if (original.starts_with(kVXUIAutoTestPrefix)) {
      auto reuse = labelForReuseView(view);
      if (!reuse.empty()) return reuse;
    }
    return original;
  }
  if (auto* bar = dynamic_cast<vx::NavigationBar*>(&view)) {
    auto top = bar->topItem();
    return top ? top->title() : std::string();
  }
  if (auto* field = dynamic_cast<vx::TextField*>(&view)) {
    if (field->placeholder() && !field->placeholder()->empty()) return format("textField_", *field->placeholder());
  }
  if (dynamic_cast<vx::Window*>(&view)) return view.classInfo().name();

  std::string result;
  const auto name = view.superview() ? findNameWithInstance(*view.superview(), view) : std::string();
  if (!name.empty()) {
    result = format("Property_", name);
  } else {
    if (auto* label = dynamic_cast<vx::Label*>(&view); label && !label->text().empty()) {
      result = format("Label_", label->text());
    } else if (auto* imageView = dynamic_cast<vx::ImageView*>(&view)) {
      auto id = vxuiautotest_imageIdentifier(imageView->image());
      result = format("ImageView_", id.empty() ? "image" + std::to_string(view.tag()) : id);
    } else if (auto* button = dynamic_cast<vx::Button*>(&view);
               button && view.classInfo().name() != "VXNavigationBarCustomButton") {
      const auto title = button->currentTitle();
      const auto image = button->currentImage();
      if (!title.empty() || image) {
        result = "VXUIAutoTest_Button";
        if (!title.empty()) result += "_" + title;
        const auto imageId = vxuiautotest_imageIdentifier(image);
        if (!imageId.empty()) result += "_" + imageId;
      }
    }
    auto reuse = labelForReuseView(view);
    if (!reuse.empty()) result = reuse;
    if (auto* button = dynamic_cast<vx::Button*>(&view)) {
      button->setAccessibilityValue(format("Button_", vxuiautotest_imageIdentifier(button->currentBackgroundImage())));
    }
  }
  return isEmptyResult(result) ? std::string() : result;
}

std::string vxuiautotest_accessibilityIdentifier(vx::View& view) {
  // With the tester installed the view's own read computes and stores it.
  return view.accessibilityIdentifier();
}

void vxuiautotest_tagViewTree(vx::View& root) {
  vxuiautotest_accessibilityIdentifier(root);
  for (const auto& child : root.subviews()) vxuiautotest_tagViewTree(*child);
}

vx::Status VXUIAutoTesterRegisterClasses() {
  auto& registry = vx::ClassRegistry::shared();
  if (auto status = registry.registerClass<VXUIAutoTesterImpl>(); !status.ok()) return status;
  return registry.registerClass<VXUIAutoTesterTask>();
}
