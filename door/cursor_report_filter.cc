// The filter is a small state machine fed one byte at a time with the time it
// arrived, so that the same bytes give the same input however the reads
// split them.
#include "door/cursor_report_filter.h"

#include <algorithm>

namespace tarvo {
namespace {

constexpr std::string_view kRequest = "\x1b[6n";
constexpr unsigned char kEsc = 0x1b;

bool IsDigit(unsigned char b) { return b >= '0' && b <= '9'; }

}  // namespace

// A request begun at the end of the last send is finished byte by byte; in
// the rest only its "6"s are looked at, each found with one memchr (in ANSI
// art a "6" is far rarer than an ESC), and the last bytes, which may begin a
// request.
void CursorReportFilter::NoteSent(std::string_view bytes, int64_t nowMs) {
  while (requestMatched_ > 0 && !bytes.empty()) {
    const char c = bytes.front();
    bytes.remove_prefix(1);
    if (c == kRequest[requestMatched_]) {
      ++requestMatched_;
    } else {
      requestMatched_ = c == kRequest[0] ? 1 : 0;
    }
    if (requestMatched_ == kRequest.size()) {
      requestMs_ = nowMs;
      requestMatched_ = 0;
    }
  }
  if (bytes.empty()) return;
  constexpr size_t kSix = 2;  // where the "6" stands in the request
  for (size_t at = bytes.find(kRequest[kSix], kSix); at != std::string_view::npos;
       at = bytes.find(kRequest[kSix], at + 1)) {
    if (bytes.substr(at - kSix, kRequest.size()) == kRequest) requestMs_ = nowMs;
  }
  // The request's only ESC is its first byte, so the longest end of the
  // bytes that begins it is where the byte-by-byte match would stand.
  for (size_t n = std::min(kRequest.size() - 1, bytes.size()); n > 0; --n) {
    if (bytes.ends_with(kRequest.substr(0, n))) {
      requestMatched_ = n;
      return;
    }
  }
}

void CursorReportFilter::Receive(std::string_view received, int64_t nowMs, std::string& out) {
  if (!received.empty()) lastByteMs_ = nowMs;
  while (!received.empty()) {
    // Up to the next ESC nothing can be held: those bytes go on in one piece.
    if (held_.empty()) {
      const size_t esc = std::min(received.find(static_cast<char>(kEsc)), received.size());
      out.append(received.substr(0, esc));
      received.remove_prefix(esc);
      if (received.empty()) return;
    }
    Take(static_cast<unsigned char>(received.front()), nowMs, out);
    received.remove_prefix(1);
  }
}

void CursorReportFilter::Take(unsigned char b, int64_t nowMs, std::string& out) {
  if (held_.empty()) {
    if (b == kEsc) {
      held_.push_back(static_cast<char>(b));
      phase_ = Phase::kEscape;
    } else {
      out.push_back(static_cast<char>(b));
    }
    return;
  }
  if (held_.size() < kMaxReportLength && Continues(b)) {
    if (b == 'R') Complete(nowMs, out);
    return;
  }
  // Not a report after all: the held bytes go on as they came, and b may
  // itself start the next candidate.
  out.append(held_);
  held_.clear();
  Take(b, nowMs, out);
}

bool CursorReportFilter::Continues(unsigned char b) {
  Phase next = phase_;
  switch (phase_) {
    case Phase::kEscape:
      if (b != '[') return false;
      next = Phase::kBracket;
      break;
    case Phase::kBracket:
      if (!IsDigit(b)) return false;
      next = Phase::kRow;
      break;
    case Phase::kRow:
      if (b == ';') {
        next = Phase::kSemicolon;
      } else if (!IsDigit(b)) {
        return false;
      }
      break;
    case Phase::kSemicolon:
      if (!IsDigit(b)) return false;
      next = Phase::kColumn;
      break;
    case Phase::kColumn:
      if (b != 'R' && !IsDigit(b)) return false;
      break;
  }
  phase_ = next;
  held_.push_back(static_cast<char>(b));
  return true;
}

void CursorReportFilter::Complete(int64_t nowMs, std::string& out) {
  if (requestMs_ >= 0 && nowMs - requestMs_ <= kAnswerWindowMs) {
    out.append(held_);
    requestMs_ = -1;
  }
  held_.clear();
}

void CursorReportFilter::Release(int64_t nowMs, std::string& out) {
  if (held_.empty() || nowMs - lastByteMs_ < kGapMs) return;
  out.append(held_);
  held_.clear();
}

int64_t CursorReportFilter::MsUntilRelease(int64_t nowMs) const {
  if (held_.empty()) return -1;
  const int64_t left = lastByteMs_ + kGapMs - nowMs;
  return left > 0 ? left : 0;
}

}  // namespace tarvo
