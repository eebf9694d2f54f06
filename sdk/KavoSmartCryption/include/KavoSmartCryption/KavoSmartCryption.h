#pragma once
// Request signing, payload encryption and the app's credential store.
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "KavoSmartCryption/VXCloudSigning.h"
#include "KavoSmartCryption/VXCryptionUtils.h"
#include "KavoSmartCryption/VXRequestSigner.h"
