// The settings module's library; its screens and services come with the
// settings pages. For now it carries the service interface only.
#include "VXSettingsModule/VXSettingsProtocol.h"
