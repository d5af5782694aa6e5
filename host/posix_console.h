// The operator's local console on a real terminal: the one DOOR_CONSOLE names
// (door/console_choice.h), never the caller's. While the door holds it the
// terminal is in raw mode (no echo, no line editing, no signals from keys, no
// CR or LF translation either way: the door writes CR LF itself); the
// destructor puts back the settings found, and the scrolling region, colours
// and cursor the door changed, so every way out of the program restores it.
// PC text is shown as UTF-8 when the locale is UTF-8.
//
// The terminal never holds the door up: its output is non-blocking, and a
// terminal that takes nothing for kStallMs (output paused with XOFF, a
// terminal program suspended, a screen nobody reads) is left behind. The
// door keeps the operator's screen in a model meanwhile and, once the
// terminal takes output again, draws it whole from the model and goes on
// with the stream from there.
#pragma once

#include <termios.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/key_decoder.h"
#include "console/screen_model.h"
#include "display/ansi_console.h"
#include "door/console_choice.h"
#include "door/line_choice.h"

namespace tarvo {

class PosixConsole : public AnsiConsole {
 public:
  // How long output waits for a terminal that takes nothing before the
  // terminal is left behind.
  static constexpr int64_t kStallMs = 50;
  // The most the door waits on its way out for a terminal that is taking
  // its last screen.
  static constexpr int64_t kLastDrawMs = 250;

  // Where a refused console is recorded besides standard error (the
  // program's SORREL.ERR); told why.
  using RefusalLog = std::function<void(const std::string& why)>;

  // The console the environment names. One that cannot be opened as a
  // terminal is refused: the door runs without a console.
  static PosixConsole FromEnvironment(const RefusalLog& log = {},
                                      const EnvLookup& env = ProcessEnv);

  // A console given up: why, on standard error when tellStderr, and in the log.
  static void TellRefusal(const std::string& why, const RefusalLog& log, bool tellStderr);

  // No console: output goes nowhere, no keys.
  PosixConsole();
  // The terminal read on inFd and written on outFd (usually one descriptor),
  // in raw mode from now on; ownsFds: closed by the destructor. setting names
  // it in messages ("DOOR_CONSOLE=tty").
  PosixConsole(int inFd, int outFd, bool ownsFds, bool utf8, std::string setting = "the console",
               RefusalLog log = {});
  ~PosixConsole() override;
  PosixConsole(const PosixConsole&) = delete;
  PosixConsole& operator=(const PosixConsole&) = delete;

  bool Present() const override { return present_; }
  std::string PollKey() override;
  // $SHELL, or /bin/sh, interactive on the console in its normal mode, in the
  // terminal's foreground with the default signal actions; raw mode after.
  bool RunShell() override;
  int InputFd() const override { return present_ ? inFd_ : -1; }
  std::optional<int64_t> MsUntilHeldKey() const override;
  // A terminal left behind is drawn again once it takes output.
  void Tend() override;
  bool HungUp() const override { return hungUp_; }
  void SetScrollRegion(int top, int bottom) override;

  // Told the caller's line descriptors when the line opens: a console on the
  // same terminal (whatever path named either: /dev/tty is the controlling
  // terminal) gives itself up at once, so the caller never gets the
  // operator's screen or keys. Its settings are restored at destruction,
  // which must come after the line's.
  void RefuseIfSameTerminal(int lineIn, int lineOut);

 protected:
  void Emit(std::string_view bytes) override;

 private:
  void EnterRawMode();
  void LeaveRawMode();
  bool ReadByte(char& byte);
  // Writes what is pending, waiting for room until the terminal has taken
  // nothing for stallMs or mostMs have passed (a hang-up signal ends the wait
  // at once); a terminal behind that has taken all of it gets the screen
  // whole from the model.
  void Flush(int64_t stallMs, int64_t mostMs);
  // The terminal has gone: no more output, no keys.
  void HangUp();

  // Gives the console up, saying why on standard error (unless that is the
  // caller's line) and in the log.
  void Refuse(const std::string& why, bool tellStderr);

  bool present_ = false;
  std::string setting_;
  RefusalLog log_;
  int inFd_ = -1;
  int outFd_ = -1;
  bool ownsFds_ = false;
  bool raw_ = false;
  termios saved_{};
  int savedFlags_ = -1;  // the output descriptor's status flags as found
  bool hungUp_ = false;
  // The screen as the stream has made it, for a terminal left behind.
  std::unique_ptr<ScreenModel> model_;
  std::string pending_;   // bytes for the terminal not taken yet
  bool behind_ = false;   // stalled: what comes goes to the model only
  bool leaving_ = false;  // the destructor runs
  int scrollTop_ = 0;     // the scrolling region the stream set, 0 for none
  int scrollBottom_ = 0;
  KeyDecoder decoder_{false};
};

// The terminal a console target names (the controlling one for tty), opened
// for the console; or -1 and why not, in the words the door's refusal uses.
struct OpenedTerminal {
  int fd = -1;
  std::string problem;
};
OpenedTerminal OpenConsoleTerminal(const ConsoleTarget& target);

// OpenConsoleTerminal's problem, the terminal closed again: for
// tarvo-dropfile, which says what the door would find.
std::string ConsoleTerminalProblem(const ConsoleTarget& target);

// True when the locale the environment gives (LC_ALL, else LC_CTYPE, else
// LANG; the first one set) uses UTF-8.
bool Utf8Locale(const char* lcAll, const char* lcCtype, const char* lang);
// The same for this process's environment.
bool LocaleIsUtf8();

// True when both descriptors are the same terminal, however each was opened;
// a descriptor that is not a terminal is never one.
bool SameTerminal(int a, int b);

// The same open file or the same terminal: for standard error, which must
// not carry the door's messages to the caller.
bool SameEndpoint(int a, int b);

}  // namespace tarvo
