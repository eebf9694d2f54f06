// The agreement alert and the two document pages, as the sign-up pages use
// them through the module center.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VXAlertView/VXAlertView.h"
#include "VXHybridContainer/VXHybridContainerProtocol.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXPrivacyAndServiceModule/VXPrivacyAndServiceModuleImpl.h"
#include "VXSmartBusinessLibrary/VXModalAlertQueue.h"
#include "VXSmartBusinessLibrary/VXThemedControls.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Application.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/TouchDispatcher.h"
#include "vx/ui/UIClasses.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

namespace {

std::vector<std::string>& privacyPagesOpened() {
  static std::vector<std::string> opened;
  return opened;
}

class PrivacyTestDomain : public vx::Object, public VXDomainQueryProtocol {
  VX_DECLARE_CLASS(PrivacyTestDomain, vx::Object)
 public:
  void gotoWebViewWithKey(std::string key, std::string title, std::function<void()>,
                          std::function<void(const vx::Error&)>) override {
    privacyPagesOpened().push_back(key + " | " + title);
  }
  static void defineClass(vx::ClassBuilder<PrivacyTestDomain>& c) { c.adopts<VXDomainQueryProtocol>(); }
};

class PrivacyAndServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    reset();
    ASSERT_TRUE(vx::registerUIClasses().ok());
    vx::TouchDispatcher::install();
    VXModuleCenter::initialize();
    ASSERT_TRUE(VXPrivacyAndServiceModuleRegisterClasses().ok());
    ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<PrivacyTestDomain>().ok());
    // As the module loader installs the module.
    VXPrivacyAndServiceModuleImpl module;
    for (const auto& record : module.registModuleServices()) {
      VXModuleCenter::moduleService()->registService(record.asObjectOf<VXModuleServiceInfo>());
    }
    window_ = std::make_shared<vx::Window>();
    window_->makeKeyAndVisible();
    window_->setRootViewController(std::make_shared<vx::ViewController>());
    driver_.runUntilIdle();
    privacyPagesOpened().clear();
  }
  void TearDown() override {
    VXAlertView::dismissAllForTesting();
    driver_.runUntilIdle();
    window_.reset();
    reset();
    vx::Clock::setShared(nullptr);
  }
  static void reset() {
    VXAlertView::dismissAllForTesting();
    VXModalAlertQueue::resetForTesting();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    vx::TouchDispatcher::resetForTesting();
    vx::Window::resetForTesting();
    vx::Application::resetForTesting();
    vx::Animation::resetForTesting();
    VXTheme::resetForTesting();
    vx::RunLoop::main().resetForTesting();
  }
  static std::shared_ptr<VXPrivacyAndServiceModuleProtocol> service() {
    return VXModuleCenter::typedServiceOf<VXPrivacyAndServiceModuleProtocol>();
  }
  void tap(const std::string& id) {
    auto status = driver_.tap(id);
    ASSERT_TRUE(status.ok()) << status.error().description();
    vx::Animation::finishAll();
    driver_.runUntilIdle();
  }

  std::shared_ptr<vx::ManualClock> clock_;
  std::shared_ptr<vx::Window> window_;
  vx::TestDriver driver_;
};

TEST_F(PrivacyAndServiceTest, DisagreeOnlyClosesAgreeClosesAndRunsTheBlockOnce) {
  ASSERT_TRUE(service());
  int agreed = 0;
  service()->presentPrivacyAgreementVC([&] { ++agreed; });
  driver_.runUntilIdle();
  ASSERT_EQ(VXAlertView::shownAlerts().size(), 1u);
  EXPECT_TRUE(driver_.isShowing("login_privacy_title"));
  tap("privacy_disagree");
  EXPECT_TRUE(VXAlertView::shownAlerts().empty());
  EXPECT_EQ(agreed, 0);

  service()->presentPrivacyAgreementVC([&] { ++agreed; });
  driver_.runUntilIdle();
  tap("privacy_agree");
  EXPECT_TRUE(VXAlertView::shownAlerts().empty());
  EXPECT_EQ(agreed, 1);
}

TEST_F(PrivacyAndServiceTest, DocumentsOpenThroughTheDomainServiceWhenItIsServed) {
  service()->pushPrivacyVC();
  service()->pushServiceVC();
  EXPECT_TRUE(privacyPagesOpened().empty());

  VXModuleCenter::registService(&PrivacyTestDomain::staticClass(), vx::protocolOf<VXDomainQueryProtocol>());
  service()->pushPrivacyVC();
  service()->pushServiceVC();
  EXPECT_EQ(privacyPagesOpened(),
            (std::vector<std::string>{"privacy | privacy", "service_url | service_agreement"}));
}

TEST_F(PrivacyAndServiceTest, LinksOfTheAlertOpenTheDocuments) {
  VXModuleCenter::registService(&PrivacyTestDomain::staticClass(), vx::protocolOf<VXDomainQueryProtocol>());
  service()->presentPrivacyAgreementVC(nullptr);
  driver_.runUntilIdle();
  auto body = std::dynamic_pointer_cast<VXLinkTextView>(driver_.findById("privacy_content"));
  ASSERT_TRUE(body);
  ASSERT_TRUE(body->tappedBlock());
  body->tappedBlock()("agreement://");
  body->tappedBlock()("privacy://");
  body->tappedBlock()("https://example.com");
  EXPECT_EQ(privacyPagesOpened(),
            (std::vector<std::string>{"service_url | service_agreement", "privacy | privacy"}));
  // The alert stays until the person answers it.
  EXPECT_EQ(VXAlertView::shownAlerts().size(), 1u);
}

}  // namespace
