#pragma once
// Test support for the client configuration: a temporary sandbox and main
// bundle, a fresh key-value store, and the SDK's cloud client pointed at the
// cloud stand-in on 127.0.0.1 (trusted through its throw-away CA).
// Background queues run on the main loop; waits drive it against a
// wall-clock guard while the stand-in answers on its own threads.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartBaseKit/VXURLSessionManagerTaskDelegate.h"
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXKVStorageLibrary/VXKVInstance.h"
#include "vx/net/HttpClient.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/Keychain.h"
#include "vx/sys/Locale.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/testing/CloudStandIn.h"
#include "vx/testing/SdkCloudFixture.h"

namespace client_config_test {

using SandboxFixture = vx::testing::SdkSandboxFixture;
class CloudFixture : public vx::testing::SdkCloudFixture<> {};

}  // namespace client_config_test
