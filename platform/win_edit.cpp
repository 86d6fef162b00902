// The native EDIT control.
#include "platform/UiDesktop.h"

namespace qxui {

void RegisterEditClass()
{
}

}  // namespace qxui
