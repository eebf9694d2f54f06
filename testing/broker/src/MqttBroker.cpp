#include "vx/testing/MqttBroker.h"
