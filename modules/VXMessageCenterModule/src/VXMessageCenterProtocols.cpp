// The message centre's services are registered by its modules; the
// application shell only knows their protocols.
#include "VXMessageCenterModule/VXMessageCenterProtocols.h"
