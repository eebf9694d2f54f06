#include "KavoSmartBaseKit/VXSDKLog.h"
#include "SdkTestSupport.h"

namespace {

class SdkLogRouteTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    token_ = vx::NotificationCenter::defaultCenter().addObserver(
        std::string(kKavoSmartLogNotification), [this](const vx::Notification& n) { posted_.push_back(n.userInfo); });
  }
  // What one record does: the records posted and the text printed.
  std::string logOnce(unsigned level, const char* format) {
    posted_.clear();
    testing::internal::CaptureStderr();
    vxSDKLog(level, "KavoSmartBaseKit", "file.cpp", "-[VXThing run]", 7, format, "X");
    return testing::internal::GetCapturedStderr();
  }

  std::vector<vx::Dictionary> posted_;
  vx::ObserverToken token_;
};

TEST_F(SdkLogRouteTest, RouteByOptionThenDebugMode) {
  struct Case {
    const char* what;
    vx::Value option;  // null: never set
    bool debug;
    bool posted;
    bool printed;
  };
  const Case cases[] = {
      {"both off", vx::Value(), false, false, false},
      {"debug only", vx::Value(), true, false, true},
      {"option off, debug on", vx::Value(false), true, false, true},
      {"library in release", vx::Value(true), false, true, false},
      {"library wins over debug", vx::Value(true), true, true, false},
      {"option as text", vx::Value("YES"), false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto sdk = KavoSmartSDK::sharedInstance();
    sdk->resetForTesting();
    if (!c.option.isNull()) sdk->setValue(c.option, "logToVXLogLibrary");
    sdk->setDebugMode(c.debug);
    const std::string printed = logOnce(1, "value %s");
    EXPECT_EQ(posted_.size(), c.posted ? 1u : 0u);
    EXPECT_EQ(printed, c.printed ? "value X\n" : "") << "the bare message, nothing else";
  }
}

TEST_F(SdkLogRouteTest, RecordFieldsPassThrough) {
  KavoSmartSDK::sharedInstance()->setValue(vx::Value(true), "logToVXLogLibrary");
  for (unsigned level : {0u, 3u, 7u, 4000000000u}) {
    logOnce(level, "m %s");
    ASSERT_EQ(posted_.size(), 1u);
    EXPECT_EQ(posted_[0].at("level").asInt(), static_cast<std::int64_t>(level)) << "levels are not clamped";
    EXPECT_EQ(posted_[0].at("func"), vx::Value("-[VXThing run]"));
    EXPECT_EQ(posted_[0].at("line"), vx::Value(7));
    EXPECT_EQ(posted_[0].at("message"), vx::Value("m X"));
  }
}

TEST_F(SdkLogRouteTest, NoFormatNoRecord) {
  auto sdk = KavoSmartSDK::sharedInstance();
  sdk->setDebugMode(true);
  testing::internal::CaptureStderr();
  vxSDKLog(1, "M", "f", "g", 1, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  sdk->setValue(vx::Value(true), "logToVXLogLibrary");
  vxSDKLog(1, "M", "f", "g", 1, nullptr);
  EXPECT_TRUE(posted_.empty());
}

TEST_F(SdkLogRouteTest, SecretsShowOnlyTheirLength) {
  EXPECT_EQ(vxSDKLogMasked(""), "<empty>");
  EXPECT_EQ(vxSDKLogMasked("s3cr3t"), "<secret:6>");
}

}  // namespace
