// Text from outside the door (drop-file fields, what the caller types) on the
// operator's console: shown as characters, never acting as controls, while
// the door's own sequences around it stay as they are.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/print_at.h"
#include "display/status_line.h"
#include "support/fakes.h"
#include "support/glyph_console.h"
#include "support/vterm_screen.h"
#include "visible_bytes.h"

namespace tarvo {
namespace {

using testing::FakeConsole;
using testing::FakeSession;
using testing::GlyphConsole;
using testing::Visible;
using testing::VtermScreen;

// A name a caller may register with a BBS: the clipboard (OSC 52) and the
// window title (OSC 0), a scrolling region, a cursor move, and the 8-bit CSI
// and OSC bytes that a terminal outside UTF-8 takes as controls.
const std::string kHostileName =
    "EVE\x1b]52;c;SGVsbG8=\a\x1b]0;owned\a\x1b[2;5r\x1b[12;34H\x9b"
    "6n\x9d"
    "0;x\x07\x7f!";

// The same number of bytes with every control byte a letter: what the bars
// look like for a harmless name of that length.
std::string Harmless(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || (b >= 127 && b < 160)) c = 'x';
  }
  return out;
}

// The escape sequences in the bytes, in order: CSI to its final byte, OSC to
// its terminator, ESC and one byte otherwise.
std::vector<std::string> Escapes(std::string_view bytes) {
  std::vector<std::string> found;
  for (size_t at = bytes.find('\x1b'); at != std::string_view::npos;
       at = bytes.find('\x1b', at + 1)) {
    size_t end = at + 2;
    if (at + 1 < bytes.size() && bytes[at + 1] == '[') {
      while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
      ++end;
    } else if (at + 1 < bytes.size() && bytes[at + 1] == ']') {
      end = bytes.find('\a', at);
      end = end == std::string_view::npos ? bytes.size() : end + 1;
    }
    found.emplace_back(bytes.substr(at, end - at));
  }
  return found;
}

// Control bytes outside the escape sequences (C0 but CR and LF, DEL, and the
// C1 bytes, raw or as UTF-8 code points).
std::string StrayControls(std::string_view bytes, bool utf8) {
  std::string stray;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 27) {
      i += Escapes(bytes.substr(i)).front().size() - 1;
    } else if ((b < 32 && b != '\r' && b != '\n') || b == 127) {
      stray += bytes[i];
    } else if (utf8 && b == 0xc2 && i + 1 < bytes.size() &&
               static_cast<unsigned char>(bytes[i + 1]) < 0xa0) {
      stray += bytes.substr(i++, 2);
    } else if (!utf8 && b >= 128 && b < 160) {
      stray += bytes[i];
    }
  }
  return stray;
}

struct TextCase {
  const char* name;
  std::string text;
  std::string utf8;   // on a console that shows the PC character set
  std::string plain;  // on a console outside UTF-8
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ConsoleText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ConsoleText, EveryByteIsACharacter) {
  const TextCase& c = GetParam();
  GlyphConsole glyphs;
  glyphs.WriteText(c.text);
  EXPECT_EQ(glyphs.output, c.utf8);
  FakeConsole plain;
  plain.WriteText(c.text);
  EXPECT_EQ(Visible(plain.output), Visible(c.plain));
}

const TextCase kTextCases[] = {
    {.name = "PrintableAscii",
     .text = "JOHN doe ~1",
     .utf8 = "JOHN doe ~1",
     .plain = "JOHN doe ~1"},
    {.name = "OscClipboard",
     .text = "\x1b]52;c;SGk=\a",
     .utf8 = "←]52;c;SGk=•",
     .plain = "?]52;c;SGk=?"},
    {.name = "ScrollRegionAndCursor",
     .text = "\x1b[2;5r\x1b[H",
     .utf8 = "←[2;5r←[H",
     .plain = "?[2;5r?[H"},
    {.name = "LineEndsAndTabs", .text = "a\r\nb\tc\b", .utf8 = "a♪◙b○c◘", .plain = "a??b?c?"},
    {.name = "NulAndDel", .text = std::string("\0\x7f", 2), .utf8 = " ⌂", .plain = "??"},
    {.name = "EightBitControls", .text = "\x9b\x9d\x80\x9f", .utf8 = "¢¥Çƒ", .plain = "????"},
    {.name = "HighHalfAboveTheControls",
     .text = "\xa0\xb0\xe9\xff",
     .utf8 = "á░Θ\xC2\xA0",
     .plain = "\xa0\xb0\xe9\xff"},
    {.name = "PcArrows", .text = "\x18\x19\x1a\x1b", .utf8 = "↑↓→←", .plain = "????"},
};

INSTANTIATE_TEST_SUITE_P(Bytes, ConsoleText, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What a console that shows the PC character set as UTF-8, or one outside
// UTF-8, was sent.
class TestConsole {
 public:
  explicit TestConsole(bool utf8) : utf8_(utf8) {}
  AnsiConsole& console() { return utf8_ ? static_cast<AnsiConsole&>(glyphs_) : plain_; }
  std::string Take() { return std::exchange(utf8_ ? glyphs_.output : plain_.output, {}); }

 private:
  bool utf8_;
  GlyphConsole glyphs_;
  FakeConsole plain_;
};

// A DOOR.SYS caller whose fields are given, on an ANSI line, the operator watching.
struct BarFields {
  std::string name;
  std::string speed = "38400";
  std::string logonTime = "09:50";
  std::string lastCall = "07/01/95";
};

struct BarRun {
  BarRun(bool utf8, const BarFields& fields) : console(utf8) {
    CallerRecord& c = f.caller;
    c.DropFileKind = kDoorSys;
    c.NodeNumber = 1;
    c.UserName = fields.name;
    c.ConnectSpeed = fields.speed;
    c.LogonTime = fields.logonTime;
    c.LastCallDate = fields.lastCall;
    c.ProgramTitle = "Tarvo";
    c.VersionText = " v2.1";
    c.LocalDisplay = true;
    c.AnsiDetected = true;
    c.ColorMode = true;
    f.clock.SetTimeOfDay(10, 5, 30);
    f.line.open = true;
  }
  FakeSession f;
  TestConsole console;
  Session s{f.caller, f.line, console.console(), f.clock, f.wait};
};

std::string StatusBarBytes(bool utf8, const BarFields& fields) {
  BarRun run(utf8, fields);
  StatusLine(run.s, StatusBar::kWhole);
  return run.console.Take();
}

TEST(OutsideText, DropFileFieldsInTheStatusBarSteerNothing) {
  const BarFields hostile{.name = kHostileName,
                          .speed = "\x1b[5i",
                          .logonTime = "\x1b]0;\a",
                          .lastCall =
                              "\x9b"
                              "2J"};
  const BarFields harmless{.name = Harmless(hostile.name),
                           .speed = Harmless(hostile.speed),
                           .logonTime = Harmless(hostile.logonTime),
                           .lastCall = Harmless(hostile.lastCall)};
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8 console" : "console outside UTF-8");
    const std::string bytes = StatusBarBytes(utf8, hostile);
    // The door's own sequences, exactly as for a harmless name of that length.
    EXPECT_EQ(Escapes(bytes), Escapes(StatusBarBytes(utf8, harmless))) << Visible(bytes);
    EXPECT_EQ(Visible(StrayControls(bytes, utf8)), "");
    VtermScreen screen;
    screen.Feed(bytes);
    EXPECT_EQ(screen.Text(24, 1, 16), utf8 ? "1 (←[5i) EVE←]52" : "1 (?[5i) EVE?]52");
    EXPECT_EQ(screen.Text(25, 3, 5), utf8 ? "(¢2J)" : "(?2J)");
  }
}

// PrintAt's text with inline colour codes: the codes still colour it on the
// console, the bytes of the text act as nothing there, and the caller's own
// terminal gets the text as it was.
TEST(OutsideText, PrintAtShowsItsTextAsTextOnTheConsoleOnly) {
  const std::string text = "@" + kHostileName + "@ and\x1b[2J";
  const auto printed = [&](bool utf8, const std::string& shown, std::string* sent) {
    BarRun run(utf8, {.name = "EVE"});
    PrintAt(run.s, shown, {.row = 5, .col = 1});
    if (sent != nullptr) *sent = run.f.line.sent;
    return run.console.Take();
  };
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8 console" : "console outside UTF-8");
    std::string sent;
    const std::string bytes = printed(utf8, text, &sent);
    EXPECT_NE(sent.find(kHostileName), std::string::npos) << "the caller's bytes unchanged";
    EXPECT_EQ(Escapes(bytes), Escapes(printed(utf8, Harmless(text), nullptr))) << Visible(bytes);
    EXPECT_EQ(Visible(StrayControls(bytes, utf8)), "");
    VtermScreen screen;
    screen.Feed(bytes);
    EXPECT_EQ(screen.Text(5, 1, 6), utf8 ? "EVE←]5" : "EVE?]5");
    EXPECT_EQ(screen.CellAt(5, 1).fg, 11) << "the colour code still colours";
  }
}

}  // namespace
}  // namespace tarvo
