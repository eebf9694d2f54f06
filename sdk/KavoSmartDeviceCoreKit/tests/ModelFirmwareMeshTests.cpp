#include <gtest/gtest.h>

#include "KavoSmartDeviceCoreKit/VXBackupWifiModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModuleModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceOtaStatusModel.h"
#include "KavoSmartDeviceCoreKit/VXFirmwareUpgradeModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshModel.h"
#include "ModelTestSupport.h"

namespace {

using modeltest::json;

TEST(ModelFirmware, ModuleMapBuildsEachPresentModule) {
  auto map = vx::recordFromValue<VXDeviceModuleMap>(json(R"({
      "wifi":{"isOnline":1,"verSw":"1.2.0","type":"9","upgradeStatus":"2","pv":2.2,"bv":"3.0","cadv":"x","cdv":"y"},
      "bluetooth":{"pv":"1.1"},"infrared":{"cadv":"c"},"unknown":{"pv":"9"}})"));
  ASSERT_TRUE(map.ok());
  ASSERT_TRUE(map.value().wifi && map.value().bluetooth && map.value().infrared);
  EXPECT_FALSE(map.value().mcu || map.value().nbIot || map.value().gprs || map.value().zigbee || map.value().subpieces);
  const VXWifiModuleModel& wifi = *map.value().wifi;
  EXPECT_TRUE(wifi.isOnline);
  EXPECT_EQ(wifi.type, "9");
  EXPECT_EQ(wifi.upgradeStatus, VXDeviceModuleModel::kUpgradeStatusUpgrading);
  EXPECT_EQ(wifi.pv, "2.2");  // a number into a text field
  EXPECT_EQ(wifi.cdv, "y");
  EXPECT_EQ(map.value().infrared->cadv, "c");

  auto restored = vx::unarchiveRecord<VXDeviceModuleMap>(vx::archiveRecord(map.value()).value());
  ASSERT_TRUE(restored.ok());
  EXPECT_EQ(restored.value(), map.value());
  VXDeviceModuleMap changed = map.value();
  changed.bluetooth->pv = "1.2";
  EXPECT_NE(changed, map.value());
}

TEST(ModelFirmware, UpgradeInformationFromObjectOrList) {
  constexpr std::string_view kInfo = R"({"type":"9","typeDesc":"Wi-Fi module","upgradeStatus":1,"upgradeType":2,
      "version":"1.3.0","currentVersion":"1.2.0","timeout":"120","url":"https://example.invalid/fw.bin",
      "md5":"abc","fileSize":1024,"controlType":1,"firmwareDeployTime":1700000000})";
  auto one = VXFirmwareUpgradeModel::listWithValue(json(kInfo));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].type, 9);
  EXPECT_EQ(one[0].upgradeType, VXFirmwareUpgradeModel::kUpgradeTypeForced);
  EXPECT_EQ(one[0].timeout, 120);
  EXPECT_EQ(one[0].fileSize, "1024");
  EXPECT_TRUE(one[0].controlType);

  auto list = VXFirmwareUpgradeModel::listWithValue(json("[" + std::string(kInfo) + ",3,{\"type\":1}]"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].type, 1);
  EXPECT_TRUE(VXFirmwareUpgradeModel::listWithValue(json("\"x\"")).empty());

  auto restored = vx::unarchiveRecord<VXFirmwareUpgradeModel>(vx::archiveRecord(one[0]).value());
  ASSERT_TRUE(restored.ok());
  EXPECT_EQ(restored.value(), one[0]);
}

TEST(ModelFirmware, OtaStatusAndStatusNotice) {
  auto status = vx::recordFromValue<VXDeviceOtaStatusModel>(
      json(R"({"devId":"d1","otaUpgradeStatus":"2","beaconCategory":"b"})"));
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(status.value().otaUpgradeStatus, 2u);
  EXPECT_EQ(status.value().beaconCategory, "b");

  VXFirmwareUpgradeStatusModel notice;
  notice.upgradeStatus = VXFirmwareUpgradeStatusModel::kStatusSucceeded;
  notice.statusText = "done";
  VXFirmwareUpgradeStatusModel copy = notice;
  copy.statusText += "!";  // the copy owns its text
  EXPECT_EQ(notice.statusText, "done");
  EXPECT_NE(copy, notice);
}

TEST(ModelMesh, KeysOfTheMeshRecord) {
  auto mesh = vx::recordFromValue<VXMeshModel>(json(R"({"meshId":"m1","name":"net-key","meshKey":"app-key",
      "localKey":"lk","password":"pw","code":"c","pv":1.1,"share":"1","ownerId":"42","homeId":7})"));
  ASSERT_TRUE(mesh.ok());
  const VXMeshModel& m = mesh.value();
  EXPECT_EQ(m.name, "net-key");
  EXPECT_EQ(m.netKey, "net-key");
  EXPECT_EQ(m.appKey, "app-key");
  EXPECT_EQ(m.pv, "1.1");
  EXPECT_TRUE(m.share);
  EXPECT_EQ(m.homeId, 42);  // "ownerId"; the "homeId" member is not read
  EXPECT_EQ(vx::recordFromValue<VXMeshModel>(json(R"({"homeId":7})")).value().homeId, 0);

  VXMeshModel differing = m;
  differing.netKey = "other";
  auto restored = vx::unarchiveRecord<VXMeshModel>(vx::archiveRecord(differing).value());
  ASSERT_TRUE(restored.ok());
  EXPECT_EQ(restored.value(), differing);  // both keys survive the archive
}

TEST(ModelMesh, BackupWifiRecord) {
  auto wifi = vx::recordFromValue<VXBackupWifiModel>(json(R"({"ssid":"home","hash":"abc=","password":"p"})"));
  ASSERT_TRUE(wifi.ok());
  EXPECT_EQ(wifi.value().hashValue, "abc=");
  EXPECT_EQ(wifi.value().password, "p");
}

TEST(ModelMesh, BackupNetworkDigest) {
  // SHA-256 of "keyhomepass", base64.
  EXPECT_EQ(VXBackupWifiModel::getBase64HashValueWithLocalKey("key", "home", "pass"),
            "dGZfttS+DsKYkaGH1WtODlpSMic7XuIGsGKe8Fni11M=");
  const std::string base = VXBackupWifiModel::getBase64HashValueWithLocalKey("k1", "ssid", "pw");
  EXPECT_EQ(base.size(), 44u);
  EXPECT_EQ(base, VXBackupWifiModel::getBase64HashValueWithLocalKey("k1", "ssid", "pw"));
  EXPECT_NE(base, VXBackupWifiModel::getBase64HashValueWithLocalKey("k2", "ssid", "pw"));
  EXPECT_NE(base, VXBackupWifiModel::getBase64HashValueWithLocalKey("k1", "ssid2", "pw"));
  EXPECT_NE(base, VXBackupWifiModel::getBase64HashValueWithLocalKey("k1", "ssid", "pw2"));
  // An empty password still takes part: the digest of key and name alone.
  EXPECT_EQ(VXBackupWifiModel::getBase64HashValueWithLocalKey("k1", "ssid", ""),
            VXBackupWifiModel::getBase64HashValueWithLocalKey("k1ss", "id", ""));
}

}  // namespace
