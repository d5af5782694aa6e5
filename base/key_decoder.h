// A terminal's key decoder: turns the bytes a terminal sends for its keys
// into the PC form the door reads, one character or NUL plus the PC scan code
// of an extended key. Covers xterm, VT220, rxvt and the Linux console (CSI and
// SS3 forms, with modifier parameters, which are dropped: Ctrl-Up is Up), and
// Alt-N / Alt-X as ESC plus the letter or with the meta bit set. Pure logic:
// fed bytes and the time they were read, so a lone ESC is told from the start
// of a sequence by a short wait.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvo {

class KeyDecoder {
 public:
  // How long a prefix of a sequence (a lone ESC among them) waits for its next
  // byte before its bytes count as keys of their own.
  static constexpr int64_t kSequenceWaitMs = 100;
  // The most bytes held for keys not yet taken: type-ahead past it is a
  // flood, dropped as it comes, so memory stays flat whatever is sent.
  static constexpr size_t kMostHeld = 4096;

  // utf8Terminal: the meta-bit forms of Alt-N and Alt-X come UTF-8 encoded
  // (U+00EE, U+00F8); otherwise as single bytes with bit 7 set.
  explicit KeyDecoder(bool utf8Terminal) : utf8_(utf8Terminal) {}

  // Adds bytes read from the terminal at nowMs (any monotonic milliseconds).
  void Feed(std::string_view bytes, int64_t nowMs);

  // The next key whose bytes are all in, or empty. A held prefix never
  // expires here: call this while more bytes may be waiting to be read.
  std::string NextWhole() { return Next(std::nullopt); }
  // The next key, or empty; a prefix held kSequenceWaitMs since its last byte
  // gives up its bytes as keys (a lone ESC gives 27).
  std::string Next(int64_t nowMs) { return Next(std::optional<int64_t>(nowMs)); }
  // Milliseconds until Next gives up a held prefix's bytes, while one is held.
  std::optional<int64_t> MsUntilExpiry(int64_t nowMs) const;
  // Bytes are held for a key not yet taken.
  bool Holding() const { return !Held().empty(); }

 private:
  std::string Next(std::optional<int64_t> nowMs);
  bool Expired(std::optional<int64_t> nowMs) const;
  std::string TakeByte();
  std::string_view Held() const { return std::string_view(pending_).substr(taken_); }
  void Take(size_t count);

  bool utf8_;
  // The bytes from taken_ on are held; those before it are gone, and are
  // cut off the front only once they outnumber the rest, so taking a key
  // never moves everything held.
  std::string pending_;
  size_t taken_ = 0;
  int64_t lastByteMs_ = 0;
};

}  // namespace tarvo
