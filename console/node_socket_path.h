// Where a node's console socket is: DOOR_CONSOLE=socket:PATH names the
// socket itself, or, ending in "/", the folder that holds node<N>.sock for
// each node.
#pragma once

#include <string>

namespace tarvo {

std::string NodeSocketPath(const std::string& path, int node);

}  // namespace tarvo
