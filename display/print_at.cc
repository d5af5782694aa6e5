// PrintAt builds the caller's whole output in one string: the position, the
// text with its inline colour codes turned into colour sequences, a reset.
// Inline codes are a marker character around the coloured text, optionally
// prefixed by "*" (dim colour), "%" (blinking) or both.
#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "display/ansi_color.h"
#include "display/display.h"
#include "display/operator_bars.h"
#include "dropfile/text.h"

namespace tarvo {

namespace {

constexpr std::string_view kMarkers = "@^|{}~`";
constexpr std::string_view kReset = "\x1b[0m";

bool IsMarker(char c) { return kMarkers.find(c) != std::string_view::npos; }
bool IsPrefix(char c) { return c == '*' || c == '%'; }
bool IsDoublePrefix(char a, char b) { return (a == '%' && b == '*') || (a == '*' && b == '%'); }

int BrightColour(char marker) {
  switch (marker) {
    case '@':
      return 11;
    case '^':
      return 12;
    case '|':
      return 13;
    case '{':
      return 14;
    case '}':
      return 15;
    case '~':
      return 9;
    default:  // '`'
      return 10;
  }
}

void ApplyCase(std::string& text, int caseMode) {
  if (caseMode == 1) text = UpperCase(text);
  if (caseMode == -1) text = LowerCase(text);
}

// Makes s (which starts with a colour sequence) blink in its colour: a bright
// colour gets a second sequence with the blink attribute; a dim one has its
// attribute digit replaced.
void Blink(const CallerRecord& caller, std::string& s, int colour, int bg) {
  if (colour > 7) {
    const std::array<char, kColorLength> sequence = ColorSequence(caller, colour, bg);
    s.insert(0, sequence.data(), sequence.size());
    s[kColorLength + 2] = '5';
  } else {
    s[2] = '5';
  }
}

// The text with every prefixed opening marker removed, prefix and all.
std::string WithoutPrefixedMarkers(std::string v) {
  for (size_t p = 0; p < v.size(); ++p) {
    if (p + 2 < v.size() && IsDoublePrefix(v[p], v[p + 1]) && IsMarker(v[p + 2])) v.erase(p, 3);
    if (p + 1 < v.size() && IsPrefix(v[p]) && IsMarker(v[p + 1])) v.erase(p, 2);
  }
  return v;
}

void EraseFirst(std::string& v, char c) {
  const size_t at = v.find(c);
  if (at != std::string::npos) v.erase(at, 1);
}

struct Pair {
  size_t open;
  size_t close;
};

// The first marker at or after from that occurs again later in h.
bool FindPair(const std::string& h, size_t from, Pair& pair) {
  for (size_t i = h.find_first_of(kMarkers, from); i != std::string::npos;
       i = h.find_first_of(kMarkers, i + 1)) {
    const size_t j = h.find(h[i], i + 1);
    if (j != std::string::npos) {
      pair = {i, j};
      return true;
    }
  }
  return false;
}

// Turns every marker pair of h into colour sequences and removes the pair's
// bare markers from the visible text v.
void ColourPairs(const CallerRecord& caller, std::string& h, std::string& v, int fg, int bg,
                 int blink) {
  Pair pair{};
  size_t from = 0;
  // A marker before the pair just found has no partner after it, and keeps
  // none once the pair is replaced, so each search starts behind the last.
  while (FindPair(h, from, pair)) {
    const char marker = h[pair.open];
    int k = BrightColour(marker);
    EraseFirst(v, marker);
    EraseFirst(v, marker);
    size_t leftLength = pair.open;
    bool segmentBlinks = false;
    if (IsDoublePrefix(h[pair.open - 2], h[pair.open - 1])) {
      leftLength -= 2;
      k -= 8;
      segmentBlinks = true;
    } else if (h[pair.open - 1] == '*') {
      leftLength -= 1;
      k -= 8;
    } else if (h[pair.open - 1] == '%') {
      leftLength -= 1;
      segmentBlinks = true;
    }
    std::string middle;
    AppendColor(caller, k, bg, middle);
    middle.append(h, pair.open + 1, pair.close - pair.open - 1);
    if (segmentBlinks) Blink(caller, middle, k, bg);
    std::string right;
    AppendColor(caller, fg, bg, right);
    right.append(h, pair.close + 1);
    if (blink != 0) Blink(caller, right, fg, bg);

    h.resize(leftLength);
    h.append(kReset).append(middle).append(kReset).append(right);
    from = leftLength;
  }
}

void AppendNumber(std::string& out, int value) {
  std::array<char, 12> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  out.append(digits.data(), end);
}

}  // namespace

void PrintAt(Session& s, std::string& text, int fg, int bg, int blink, int bell, int row, int col,
             int lineEnd, int centre, int caseMode) {
  CallerRecord& caller = s.caller;
  const int newRow = row != 0 ? row : caller.CursorRow;
  const int newCol = col != 0 ? col : caller.CursorCol;
  ApplyCase(text, caseMode);

  std::string h;
  h.reserve(kColorLength + text.size());
  AppendColor(caller, fg, bg, h);
  h += text;
  if (blink != 0) Blink(caller, h, fg, bg);

  // Text without markers (every echoed keystroke) is its own visible form.
  const bool hasMarker = text.find_first_of(kMarkers) != std::string::npos;
  std::string visibleStore;
  if (hasMarker) {
    visibleStore = WithoutPrefixedMarkers(text);
    if (!caller.LiteralNext) ColourPairs(caller, h, visibleStore, fg, bg, blink);
  }
  const std::string_view visible = hasMarker ? std::string_view(visibleStore) : text;

  caller.CursorRow = static_cast<int16_t>(std::clamp(newRow, 1, kTextBottomRow));
  caller.CursorCol = static_cast<int16_t>(std::clamp(newCol, 1, kScreenWidth));
  if (centre == 1 && visible.size() <= kScreenWidth) {
    const int pad = kScreenWidth - static_cast<int>(visible.size());
    caller.CursorCol = static_cast<int16_t>(pad > 1 ? pad / 2 : 1);
  }

  std::string out;
  if (caller.AnsiDetected) {
    const std::string_view shown = caller.ColorMode ? std::string_view(h) : visible;
    out.reserve(16 + shown.size() + kReset.size() + 1);
    out += "\x1b[";
    AppendNumber(out, caller.CursorRow);
    out += ';';
    AppendNumber(out, caller.CursorCol);
    out += 'f';
    out += shown;
    out += kReset;
  } else {
    out.reserve(visible.size() + 1);
    out += visible;
  }
  if (caller.LocalDisplay) {
    s.console.MoveCursor(caller.CursorRow, caller.CursorCol);
    s.console.Write(out);
  }
  if (!caller.LocalMode) {
    if (bell != 0) out += '\a';
    s.line.Send(out);
  }

  caller.CursorCol = static_cast<int16_t>(
      std::min<size_t>(kScreenWidth, static_cast<size_t>(caller.CursorCol) + visible.size()));
  if (lineEnd != 0) NewLines(s, 1);
  s.console.SetColor(15, 0);
  caller.LiteralNext = false;
}

void PrintAt(Session& s, std::string_view text, int fg, int bg, int blink, int bell, int row,
             int col, int lineEnd, int centre, int caseMode) {
  std::string copy(text);
  PrintAt(s, copy, fg, bg, blink, bell, row, col, lineEnd, centre, caseMode);
}

void NewLines(Session& s, int count) {
  if (count < 1) return;
  CallerRecord& caller = s.caller;
  for (int n = 0; n < count; ++n) {
    if (!caller.LocalMode) s.line.Send("\r\n");
    if (caller.LocalDisplay) s.console.Write("\r\n");
    if (++caller.CursorRow > kTextBottomRow) {
      if (!caller.LocalMode) s.line.Send("\r\n");
      caller.CursorRow = kTextBottomRow;
    }
  }
  caller.CursorCol = 1;
}

}  // namespace tarvo
