// Screen files to both sides, the door's way of showing what the sysop drew:
// ANSI art and text, a page at a time, or in one piece when an animation
// would break if paged.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "session/session.h"

namespace tarvo {

struct ShowOptions {
  bool clearFirst = false;       // both screens cleared before the file
  bool pressEnterAfter = false;  // PressEnter once the file is shown
};

// fileName loses its surrounding blanks in the caller's variable.
void ShowFile(Session& s, std::string& fileName, ShowOptions options = {});

// ShowFile sends a file whole when one of its first three lines holds "[s"
// (an animation saves the cursor); otherwise it stops for a page prompt after
// every 21 lines, the last one included.
inline constexpr size_t kWholeFileTestLines = 3;
inline constexpr int kScreenPageLines = 21;
// The test on a screen's lines already read (only the first three count).
bool SavesCursorEarly(const std::vector<std::string>& lines);

}  // namespace tarvo
