// The device cache's mesh records and firmware statuses.

#include <gtest/gtest.h>

#include "CacheTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceOtaStatusModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshModel.h"

namespace cache_test {

namespace {

using CacheDevices = CacheFixture;
using CacheMeshes = CacheFixture;

TEST_F(CacheDevices, FirmwareStatusesAreKeptByDeviceId) {
  auto entry = std::make_shared<VXDeviceOtaStatusModel>();
  entry->devId = "d1";
  auto anonymous = std::make_shared<VXDeviceOtaStatusModel>();
  cache().updateDeviceOtaInfoWithList({entry, anonymous, nullptr});
  EXPECT_EQ(cache().getDeviceOtaInfoWithDevId("d1"), entry);
  onQueue([&] { EXPECT_EQ(cache().deviceOtaInfo().size(), 1u); });
  EXPECT_EQ(cache().getDeviceOtaInfoWithDevId("d2"), nullptr);
}

TEST_F(CacheMeshes, MeshRecordsByMeshId) {
  auto mesh = std::make_shared<VXMeshModel>();
  mesh->meshId = "m1";
  cache().updateMeshModel(mesh);
  cache().updateMeshModel(std::make_shared<VXMeshModel>());  // no id: not stored
  EXPECT_EQ(cache().getMeshModelWithMeshId("m1"), mesh);
  EXPECT_EQ(cache().getAllMeshList().size(), 1u);
  EXPECT_EQ(cache().getMeshModelWithMeshId("m2"), nullptr);
}

}  // namespace
}  // namespace cache_test
