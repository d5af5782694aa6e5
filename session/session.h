// One door run: the caller record and the platform seams it talks through,
// plus the kernel's bookkeeping of what it has opened. Passed by reference to
// everything above the platform so that tests can build their own.
#pragma once

#include <iostream>
#include <memory>
#include <string>

#include "base/caller_record.h"
#include "base/files.h"
#include "base/text_reader.h"
#include "seams/clock.h"
#include "seams/console.h"
#include "seams/input_wait.h"
#include "seams/line.h"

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
  bool dropFileWritten = false;    // PutSys runs once, whatever ends the door

  // What the caller is doing, in the application's words ("menu", "viewing
  // screen 3"), for the sysop's list of nodes; a chat is told by InChat.
  std::string doing;

  // A caller's byte read in an input pass that a local key won, or read after
  // a full field while looking for its Enter; the next pass takes it before
  // reading the line again, so no typed byte is lost.
  unsigned char keptModemByte = 0;
  // The operator's key read after a full field while looking for its Enter.
  std::string keptLocalKey;
};

}  // namespace tarvo
