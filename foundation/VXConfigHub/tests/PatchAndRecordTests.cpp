#include <gtest/gtest.h>

#include "VXConfigHub/VXConfigHubSettings.h"
#include "VXConfigHub/VXConfigMetaData.h"
#include "vx/crypto/Digest.h"
#include "vx/crypto/Hex.h"
#include "vx/runtime/Json.h"

namespace {

vx::Value json(const char* text) { return vx::parseJson(text).value(); }

VXConfigPatch makePatch(bool full, const char* body) {
  VXConfigPatch patch;
  patch.setModule("kavoclient:sdk:mqtt");
  patch.setIsFull(full);
  patch.setData(body);
  patch.version = 4;
  patch.dataId = "d4";
  return patch;
}

struct ApplyCase {
  const char* label;
  bool full;
  const char* body;
  const char* current;  // null: no current data
  const char* expected;
};

TEST(ConfigPatchApplierTest, TurnsOldDataIntoNewData) {
  const ApplyCase cases[] = {
      {"insert, change and delete; change wins over insert", false,
       R"({"i":{"a":1},"c":{"a":2,"b":3},"d":{"x":0}})", R"({"a":0,"x":9,"keep":true})",
       R"({"a":2,"b":3,"keep":true})"},
      {"only a change", false, R"({"c":{"a":"on"}})", R"({"a":"off"})", R"({"a":"on"})"},
      {"delta without current data", false, R"({"i":{"n":1},"d":{"gone":1}})", nullptr, R"({"n":1})"},
      {"full patch replaces everything", true, R"({"b":2})", R"({"a":1,"b":1})", R"({"b":2})"},
      {"full patch without current data", true, R"({"a":"x"})", nullptr, R"({"a":"x"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    vx::Value current = c.current ? json(c.current) : vx::Value();
    auto applied = VXConfigPatchApplier::applyPatch(makePatch(c.full, c.body), c.current ? current.dictPtr() : nullptr);
    ASSERT_TRUE(applied);
    EXPECT_EQ(vx::Value(applied->data), json(c.expected));
    EXPECT_EQ(applied->meta.group, "sdk");
    EXPECT_EQ(applied->meta.name, "mqtt");
    EXPECT_EQ(applied->meta.version, 4);
    EXPECT_EQ(applied->meta.dataId, "d4");
    EXPECT_EQ(applied->meta.gmtModified, 0);
  }
}

TEST(ConfigPatchApplierTest, MalformedBodiesChangeNothing) {
  const struct {
    bool full;
    const char* body;
  } cases[] = {
      {true, "not json"}, {true, "[1,2]"}, {true, "5"}, {false, ""}, {false, R"({"i":[1]})"}, {false, R"({"d":"x"})"},
  };
  const vx::Value current = json(R"({"a":1})");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto patch = makePatch(c.full, c.body);
    EXPECT_FALSE(patch.validate());
    EXPECT_FALSE(VXConfigPatchApplier::applyPatch(patch, current.dictPtr()));
  }
}

TEST(ConfigPatchTest, ModuleSetsGroupAndNameOnlyFromThreeParts) {
  const struct {
    const char* module;
    const char* group;
    const char* name;
  } cases[] = {
      {"kavoclient:sdk:mqtt", "sdk", "mqtt"},
      {"other:oem:config", "oem", "config"},  // the first part is not applied
      {"sdk:mqtt", "", ""},
      {"a:b:c:d", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module);
    VXConfigPatch patch;
    patch.setModule(c.module);
    EXPECT_EQ(patch.group, c.group);
    EXPECT_EQ(patch.name, c.name);
    EXPECT_EQ(patch.scope, kVXConfigDefaultScope);
  }
}

TEST(ConfigPatchTest, ReadsAnswerElementsAndRefusesMalformedOnes) {
  auto read = VXConfigPatch::fromValue(
      json(R"({"module":"kavoclient:sdk:ble","isFull":true,"data":"{\"k\":\"v\"}","id":77,"version":"3"})"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read.value().group, "sdk");
  EXPECT_EQ(read.value().name, "ble");
  EXPECT_TRUE(read.value().isFull());
  EXPECT_EQ(read.value().dataId, "77");
  EXPECT_EQ(read.value().version, 3);
  EXPECT_EQ(read.value().patchData(), json(R"({"k":"v"})"));

  for (const char* bad : {R"([1])", R"({"module":"sdk:ble","isFull":true,"data":"{}"})",
                          R"({"module":"kavoclient:sdk:ble","isFull":true,"data":"{oops"})",
                          R"({"module":"kavoclient:sdk:ble","isFull":false})"}) {
    SCOPED_TRACE(bad);
    auto refused = VXConfigPatch::fromValue(json(bad));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().domain(), kVXConfigHubErrorDomain);
    EXPECT_EQ(refused.error().code(), VXConfigHubErrorMalformed);
  }
}

TEST(ConfigMetaDataTest, EqualityIgnoresScopeAndAppVersionOnly) {
  auto base = *VXConfigMetaData::createMetaDataWithGroup("sdk", "mqtt", 2, "id");
  auto changed = [&](auto edit) {
    VXConfigMetaData other = base;
    edit(other);
    return other;
  };
  EXPECT_EQ(base, changed([](auto& m) { m.scope = "other"; }));
  EXPECT_EQ(base, changed([](auto& m) { m.appVersion = "9.9"; }));
  EXPECT_NE(base, changed([](auto& m) { m.dataId = "id2"; }));
  EXPECT_NE(base, changed([](auto& m) { m.dataId.reset(); }));
  EXPECT_NE(base, changed([](auto& m) { m.version = 3; }));
  EXPECT_NE(base, changed([](auto& m) { m.gmtModified = 1; }));
  EXPECT_NE(base, changed([](auto& m) { m.name = "ble"; }));
  EXPECT_TRUE(base.isSameSeriesTo(changed([](auto& m) { m.version = 7; })));

  auto noId = changed([](auto& m) { m.dataId.reset(); });
  EXPECT_EQ(noId, changed([](auto& m) { m.dataId.reset(); }));
  EXPECT_EQ(base.hash(), changed([](auto& m) { m.scope = "x"; }).hash());

  EXPECT_FALSE(VXConfigMetaData::createMetaDataWithGroup("", "mqtt", 0, std::nullopt));
  EXPECT_FALSE(VXConfigMetaData::createMetaDataWithGroup("sdk", "", 0, std::nullopt));
}

TEST(ConfigMetaDataTest, FileNameAndJsonForm) {
  auto meta = *VXConfigMetaData::createMetaDataWithGroup("sdk", "mqtt", 3, std::nullopt);
  auto digest = vx::crypto::md5(vx::crypto::bytesOf("sdk_mqtt_3"));
  EXPECT_EQ(vxConfigFileName(meta), vx::crypto::hexEncode(digest.value()) + ".cfg");

  meta.dataId = "abc";
  meta.appVersion = "1.0";
  const vx::Value form = meta.toValue();
  EXPECT_EQ(form, json(R"({"scope":"kavoclient","group":"sdk","name":"mqtt","version":3,"id":"abc",
                           "gmtModified":0,"appVersion":"1.0"})"));
  auto back = VXConfigMetaData::fromValue(form);
  ASSERT_TRUE(back);
  EXPECT_EQ(back.value(), meta);
  EXPECT_EQ(back.value().appVersion, "1.0");

  EXPECT_FALSE(VXConfigMetaData::fromValue(json(R"({"group":"sdk"})")));
  EXPECT_FALSE(VXConfigMetaData::fromValue(json(R"("sdk")")));
}

}  // namespace
