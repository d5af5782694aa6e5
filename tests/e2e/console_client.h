// tarvo-console as an operator runs it, on a pseudo-terminal of its own
// (80x25 unless asked) rendered by libvterm, as the door's user or as another user. The
// test types on its terminal and reads its screen; its waits go through the
// door's, with the client's terminal read on each turn.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness.h"

namespace tarvo::testing {

// The door's console in a fresh folder: DOOR_CONSOLE=socket:FOLDER/, with
// the node's socket FOLDER/node<N>.sock.
void GiveSocketConsole(DoorRun& run, const std::string& folder);

class ConsoleClient {
 public:
  // tarvo-console with these arguments; uid other than 0: run as that user
  // (and its group) with no supplementary groups; its terminal rows x cols.
  explicit ConsoleClient(std::vector<std::string> args, uid_t uid = 0, int rows = 25,
                         int cols = 80);
  // Still running: killed and reaped.
  ~ConsoleClient();
  ConsoleClient(const ConsoleClient&) = delete;
  ConsoleClient& operator=(const ConsoleClient&) = delete;

  void Types(std::string_view bytes);
  // As much of bytes as the client's terminal takes now; the bytes taken.
  size_t TypesSome(std::string_view bytes) { return WriteWithoutWaiting(pty_.master, bytes); }
  // The operator closes the terminal (its master side goes).
  void HangUp() { pty_.CloseMaster(); }
  // Reads what the client has written so far; never waits.
  void Pump();
  // The client's terminal is read no more: a stalled operator's terminal.
  void StopReading() { reading_ = false; }
  void StartReading() { reading_ = true; }

  // Waits through the door's waits until the client's screen shows text.
  bool WaitForScreen(DoorProcess& door, std::string_view text);
  // Waits for the client to end; its exit code, or -1 (and a failure) on
  // timeout.
  int Exit(DoorProcess& door);
  // Without a door: the same waits, on the client's terminal alone.
  bool WaitForScreen(std::string_view text);
  int Exit();

  // The client's terminal settings now, and when it started.
  termios Settings() const { return pty_.Settings(); }
  const termios& atStart() const { return atStart_; }

  VtermScreen& screen() { return screen_; }
  const std::string& bytes() const { return bytes_; }
  std::string Describe() const;

 private:
  bool Reap(bool block);
  // Reads the client's terminal until done, or fails after the patience.
  bool PumpUntil(const std::function<bool()>& done, std::string_view what);

  PtyPair pty_;
  termios atStart_ = pty_.Settings();
  VtermScreen screen_;
  std::string bytes_;
  bool reading_ = true;
  pid_t pid_ = -1;
  int status_ = 0;
};

}  // namespace tarvo::testing
