#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VXUIAutoTester/VXUIAutoTester.h"
#include "vx/runtime/Message.h"
#include "vx/sys/ProcessInfo.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/ui/Button.h"
#include "vx/ui/Color.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/TextField.h"
#include "vx/ui/View.h"

// A screen part that holds its close button in a property named like an
// instance variable.
class PanelHeaderView : public vx::View {
  VX_DECLARE_CLASS(PanelHeaderView, vx::View)
 public:
  PanelHeaderView() = default;
  std::shared_ptr<vx::Button> closeButton = std::make_shared<vx::Button>();
  vx::Value closeButtonValue() const { return vx::Value(closeButton); }

 private:
  static void defineClass(vx::ClassBuilder<PanelHeaderView>& c) {
    c.property("_closeButton", &PanelHeaderView::closeButtonValue);
  }
};

namespace {

class UIAutoTesterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::UserDefaults::resetForTesting();
    vxuiautotest_resetForTesting();
  }
  void TearDown() override {
    vxuiautotest_resetForTesting();
    vx::UserDefaults::resetForTesting();
    vx::ProcessInfo::setArguments(std::vector<std::string>{});
    vx::View::setAnimationsEnabled(true);
  }
  void launchWith(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "home");
    vx::ProcessInfo::setArguments(arguments);
    VXUIAutoTesterTask().start();
  }
  vx::TemporarySandbox sandbox_;
};

TEST_F(UIAutoTesterTest, ModuleRegistersItsTask) {
  ASSERT_TRUE(VXUIAutoTesterRegisterClasses().ok());
  const auto tasks = vx::send(vx::ClassRegistry::shared().createInstance("VXUIAutoTesterImpl"), "registLaunchTasks");
  EXPECT_EQ(tasks.asArray(), (vx::Array{vx::Value("VXUIAutoTesterTask")}));
}

TEST_F(UIAutoTesterTest, WithoutTheArgumentIdentifiersStayAsSet) {
  launchWith({});
  EXPECT_FALSE(vxuiautotest_isViewHooked());
  auto label = std::make_shared<vx::Label>();
  label->setText("Hello");
  EXPECT_EQ(vxuiautotest_accessibilityIdentifier(*label), "");
}

TEST_F(UIAutoTesterTest, AStoredSwitchWinsOverTheArgument) {
  vx::UserDefaults::standard()->setBool(true, kAutoTestUITurnOnKey);
  launchWith({});
  EXPECT_TRUE(vxuiautotest_isViewHooked());
}

TEST_F(UIAutoTesterTest, DisableAnimationTurnsAnimationsOff) {
  vx::ProcessInfo::setArguments(std::vector<std::string>{"home"});
  vxuiautotest_applyLaunchArguments();
  EXPECT_TRUE(vx::View::areAnimationsEnabled());
  vx::ProcessInfo::setArguments(std::vector<std::string>{"home", "disable_animation"});
  vxuiautotest_applyLaunchArguments();
  EXPECT_FALSE(vx::View::areAnimationsEnabled());
}

TEST_F(UIAutoTesterTest, IdentifiersFollowTheViewsRole) {
  launchWith({"ui_auto_test"});
  ASSERT_TRUE(vxuiautotest_isViewHooked());
  auto picture = vx::Image::withColor(vx::Color::rgba(1, 0, 0));
  vxuiautotest_setImageIdentifier(picture, "ic_power.png");

  struct Case {
    const char* name;
    std::function<std::shared_ptr<vx::View>()> make;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"label with text",
       [] {
         auto l = std::make_shared<vx::Label>();
         l->setText("Living room");
         return l;
       },
       "VXUIAutoTest_Label_Living room"},
      {"image view with a named image",
       [&] {
         auto v = std::make_shared<vx::ImageView>();
         v->setImage(picture);
         return v;
       },
       "VXUIAutoTest_ImageView_ic_power.png"},
      {"image view without a name uses its tag",
       [] {
         auto v = std::make_shared<vx::ImageView>();
         v->setTag(7);
         return v;
       },
       "VXUIAutoTest_ImageView_image7"},
      {"button with title and image",
       [&] {
         auto b = std::make_shared<vx::Button>();
         b->setTitle("Save", vx::ControlState::normal);
         b->setImage(picture, vx::ControlState::normal);
         return b;
       },
       "VXUIAutoTest_Button_Save_ic_power.png"},
      {"button with nothing to show", [] { return std::make_shared<vx::Button>(); }, ""},
      {"text field with placeholder",
       [] {
         auto f = std::make_shared<vx::TextField>();
         f->setPlaceholder(std::string("Password"));
         return f;
       },
       "VXUIAutoTest_textField_Password"},
      {"plain view", [] { return std::make_shared<vx::View>(); }, ""},
      {"identifier set by the application",
       [] {
         auto v = std::make_shared<vx::View>();
         v->setAccessibilityIdentifier("home_header");
         return v;
       },
       "home_header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = c.make();
    EXPECT_EQ(vxuiautotest_accessibilityIdentifier(*view), c.expected);
    EXPECT_EQ(view->accessibilityIdentifier(), c.expected);
  }
}

TEST_F(UIAutoTesterTest, AnOwnersPropertyNamesTheViewWithoutItsUnderscore) {
  launchWith({"ui_auto_test"});
  auto header = std::make_shared<PanelHeaderView>();
  header->closeButton->setTitle("Close", vx::ControlState::normal);
  header->addSubview(header->closeButton);
  vxuiautotest_tagViewTree(*header);
  EXPECT_EQ(header->closeButton->accessibilityIdentifier(), "VXUIAutoTest_Property_closeButton");
}

TEST_F(UIAutoTesterTest, ImagesLoadedByPathAreNamedByTheirLastComponent) {
  launchWith({"ui_auto_test"});
  const auto path = (sandbox_.root() / "icons" / "lamp.png").string();
  EXPECT_EQ(vxuiautotest_imageWithContentsOfFile(path), nullptr);  // a missing file loads nothing
  auto image = vx::Image::withColor(vx::Color::rgba(0, 0, 1));
  vxuiautotest_setImageIdentifier(image, "lamp.png");
  auto view = std::make_shared<vx::ImageView>();
  view->setImage(image);
  EXPECT_EQ(vxuiautotest_accessibilityIdentifier(*view), "VXUIAutoTest_ImageView_lamp.png");
  // A released image's name does not stick to a new image at its address.
  image.reset();
  view->setImage(nullptr);
  EXPECT_EQ(vxuiautotest_imageIdentifier(vx::Image::withColor(vx::Color::rgba(0, 1, 0))), "");
}

}  // namespace

namespace {

// Anyone reading a view's identifier (not only the tester's own functions)
// sees the tester's label with the switch on, and the application's own
// without it.
TEST_F(UIAutoTesterTest, ReadingAViewsOwnIdentifierFollowsTheSwitch) {
  struct Case {
    bool on;
    std::string stored;
    std::string expected;
  };
  for (const auto& c : std::vector<Case>{{true, "", "VXUIAutoTest_Label_Hello"},
                                         {true, "appSet", "appSet"},
                                         {false, "", ""},
                                         {false, "appSet", "appSet"}}) {
    SCOPED_TRACE(std::to_string(c.on) + "/" + c.stored);
    vxuiautotest_resetForTesting();
    vx::UserDefaults::resetForTesting();
    vx::UserDefaults::standard()->setBool(c.on, kAutoTestUITurnOnKey);
    launchWith({});
    auto label = std::make_shared<vx::Label>();
    label->setText("Hello");
    label->setAccessibilityIdentifier(c.stored);
    EXPECT_EQ(label->accessibilityIdentifier(), c.expected);
    // Stored: a later text change does not rename it.
    label->setText("Bye");
    EXPECT_EQ(label->accessibilityIdentifier(), c.expected);
  }
  // Removing the tester leaves reads to the stored value again.
  vxuiautotest_resetForTesting();
  auto plain = std::make_shared<vx::Label>();
  plain->setText("Hello");
  EXPECT_EQ(plain->accessibilityIdentifier(), "");
}

}  // namespace

#include "vx/ui/AlertController.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

namespace {

TEST_F(UIAutoTesterTest, LongPressShowsTheIdentifierAndOkRestoresTheBorder) {
  vx::UserDefaults::standard()->setBool(true, kAutoTestUITurnOnKey);
  vx::UserDefaults::standard()->setBool(true, kAutoTestUILongPressKey);
  launchWith({});
  auto controller = std::make_shared<vx::ViewController>();
  auto window = std::make_shared<vx::Window>();
  window->setRootViewController(controller);
  window->makeKeyAndVisible();
  auto label = std::make_shared<vx::Label>();
  label->setText("Hello");
  label->setIsAccessibilityElement(true);
  label->setUserInteractionEnabled(true);  // labels ignore touches by default
  label->setFrame({{20, 100}, {200, 40}});
  label->layer().setBorderWidth(1);
  label->layer().setBorderColor(vx::Color::blue());
  controller->view()->addSubview(label);
  controller->view()->addSubview(label);  // a second add attaches no second inspector
  auto plain = std::make_shared<vx::View>();
  controller->view()->addSubview(plain);  // not an accessibility element
  EXPECT_EQ(label->gestureRecognizers().size(), 1u);
  EXPECT_TRUE(plain->gestureRecognizers().empty());

  vx::TestDriver driver(window);
  ASSERT_TRUE(driver.longPress(label).ok());
  auto alert = std::dynamic_pointer_cast<vx::AlertController>(controller->presentedViewController());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "UIAutotest Label");
  EXPECT_EQ(alert->message(), "VXUIAutoTest_Label_Hello");
  ASSERT_EQ(alert->actions().size(), 1u);
  EXPECT_EQ(label->layer().borderWidth(), 3);
  EXPECT_EQ(label->layer().borderColor(), vx::Color::red());
  ASSERT_TRUE(driver.tap("OK").ok());
  EXPECT_EQ(label->layer().borderWidth(), 1);
  EXPECT_EQ(label->layer().borderColor(), vx::Color::blue());
  window->setHidden(true);
}

TEST_F(UIAutoTesterTest, NoInspectorWithoutTheLongPressSwitch) {
  vx::UserDefaults::standard()->setBool(true, kAutoTestUITurnOnKey);
  launchWith({});
  auto parent = std::make_shared<vx::View>();
  auto label = std::make_shared<vx::Label>();
  label->setIsAccessibilityElement(true);
  parent->addSubview(label);
  EXPECT_TRUE(label->gestureRecognizers().empty());
}

}  // namespace
