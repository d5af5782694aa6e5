// The operator's local console on a real terminal: the door's own terminal
// when its standard input and output are one and not the caller's line
// (DOOR_LINE=stdio), or the terminal named by DOOR_CONSOLE (DOOR_CONSOLE=none:
// no console). While the door holds it the
// terminal is in raw mode (no echo, no line editing, no signals from keys, no
// CR or LF translation either way: the door writes CR LF itself); the
// destructor puts back the settings found, and the scrolling region, colours
// and cursor the door changed, so every way out of the program restores it.
// PC text is shown as UTF-8 when the locale is UTF-8.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

#include "display/ansi_console.h"
#include "display/key_decoder.h"

namespace tarvo {

class PosixConsole : public AnsiConsole {
 public:
  // The console the environment names (see above). A DOOR_CONSOLE that
  // cannot be opened as a terminal is reported on standard error and the door
  // runs without a console.
  static PosixConsole FromEnvironment();

  // No console: output goes nowhere, no keys.
  PosixConsole();
  // The terminal read on inFd and written on outFd (usually one descriptor),
  // in raw mode from now on; ownsFds: closed by the destructor.
  PosixConsole(int inFd, int outFd, bool ownsFds, bool utf8);
  ~PosixConsole() override;
  PosixConsole(const PosixConsole&) = delete;
  PosixConsole& operator=(const PosixConsole&) = delete;

  bool Present() const override { return present_; }
  std::string PollKey() override;
  // $SHELL, or /bin/sh, interactive on the console in its normal mode, in the
  // terminal's foreground with the default signal actions; raw mode after.
  bool RunShell() override;
  int InputFd() const override { return present_ ? inFd_ : -1; }

  // Told the caller's line descriptor when the line opens: a console on the
  // same terminal gives itself up at once, so the caller never gets the
  // operator's screen or keys. Its settings are restored at destruction,
  // which must come after the line's.
  void RefuseIfSameTerminal(int lineFd);

 protected:
  void Emit(std::string_view bytes) override;

 private:
  void EnterRawMode();
  void LeaveRawMode();
  bool ReadByte(char& byte);

  bool present_ = false;
  int inFd_ = -1;
  int outFd_ = -1;
  bool ownsFds_ = false;
  bool raw_ = false;
  termios saved_{};
  KeyDecoder decoder_{false};
};

// True when the locale the environment gives (LC_ALL, else LC_CTYPE, else
// LANG; the first one set) uses UTF-8.
bool Utf8Locale(const char* lcAll, const char* lcCtype, const char* lang);

}  // namespace tarvo
