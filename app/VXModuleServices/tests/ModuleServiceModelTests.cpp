// The records of module services: reading the social sign-in result, the
// maker's HomeKit characteristics, result blocks, and the round trip of the
// value records through their field tables.
#include <gtest/gtest.h>

#include "VXModuleServices/VXHomeKitDeviceModel.h"
#include "VXModuleServices/VXModuleServiceModels.h"

namespace {

TEST(SocialLoginModel, ReadsPresentKeysAndTypeAsInteger) {
  auto empty = ZDSocialLoginModel::modelWithJSON(vx::Value(vx::Dictionary{}));
  EXPECT_FALSE(empty.userId);
  EXPECT_FALSE(empty.accessToken);
  EXPECT_FALSE(empty.expirationDate);
  EXPECT_EQ(empty.type, 0u);

  vx::Dictionary dict{{"userId", vx::Value("u1")},   {"accessToken", vx::Value("t")}, {"code", vx::Value("c")},
                      {"nickName", vx::Value("Ann")}, {"headPic", vx::Value("p")},     {"type", vx::Value("5")}};
  auto model = ZDSocialLoginModel::modelWithJSON(vx::Value(dict));
  EXPECT_EQ(model.userId, "u1");
  EXPECT_EQ(model.nickName, "Ann");
  EXPECT_FALSE(model.accessTokenSecret);
  EXPECT_EQ(model.type, 5u) << "\"type\" given as text";

  auto notDictionary = ZDSocialLoginModel::modelWithJSON(vx::Value("x"));
  EXPECT_FALSE(notDictionary.userId);
}

TEST(ModuleServiceRecords, RoundTripThroughValues) {
  VXGeofenceModel fence;
  fence.fenceTitle = "Home";
  fence.fenceRadius = 150.5;
  fence.fenceLocation = {30.25, 120.125};
  fence.fenceType = 2;
  fence.entityId = "rule-1";
  auto fenceBack = vx::recordFromValue<VXGeofenceModel>(vx::recordToValue(fence));
  ASSERT_TRUE(fenceBack.ok());
  EXPECT_EQ(fenceBack.value(), fence);

  VXLocalNotificationModel note;
  note.title = "Door";
  note.badge = 3;
  note.latitude = 1.5;
  auto noteBack = vx::recordFromValue<VXLocalNotificationModel>(vx::recordToValue(note));
  ASSERT_TRUE(noteBack.ok());
  EXPECT_EQ(noteBack.value(), note);
  EXPECT_FALSE(noteBack.value().body) << "nil stays nil";

  auto share = VXShareContentModel::modelWithShareType(7);
  share.mediaType = VXShareMediaType::webPage;
  share.url = "https://example.invalid/page";
  share.recipients = {"a@example.invalid"};
  auto shareBack = vx::recordFromValue<VXShareContentModel>(vx::recordToValue(share));
  ASSERT_TRUE(shareBack.ok());
  EXPECT_EQ(shareBack.value(), share);
  EXPECT_EQ(shareBack.value().shareType, 7u);
  EXPECT_TRUE(VXShareContentModel::initWithShareType(11).title.empty());
}

VXHomeKitService kavoService(std::vector<std::string> characteristicTypes) {
  VXHomeKitService service{kVXHomeKitKavoServiceType, {}};
  for (auto& type : characteristicTypes) {
    service.characteristics.push_back(std::make_shared<VXHomeKitCharacteristic>(type));
  }
  return service;
}

TEST(HomeKitDeviceModel, PicksTheMakersCharacteristics) {
  auto plain = std::make_shared<VXHomeKitAccessory>();
  plain->reachable = true;
  plain->services.push_back({"11111111-2222-3333-4444-555555555555",
                             {std::make_shared<VXHomeKitCharacteristic>(kVXHomeKitTokenCharacteristic)}});
  auto model = VXHomeKitDeviceModel::homeKitDeviceWithAccessory(plain);
  EXPECT_TRUE(model->isReachable());
  EXPECT_FALSE(model->isKavoService()) << "the token type under another service does not count";
  EXPECT_FALSE(model->token());
  EXPECT_FALSE(model->active());
  EXPECT_FALSE(model->pid());
  EXPECT_FALSE(model->uuid());

  auto full = std::make_shared<VXHomeKitAccessory>();
  full->services.push_back(kavoService({kVXHomeKitActiveCharacteristic, kVXHomeKitTokenCharacteristic,
                                        kVXHomeKitPidCharacteristic, kVXHomeKitUuidCharacteristic, "OTHER"}));
  model->setAccessory(full);
  EXPECT_FALSE(model->isReachable());
  EXPECT_TRUE(model->isKavoService());
  ASSERT_TRUE(model->token());
  EXPECT_EQ(model->token()->characteristicType(), kVXHomeKitTokenCharacteristic);
  EXPECT_EQ(model->uuid()->characteristicType(), kVXHomeKitUuidCharacteristic);
  auto oldPid = model->pid();

  // Another accessory with only a token: the rest keep their values.
  auto partial = std::make_shared<VXHomeKitAccessory>();
  partial->reachable = true;
  partial->services.push_back(kavoService({kVXHomeKitTokenCharacteristic}));
  model->setAccessory(partial);
  EXPECT_TRUE(model->isReachable());
  EXPECT_EQ(model->token(), partial->services[0].characteristics[0]);
  EXPECT_EQ(model->pid(), oldPid);
  EXPECT_EQ(model->accessory(), partial);
}

TEST(ModuleResultBlocks, ClearReleasesBothBlocks) {
  auto held = std::make_shared<int>(1);
  std::weak_ptr<int> watch = held;
  int calls = 0;
  VXModuleResultBlocks blocks([held, &calls](const vx::Value&) { ++calls; },
                              [held, &calls](const vx::Error&) { ++calls; });
  held.reset();
  ASSERT_FALSE(watch.expired());
  blocks.clear();
  EXPECT_TRUE(watch.expired()) << "what the blocks held is released";
  EXPECT_FALSE(blocks.success());
  EXPECT_FALSE(blocks.failure());
  EXPECT_EQ(calls, 0);
}

}  // namespace
