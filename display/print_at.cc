// PrintAt builds the caller's whole output in one string: the position, the
// text with its inline colour codes turned into colour sequences, a reset.
// Inline codes are a marker character around the coloured text, optionally
// prefixed by "*" (dim colour), "%" (blinking) or both. The text may come from
// outside (a name, what the caller typed): the operator's console shows it as
// text, and only PrintAt's own sequences act there.
#include "display/print_at.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "base/text.h"
#include "display/ansi_color.h"
#include "display/operator_bars.h"
#include "session/send_batch.h"

namespace tarvo {

namespace {

constexpr std::string_view kMarkers = "@^|{}~`";
constexpr std::string_view kReset = "\x1b[0m";

// The output with, for each byte, whether it is one of PrintAt's own
// sequences or a byte of the text. The caller gets the bytes; the console
// gets the sequences as they are and the text as text.
class Output {
 public:
  const std::string& bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

  void Own(std::string_view sequence) { Add(sequence, true); }
  void Own(const std::array<char, kColorLength>& colour) {
    Own(std::string_view(colour.data(), colour.size()));
  }
  void Text(std::string_view text) { Add(text, false); }
  void Append(const Output& from, size_t at, size_t count = std::string::npos) {
    bytes_.append(from.bytes_, at, count);
    own_.append(from.own_, at, count);
  }
  void Append(const Output& from) { Append(from, 0); }
  void InsertOwn(size_t at, std::string_view sequence) {
    bytes_.insert(at, sequence);
    own_.insert(at, sequence.size(), kOwn);
  }
  // Changes one byte of an own sequence.
  void SetOwn(size_t at, char byte) { bytes_[at] = byte; }
  void Resize(size_t size) {
    bytes_.resize(size);
    own_.resize(size);
  }
  void Reserve(size_t size) {
    bytes_.reserve(size);
    own_.reserve(size);
  }

  void WriteTo(Console& console) const {
    for (size_t at = 0; at < bytes_.size();) {
      const char kind = own_[at];
      const size_t end = std::min(own_.find_first_not_of(kind, at), own_.size());
      const std::string_view run(bytes_.data() + at, end - at);
      if (kind == kOwn) {
        console.Write(run);
      } else {
        console.WriteText(run);
      }
      at = end;
    }
  }

 private:
  static constexpr char kOwn = 1;
  void Add(std::string_view bytes, bool own) {
    bytes_.append(bytes);
    own_.append(bytes.size(), own ? kOwn : 0);
  }

  std::string bytes_;
  std::string own_;  // kOwn or 0 for each byte
};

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

void ApplyCase(std::string& text, TextCase textCase) {
  if (textCase == TextCase::kUpper) text = UpperCase(text);
  if (textCase == TextCase::kLower) text = LowerCase(text);
}

// Makes s (which starts with a colour sequence) blink in its colour: a bright
// colour gets a second sequence with the blink attribute; a dim one has its
// attribute digit replaced.
void Blink(const CallerRecord& caller, Output& s, int colour, int bg) {
  if (colour > 7) {
    const std::array<char, kColorLength> sequence = ColorSequence(caller, colour, bg);
    s.InsertOwn(0, std::string_view(sequence.data(), sequence.size()));
    s.SetOwn(kColorLength + 2, '5');
  } else {
    s.SetOwn(2, '5');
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
void ColourPairs(const CallerRecord& caller, Output& out, std::string& v, int fg, int bg,
                 bool blink) {
  Pair pair{};
  size_t from = 0;
  // A marker before the pair just found has no partner after it, and keeps
  // none once the pair is replaced, so each search starts behind the last.
  // No sequence holds a marker or a prefix, so the search runs on all bytes.
  while (FindPair(out.bytes(), from, pair)) {
    const std::string& h = out.bytes();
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
    Output middle;
    middle.Own(ColorSequence(caller, k, bg));
    middle.Append(out, pair.open + 1, pair.close - pair.open - 1);
    if (segmentBlinks) Blink(caller, middle, k, bg);
    Output right;
    right.Own(ColorSequence(caller, fg, bg));
    right.Append(out, pair.close + 1);
    if (blink) Blink(caller, right, fg, bg);

    out.Resize(leftLength);
    out.Own(kReset);
    out.Append(middle);
    out.Own(kReset);
    out.Append(right);
    from = leftLength;
  }
}

void AppendNumber(std::string& out, int value) {
  std::array<char, 12> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  out.append(digits.data(), end);
}

// The cursor-position sequence ESC "[row;colf".
std::string Position(int row, int col) {
  std::string position = "\x1b[";
  AppendNumber(position, row);
  position += ';';
  AppendNumber(position, col);
  position += 'f';
  return position;
}

}  // namespace

void PrintAt(Session& s, std::string& text, const PrintStyle& style) {
  const SendBatch batch(s);  // the text and its line ends
  CallerRecord& caller = s.caller;
  const int fg = style.fg;
  const int bg = style.bg;
  const bool blink = style.blink;
  const int newRow = style.row != 0 ? style.row : s.cursorRow;
  const int newCol = style.col != 0 ? style.col : s.cursorCol;
  ApplyCase(text, style.textCase);

  Output h;
  h.Reserve(kColorLength + text.size());
  h.Own(ColorSequence(caller, fg, bg));
  h.Text(text);
  if (blink) Blink(caller, h, fg, bg);

  // Text without markers (every echoed keystroke) is its own visible form.
  const bool hasMarker = text.find_first_of(kMarkers) != std::string::npos;
  std::string visibleStore;
  if (hasMarker) {
    visibleStore = WithoutPrefixedMarkers(text);
    if (!s.literalNext) ColourPairs(caller, h, visibleStore, fg, bg, blink);
  }
  const std::string_view visible = hasMarker ? std::string_view(visibleStore) : text;

  s.cursorRow = static_cast<int16_t>(std::clamp(newRow, 1, kTextBottomRow));
  s.cursorCol = static_cast<int16_t>(std::clamp(newCol, 1, kScreenWidth));
  if (style.centre && visible.size() <= kScreenWidth) {
    const int pad = kScreenWidth - static_cast<int>(visible.size());
    s.cursorCol = static_cast<int16_t>(pad > 1 ? pad / 2 : 1);
  }

  Output out;
  if (caller.AnsiDetected) {
    out.Reserve(16 + h.size() + kReset.size() + 1);
    out.Own(Position(s.cursorRow, s.cursorCol));
    if (caller.ColorMode) {
      out.Append(h);
    } else {
      out.Text(visible);
    }
    out.Own(kReset);
  } else {
    out.Reserve(visible.size() + 1);
    out.Text(visible);
  }
  if (caller.LocalDisplay) {
    s.console.MoveCursor(s.cursorRow, s.cursorCol);
    out.WriteTo(s.console);
  }
  if (style.bell) out.Own("\a");
  SendToCaller(s, out.bytes());

  s.cursorCol = static_cast<int16_t>(
      std::min<size_t>(kScreenWidth, static_cast<size_t>(s.cursorCol) + visible.size()));
  if (style.newLine) NewLines(s, 1);
  s.console.SetColor(15, 0);
  s.literalNext = false;
}

void PrintAt(Session& s, std::string_view text, const PrintStyle& style) {
  std::string copy(text);
  PrintAt(s, copy, style);
}

void SendToCaller(Session& s, std::string_view bytes) {
  if (!s.caller.LocalMode) {
    SendOrHold(s, bytes);
  } else if (s.callerScreen) {
    s.callerScreen->Feed(bytes);
  }
}

void NewLines(Session& s, int count) {
  if (count < 1) return;
  const SendBatch batch(s);
  CallerRecord& caller = s.caller;
  for (int n = 0; n < count; ++n) {
    SendToCaller(s, "\r\n");
    if (caller.LocalDisplay) s.console.Write("\r\n");
    if (++s.cursorRow > kTextBottomRow) {
      SendToCaller(s, "\r\n");
      s.cursorRow = kTextBottomRow;
    }
  }
  s.cursorCol = 1;
}

}  // namespace tarvo
