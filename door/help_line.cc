// The operator's help bar: the function keys and the state of the print, page
// and alarm switches, in place of the status bar until it is toggled away or
// the status bar is next drawn.
#include "door/help_line.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/operator_bars.h"
#include "display/status_line.h"
#include "door/operator_commands.h"

namespace tarvo {

namespace {

// The key list is text with the four arrows (PC characters 24 to 27) between
// its pieces, written as text so that the left arrow (27) is never taken for
// the start of an escape sequence. A console without the PC's glyphs gets
// ASCII stand-ins.
constexpr std::string_view kPcArrows = "\x18\x19\x1a\x1b";
constexpr std::string_view kAsciiArrows = "^v><";

constexpr std::string_view kPcboardKeys[] = {"ALT-N = NEXT   ALT-X = DOS    ", " = Time+   ",
                                             " = Time-   ", " = Level+   ", " = Level-"};
constexpr std::string_view kOtherKeys[] = {" ", " = Add Time     ", " = Subtract Time     ",
                                           " = Add Level     ", " = Subtract Level "};

void WriteKeyList(Console& console, const std::string_view (&pieces)[5]) {
  const std::string_view arrows = console.ShowsPcGlyphs() ? kPcArrows : kAsciiArrows;
  console.WriteText(pieces[0]);
  for (size_t arrow = 0; arrow < arrows.size(); ++arrow) {
    console.WriteText(arrows.substr(arrow, 1));
    console.WriteText(pieces[arrow + 1]);
  }
}

std::string_view YesNo(bool on) { return on ? "Y" : "N"; }

// Row 25: every key the table gives a help text, a switch's state in brackets.
void WriteFunctionKeys(Console& console, const CallerRecord& caller) {
  std::string row;
  std::vector<std::pair<int, bool>> switches;  // column of the state, and the state
  for (const OperatorKey& key : OperatorKeys()) {
    if (key.help.empty()) continue;
    row += "  ";
    row += key.name;
    row += '=';
    row += key.help;
    if (key.shows != nullptr) {
      row += '[';
      switches.emplace_back(static_cast<int>(row.size()) + 1, caller.*key.shows);
      row += " ]";
    }
  }
  WriteAt(console, kScreenBottomRow, 1, row);
  for (const auto& [col, on] : switches) WriteAt(console, kScreenBottomRow, col, YesNo(on));
}

void DrawHelpBar(Session& s) {
  const CallerRecord& caller = s.caller;
  Console& console = s.console;
  console.SetScrollRegion(1, kScreenBottomRow);
  BlankOperatorBars(console);
  WriteNodeField(console, caller);
  console.SetColor(0, 7);
  const bool pcboard = caller.DropFileKind == kPcboardSys || caller.DropFileKind == kUsersSys;
  WriteKeyList(console, pcboard ? kPcboardKeys : kOtherKeys);
  WriteFunctionKeys(console, caller);
}

void ReturnAndShowCursor(Session& s) {
  ReturnToTextWindow(s);
  s.console.ShowCursor(true);
}

}  // namespace

void HelpLine(Session& s) {
  CallerRecord& caller = s.caller;
  s.helpShown = !s.helpShown;
  if (!caller.LocalDisplay) return;
  if (s.helpShown) {
    DrawHelpBar(s);
    s.console.SetColor(7, 0);
    if (s.cursorRow > kTextBottomRow) s.cursorRow = kTextBottomRow;
    ReturnAndShowCursor(s);
    return;
  }
  s.console.SetScrollRegion(1, kScreenBottomRow);
  BlankOperatorBars(s.console);
  ReturnAndShowCursor(s);
  StatusLine(s, StatusBar::kWhole);
}

}  // namespace tarvo
