#pragma once
// Set-up of the certificate pinning tests: a temporary sandbox, queues on the
// main loop, the cloud stand-in as certificate service (trusted through the
// network layer's extra anchors), the SDK and the manager back to their
// first state, and the analytics events the manager posts.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/KavoCertificateManager.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "vx/net/HttpClient.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/testing/CloudStandIn.h"

struct CertificateEvent {
  int type = 0;
  std::optional<std::string> host;
  vx::Dictionary userInfo;
};

class CertificateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    resetAll();
    const vx::Status started = standIn_.start();
    ASSERT_TRUE(started.ok()) << (started.ok() ? "" : started.error().description());
    ASSERT_TRUE(vx::TrustAnchors::addPemFile(standIn_.caCertificatePemPath()).ok());
    KavoSmartSDK::sharedInstance()->setChannel("oem");
    applySettings();
    events_ = vx::NotificationCenter::defaultCenter().addObserver(
        kKavoSmartAPMEventNotification, [this](const vx::Notification& n) {
          CertificateEvent event;
          event.userInfo = n.userInfo;
          const auto& attributes = n.userInfo.at(kKavoSmartAPMAttributesKey).asDictionary();
          event.type = static_cast<int>(attributes.at("type").asInt());
          if (attributes.count("host")) event.host = attributes.at("host").asString();
          received_.push_back(std::move(event));
        });
  }

  void TearDown() override {
    drain();
    events_.remove();
    KavoCertificateManager::resetForTesting();
    standIn_.stop();
    vx::TrustAnchors::removeAll();
    resetAll();
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
  }

  static void resetAll() {
    KavoCertificateManager::resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    vx::UserDefaults::resetForTesting();
    vx::Bundle::resetForTesting();
  }

  // The manager's settings pointing at the stand-in, with changes on top.
  void applySettings(const std::function<void(KavoCertificateSettings&)>& change = {}) {
    KavoCertificateSettings settings = KavoCertificateSettings::defaults();
    settings.releaseServiceAddress = standIn_.server().baseUrl();
    settings.preReleaseServiceAddress = standIn_.server().baseUrl();
    if (change) change(settings);
    KavoCertificateManager::setSettings(settings);
  }

  // A new shared manager (settings as they are now), as at a new launch.
  std::shared_ptr<KavoCertificateManager> relaunch() {
    const auto settings = KavoCertificateManager::settings();
    KavoCertificateManager::resetForTesting();
    KavoCertificateManager::setSettings(settings);
    return KavoCertificateManager::sharedInstance();
  }

  static VXCertificateModel pinned(std::string domain, std::string sha256, double secondsLeft) {
    VXCertificateEntryModel entry{std::move(sha256), vx::Clock::shared()->wallTime().secondsSince1970 + secondsLeft};
    return VXCertificateModel{std::move(domain), {entry}};
  }

  // Stores the list and makes a manager that loads it.
  std::shared_ptr<KavoCertificateManager> managerWith(const std::vector<VXCertificateModel>& list) {
    auto manager = KavoCertificateManager::sharedInstance();
    manager->saveCerts(list);
    manager->fetchCertificate();
    return manager;
  }

  static vx::ServerTrust trustFor(std::string host, vx::Bytes leaf) {
    return vx::ServerTrust{std::move(host), {std::move(leaf)}};
  }

  std::string standInFingerprint() {
    return KavoCertificateManager::sha256WithcertData(standIn_.server().leafCertificateDer());
  }

  // Delivers what was posted to the main queue, then hands the events over.
  std::vector<CertificateEvent> takeEvents() {
    drain();
    return std::exchange(received_, {});
  }

  static void drain() { vx::RunLoop::main().runUntilIdle(); }

  // Runs the main loop until the condition holds. The stand-in's threads
  // wake nothing, so a short repeating timer re-checks.
  static bool waitUntil(const std::function<bool()>& condition) {
    vx::TimerHandle poll = vx::RunLoop::main().scheduleRepeating(std::chrono::milliseconds(1), [] {});
    const bool met = vx::RunLoop::main().runUntil(condition, std::chrono::seconds(20));
    poll.cancel();
    return met;
  }

  vx::TemporarySandbox sandbox_;
  vx::testing::CloudStandIn standIn_;
  vx::ObserverToken events_;
  std::vector<CertificateEvent> received_;
};
