// The one uname call of the program.
#include "host/posix_kernel_release.h"

#include <sys/utsname.h>

namespace tarvo {

std::string KernelRelease() {
  utsname host{};
  return uname(&host) == 0 ? host.release : "";
}

}  // namespace tarvo
