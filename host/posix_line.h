// The caller's line on the host: a serial device or pseudo-terminal opened by
// path, a descriptor the BBS left open (a TCP socket or a tty), or the door's
// own standard input and output (line_choice.h says which port means which).
//
// Principles of operation:
// - Open saves what it finds (termios, file status flags, RTS) and puts a tty
//   in raw 8-bit mode: no echo, no CR translation, no signals from keys, HUPCL
//   off, the speed and stop bits kept as the BBS set them, handshake per the
//   argument (RTS/CTS: CRTSCTS, XON/XOFF: IXON|IXOFF, both, none); DTR and
//   RTS raised where there are modem lines. The destructor puts back what
//   was found, so the tty is as before on every way out, a fault included;
//   Close does so at once for a device the door opened, while a descriptor
//   keeps the door's settings until the door ends (so the idle
//   re-initialisation never lets the line discipline echo or translate). A device the door opened
//   is closed with HUPCL still off (the one setting not put back): its last close must never hang
//   up the caller, who goes back to the BBS. A descriptor (fd:N, stdio) is never closed; opening it
//   again keeps it, re-applies the settings and drops nothing the caller sent. Of Open's arguments
//   only the port and the handshake count: the host has no interrupt lines to choose, the line is
//   always eight bits without parity, and the speed is always left as the BBS set it (the door
//   passes 0, "keep").
// - All I/O is non-blocking. The 2048-byte receive buffer is filled by the
//   operations that read (Available, Read, CarrierLost, Flush) and in the
//   waits, but the descriptor is asked only when it may hold something: a
//   read that came back short or empty stands for kDrainedMs (as a UART's
//   receive FIFO signals a few character times late), unless a wait has seen
//   the descriptor readable since. Bytes already taken in cost neither a clock
//   read nor a system call: Available and Read ask the descriptor once the
//   buffer has run dry, and CarrierLost, once a pass of the input loop, tops
//   it up. Sending never reads first: a write finds a
//   gone caller by itself (EPIPE, EIO). Above 1536 waiting bytes the line stops
//   reading the descriptor until fewer than 512 wait: the host's own flow
//   control then holds the far end (the tty driver drops RTS under CRTSCTS or
//   sends XOFF under IXOFF when its queue fills; a socket's window closes; a
//   pipe's writer blocks). Received XON/XOFF are obeyed by the driver (IXON).
// - Carrier: the DCD signal where the tty has modem lines (TIOCMGET works);
//   elsewhere (a pseudo-terminal, a socket, a pipe) end of file, hang-up or an
//   error of the descriptor. While flow control holds reading, the end of
//   file is never read: the descriptors' poll state (POLLHUP, POLLRDHUP,
//   POLLERR) tells it instead, so a caller who hangs up with a screenful of
//   type-ahead unread is seen gone at once (at the next look after a read,
//   since the read was that look). SIGHUP and SIGTERM count as loss
//   of carrier too, whether or not a line is open.
// - On a TCP socket Nagle's algorithm is off (TCP_NODELAY) while the door
//   holds it: with the caller's delayed acknowledgements it would hold back
//   the end of every screen and prompt for tens of milliseconds.
// - On a socket the stream is telnet unless the line says ",raw": commands are
//   taken out of what arrives and byte 255 is doubled on output.
// - Cursor-position reports are kept out of the input (cursor_report_filter.h).
// - Send writes the whole text in as few writes as the line allows, keeps
//   receiving while it waits, stops at once when the carrier is gone or a
//   hang-up signal came, and gives a line that accepts nothing for
//   kSendStallMs up as lost, so that a dead connection never holds the door.
//   A closed socket never raises SIGPIPE (MSG_NOSIGNAL).
// - At the end of a call the door drains what it sent (a serial device's
//   output queue and then its FIFO, a socket's send queue, a pipe's unread
//   bytes; a pseudo-terminal shows nothing, TIOCOUTQ reads 0 there) and then
//   lingers a moment, both bounded and both without reading the line, so
//   that what the caller types for the BBS stays for the BBS. Either ends at
//   once when the caller goes (hang-up of the descriptor, DCD, SIGHUP).
#pragma once

#include <poll.h>
#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/cursor_report_filter.h"
#include "door/line_choice.h"
#include "door/telnet_filter.h"
#include "dropfile/caller_record.h"
#include "seams/console.h"
#include "seams/line.h"

namespace tarvo {

class PosixLine : public Line {
 public:
  static constexpr size_t kBufferSize = 2048;
  static constexpr size_t kHighMark = 1536;
  static constexpr size_t kLowMark = 512;
  // A caller who paused the output with XOFF for this long is taken for gone.
  static constexpr int64_t kSendStallMs = 60000;
  // How long a read that found the descriptor empty answers for it.
  static constexpr int64_t kDrainedMs = 2;

  // Called with the line's input and output descriptors each time the line
  // opens (the program refuses a local console that is the same terminal).
  using OpenedHook = std::function<void(int inFd, int outFd)>;

  // The steady clock in milliseconds; MonotonicMs unless a test counts its reads.
  using MsClock = std::function<int64_t()>;

  explicit PosixLine(const CallerRecord& caller, OpenedHook onOpen = {}, EnvLookup env = ProcessEnv,
                     MsClock clock = {});
  ~PosixLine() override;
  PosixLine(const PosixLine&) = delete;
  PosixLine& operator=(const PosixLine&) = delete;

  void Open(int port, int irq, int dataBits, int parity, long speed, int handshake) override;
  void Close() override;
  void Flush() override;
  bool Available() override;
  unsigned char Read() override;
  Run TakeRun(const ByteSet& bytes, size_t most) override;
  void Send(std::string_view bytes) override;
  bool CarrierLost() override;
  bool TakeCarrierEvent() override;
  void Drain(int64_t boundMs) override;
  void Linger(int64_t ms) override;
  std::string Name() const override;
  int InputFd() const override;
  bool HasPortToReopen() const override { return ownsFd_ && modemLines_; }

  // The console tended while a send waits for a slow caller and while the
  // line drains and lingers at the end, so that the sysop's list and an
  // attach are answered then too.
  void TendWhileWaiting(Console& console) { tended_ = &console; }

  // For the input wait: moves what the descriptor has into the buffer.
  void Pump();
  // For the waits: poll() found the descriptor readable, or not.
  void NoteReadiness(bool readable, int64_t nowMs);
  // Bytes are waiting in the buffer.
  bool Waiting() const { return head_ < buffer_.size(); }
  // End of file or an error has been seen on the open line.
  bool Gone() const { return open_ && gone_; }
  // The descriptor to wait on for more, or -1 when there is nothing to read
  // now (closed, gone, or held by flow control).
  int WaitFd() const;
  // Milliseconds within which the wait must come back to release held bytes,
  // or -1.
  int64_t MsUntilRelease() const;
  // The carrier is the DCD signal, which must be looked at: its drop may
  // wake no wait.
  bool WatchesModemLines() const { return open_ && modemLines_; }

 private:
  // One descriptor as found at open.
  struct Endpoint {
    int fd = -1;
    int flags = 0;
    std::optional<termios> tty;
    std::optional<int> modemBits;
    std::optional<int> noDelay;  // a TCP socket's TCP_NODELAY
  };

  void OpenTarget(const LineTarget& target, int handshake);
  // Saves what the descriptors are like and puts them in the line's mode.
  void Hold(int handshake);
  // Puts back what Hold found (and closes a device the line opened).
  void Restore() noexcept;
  void RestoreSettings() noexcept;
  // Pump with the time already read.
  void PumpAt(int64_t nowMs);
  void Accept(const char* bytes, size_t count, int64_t nowMs);
  void UpdateFlowHold();
  bool DrainedRecently(int64_t nowMs) const;
  bool CarrierGone();
  // The far end has gone, as the descriptors' state shows it (hang-up, a
  // socket's peer shut down, an error), whatever bytes are still unread.
  bool HungUpUnread() const;
  // Waits until the output descriptor takes bytes; false when the line is gone.
  bool WaitWritable(int64_t lastProgressMs);
  // Sent bytes the far side has not taken yet, as far as the descriptor shows.
  int Unsent() const;
  // Sleeps up to ms without reading the line; false when the caller has gone
  // or a hang-up signal came meanwhile.
  bool PauseWatchingTheCaller(int64_t ms);
  void WriteAll(std::string_view bytes);

  // Adds the tended console's descriptor to a wait's set.
  void AddTended(pollfd* fds, nfds_t& n) const;
  void Tend();

  const CallerRecord& caller_;
  OpenedHook onOpen_;
  Console* tended_ = nullptr;
  EnvLookup env_;
  MsClock clock_;

  bool open_ = false;
  bool ownsFd_ = false;      // a device opened by path: closed at Close
  bool modemLines_ = false;  // DCD can be read
  bool outSocket_ = false;
  bool inSocket_ = false;
  bool telnet_ = false;
  bool gone_ = false;  // end of file or an error seen on the descriptor
  bool eventPending_ = false;
  bool flowHeld_ = false;
  bool justRead_ = false;   // the last pump read bytes from the descriptor
  int64_t drainedMs_ = -1;  // when a read last found the descriptor empty, -1: ask it
  int inFd_ = -1;
  int outFd_ = -1;
  std::vector<Endpoint> found_;
  std::string name_;  // what the line is: TELNET, PTY, STDIO ...

  std::string buffer_;
  size_t head_ = 0;
  std::string scratch_;
  TelnetFilter telnetFilter_;
  CursorReportFilter reportFilter_;
};

}  // namespace tarvo
