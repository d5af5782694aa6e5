// tarvo-console: the operator's console of a running node, from any terminal.
//   tarvo-console PATH          attach to the door listening at PATH
//   tarvo-console --list FOLDER the nodes running with their sockets in FOLDER
#include <cstdio>
#include <string>

#include "host/posix_console_client.h"

namespace {

constexpr const char* kUsage =
    "usage: tarvo-console SOCKET        attach to a node's console (Ctrl-] detaches)\n"
    "       tarvo-console --list FOLDER list the nodes running there\n";

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (argc == 2 && (first == "--help" || first == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 3 && first == "--list") return tarvo::ListNodes(argv[2]);
  if (argc == 2 && !first.starts_with("-")) return tarvo::AttachConsole(first);
  std::fputs(kUsage, stderr);
  return 2;
}
