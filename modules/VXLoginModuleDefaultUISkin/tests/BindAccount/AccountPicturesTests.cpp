// Every picture the account pages name is drawn into the packaged bundle.
#include <gtest/gtest.h>

#include <string>

#include "vx/ui/Image.h"

#ifdef VX_PACKAGED_RESOURCES_DIR
TEST(AccountPagesPicturesTest, EveryNamedPictureIsPackaged) {
  for (const std::string name : {
           "VXLoginModule.bundle/images/vx_email_change", "VXLoginModule.bundle/images/vx_email_change_dark",
           "VXLoginModule.bundle/images/vx_mobile_change", "VXLoginModule.bundle/images/vx_mobile_change_dark",
           "VXLoginModule.bundle/images/vx_qrlogin_bg", "VXLoginModule.bundle/images/vx_login_outtime",
           "VXLoginModule.bundle/images/vx_user_icon_default"}) {
    EXPECT_TRUE(vx::Image::imageNamed(name, VX_PACKAGED_RESOURCES_DIR)) << name;
  }
}
#endif
