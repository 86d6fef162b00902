#pragma once
// The checked growth of standard containers lives with the lowest layer,
// which needs it too.
#include "platform/TryGrow.h"
