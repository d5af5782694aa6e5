// The PUTSYS step: writes the drop file back by DropFileKind.
#pragma once

#include "session/session.h"

namespace tarvo {

void PutSys(Session& s);

}  // namespace tarvo
