#pragma once
// Optional services the application service asks when a module registers
// one: review mode, the voice assistant and two URL handlers. No module of
// this build registers them.
#include <memory>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"
#include "vx/ui/ViewController.h"

class VXReviewModeProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXReviewModeProtocol";
  virtual ~VXReviewModeProtocol() = default;
  virtual bool inAppleReviewMode() = 0;
  // The one panel shown in review mode.
  virtual std::shared_ptr<vx::ViewController> singlePanelViewController() = 0;
};

class VXVoiceServiceProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXVoiceServiceProtocol";
  virtual ~VXVoiceServiceProtocol() = default;
  // Whether the voice assistant can run with these keys.
  virtual bool enabled(std::string_view iflyAppKey, std::string_view ggAppKey) = 0;
};

class VXAmznOpenURLProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXAmznOpenURLProtocol";
  virtual ~VXAmznOpenURLProtocol() = default;
  virtual bool openURL(std::string_view url, const vx::Dictionary& options) = 0;
};

class VXRCTSpeakerProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXRCTSpeakerProtocol";
  virtual ~VXRCTSpeakerProtocol() = default;
  virtual bool openURL(std::string_view url, const vx::Dictionary& options) = 0;
};
