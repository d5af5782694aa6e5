// The kernel release the program hands the door: uname's, read as the version
// the start-up's check wants.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <string>

#include "door/dos_check.h"
#include "host/posix_kernel_release.h"

namespace tarvo {
namespace {

TEST(KernelRelease, IsTheHostsAndReadsAsItsVersion) {
  utsname host{};
  ASSERT_EQ(uname(&host), 0);
  EXPECT_EQ(KernelRelease(), host.release);
  const DosVersionNumber version = DosVersion(KernelRelease());
  EXPECT_GE(version.major, 3);
  EXPECT_EQ(std::string(host.release)
                .rfind(std::to_string(version.major) + "." + std::to_string(version.minor), 0),
            0u)
      << host.release;
}

}  // namespace
}  // namespace tarvo
