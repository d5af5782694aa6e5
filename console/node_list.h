// What tarvo-console --list prints: one line per running node, in node
// order. The caller's name comes from the drop file, so it is shown as text
// whatever bytes it holds.
#pragma once

#include <string>
#include <vector>

#include "console/console_protocol.h"

namespace tarvo {

std::string FormatNodeList(std::vector<NodeStatus> nodes);

}  // namespace tarvo
