// The key table and the state machine that matches terminal key sequences
// against it. Bytes that may begin a sequence are held until they end one,
// show they are none, or wait too long, so a key split across reads still
// decodes as one.
#include "base/key_decoder.h"

#include <array>

namespace tarvo {
namespace {

constexpr char kEsc = '\x1b';
// Longer than any key's sequence: a run this long without a final byte is noise.
constexpr size_t kLongestSequence = 16;

enum class Form { kAny, kEightBit, kUtf8 };

struct KeyString {
  std::string_view bytes;
  int scanCode;
  Form form = Form::kAny;
};

// Control sequences appear here in their canonical form (see Canonical).
constexpr std::array kKeys = {
    // Cursor keys: CSI in normal mode, SS3 in application mode.
    KeyString{"\x1b[A", 72},
    KeyString{"\x1bOA", 72},
    KeyString{"\x1b[B", 80},
    KeyString{"\x1bOB", 80},
    KeyString{"\x1b[C", 77},
    KeyString{"\x1bOC", 77},
    KeyString{"\x1b[D", 75},
    KeyString{"\x1bOD", 75},
    // Home: xterm (both modes), VT220 Find and the Linux console, rxvt.
    KeyString{"\x1b[H", 71},
    KeyString{"\x1bOH", 71},
    KeyString{"\x1b[1~", 71},
    KeyString{"\x1b[7~", 71},
    // F1-F4: SS3 (xterm, VT220), xterm with a modifier (CSI 1;m P), VT220 and
    // rxvt (CSI n ~), the Linux console (CSI [ A to E, F5 too).
    KeyString{"\x1bOP", 59},
    KeyString{"\x1b[P", 59},
    KeyString{"\x1b[11~", 59},
    KeyString{"\x1b[[A", 59},
    KeyString{"\x1bOQ", 60},
    KeyString{"\x1b[Q", 60},
    KeyString{"\x1b[12~", 60},
    KeyString{"\x1b[[B", 60},
    KeyString{"\x1bOR", 61},
    KeyString{"\x1b[R", 61},
    KeyString{"\x1b[13~", 61},
    KeyString{"\x1b[[C", 61},
    KeyString{"\x1bOS", 62},
    KeyString{"\x1b[S", 62},
    KeyString{"\x1b[14~", 62},
    KeyString{"\x1b[[D", 62},
    KeyString{"\x1b[15~", 63},
    KeyString{"\x1b[[E", 63},
    KeyString{"\x1b[17~", 64},
    KeyString{"\x1b[18~", 65},
    KeyString{"\x1b[19~", 66},
    KeyString{"\x1b[20~", 67},
    KeyString{"\x1b[21~", 68},
    // Alt-N and Alt-X (shifted too, as on the PC): ESC first, or the meta bit
    // set, which a UTF-8 terminal sends as the character U+00EE / U+00F8.
    KeyString{"\x1bn", 49},
    KeyString{"\x1bN", 49},
    KeyString{"\xee", 49, Form::kEightBit},
    KeyString{"\xce", 49, Form::kEightBit},
    KeyString{"\xc3\xae", 49, Form::kUtf8},
    KeyString{"\xc3\x8e", 49, Form::kUtf8},
    KeyString{"\x1bx", 45},
    KeyString{"\x1bX", 45},
    KeyString{"\xf8", 45, Form::kEightBit},
    KeyString{"\xd8", 45, Form::kEightBit},
    KeyString{"\xc3\xb8", 45, Form::kUtf8},
    KeyString{"\xc3\x98", 45, Form::kUtf8},
};

bool Applies(const KeyString& key, bool utf8) {
  return key.form == Form::kAny || (key.form == Form::kUtf8) == utf8;
}

bool StartsSequence(std::string_view bytes) {
  return bytes.size() >= 2 && bytes[0] == kEsc && (bytes[1] == '[' || bytes[1] == 'O');
}

// The length of the CSI or SS3 sequence at the start of bytes, or 0 while it
// is still incomplete. A sequence broken by a byte that cannot belong to it
// ends before that byte.
size_t SequenceLength(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes[1] == '[' && bytes[2] == '[') return bytes.size() >= 4 ? 4 : 0;
  for (size_t i = 2; i < bytes.size(); ++i) {
    const unsigned char c = bytes[i];
    // rxvt ends its shifted keys with '$', which is otherwise an intermediate.
    if ((c >= 0x40 && c <= 0x7E) || c == '$') return i + 1;
    if (c < 0x20 || c > 0x3F) return i;
  }
  return bytes.size() >= kLongestSequence ? bytes.size() : 0;
}

// Drops the modifiers: "ESC [ 1 ; 5 A" is "ESC [ A", "ESC [ 1 5 ; 2 ~" is
// "ESC [ 1 5 ~", "ESC O 2 P" is "ESC O P"; rxvt's finals '^', '$', '@'
// (Ctrl, Shift, both) become '~' and its a-d (shifted cursor keys) A-D.
std::string Canonical(std::string_view sequence) {
  if (sequence.size() == 4 && sequence[2] == '[') return std::string(sequence);
  char final = sequence.back();
  if (final == '^' || final == '$' || final == '@') final = '~';
  if (final >= 'a' && final <= 'd') final = static_cast<char>(final - 'a' + 'A');
  std::string canonical(sequence.substr(0, 2));
  if (final == '~') {
    const std::string_view params = sequence.substr(2, sequence.size() - 3);
    canonical += params.substr(0, params.find(';'));
  }
  canonical += final;
  return canonical;
}

int ScanCodeOf(std::string_view canonical) {
  for (const KeyString& key : kKeys) {
    if (key.bytes == canonical) return key.scanCode;
  }
  return 0;
}

struct Match {
  size_t length = 0;  // bytes of a whole key string at the start
  int scanCode = 0;
  bool prefix = false;  // the bytes so far begin a key string
};

Match MatchKeyString(std::string_view bytes, bool utf8) {
  Match match;
  for (const KeyString& key : kKeys) {
    if (!Applies(key, utf8)) continue;
    if (bytes.starts_with(key.bytes)) return Match{key.bytes.size(), key.scanCode, false};
    if (key.bytes.starts_with(bytes)) match.prefix = true;
  }
  return match;
}

std::string Extended(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, int64_t nowMs) {
  if (taken_ > 0 && taken_ >= pending_.size() - taken_) {
    pending_.erase(0, taken_);
    taken_ = 0;
  }
  const size_t room = kMostHeld - Held().size();
  pending_.append(bytes.substr(0, room));
  lastByteMs_ = nowMs;
}

void KeyDecoder::Take(size_t count) {
  taken_ += count;
  if (taken_ == pending_.size()) {
    pending_.clear();
    taken_ = 0;
  }
}

std::string KeyDecoder::Next(std::optional<int64_t> nowMs) {
  while (!Held().empty()) {
    const std::string_view bytes = Held();
    if (StartsSequence(bytes)) {
      const size_t length = SequenceLength(bytes);
      if (length == 0) return Expired(nowMs) ? TakeByte() : std::string();
      const int scanCode = ScanCodeOf(Canonical(bytes.substr(0, length)));
      Take(length);
      if (scanCode != 0) return Extended(scanCode);
      continue;  // a key the door has no use for gives nothing
    }
    const Match match = MatchKeyString(bytes, utf8_);
    if (match.scanCode != 0) {
      Take(match.length);
      return Extended(match.scanCode);
    }
    if (match.prefix && !Expired(nowMs)) return {};
    if (std::string key = TakeByte(); !key.empty()) return key;
  }
  return {};
}

std::optional<int64_t> KeyDecoder::MsUntilExpiry(int64_t nowMs) const {
  if (Held().empty()) return std::nullopt;
  return std::max<int64_t>(lastByteMs_ + kSequenceWaitMs - nowMs, 0);
}

bool KeyDecoder::Expired(std::optional<int64_t> nowMs) const {
  return nowMs && *nowMs - lastByteMs_ >= kSequenceWaitMs;
}

// The first byte as a key of its own. The PC's Backspace key gives 8, where
// most terminals send DEL (127); a NUL (Ctrl-@) is no key, since NUL starts
// an extended key's pair.
std::string KeyDecoder::TakeByte() {
  const char byte = Held()[0];
  Take(1);
  if (byte == '\0') return {};
  return std::string(1, byte == '\x7f' ? '\b' : byte);
}

}  // namespace tarvo
