// Cells are read back as the PC bytes that show them, so the door can draw
// them again with its own output routines.
#include "display/caller_screen_model.h"

#include <string.h>

#include <algorithm>
#include <string>

#include "display/ansi_console.h"
#include "display/operator_bars.h"

namespace tarvo {
namespace {

// The PC byte that shows a cell's character; a character no PC byte shows
// (none the door sends) as "?".
char PcByte(const std::string& text) {
  if (text.size() == 1 && text[0] >= ' ' && text[0] < '\x7f') return text[0];
  for (int byte = 24; byte < 256; ++byte) {
    if (byte == 27) continue;  // an ESC is never a character of the screen
    if (Cp437ToUtf8(static_cast<unsigned char>(byte)) == text) return static_cast<char>(byte);
  }
  return '?';
}

constexpr std::string_view kClearAnsi = "\x1b[2J";

// Where the last clear of the whole screen begins (a form feed clears a
// screen without ANSI); npos when there is none.
size_t LastClear(std::string_view bytes) {
  size_t last = std::string_view::npos;
  const char* const end = bytes.data() + bytes.size();
  for (const char* at = bytes.data();;) {
    const void* found =
        memmem(at, static_cast<size_t>(end - at), kClearAnsi.data(), kClearAnsi.size());
    if (found == nullptr) break;
    at = static_cast<const char*>(found);
    last = static_cast<size_t>(at - bytes.data());
    ++at;
  }
  const void* formFeed = memrchr(bytes.data(), '\f', bytes.size());
  if (formFeed == nullptr) return last;
  const size_t feed = static_cast<size_t>(static_cast<const char*>(formFeed) - bytes.data());
  return last == std::string_view::npos ? feed : std::max(last, feed);
}

}  // namespace

struct CallerScreenModel::Emulator {
  VtermScreen screen{25, 80};
  Cp437Terminal terminal{screen};
};

CallerScreenModel::CallerScreenModel() : emulator_(std::make_unique<Emulator>()) {}

CallerScreenModel::~CallerScreenModel() = default;

void CallerScreenModel::Feed(std::string_view bytes) {
  kept_.append(bytes);
  if (kept_.size() <= kKeptBytes) return;
  // Nothing before the last clear of the whole screen shows. Without one
  // that leaves little enough, the older half goes (a screen larger than
  // what is kept), cut at a sequence's start, and the picture is of what
  // follows. The emulator starts again from what is left.
  size_t cut = LastClear(kept_);
  if (cut == std::string::npos || cut == 0 || kept_.size() - cut > kKeptBytes) {
    cut = std::min(kept_.find('\x1b', kept_.size() - kKeptBytes / 2), kept_.size());
  }
  kept_.erase(0, cut);
  emulator_.reset();
}

void CallerScreenModel::CatchUp() const {
  if (!emulator_) emulator_ = std::make_unique<Emulator>();
  // A caller without ANSI is sent a form feed to clear the screen.
  for (size_t at = 0; at < kept_.size();) {
    const size_t formFeed = std::min(kept_.find('\f', at), kept_.size());
    emulator_->terminal.Write(std::string_view(kept_).substr(at, formFeed - at));
    if (formFeed == kept_.size()) break;
    emulator_->terminal.Write(std::string(kClearAnsi) + "\x1b[H");
    at = formFeed + 1;
  }
  kept_.clear();
}

CallerPicture CallerScreenModel::Picture() const {
  CatchUp();
  CallerPicture picture;
  picture.rows = kTextBottomRow;
  picture.cols = kScreenWidth;
  picture.cells.reserve(static_cast<size_t>(picture.rows * picture.cols));
  for (int row = 1; row <= picture.rows; ++row) {
    for (int col = 1; col <= picture.cols; ++col) {
      const VtermScreen::Cell cell = emulator_->screen.CellAt(row, col);
      PictureCell kept{.byte = PcByte(cell.text),
                       .fg = static_cast<int8_t>(cell.reverse ? cell.bg : cell.fg),
                       .bg = static_cast<int8_t>(cell.reverse ? cell.fg & 7 : cell.bg),
                       .blink = cell.blink};
      picture.cells.push_back(kept);
    }
  }
  return picture;
}

}  // namespace tarvo
