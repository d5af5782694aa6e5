// The filter is a state machine, so a command or a CR pair split across
// reads is taken out whole; the plain data between them is copied in runs.
#include "door/telnet_filter.h"

#include <algorithm>
#include <string_view>

namespace tarvo {
namespace {

constexpr unsigned char kIac = 255;
constexpr unsigned char kDont = 254;
constexpr unsigned char kWill = 251;
constexpr unsigned char kSb = 250;
constexpr unsigned char kSe = 240;
constexpr unsigned char kCr = '\r';
constexpr unsigned char kLf = '\n';

// Where a run of plain data ends: at the first IAC or CR. Each is looked for
// on its own (memchr), the CR only before the IAC; a search for either at
// once looks the pair up at every byte.
size_t RunEnd(std::string_view bytes) {
  const size_t iac = std::min(bytes.find(static_cast<char>(kIac)), bytes.size());
  return std::min(bytes.substr(0, iac).find(static_cast<char>(kCr)), iac);
}

}  // namespace

void TelnetFilter::Receive(std::string_view received, std::string& out) {
  while (!received.empty()) {
    // Plain data, nearly all that comes, is copied a run at a time up to the
    // next IAC or CR; those and whatever a command holds go byte by byte.
    if (state_ == State::kData && !afterCr_) {
      const size_t run = RunEnd(received);
      out.append(received.data(), run);
      received.remove_prefix(run);
      if (received.empty()) return;
    }
    Take(static_cast<unsigned char>(received.front()), out);
    received.remove_prefix(1);
  }
}

void TelnetFilter::Take(unsigned char b, std::string& out) {
  switch (state_) {
    case State::kData:
      TakeData(b, out);
      break;
    case State::kCommand:
      TakeCommand(b, out);
      break;
    case State::kOption:
      state_ = State::kData;
      break;
    case State::kSub:
      if (b == kIac) state_ = State::kSubCommand;
      break;
    case State::kSubCommand:
      // IAC IAC is a 255 inside the subnegotiation, IAC SE its end. Anything
      // else is a client that never closed it: end it there rather than
      // swallow the caller's keys, and take the byte as a command.
      if (b == kIac) {
        state_ = State::kSub;
      } else if (b == kSe) {
        state_ = State::kData;
      } else {
        TakeCommand(b, out);
      }
      break;
  }
}

void TelnetFilter::TakeData(unsigned char b, std::string& out) {
  if (b == kIac) {
    state_ = State::kCommand;
    return;
  }
  const bool pairedWithCr = afterCr_ && (b == 0 || b == kLf);
  afterCr_ = b == kCr;
  if (!pairedWithCr) out.push_back(static_cast<char>(b));
}

void TelnetFilter::TakeCommand(unsigned char b, std::string& out) {
  if (b == kIac) {
    out.push_back(static_cast<char>(kIac));
    afterCr_ = false;
    state_ = State::kData;
  } else if (b >= kWill && b <= kDont) {
    state_ = State::kOption;
  } else if (b == kSb) {
    state_ = State::kSub;
  } else {
    state_ = State::kData;  // a two-byte command (NOP, GA, AYT ...): nothing to keep
  }
}

// Whole runs between two 255s are appended at once.
void TelnetFilter::EscapeOutput(std::string_view bytes, std::string& out) {
  const char iac = static_cast<char>(kIac);
  out.reserve(out.size() + bytes.size());
  for (size_t at = bytes.find(iac); at != std::string_view::npos; at = bytes.find(iac)) {
    out.append(bytes.substr(0, at + 1));
    out.push_back(iac);
    bytes.remove_prefix(at + 1);
  }
  out.append(bytes);
}

}  // namespace tarvo
