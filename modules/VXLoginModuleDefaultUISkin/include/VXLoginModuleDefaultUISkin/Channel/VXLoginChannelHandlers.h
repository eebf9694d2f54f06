#pragma once
// The login channel handlers as a group: their classes by name and their
// registration with the outside login interface's channel proxy manager.
#include <string_view>

#include "vx/runtime/Result.h"

// Registers the handler classes by name, then offers each to the manager
// class "KavoChannelProxyManager" when that class is registered and answers
// "sharedInstance" and "registerImplementClass:protocolName:"; without it
// nothing is offered and nothing fails. Answers how many were offered and
// accepted.
int vxLoginChannelHandlersRegister();
// The same with the manager looked up under another class name.
int vxLoginChannelHandlersRegisterWithManager(std::string_view managerClassName);
