// What one step of the door sends to the caller goes out in one write: a
// screen, a menu, a prompt with its positioned texts. Every send to the
// caller goes through SendOrHold, which holds the bytes in the session's
// buffer while a SendBatch is open and passes them on at once otherwise. A
// wait for the caller (an input, a pause) opens a SendBatchPause first, which
// lets out what is held, so nothing the caller should see waits behind it.
// The bytes and their order are the same either way; only the writes are
// fewer (one per line of a screen cost a write and a packet each).
#pragma once

#include <cstddef>
#include <string_view>

#include "session/caller_screen.h"
#include "session/session.h"

namespace tarvo {

// Held bytes go out once they reach this much, and a piece this big goes out
// as it is when nothing is held, so a large screen is never copied whole.
inline constexpr size_t kHeldSendBytes = 64 * 1024;

// The door's model of the caller's screen takes the bytes once they are
// sent, so the caller never waits for it, and it holds what the caller has.
inline void SendAndModel(Session& s, std::string_view bytes) {
  s.line.Send(bytes);
  if (s.callerScreen) s.callerScreen->Feed(bytes);
}

// Sends what the open batches hold.
inline void LetOutHeldSends(Session& s) {
  if (s.heldSends.empty()) return;
  SendAndModel(s, s.heldSends);
  s.heldSends.clear();
}

inline void SendOrHold(Session& s, std::string_view bytes) {
  if (bytes.empty()) return;
  if (s.openSendBatches == 0 || (s.heldSends.empty() && bytes.size() >= kHeldSendBytes)) {
    SendAndModel(s, bytes);
    return;
  }
  s.heldSends.append(bytes);
  if (s.heldSends.size() >= kHeldSendBytes) LetOutHeldSends(s);
}

// Holds the caller's bytes from here to the end of the scope; batches nest,
// and the outermost lets them out.
class SendBatch {
 public:
  explicit SendBatch(Session& s) : s_(s) { ++s_.openSendBatches; }
  ~SendBatch() {
    if (--s_.openSendBatches > 0) return;
    // Also while a fault or the program's end unwinds: what the step drew
    // comes before whatever the door says about it. A send reports a lost
    // line by the carrier event, never by throwing.
    LetOutHeldSends(s_);
  }
  SendBatch(const SendBatch&) = delete;
  SendBatch& operator=(const SendBatch&) = delete;

 private:
  Session& s_;
};

// Lets out what is held and sends at once until the end of the scope (an
// input's echo, a pause's text); the batches around it hold again after it.
class SendBatchPause {
 public:
  explicit SendBatchPause(Session& s) : s_(s), open_(s.openSendBatches) {
    LetOutHeldSends(s_);
    s_.openSendBatches = 0;
  }
  ~SendBatchPause() { s_.openSendBatches = open_; }
  SendBatchPause(const SendBatchPause&) = delete;
  SendBatchPause& operator=(const SendBatchPause&) = delete;

 private:
  Session& s_;
  int open_;
};

}  // namespace tarvo
