// The MQTT topics of the signed-in user's homes: the session is clean, so
// every connect must subscribe the topics of all homes, the user, all groups,
// all devices that talk to the cloud themselves and all meshes again, with
// the key and protocol version each topic's messages are read with.

#include <gtest/gtest.h>

#include <map>

#include "HomeCacheTestSupport.h"

namespace homecache_test {
namespace {

class HomeTopic : public HomeCacheFixture {
 protected:
  static std::shared_ptr<VXDeviceModel> device(const std::string& devId, std::int64_t homeId, double pv,
                                               const std::string& localKey) {
    auto d = makeDevice(devId, homeId);
    d->pv = pv;
    d->localKey = localKey;
    return d;
  }
  static std::shared_ptr<VXMeshModel> mesh(const std::string& meshId, std::int64_t homeId, const std::string& pv) {
    auto m = std::make_shared<VXMeshModel>();
    m->meshId = meshId;
    m->homeId = homeId;
    m->pv = pv;
    m->localKey = "meshkey-" + meshId;
    return m;
  }
  // Two homes with groups, devices (one a gateway's sub-device) and meshes,
  // placed straight into the caches (so nothing is subscribed yet).
  void fillTwoHomes() {
    home().updateHomesList({makeHome(7), makeHome(8)});
    auto g1 = makeGroup("11", 7);
    g1->localKey = "groupkey11";
    g1->pv = 2.1;
    auto sharedGroup = makeGroup("12", 9);
    sharedGroup->isShare = true;
    auto otherGroup = makeGroup("13", 8);
    storeGroups({g1, sharedGroup, otherGroup});

    auto sub = device("sub", 7, 2.2, "k-sub");
    sub->nodeId = "n1";
    sub->parentId = "gw";
    auto subWithoutParent = device("node-only", 7, 2.2, "k-node");
    subWithoutParent->nodeId = "n2";
    auto shared = device("shared", 9, 2.3, "k-shared");
    shared->isShare = true;
    storeDevices({device("d1", 7, 2.2, "k-d1"), device("nokey", 7, 2.0, ""), sub, subWithoutParent, shared,
                  device("d8", 8, 2.2, "k-d8")});
    onQueue([] {
      core().meshData()["m7"] = mesh("m7", 7, "1.0");
      core().meshData()["m9"] = mesh("m9", 9, "2.5");
    });
  }
  static vx::Dictionary infoOf(const std::string& topic) {
    return KavoSmartMQTTChannel::sharedInstance().deviceInfoForTopic(topic).value_or(vx::Dictionary{{"none", true}});
  }
};

TEST_F(HomeTopic, EveryConnectSubscribesAllTopicsWithTheirKeys) {
  signIn("u1");
  auto engine = startChannel();
  postLogin();
  fillTwoHomes();
  VXHomeDataCacheService::setFirstPartyAppKeys({KavoSmartSDK::sharedInstance()->appKey()});
  connect(*engine);

  const auto first = engine->subscriptions();
  for (const char* topic : {"m/ug/7", "m/ug/8", "smart/mb/u1", "m/dg/11", "m/dg/12", "m/dg/13", "smart/mb/in/d1",
                            "smart/mb/in/nokey", "smart/mb/in/node-only", "smart/mb/in/shared", "smart/mb/in/d8",
                            "smart/mb/in/m7", "smart/mb/in/m9"}) {
    EXPECT_TRUE(contains(first, topic)) << topic;
  }
  EXPECT_FALSE(contains(first, "smart/mb/in/sub")) << "a gateway's sub-device has no topic of its own";

  EXPECT_EQ(infoOf("smart/mb/in/d1"), (vx::Dictionary{{"gwId", "d1"}, {"localKey", "k-d1"}, {"pv", 2.2}}));
  EXPECT_EQ(infoOf("smart/mb/in/nokey"), (vx::Dictionary{{"gwId", "nokey"}, {"pv", 2.0}}))
      << "a missing key is left out";
  EXPECT_EQ(infoOf("m/dg/11"), (vx::Dictionary{{"gwId", "11"}, {"localKey", "groupkey11"}, {"pv", 2.1}}));
  EXPECT_EQ(infoOf("smart/mb/in/m7"), (vx::Dictionary{{"gwId", "m7"}, {"localKey", "meshkey-m7"}, {"pv", 1.0}}))
      << "the mesh's version text read as a number";
  EXPECT_TRUE(infoOf("smart/mb/in/m7")["pv"].isDouble());
  EXPECT_EQ(infoOf("m/ug/7"), vx::Dictionary{});

  // The session drops and comes back: everything again, including what the
  // caches learnt in between without subscribing it.
  disconnect(*engine);
  storeDevices({device("later", 7, 2.2, "k-later")});
  const std::size_t before = engine->subscriptions().size();
  connect(*engine);
  const auto again = subscribedSince(*engine, before);
  for (const char* topic : {"m/ug/7", "m/ug/8", "smart/mb/u1", "m/dg/11", "m/dg/12", "smart/mb/in/d1",
                            "smart/mb/in/m7", "smart/mb/in/later"}) {
    EXPECT_TRUE(contains(again, topic)) << topic;
  }
}

TEST_F(HomeTopic, EachConnectSubscribesEveryTopicOnce) {
  signIn("u1");
  auto engine = startChannel();
  postLogin();
  fillTwoHomes();
  // Added while the session is down: its subscription fails, and the next
  // connect brings it with all the others.
  home().addDeviceModel(device("added", 7, 2.2, "k-added"), 7);
  flush();
  ASSERT_TRUE(engine->subscriptions().empty());

  for (const char* pass : {"first connect", "reconnect"}) {
    SCOPED_TRACE(pass);
    const std::size_t before = engine->subscriptions().size();
    connect(*engine);
    std::map<std::string, int> sent;
    for (const auto& topic : subscribedSince(*engine, before)) ++sent[topic];
    EXPECT_EQ(sent.count("smart/mb/in/added"), 1u);
    EXPECT_EQ(sent.size(), 14u) << "two homes, the user, three groups, six devices, two meshes";
    for (const auto& [topic, times] : sent) EXPECT_EQ(times, 1) << topic;
    disconnect(*engine);
  }
}

TEST_F(HomeTopic, ARemovedHomesTopicsDoNotComeBackOnTheNextConnect) {
  signIn("u1");
  auto engine = startChannel();
  postLogin();
  VXHomeDataCacheService::setFirstPartyAppKeys({KavoSmartSDK::sharedInstance()->appKey()});
  home().updateHomesList({makeHome(7), makeHome(8)});
  home().updateDeviceList({device("d7", 7, 2.2, "k7")}, 7);
  home().updateDeviceList({device("d8", 8, 2.2, "k8")}, 8);
  home().updateGroupList({makeGroup("71", 7)}, 7);
  onQueue([] {
    core().meshData()["m7"] = mesh("m7", 7, "1.0");
    core().meshData()["m8"] = mesh("m8", 8, "1.0");
  });
  connect(*engine);
  ASSERT_TRUE(contains(engine->subscriptions(), "smart/mb/in/m7"));

  home().removeHome(7);
  settle();
  EXPECT_TRUE(contains(engine->unsubscriptions(), "smart/mb/in/m7")) << "the home's mesh goes with it";
  EXPECT_EQ(home().getMeshModelWithHomeId(7, false), nullptr);
  disconnect(*engine);
  const std::size_t before = engine->subscriptions().size();
  connect(*engine);
  std::vector<std::string> again = subscribedSince(*engine, before);
  std::sort(again.begin(), again.end());
  EXPECT_EQ(again, (std::vector<std::string>{"m/ug/8", "smart/mb/in/d8", "smart/mb/in/m8", "smart/mb/u1"}));
}

TEST_F(HomeTopic, OtherStatesAndSignedOutConnectsSubscribeNothing) {
  auto engine = startChannel();
  postLogin();
  fillTwoHomes();
  connect(*engine);  // no user signed in
  EXPECT_TRUE(engine->subscriptions().empty());

  signIn("u1");
  for (std::int64_t event : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(event);
    engine->reportEvent(event);
    settle();
    EXPECT_TRUE(engine->subscriptions().empty());
  }
}

TEST_F(HomeTopic, UserTopicPrefixDependsOnTheAppKey) {
  struct Case {
    const char* name;
    bool firstParty;
    std::optional<std::string> partner;
    const char* topic;
  };
  const Case cases[] = {
      {"first-party app", true, "partner-a", "smart/mb/u1"},
      {"partner app", false, "partner-a", "partner-a/mb/u1"},
      {"partner app without identity", false, std::nullopt, "/mb/u1"},
  };
  signIn("u1");
  auto engine = startChannel();
  postLogin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string appKey = KavoSmartSDK::sharedInstance()->appKey();
    VXHomeDataCacheService::setFirstPartyAppKeys({c.firstParty ? appKey : appKey + "-other"});
    EXPECT_EQ(VXHomeDataCacheService::isKavoApp(), c.firstParty);
    KavoUser::sharedInstanceForEditing()->setPartnerIdentity(c.partner);
    const std::size_t before = engine->subscriptions().size();
    connect(*engine);
    EXPECT_TRUE(contains(subscribedSince(*engine, before), c.topic));
    disconnect(*engine);
  }
}

TEST_F(HomeTopic, FirstPartyAppKeysAreASettingWithBuiltInDefaults) {
  const auto defaults = VXHomeDataCacheService::firstPartyAppKeys();
  ASSERT_EQ(defaults.size(), 2u);
  EXPECT_EQ(defaults[0].size(), 2u);
  EXPECT_EQ(defaults[1].size(), 20u);
  VXHomeDataCacheService::setFirstPartyAppKeys({"abc"});
  EXPECT_EQ(VXHomeDataCacheService::firstPartyAppKeys(), std::vector<std::string>{"abc"});
  VXHomeDataCacheService::setFirstPartyAppKeys({});
  EXPECT_EQ(VXHomeDataCacheService::firstPartyAppKeys(), defaults);
}

TEST_F(HomeTopic, OneLoadedHomeSubscribesItsOwnAndTheSharedTopics) {
  auto engine = startChannel();
  connect(*engine);
  fillTwoHomes();
  home().subscribeTopicWithHomeId(7);
  settle();
  EXPECT_TRUE(engine->subscriptions().empty()) << "signed out: nothing";

  signIn("u1");
  home().subscribeTopicWithHomeId(7);
  settle();
  const auto topics = engine->subscriptions();
  std::vector<std::string> sorted = topics;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"m/dg/11", "m/dg/12", "m/ug/7", "smart/mb/in/d1",
                                              "smart/mb/in/m7", "smart/mb/in/node-only", "smart/mb/in/nokey",
                                              "smart/mb/in/shared"}))
      << "no other home, no user topic, no sub-device, no mesh of another home";
}

TEST_F(HomeTopic, OnlyASignedInCacheListensToTheChannel) {
  signIn("u1");
  auto engine = startChannel();
  postLogin();
  postLogin();  // a second sign-in does not make it a delegate twice
  VXHomeDataCacheService::setFirstPartyAppKeys({KavoSmartSDK::sharedInstance()->appKey()});
  connect(*engine);
  const auto first = engine->subscriptions();
  EXPECT_EQ(std::count(first.begin(), first.end(), "smart/mb/u1"), 1);
  disconnect(*engine);

  postLogout();
  KavoSmartUser::sharedInstance()->setUid("u2");
  const std::size_t before = engine->subscriptions().size();
  connect(*engine);
  EXPECT_FALSE(contains(subscribedSince(*engine, before), "smart/mb/u2"));
}

TEST_F(HomeTopic, SubscribingFromTheCacheQueueIsRefused) {
  signIn("u1");
  auto engine = startChannel();
  connect(*engine);
  home().updateHomesList({makeHome(7)});
  onQueue([] {
    home().subscribeAllTopic();
    home().subscribeTopicWithHomeId(7);
  });
  settle();
  EXPECT_TRUE(engine->subscriptions().empty());
}

}  // namespace
}  // namespace homecache_test
