// The host's "DOS version" the door reports: the kernel release's first two
// numbers, so the version texts read as they do on any host, with a floor of
// 3.0 for a release that cannot be read.
#include <sys/utsname.h>

#include <charconv>

#include "display/kernel_release.h"
#include "display/timing.h"

namespace tarvo {

namespace {

// Reads the decimal number at the front of text and steps past it; -1 when
// there is none.
int TakeNumber(std::string_view& text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc()) return -1;
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  return value;
}

}  // namespace

void ParseKernelRelease(std::string_view release, int16_t& major, int16_t& minor) {
  const int first = TakeNumber(release);
  int second = 0;
  if (!release.empty() && release.front() == '.') {
    release.remove_prefix(1);
    second = TakeNumber(release);
  }
  if (second < 0 || second > INT16_MAX) second = 0;
  if (first < 3 || first > INT16_MAX) {
    major = 3;
    minor = 0;
    return;
  }
  major = static_cast<int16_t>(first);
  minor = static_cast<int16_t>(second);
}

void DosVersion(int16_t& major, int16_t& minor) {
  utsname host{};
  ParseKernelRelease(uname(&host) == 0 ? host.release : "", major, minor);
}

}  // namespace tarvo
