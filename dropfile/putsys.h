// The PUTSYS module: writes the drop file back by DropFileKind.
#pragma once

#include "base/session.h"

namespace tarvo {

void PutSys(Session& s);

}  // namespace tarvo
