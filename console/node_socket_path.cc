// The socket path of one node from the sysop's setting, in one place for the
// door that listens and the tarvo-console that connects.
#include "console/node_socket_path.h"

namespace tarvo {

std::string NodeSocketPath(const std::string& path, int node) {
  if (!path.empty() && path.back() == '/') return path + "node" + std::to_string(node) + ".sock";
  return path;
}

}  // namespace tarvo
