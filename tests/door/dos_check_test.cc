// The version the start-up's check reads from a kernel release.
#include "door/dos_check.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

TEST(DosVersion, ReadsTheKernelReleasesMajorAndMinor) {
  struct Case {
    const char* release;
    int major, minor;
  };
  const Case cases[] = {
      {"6.1.0-13-amd64", 6, 1}, {"5.15.153.1-microsoft", 5, 15},
      {"6.22", 6, 22},          {"4", 4, 0},
      {"2.6.32-754.el6", 3, 0}, {"", 3, 0},
      {"linux", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.release);
    const DosVersionNumber version = DosVersion(c.release);
    EXPECT_EQ(version.major, c.major);
    EXPECT_EQ(version.minor, c.minor);
  }
}

}  // namespace
}  // namespace tarvo
