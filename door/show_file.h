// Screen files to both sides, the door's way of showing what the sysop drew:
// ANSI art and text, a page at a time, or in one piece when an animation
// would break if paged.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "session/session.h"

namespace tarvo {

struct ShowOptions {
  bool clearFirst = false;       // both screens cleared before the file
  bool pressEnterAfter = false;  // PressEnter once the file is shown
};

// A screen file opened and its first lines read ahead of its show: the door
// reads its first screen while the caller's terminal answers the ANSI test,
// so that the screen goes out as soon as the answer is in. A fault met on
// the way is kept for the show, which raises it where it always came.
class ScreenAhead {
 public:
  ScreenAhead(Session& s, const std::string& fileName);
  ~ScreenAhead();
  ScreenAhead(const ScreenAhead&) = delete;
  ScreenAhead& operator=(const ScreenAhead&) = delete;

  // Its show would not stop for a page prompt or a pause: it can be drawn
  // before anything is sure to come of it.
  bool ShowsWithoutAWait() const;

 private:
  friend void ShowFile(Session& s, ScreenAhead& screen, ShowOptions options);
  struct Read;
  std::unique_ptr<Read> read_;
};

// fileName loses its surrounding blanks in the caller's variable.
void ShowFile(Session& s, std::string& fileName, ShowOptions options = {});
// The screen read ahead, shown once.
void ShowFile(Session& s, ScreenAhead& screen, ShowOptions options = {});

// ShowFile sends a file whole when one of its first three lines holds "[s"
// (an animation saves the cursor); otherwise it stops for a page prompt after
// every 21 lines, the last one included.
inline constexpr size_t kWholeFileTestLines = 3;
inline constexpr int kScreenPageLines = 21;
// The test on a screen's lines already read (only the first three count).
bool SavesCursorEarly(const std::vector<std::string>& lines);

}  // namespace tarvo
