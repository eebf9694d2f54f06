// The cloud app list as a person uses it, against the cloud stand-in: the
// bindings listed, unbinding after the confirmation, an empty list leaving
// the page, failures shown without losing rows.
#include <gtest/gtest.h>

#include "BindAccount/AccountPagesTestSupport.h"
#include "VXAlertView/VXAlertView.h"
#include "VXLoginModuleDefaultUISkin/CloudApp/VXCloudAppCell.h"
#include "VXLoginModuleDefaultUISkin/CloudApp/VXCloudAppListRouter.h"
#include "VXLoginModuleDefaultUISkin/CloudApp/VXCloudAppListViewController.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/NotificationCenter.h"

namespace cloudapp_test {

using vx::testing::CloudAnswer;
using vx::testing::CloudAppBinding;

class CloudAppListTest : public account_test::AccountPagesTest {
 protected:
  // A signed-in account with these bindings, and the list page open.
  void openListWith(std::vector<CloudAppBinding> apps) {
    auto account = addEmailAccount("apps@example.com", "Secret123");
    uid_ = account.uid;
    accounts().updateAccount(uid_, [&](vx::testing::CloudAccount& stored) { stored.cloudApps = std::move(apps); });
    signInWithEmail("apps@example.com", "Secret123");
    cloud_.clearCalls();
    page_ = VXCloudAppListRouter::getListVC();
    showOverHome(page_);
  }
  bool listed(const std::string& name) const { return driver_.isShowing(name, vx::TextMatch::exact); }
  void waitForListCalls(std::size_t count) {
    ASSERT_TRUE(waitUntil([&] { return cloud_.callCount("kavo.op.user.capp.list") >= count; }));
    settle();
  }

  std::string uid_;
  std::shared_ptr<VXCloudAppListViewController> page_;
};

TEST_F(CloudAppListTest, ListsTheBindingsAndUnbindsOneAfterTheConfirmation) {
  openListWith({{"capp-1", "Speaker Cloud"}, {"capp-2", "Light Cloud"}});
  ASSERT_TRUE(waitUntil([&] { return listed("Speaker Cloud") && listed("Light Cloud"); }));
  EXPECT_FALSE(page_->tableView()->refreshControl()) << "the list cannot be pulled to refresh";

  tap("Speaker Cloud");
  ASSERT_TRUE(alertShown());
  tapAlertButton("dialog_confirm");
  ASSERT_TRUE(waitUntil([&] { return !listed("Speaker Cloud"); }));

  auto unbind = cloud_.lastCall("kavo.op.user.capp.unbind");
  ASSERT_TRUE(unbind.has_value());
  EXPECT_EQ(unbind->postData["cappId"].asString(), "capp-1");
  EXPECT_EQ(unbind->postData["appUserId"].asString(), uid_);
  EXPECT_TRUE(listed("Light Cloud"));
  EXPECT_EQ(topPage(), page_) << "a binding is left, so the page stays";
  EXPECT_EQ(accounts().account(uid_)->cloudApps.size(), 1u);
}

TEST_F(CloudAppListTest, CancellingTheAlertSendsNothing) {
  openListWith({{"capp-1", "Speaker Cloud"}});
  ASSERT_TRUE(waitUntil([&] { return listed("Speaker Cloud"); }));
  tap("Speaker Cloud");
  tapAlertButton("dialog_cancel");
  settle();
  EXPECT_EQ(cloud_.callCount("kavo.op.user.capp.unbind"), 0u);
  EXPECT_TRUE(listed("Speaker Cloud"));
}

TEST_F(CloudAppListTest, AnEmptyListLeavesThePage) {
  openListWith({});
  ASSERT_TRUE(waitUntil([&] { return topPage() == home_; }));
}

TEST_F(CloudAppListTest, RemovingTheLastBindingShowsSuccessAndLeavesThePage) {
  openListWith({{"capp-1", "Speaker Cloud"}});
  ASSERT_TRUE(waitUntil([&] { return listed("Speaker Cloud"); }));
  tap("Speaker Cloud");
  tapAlertButton("dialog_confirm");
  ASSERT_TRUE(waitUntil([&] { return driver_.isShowing("vx_unbind_success"); }));
  ASSERT_TRUE(waitUntil([&] { return topPage() == home_; }));
  EXPECT_TRUE(accounts().account(uid_)->cloudApps.empty());
}

TEST_F(CloudAppListTest, FailuresShowTheErrorAndKeepTheRows) {
  openListWith({{"capp-1", "Speaker Cloud"}});
  ASSERT_TRUE(waitUntil([&] { return listed("Speaker Cloud"); }));
  const auto listCalls = cloud_.callCount("kavo.op.user.capp.list");

  // The list fails on the way back to the foreground: the error shows, the
  // rows stay.
  cloud_.enqueueAnswer("kavo.op.user.capp.list", CloudAnswer::error("CAPP_LIST_DOWN", "list unavailable"));
  vx::NotificationCenter::defaultCenter().post(vx::kApplicationDidBecomeActiveNotification);
  waitForListCalls(listCalls + 1);
  ASSERT_TRUE(waitUntil([&] { return alertShown(); }));
  EXPECT_TRUE(listed("Speaker Cloud"));
  VXAlertView::dismissAllForTesting();
  settle();

  // The unbind fails: the error shows and the list is not read again.
  cloud_.enqueueAnswer("kavo.op.user.capp.unbind", CloudAnswer::error("CAPP_UNBIND_DOWN", "unbind refused"));
  tap("Speaker Cloud");
  tapAlertButton("dialog_confirm");
  ASSERT_TRUE(waitUntil([&] { return alertShown(); }));
  settle();
  EXPECT_EQ(cloud_.callCount("kavo.op.user.capp.list"), listCalls + 1);
  EXPECT_TRUE(listed("Speaker Cloud"));
  EXPECT_EQ(accounts().account(uid_)->cloudApps.size(), 1u);
}

TEST_F(CloudAppListTest, ReturningToTheForegroundReloadsTheList) {
  openListWith({{"capp-1", "Speaker Cloud"}});
  ASSERT_TRUE(waitUntil([&] { return listed("Speaker Cloud"); }));
  accounts().updateAccount(uid_, [](vx::testing::CloudAccount& stored) {
    stored.cloudApps.push_back({"capp-9", "Garden Cloud"});
  });
  vx::NotificationCenter::defaultCenter().post(vx::kApplicationDidBecomeActiveNotification);
  ASSERT_TRUE(waitUntil([&] { return listed("Garden Cloud"); }));
}

TEST(CloudAppModelTest, ReadsNameAndIdByKeyAndSkipsOtherEntries) {
  vx::Array records{vx::Value::dict({{"name", vx::Value("A")}, {"cappId", vx::Value(42)}}), vx::Value("junk"),
                    vx::Value::dict({{"name", vx::Value("B")}})};
  auto models = VXCloudAppModel::modelsWithArray(records);
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(models[0].cappId, "42");
  EXPECT_EQ(models[1].name, "B");
  EXPECT_EQ(models[1].cappId, "");
}

}  // namespace cloudapp_test
