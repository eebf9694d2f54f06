// The group cloud service: what each call sends, how member candidates are
// read from the answers, and what a successful or failed call does to the
// device cache.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "JsonTestSupport.h"
#include "GroupTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXGroupService.h"
#include "vx/runtime/Json.h"

namespace group_test {
using cache_test::NotificationLog;

namespace {

using devicecore_test::json;

class GroupServiceTest : public GroupFixture {
 protected:
  std::shared_ptr<VXGroupService> service = std::make_shared<VXGroupService>();
};

struct SentCase {
  const char* name;
  std::function<void(VXGroupService&)> call;
  const char* api;
  const char* version;
  const char* postData;  // JSON
  const char* getData;   // JSON
};

TEST_F(GroupServiceTest, EachCallSendsItsApiVersionAndPostData) {
  const std::vector<SentCase> cases = {
      {"cloud candidates", [](VXGroupService& s) { s.getGroupAddDevList("5", "p", nullptr, nullptr); },
       "s.m.dev.group.add.dev.list", "2.0", R"({"groupId":"5","productId":"p"})", "{}"},
      {"cloud candidates without product", [](VXGroupService& s) { s.getGroupAddDevList("5", "", nullptr, nullptr); },
       "s.m.dev.group.add.dev.list", "2.0", R"({"groupId":"5"})", "{}"},
      {"zigbee candidates",
       [](VXGroupService& s) { s.getZigbeeGroupAddDevListWithGroupId("5", "gw1", 9, "p", nullptr, nullptr); },
       "s.m.dev.group.add.dev.list", "3.0", R"({"groupId":"5","meshId":"gw1","productId":"p"})", R"({"gid":9})"},
      {"zigbee candidates of a new group",
       [](VXGroupService& s) { s.getZigbeeGroupAddDevListWithGroupId("", "gw1", 9, "p", nullptr, nullptr); },
       "s.m.dev.group.add.dev.list", "3.0", R"({"meshId":"gw1","productId":"p"})", R"({"gid":9})"},
      {"mesh members", [](VXGroupService& s) { s.fetchMeshDeviveListInfoWithGroupId("5", nullptr, nullptr); },
       "kavo.m.device.relation.entity.list", "1.0", R"({"parentId":"5","parentType":5})", "{}"},
      {"rename", [](VXGroupService& s) { s.updateGroupNameToCloud("5", "Desk", nullptr, nullptr); },
       "s.m.dev.group.update", "1.0", R"({"groupId":"5","name":"Desk"})", "{}"},
      {"dismiss", [](VXGroupService& s) { s.dismissGroup("5", nullptr, nullptr); }, "s.m.dev.group.dismiss", "1.0",
       R"({"groupId":"5"})", "{}"},
      {"members of an uncached group",
       [](VXGroupService& s) { s.saveGroupRelations("5", "Desk", "p", {"a", "b"}, vx::Array{}, nullptr, nullptr); },
       "s.m.dev.group.relations.save", "2.0", R"({"groupId":"5","devIds":["a","b"]})", "{}"},
      {"dp publish",
       [](VXGroupService& s) {
         s.batchUpdateDeviceDpsToCloud("5", vx::Dictionary{{"1", true}, {"3", 40}}, nullptr, nullptr);
       },
       "s.m.dev.group.dp.publish", "1.0", R"({"groupId":"5","dps":"{\"1\":true,\"3\":40}"})", "{}"},
      {"group record", [](VXGroupService& s) { s.getGroupInfoWithGroupId("5", nullptr, nullptr); },
       "kavo.m.device.group.get", "1.1", R"({"id":"5"})", "{}"},
      {"icon", [](VXGroupService& s) { s.updateGroupIcon("icons/a.png", "5", nullptr, nullptr); },
       "kavo.m.device.group.icon.update", "1.0", R"({"groupId":"5","icon":"icons/a.png"})", "{}"},
      {"icon without key or group", [](VXGroupService& s) { s.updateGroupIcon("", "", nullptr, nullptr); },
       "kavo.m.device.group.icon.update", "1.0", R"({"groupId":""})", "{}"},
      {"upload sign", [](VXGroupService& s) { s.uploadSign("1.5.png", "DEVICE_GROUP_ICON", "image", nullptr, nullptr); },
       "kavo.m.storage.upload.sign", "3.0",
       R"({"uploadFileName":"1.5.png","type":"image","method":"PUT","biz":"DEVICE_GROUP_ICON"})", "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VXApiTestTransport transport;
    c.call(*service);
    drain();
    auto calls = transport.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].apiName, c.api);
    EXPECT_EQ(calls[0].version, c.version);
    EXPECT_EQ(vx::Value(calls[0].postData), json(c.postData));
    EXPECT_EQ(vx::Value(calls[0].getData), json(c.getData));
  }
}

// ---- Member candidates

TEST_F(GroupServiceTest, CandidateListKeepsEveryDictionaryOfTheResultInOrder) {
  api.answer("s.m.dev.group.add.dev.list",
             json(R"([{"devId":"a","gwName":"Lamp","productId":"p","online":true},"junk",{"devId":"b"}])"));
  std::vector<VXGroupDeviceListItemModel> items;
  service->getGroupAddDevList("5", "p", [&](const auto& list) { items = list; }, nullptr);
  drain();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].devId, "a");
  EXPECT_EQ(items[0].name, "Lamp");
  EXPECT_EQ(items[1].devId, "b");
  EXPECT_FALSE(items[0].checked);
}

TEST_F(GroupServiceTest, MeshMembersComeFromTheDeviceEntryAllChecked) {
  struct Case {
    const char* name;
    const char* result;
    std::vector<std::string> devIds;
  };
  const std::vector<Case> cases = {
      {"devices under 6", R"({"6":[{"id":"a","name":"A"},{"id":"b"}],"5":[{"id":"g"}]})", {"a", "b"}},
      {"elements without a usable id are left out",
       R"({"6":[{"id":""},{"id":7},"x",{"name":"no id"},{"id":"c"}]})", {"c"}},
      {"no device entry", R"({"5":[{"id":"g"}]})", {}},
      {"device entry not a list", R"({"6":{"id":"a"}})", {}},
      {"result not a dictionary", R"([{"id":"a"}])", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VXApiTestTransport transport;
    transport.answer("kavo.m.device.relation.entity.list", json(c.result));
    std::optional<std::vector<VXGroupDeviceListItemModel>> items;
    service->fetchMeshDeviveListInfoWithGroupId("5", [&](const auto& list) { items = list; }, nullptr);
    drain();
    ASSERT_TRUE(items.has_value());
    std::vector<std::string> ids;
    for (const auto& item : *items) {
      ids.push_back(item.devId);
      EXPECT_TRUE(item.checked);
    }
    EXPECT_EQ(ids, c.devIds);
  }
}

// ---- Cache effects

TEST_F(GroupServiceTest, RenameStoresTheNameAndAnnouncesTheGroup) {
  auto group = cacheGroup("5", 0);
  api.answer("s.m.dev.group.update", true);
  NotificationLog updates(kNotificationGroupUpdate);
  Outcome outcome;
  service->updateGroupNameToCloud("5", "Desk", outcome.success(), outcome.failure());
  drain();
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_TRUE(outcome.onMainThread);
  EXPECT_EQ(group->name, "Desk");
  ASSERT_EQ(updates.count(), 1u);
  EXPECT_EQ(updates.objects()[0], vx::Value::dict({{"groupId", "5"}}));
}

TEST_F(GroupServiceTest, RenameOfAGroupNotCachedStillSucceedsAndAnnounces) {
  api.answer("s.m.dev.group.update", true);
  NotificationLog updates(kNotificationGroupUpdate);
  Outcome outcome;
  service->updateGroupNameToCloud("404", "Desk", outcome.success(), outcome.failure());
  drain();
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(updates.count(), 1u);
}

TEST_F(GroupServiceTest, DismissRemovesTheGroupFromTheCache) {
  cacheGroup("5", 0);
  api.answer("s.m.dev.group.dismiss", true);
  Outcome outcome;
  service->dismissGroup("5", outcome.success(), outcome.failure());
  drain();
  flush();
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(cache().getGroupInfoWithGroupId(5), nullptr);
}

TEST_F(GroupServiceTest, SavedMembersReachTheCacheAnnouncedExceptForZigbeeGroups) {
  struct Case {
    const char* name;
    std::uint64_t type;
    const char* version;
    std::size_t announcements;
  };
  const std::vector<Case> cases = {
      {"cloud group", 0, "2.0", 1},
      {"mesh group", 1, "2.0", 1},
      {"zigbee group", 2, "3.0", 0},
  };
  cacheDevice("a");
  cacheDevice("b");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cacheGroup("5", c.type, {"a"});
    VXApiTestTransport transport;
    transport.answer("s.m.dev.group.relations.save", true);
    NotificationLog updates(kNotificationGroupUpdate);
    Outcome outcome;
    service->saveGroupRelations("5", "Lights", "p", {"a", "b"}, vx::Array{}, outcome.success(), outcome.failure());
    drain();
    flush();
    EXPECT_EQ(outcome.successes, 1);
    ASSERT_EQ(transport.calls().size(), 1u);
    EXPECT_EQ(transport.calls()[0].version, c.version);
    EXPECT_EQ(cache().getDeviceListWithGroupId(5).size(), 2u);
    EXPECT_EQ(updates.count(), c.announcements);
    cache().removeGroupWithGroupId(5);
    flush();
  }
}

// A refused call hands the cloud's error over unchanged and leaves the
// cache as it was.
TEST_F(GroupServiceTest, FailedChangesLeaveTheCacheAsItWas) {
  cacheDevice("a");
  cacheDevice("b");
  auto group = cacheGroup("5", 0, {"a"});
  const VXDeviceCoreCache::GroupRef before = group;
  const vx::Error refusal("KavoSmartSDKErrorDomain", 1234, "refused");
  for (const char* apiName : {"s.m.dev.group.update", "s.m.dev.group.dismiss", "s.m.dev.group.relations.save"}) {
    api.fail(apiName, refusal);
  }
  NotificationLog updates(kNotificationGroupUpdate);
  Outcome rename, dismiss, members;
  service->updateGroupNameToCloud("5", "Desk", rename.success(), rename.failure());
  service->dismissGroup("5", dismiss.success(), dismiss.failure());
  service->saveGroupRelations("5", "Lights", "p", {"a", "b"}, vx::Array{}, members.success(), members.failure());
  drain();
  flush();
  for (const Outcome* o : {&rename, &dismiss, &members}) {
    EXPECT_EQ(o->successes, 0);
    ASSERT_EQ(o->failures, 1);
    EXPECT_EQ(o->error->code(), 1234);
    EXPECT_EQ(o->error->domain(), "KavoSmartSDKErrorDomain");
  }
  EXPECT_EQ(cache().getGroupInfoWithGroupId(5), before);
  EXPECT_EQ(group->name, "Lights");
  EXPECT_EQ(cache().getDeviceListWithGroupId(5).size(), 1u);
  EXPECT_EQ(updates.count(), 0u);
}

}  // namespace
}  // namespace group_test
