#include "VXTestFlight/VXTestFlightImpl.h"

#include <cmath>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "VXAlertView/VXAlertView.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Calendar.h"
#include "vx/sys/Clock.h"
#include "vx/ui/Application.h"

namespace {

vx::Date now() { return vx::Clock::shared()->wallTime(); }

std::optional<vx::Date> storedTime() {
  const auto value = VXKVStorage::objectValueForKey(kVXTestflightTimeKey, VXKVObjectClass::Date);
  if (value.isDate()) return value.asDate();
  return std::nullopt;
}

}  // namespace

void VXTestFlightImpl::defineClass(vx::ClassBuilder<VXTestFlightImpl>& c) {
  c.adopts<VXModuleServicesProtocol>();
  c.adopts<VXTestFlightProtocol>();
  c.method("registModuleServices",
           [](VXTestFlightImpl& self, const vx::Array&) { return vx::Value(self.registModuleServices()); });
  c.method("checkIfShowTestFlightDialog", [](VXTestFlightImpl& self, const vx::Array&) {
    self.checkIfShowTestFlightDialog();
    return vx::Value();
  });
  c.method("showTestFlightDialog", [](VXTestFlightImpl& self, const vx::Array&) {
    self.showTestFlightDialog();
    return vx::Value();
  });
  c.method("cacheCanShowTestFlight",
           [](VXTestFlightImpl& self, const vx::Array&) { return vx::Value(self.cacheCanShowTestFlight()); });
}

vx::Array VXTestFlightImpl::registModuleServices() const {
  return {vx::Value(vxServiceInfo<VXTestFlightProtocol, VXTestFlightImpl>())};
}

bool VXTestFlightImpl::isTodayWithDate(vx::Date date) { return vx::Calendar::current().isDateInSameDay(date, now()); }

bool VXTestFlightImpl::isTenDayWithDate(std::optional<vx::Date> date) {
  const double then = date ? date->secondsSince1970 : 0;
  return std::fabs(now().secondsSince1970 - then) > kVXTestFlightPauseSeconds;
}

bool VXTestFlightImpl::canShowTestFlightDialog() {
  const auto stored = storedTime();
  const bool sameDay = isTodayWithDate(stored.value_or(now()));
  if (VXKVStorage::boolValueForKey(kVXTestflightCancel, vx::Value(false)).asBool()) {
    if (!isTenDayWithDate(stored)) return false;
    VXKVStorage::removeValueForKey(kVXTestflightCancel);
  }
  VXKVStorage::setObjectValue(vx::Value(now()), kVXTestflightTimeKey);
  if (!sameDay) {
    VXKVStorage::setNumberValue(vx::Value(std::int64_t{1}), kVXTestflightKey);
    return false;
  }
  const auto count = VXKVStorage::integerValueForKey(kVXTestflightKey, vx::Value(std::int64_t{0})).asInt();
  VXKVStorage::setNumberValue(vx::Value(static_cast<std::int64_t>(count + 1)), kVXTestflightKey);
  return count == 2;
}

void VXTestFlightImpl::requestNeedShowTestFlightWithCallback(Callback callback, Failure failure) {
  if (!request_) request_ = std::make_shared<VXApiRequest>();
  const auto version = vx::Bundle::main()->objectForInfoDictionaryKey("CFBundleShortVersionString");
  std::weak_ptr<VXTestFlightImpl> weak = std::static_pointer_cast<VXTestFlightImpl>(shared_from_this());
  request_->requestWithApiName(
      kVXTestFlightApiName, vx::Dictionary{{"version", version.isString() ? version : vx::Value("")}},
      kVXTestFlightApiVersion,
      [weak, callback](const vx::Value& result) {
        auto self = weak.lock();
        if (!self) return;
        const auto* dict = result.isDictionary() ? &result.asDictionary() : nullptr;
        std::optional<std::string> url;
        bool isFlight = false;
        if (dict) {
          if (auto it = dict->find("flightUrl"); it != dict->end() && it->second.isString()) url = it->second.asString();
          if (auto it = dict->find("isFlight"); it != dict->end() && (it->second.isNumber() || it->second.isBool()))
            isFlight = it->second.asBool();
        }
        self->address_ = url;
        if (callback) {
          self->cacheCanShowTestFlight_ = isFlight;
          callback(isFlight, url);
        }
      },
      [failure](const vx::Error& error) {
        if (failure) failure(error);
      });
}

void VXTestFlightImpl::checkIfShowTestFlightDialog() {
  const bool allowed = canShowTestFlightDialog();
  std::weak_ptr<VXTestFlightImpl> weak = std::static_pointer_cast<VXTestFlightImpl>(shared_from_this());
  requestNeedShowTestFlightWithCallback(
      [weak, allowed](bool isFlight, const std::optional<std::string>&) {
        if (auto self = weak.lock(); self && isFlight && allowed) self->showTestFlightDialog();
      },
      nullptr);
}

void VXTestFlightImpl::showTestFlightDialog() {
  if (!address_) return;
  const auto address = *address_;
  auto alert = VXAlertView::initWithTitle(
      vx_localized("vx_please_join_beta_app"), vx_localized("vx_testflight_content"),
      static_cast<std::uint64_t>(VXAlertViewStyle::VXAlertViewStyleAlert), {vx_localized("vx_testflight_join")},
      vx_localized("cancel"), [address](VXAlertView&, std::int64_t index) {
        if (index == 0) {
          VXKVStorage::setNumberValue(vx::Value(true), kVXTestflightCancel);
        } else if (index == 1) {
          vx::Application::shared()->openURL(address);
        }
      });
  alert->show();
}

vx::Status VXTestFlightRegisterClasses() { return vx::ClassRegistry::shared().registerClass<VXTestFlightImpl>(); }
