#include "VXLoginModuleDefaultUISkin/CloudApp/VXCloudAppModel.h"

#include "VXFoundationKit_iOS/VXSafeCollections.h"

VXCloudAppModel VXCloudAppModel::modelWithDictionary(const vx::Value& record) {
  VXCloudAppModel model;
  model.name = vx_stringForKey(record, "name").value_or("");
  model.cappId = vx_stringForKey(record, "cappId").value_or("");
  return model;
}

std::vector<VXCloudAppModel> VXCloudAppModel::modelsWithArray(const vx::Array& records) {
  std::vector<VXCloudAppModel> models;
  for (const auto& record : records) {
    if (record.isDictionary()) models.push_back(modelWithDictionary(record));
  }
  return models;
}
