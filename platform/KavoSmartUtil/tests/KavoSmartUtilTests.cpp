#include <gtest/gtest.h>

#include "KavoSmartUtil/KavoSmartUtil.h"

TEST(KavoSmartUtil, Md5StringIsLowerCaseHexOfUtf8Bytes) {
  struct Case {
    std::string text;
    std::string md5;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"com.kavo.smart_6F9619FF-8B86-D011-B42D-00C04FC964FF", "7abc260dfc9ddbd1a90b0d69fb13f6fd"},
      {"\xc3\xa9t\xc3\xa9", "deaf6a1e9612a4d8c221e68ee23d58d2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(vxsdk_md5String(c.text), c.md5);
  }
}

TEST(KavoSmartUtil, DeviceNameIsASettingWithAHostDefault) {
  const std::string host = vxsdk_deviceNameString();
  EXPECT_FALSE(host.empty());
  vxsdk_setDeviceNameString("iPhone12,1");
  EXPECT_EQ(vxsdk_deviceNameString(), "iPhone12,1");
  vxsdk_setDeviceNameString("");
  EXPECT_EQ(vxsdk_deviceNameString(), host);
}
