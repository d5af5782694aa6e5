// The operator's local console: an 80x25 text screen that interprets ANSI, with
// direct control of cursor, colour and scrolling region for the operator bars,
// and the local keyboard. The real one is a raw-mode terminal; tests use a fake.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvo {

class Console {
 public:
  virtual ~Console() = default;

  // False when the door runs without a local console (output goes nowhere,
  // no operator keys).
  virtual bool Present() const = 0;

  // What is written now reaches a screen, or will once an operator attaches:
  // a console that opens only when the drop file names the node (a socket)
  // shows nothing before that.
  virtual bool ShowsNow() const { return Present(); }

  // The console stream: the door's own byte stream to the caller, written as
  // it is (PC text; the console interprets ANSI sequences in it).
  virtual void Write(std::string_view bytes) = 0;
  // Text from outside the door (a drop-file field, a file name, what the
  // caller typed): every byte is shown as a character, none acts as a
  // control, so nothing the caller sends can steer the operator's terminal.
  virtual void WriteText(std::string_view text) = 0;

  // The console shows the PC character set's glyphs (its terminal is UTF-8);
  // otherwise text from the door's own bars uses ASCII in their place.
  virtual bool ShowsPcGlyphs() const { return false; }

  // Direct screen control. Rows and columns count from 1.
  virtual void MoveCursor(int row, int col) = 0;
  virtual void ShowCursor(bool visible) = 0;
  // fg 0-15, plus 16 for blinking; bg 0-7.
  virtual void SetColor(int fg, int bg) = 0;
  virtual void SetScrollRegion(int top, int bottom) = 0;
  virtual void ClearScreen() = 0;
  virtual void Bell() = 0;

  // The local keyboard, without waiting: empty when no key, one character, or
  // NUL plus the PC scan code of an extended key.
  virtual std::string PollKey() = 0;

  // Runs the command interpreter interactively on the console and returns when
  // the operator leaves it. False when it could not be started.
  virtual bool RunShell() = 0;

  // A descriptor that becomes readable when a key is waiting, or -1.
  virtual int InputFd() const { return -1; }
  // Milliseconds until held bytes of the keyboard (a lone ESC, which may
  // start a sequence) count as keys, while some are held: a wait for keys
  // must come back by then.
  virtual std::optional<int64_t> MsUntilHeldKey() const { return std::nullopt; }

  // The drop file has named the node: a console found by the node's number
  // (a socket named after it) opens now.
  virtual void OpenForNode(int /*node*/) {}

  // Answers, without taking keys, what may not wait for the next prompt: a
  // sysop's list of nodes, an operator attaching, a terminal that takes
  // output again after a stall. Keys typed meanwhile stay queued.
  virtual void Tend() {}
  // A descriptor that becomes readable when Tend has something to do, for a
  // wait that takes no keys; -1 when there is none.
  virtual int TendFd() const { return -1; }
  // The console's terminal has hung up (end of file, an I/O error). In a
  // local run the console is the caller, who has then gone.
  virtual bool HungUp() const { return false; }
  // Somebody is at the console's keys: its terminal is still there, or an
  // operator is attached to it. A chat needs one to be ended.
  virtual bool OperatorThere() const { return Present() && !HungUp(); }
};

}  // namespace tarvo
