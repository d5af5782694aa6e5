// One door run: the caller record and the platform seams it talks through,
// plus the kernel's own state (what it has opened, the input running, the
// door's cursor and bars). Passed by reference to everything above the
// platform so that tests can build their own.
#pragma once

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

#include "base/files.h"
#include "base/key_decoder.h"
#include "base/text_reader.h"
#include "dropfile/caller_record.h"
#include "seams/clock.h"
#include "seams/console.h"
#include "seams/input_wait.h"
#include "seams/line.h"
#include "session/caller_screen.h"

namespace tarvo {

struct Session {
  Session(CallerRecord& c, Line& l, Console& con, Clock& clk, InputWait& w)
      : caller(c), line(l), console(con), clock(clk), wait(w) {}

  CallerRecord& caller;
  Line& line;
  Console& console;
  Clock& clock;
  InputWait& wait;

  // The whole text after the program name.
  std::string commandLine;
  // The host's kernel release ("6.1.0-13-amd64"), read by the program at
  // start for the version check; empty when it could not be read.
  std::string kernelRelease;

  // Standard error: messages for the host's log that no screen may show.
  std::ostream* errors = &std::cerr;
  // Standard error is, or may be, the caller's line (a host that runs the
  // door with all three on the caller's terminal or socket).
  bool errorsReachCaller = false;
  // Standard error when it is apart from the caller's line, else nothing.
  std::ostream* ErrorsApartFromCaller() const { return errorsReachCaller ? nullptr : errors; }

  // The configuration file, left open by DoorStart for GetSys (GTUSER.BBS
  // reads lines 5 and 6) and closed by the program start-up.
  std::unique_ptr<TextReader> config;
  // The ballot's log, open from the entry line to the end of the run.
  std::unique_ptr<AppendFile> doorLog;

  bool portOpened = false;         // DoorStart opened the line
  bool carrierEventArmed = false;  // CarrierLost runs when the line reports loss
  bool dropFileRead = false;       // GetSys has read the drop file
  bool dropFileWritten = false;    // PutSys runs once, whatever ends the door

  // What the caller is doing, in the application's words ("menu", "viewing
  // screen 3"), for the sysop's list of nodes; a chat is told by inChat.
  std::string doing;

  // From the command line and the configuration file.
  int16_t irqNumber = 0;  // the line's interrupt; 0 for the port's usual one
  std::string sysopFirstName;
  std::string sysopLastName;

  // The screens. The door's cursor on the caller's screen, rows 1 to 23 from
  // 1: every screen routine starts there and moves it.
  int16_t cursorRow = 1;
  int16_t cursorCol = 1;
  bool literalNext = false;  // the next PrintAt shows colour codes as typed
  // What the caller's screen shows, kept from what the door sends it; none
  // when whoever made the session keeps no model.
  CallerScreen* callerScreen = nullptr;
  bool helpShown = false;  // the help bar stands where the status bar was

  // The input kernel. inputText is the line being typed, kept after the input
  // ends; the inputs nested in the one the operator interrupted (the chat's,
  // the shell's key to continue) share it, and it is given back after them.
  std::string inputText;
  int32_t lastKeyTime = 0;      // SecondsOfDay of the last key that counts as activity
  int16_t keyboardTimeout = 0;  // seconds without a key before the call ends
  int16_t lastKeyCode = 0;      // the last key looked at, as SetKeyCode makes it
  bool skipNewline = false;     // the next input that ends writes no line end
  bool inChat = false;          // the operator's chat runs
  // Who typed the chat line's last character: the other side's text starts
  // a line of its own.
  enum class ChatSide : int8_t { kNobody, kCaller, kOperator };
  ChatSide chatSide = ChatSide::kNobody;

  // A caller's byte read in an input pass that a local key won, or read as an
  // input began while looking for the Enter after a full field; the next pass takes it before
  // reading the line again, so no typed byte is lost.
  unsigned char keptModemByte = 0;
  // The caller's bytes read as a terminal's keys: the start of a sequence is
  // held here until the sequence is whole. Decoded as a UTF-8 terminal's, so
  // that no single byte above DEL is ever taken for Alt with the meta bit.
  KeyDecoder callerKeys{true};
  // The operator's key read as an input began while looking for the Enter
  // after a full field.
  std::string keptLocalKey;
  // A field filled itself: the Enter after it, from the same side, belongs to
  // that answer until this SteadyMs (-1: none looked for).
  int64_t fullFieldEnterUntilMs = -1;
  bool fullFieldLocal = false;

  // The caller's bytes held while a step draws (send_batch.h), and how many
  // SendBatch scopes are open.
  std::string heldSends;
  int openSendBatches = 0;
};

}  // namespace tarvo
