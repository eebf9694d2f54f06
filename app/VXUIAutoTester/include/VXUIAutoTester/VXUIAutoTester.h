#pragma once
// Makes the application's screens addressable by automated UI tests: with
// the launch argument "ui_auto_test" every view gets an accessibility
// identifier derived from its role (the property of its owner that holds
// it, its text, its image name, its cell position). With
// "disable_animation" view animations are off from the first screen on.
//
// Identifiers are computed whenever a view's identifier is read (the
// tester installs itself as the views' identifier resolver) and stored on
// the view; images remember the name they were loaded under; identifiers the
// application set itself stay. Owner property names come from the owners'
// key-value coding property tables.

#include <memory>
#include <string>
#include <string_view>

#include "VXModuleManager/VXModuleLoader.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"
#include "vx/ui/GestureRecognizer.h"
#include "vx/ui/Image.h"

namespace vx {
class View;
class Responder;
}  // namespace vx

inline constexpr const char* kVXUIAutoTesterLogTag = "VXUIAutoTester";
inline constexpr const char* kAutoTestUITurnOnKey = "kAutoTestUITurnOnKey";
inline constexpr const char* kAutoTestUILongPressKey = "kAutoTestUILongPressKey";
inline constexpr const char* kVXUIAutoTestArgument = "ui_auto_test";
inline constexpr const char* kVXDisableAnimationArgument = "disable_animation";
inline constexpr const char* kVXUIAutoTestPrefix = "VXUIAutoTest_";

class VXUIAutoTesterImpl : public vx::Object, public VXModuleLaunchTasksProtocol {
  VX_DECLARE_CLASS(VXUIAutoTesterImpl, vx::Object)
 public:
  VXUIAutoTesterImpl() = default;
  vx::Array registLaunchTasks() const;

 private:
  static void defineClass(vx::ClassBuilder<VXUIAutoTesterImpl>& c);
};

// Lets the long-press inspector (on with "kAutoTestUILongPressKey") run
// alongside every other recognizer, after those of the view's descendants
// and the non-long-press ones elsewhere have failed.
class VXAutoTestLongPressDelegate : public vx::GestureRecognizerDelegate {
 public:
  bool shouldRecognizeSimultaneously(vx::GestureRecognizer& recognizer, vx::GestureRecognizer& other) override;
  bool shouldRequireFailureOf(vx::GestureRecognizer& recognizer, vx::GestureRecognizer& other) override;
};

// Default run mode and priority.
class VXUIAutoTesterTask : public vx::Object {
  VX_DECLARE_CLASS(VXUIAutoTesterTask, vx::Object)
 public:
  VXUIAutoTesterTask() = default;
  void start();

 private:
  static void defineClass(vx::ClassBuilder<VXUIAutoTesterTask>& c);
};

// Turns view animations off when the launch arguments ask for it. The
// process entry calls it once the arguments are set, before the
// application starts.
void vxuiautotest_applyLaunchArguments();

// Installs the image and view naming, once per process, when
// "kAutoTestUITurnOnKey" is on. True once installed.
bool vxuiautotest_hookImage();
bool vxuiautotest_hookView();
bool vxuiautotest_isViewHooked();
// Forgets the installation (tests).
void vxuiautotest_resetForTesting();

// Image loading that remembers the name as the image's identifier.
vx::ImageRef vxuiautotest_imageNamed(std::string_view name, const std::string& folder);
vx::ImageRef vxuiautotest_imageWithContentsOfFile(const std::string& path);
// The identifier an image was loaded under (empty when none).
std::string vxuiautotest_imageIdentifier(const vx::ImageRef& image);
void vxuiautotest_setImageIdentifier(const vx::ImageRef& image, std::string identifier);

// The view's identifier: without the hook the stored one; with it the
// computed one, which is stored on the view.
std::string vxuiautotest_accessibilityIdentifier(vx::View& view);
// Computes and stores the identifier of every view of the tree.
void vxuiautotest_tagViewTree(vx::View& root);
std::string labelForOriginalLabel(vx::View& view, const std::string& original);
std::string labelForReuseView(vx::View& view);

// The name of the property of `owner`'s own class (or of `cls`) that holds
// `object`; empty when none.
std::string nameWithInstance(const vx::Object& owner, const vx::Object& object);
std::string nameWithInstance(const vx::Object& owner, const vx::Object& object, const vx::ClassInfo& cls);
// Searches the responder and then its next responders (see the source).
std::string findNameWithInstance(vx::Responder& responder, const vx::Object& object);

vx::Status VXUIAutoTesterRegisterClasses();
