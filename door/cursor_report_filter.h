// Keeps the caller's terminal's cursor-position reports (ESC [ row ; col R)
// out of the door's input. A terminal sends one when asked with ESC [ 6 n:
// the ANSI test asks and reads the answer within its own window, but an answer
// that comes late, or one that nobody asked for, would otherwise reach an
// input as typed characters ("[12;40R") and end a prompt.
//
// Every received report is removed, except that after the door has sent
// ESC [ 6 n the first report completed within the following 2.5 seconds passes
// through unchanged (the ANSI test then sees it through Available and Read).
// A report is recognised across read boundaries: the bytes that may start one
// are held until the report is complete, until a byte shows it is none
// (ESC [ 1 2 x comes through exactly as it was), or until no byte has arrived
// for a short gap, so that a lone ESC key still arrives on its own. Times are
// milliseconds of a monotonic clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo {

class CursorReportFilter {
 public:
  static constexpr int64_t kAnswerWindowMs = 2500;
  // A partial report is given up after this long without a further byte.
  static constexpr int64_t kGapMs = 150;
  // Longer candidates are no report (and the held bytes stay few).
  static constexpr size_t kMaxReportLength = 16;

  // Watches the door's output for the position request.
  void NoteSent(std::string_view bytes, int64_t nowMs);

  // Appends the received bytes that are not a removed report to out.
  void Receive(std::string_view received, int64_t nowMs, std::string& out);

  // Appends held bytes to out once the gap has passed without a further byte.
  void Release(int64_t nowMs, std::string& out);

  // Milliseconds until held bytes are released, or -1 when none are held.
  int64_t MsUntilRelease(int64_t nowMs) const;

  // Drops any held bytes (the receive buffer is being emptied).
  void Discard() { held_.clear(); }

 private:
  enum class Phase : uint8_t { kEscape, kBracket, kRow, kSemicolon, kColumn };

  void Take(unsigned char b, int64_t nowMs, std::string& out);
  // True when b continues the held candidate (and takes it).
  bool Continues(unsigned char b);
  void Complete(int64_t nowMs, std::string& out);

  std::string held_;
  Phase phase_ = Phase::kEscape;  // what the held bytes have matched so far
  int64_t lastByteMs_ = 0;
  int64_t requestMs_ = -1;     // when the door last asked, -1 when no answer is expected
  size_t requestMatched_ = 0;  // bytes of ESC [ 6 n matched at the end of the output
};

}  // namespace tarvo
