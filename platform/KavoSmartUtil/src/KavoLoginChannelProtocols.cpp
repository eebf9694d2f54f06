#include "KavoSmartUtil/KavoLoginChannelProtocols.h"

const vx::RecordTable<VXChannelAuthCodeModel>& VXChannelAuthCodeModel::recordTable() {
  static const vx::RecordTable<VXChannelAuthCodeModel> table(
      "VXChannelAuthCodeModel", {
                                    vx::field(&VXChannelAuthCodeModel::account, "account"),
                                    vx::field(&VXChannelAuthCodeModel::countryCode, "countryCode"),
                                    vx::field(&VXChannelAuthCodeModel::regionCode, "regionCode"),
                                    vx::field(&VXChannelAuthCodeModel::authCode, "authCode"),
                                    vx::field(&VXChannelAuthCodeModel::password, "password"),
                                    vx::field(&VXChannelAuthCodeModel::viewType, "viewType"),
                                });
  return table;
}

const vx::RecordTable<VXChannelCountryModel>& VXChannelCountryModel::recordTable() {
  static const vx::RecordTable<VXChannelCountryModel> table(
      "VXChannelCountryModel", {
                                   vx::field(&VXChannelCountryModel::countryCode, "countryCode"),
                                   vx::field(&VXChannelCountryModel::countryAbb, "countryAbb"),
                                   vx::field(&VXChannelCountryModel::countryName, "countryName"),
                                   vx::field(&VXChannelCountryModel::firstLetter, "firstLetter"),
                               });
  return table;
}

const vx::RecordTable<VXChannelRegionModel>& VXChannelRegionModel::recordTable() {
  static const vx::RecordTable<VXChannelRegionModel> table(
      "VXChannelRegionModel", {
                                  vx::field(&VXChannelRegionModel::countryCode, "countryCode"),
                                  vx::field(&VXChannelRegionModel::countryAbb, "countryAbb"),
                                  vx::field(&VXChannelRegionModel::countryName, "countryName"),
                                  vx::field(&VXChannelRegionModel::firstLetter, "firstLetter"),
                              });
  return table;
}

const vx::RecordTable<VXChannelDeviceCountModel>& VXChannelDeviceCountModel::recordTable() {
  static const vx::RecordTable<VXChannelDeviceCountModel> table(
      "VXChannelDeviceCountModel", {
                                       vx::field(&VXChannelDeviceCountModel::deviceId, "deviceId"),
                                       vx::field(&VXChannelDeviceCountModel::subDeviceCount, "subDeviceCount"),
                                   });
  return table;
}

const vx::RecordTable<VXChannelLoginModel>& VXChannelLoginModel::recordTable() {
  static const vx::RecordTable<VXChannelLoginModel> table(
      "VXChannelLoginModel", {
                                 vx::field(&VXChannelLoginModel::account, "account"),
                                 vx::field(&VXChannelLoginModel::countryCode, "countryCode"),
                                 vx::field(&VXChannelLoginModel::password, "password"),
                                 vx::field(&VXChannelLoginModel::region, "region"),
                             });
  return table;
}

const vx::RecordTable<VXChannelPasswordModel>& VXChannelPasswordModel::recordTable() {
  static const vx::RecordTable<VXChannelPasswordModel> table(
      "VXChannelPasswordModel", {
                                    vx::field(&VXChannelPasswordModel::account, "account"),
                                    vx::field(&VXChannelPasswordModel::countryCode, "countryCode"),
                                    vx::field(&VXChannelPasswordModel::region, "region"),
                                    vx::field(&VXChannelPasswordModel::authCode, "authCode"),
                                    vx::field(&VXChannelPasswordModel::password, "password"),
                                    vx::field(&VXChannelPasswordModel::viewType, "viewType"),
                                });
  return table;
}

const vx::RecordTable<VXChannelSocialLoginModel>& VXChannelSocialLoginModel::recordTable() {
  static const vx::RecordTable<VXChannelSocialLoginModel> table(
      "VXChannelSocialLoginModel", {
                                       vx::field(&VXChannelSocialLoginModel::name, "name"),
                                       vx::field(&VXChannelSocialLoginModel::icon, "icon"),
                                       vx::field(&VXChannelSocialLoginModel::type, "type"),
                                       vx::field(&VXChannelSocialLoginModel::iconId, "iconId"),
                                   });
  return table;
}
