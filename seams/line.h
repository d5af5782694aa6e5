// The caller's line: open, close, send, receive and watch the carrier. The
// real line is a termios device, an inherited descriptor (socket or tty) or
// standard input and output; tests use a fake.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo {

class Line {
 public:
  virtual ~Line() = default;

  // Opens port 1-4; port 0 leaves the line closed (nothing is sent, the
  // carrier never reads as lost). speed 0 keeps what the BBS set. handshake:
  // 0 none, 1 XON/XOFF, 2 RTS/CTS, other values both.
  virtual void Open(int port, int irq, int dataBits, int parity, long speed, int handshake) = 0;
  // Restores the line as found at open; never hangs up the caller.
  virtual void Close() = 0;
  // Empties the receive buffer.
  virtual void Flush() = 0;
  // A received byte is waiting. Marks the carrier-lost event (and answers
  // false) when the carrier is gone.
  virtual bool Available() = 0;
  // The next received byte, or 0 when none is waiting.
  virtual unsigned char Read() = 0;

  // A run of received bytes that are all in a set, taken at once.
  using ByteSet = std::bitset<256>;
  struct Run {
    size_t count = 0;
    unsigned char last = 0;  // the run's last byte
  };
  // Takes the waiting bytes up to the first that is not in bytes (which stays
  // waiting), at most most of them. Only bytes already received count: a
  // line that cannot look ahead takes none, and the caller reads on byte by
  // byte.
  virtual Run TakeRun(const ByteSet& /*bytes*/, size_t /*most*/) { return {}; }
  // Sends the bytes in order; stops as soon as the carrier is gone (and marks
  // the carrier-lost event).
  virtual void Send(std::string_view bytes) = 0;
  // The line is open and the carrier is gone.
  virtual bool CarrierLost() = 0;

  // The carrier-lost event: set by the operations above, taken (and cleared)
  // by the door at its own step boundaries.
  virtual bool TakeCarrierEvent() = 0;

  // Waits at most boundMs until what was sent has left the door's side, as
  // far as the line can show it; ends at once when the caller is gone or a
  // hang-up signal came.
  virtual void Drain(int64_t boundMs) = 0;
  // Keeps the line for ms without reading it, so that what was sent last
  // stays on the caller's screen before the BBS takes the line back; ends at
  // once when the caller is gone or a hang-up signal came.
  virtual void Linger(int64_t ms) = 0;

  // What the open line is, in one word for the status bar of a caller whose
  // drop file gives no speed: TELNET, SOCKET, PTY, SERIAL, STDIO or PIPE.
  virtual std::string Name() const = 0;

  // A descriptor that becomes readable when a byte may be waiting, or -1.
  virtual int InputFd() const { return -1; }

  // The line is a port that closing and opening again resets (a serial
  // device with modem lines). A pseudo-terminal, a socket, a handed
  // descriptor or standard I/O has none: closing it would only lose time.
  virtual bool HasPortToReopen() const { return true; }
};

}  // namespace tarvo
