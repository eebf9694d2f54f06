#pragma once
// Stand-ins the entry page tests share: the consent dialog of the privacy
// service, a social module with scripted availability and tokens, a module
// that records the routes it is asked to open, and a recorder of posted
// notifications.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "LoginTestSupport.h"
#include "VXHybridContainer/VXHybridContainerProtocol.h"
#include "VXModuleServices/VXPrivacyAndServiceModuleProtocol.h"
#include "vx/runtime/Class.h"
#include "vx/sys/NotificationCenter.h"

namespace entry_test {

// The consent dialog as the privacy service shows it: "vx_disagree"
// ("privacy_disagree") only closes it, "vx_agree" ("privacy_agree") closes
// it and runs the block.
class EntryPrivacyService : public vx::Object, public VXPrivacyAndServiceModuleProtocol {
  VX_DECLARE_CLASS(EntryPrivacyService, vx::Object)

 public:
  void pushPrivacyVC() override {}
  void pushServiceVC() override {}
  void presentPrivacyAgreementVC(std::function<void()> agreed) override;
  static int& presented();

 private:
  static void defineClass(vx::ClassBuilder<EntryPrivacyService>& c) {
    c.template adopts<VXPrivacyAndServiceModuleProtocol>();
  }
};

// The social module: availability per type and the next sign-in's answer.
class EntrySocialService : public vx::Object, public VXSocialModuleProtocol {
  VX_DECLARE_CLASS(EntrySocialService, vx::Object)

 public:
  void registerWithType(int, std::string_view, std::string_view) override {}
  bool openURL(const vx::Value&, std::string_view, const vx::Dictionary&) override { return true; }
  bool continueUserActivity(const vx::Value&, const vx::Value&) override { return true; }
  bool avaliableForType(int type) override { return available().count(type) > 0; }
  void loginAction(int type, std::function<void(const ZDSocialLoginModel&)> success,
                   std::function<void(const vx::Error&)> failure) override;

  static std::set<int>& available();
  // The next answer: a token model, or (when empty) a refusal.
  static std::optional<ZDSocialLoginModel>& nextToken();
  static std::vector<int>& calls();

 private:
  static void defineClass(vx::ClassBuilder<EntrySocialService>& c) { c.template adopts<VXSocialModuleProtocol>(); }
};

// Takes the named routes ahead of the login module and records them.
class EntryRouteRecorder : public vx::Object {
  VX_DECLARE_CLASS(EntryRouteRecorder, vx::Object)

 public:
  struct Opened {
    std::string route;
    vx::Dictionary params;
  };
  static std::vector<Opened>& opened();
  bool handleRouteWithScheme(const vx::Value& scheme, const std::string& host, const std::string& path,
                             const vx::Dictionary& params);
  // Registers a recorder for the routes, above the login module.
  static std::shared_ptr<EntryRouteRecorder> install(const std::vector<std::string>& routes);

 private:
  static void defineClass(vx::ClassBuilder<EntryRouteRecorder>& c);
};

// Counts the posts of the notification names it watches, in order.
class NotificationLog {
 public:
  explicit NotificationLog(const std::vector<std::string>& names);
  const std::vector<std::string>& posted() const { return posted_; }

 private:
  std::vector<std::string> posted_;
  std::vector<vx::ObserverToken> tokens_;
};

class EntryUITest : public login_test::LoginUITest {
 protected:
  void SetUp() override;
  void TearDown() override;
  void usePrivacyService();
  void useSocialService();
  // Consent dialog on screen.
  bool consentShown() const;
};

}  // namespace entry_test
