// One caller's whole road through the ballot as the caller types it, on
// whatever line the host gave the door: the opening screens, the menu, a view
// of screen 3, a vote for it, and the way out; and the drop file of today's
// hosts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "e2e/harness.h"

namespace tarvo::testing {

// A run of the ballot directory with the door's clock ten times as fast, so
// that the vote's pauses pass quickly.
DoorRun FastRun(const BallotDir& dir);

// The ways a host gives the door the caller's line.
enum class HostLine {
  kSerialPty,   // DOOR_COM1 names a pseudo-terminal, as a serial port
  kStdioPty,    // standard input and output on a cooked pseudo-terminal
  kStdioPipes,  // standard input and output on plain pipes
  kSocketPair,  // one end of a socket pair at a descriptor
  kLoopback,    // a TCP connection over 127.0.0.1 at a descriptor
};

// The run gets the line; the harness names none but a serial one (the test
// names the others). A socket's ends are kept in socket, and the door has
// the host's end at descriptor fd.
void GiveLine(DoorRun& run, HostLine line, std::optional<SocketLine>& socket, int fd);

// The text of bytes sent to a terminal, escape sequences and NULs left out.
std::string PlainText(std::string_view bytes);

// Who types: the caller on the line, or the operator at the console of a
// local run.
enum class Side { kCaller, kOperator };

// Through both opening screens to the menu's prompt.
void ReachTheMenu(DoorProcess& door, Side side = Side::kCaller);

// From the opening screens to the door's end. Every key typed at the menu's
// prompts comes back once (no echo of the line's own), and Enter ends them.
void WalkTheRoad(DoorProcess& door);

// A DOOR32.SYS for the demo caller (real name "Demo Caller", ANSI, 60
// minutes, node 1) with the comm type and handle given and the line end
// given, named by the configuration in place of the DOOR.SYS.
void WriteDoor32Sys(const BallotDir& dir, int commType, int handle,
                    std::string_view lineEnd = "\r\n");

// The DOOR.SYS with LF line ends, as a host on Unix writes it.
void WriteDoorSysWithLf(const BallotDir& dir);

// The DOOR.SYS is the writer's: all 52 lines, each ending in CR LF, the
// demo caller's, with minutesLeft on line 19.
// The wall clock's minute. The door counts a caller's time in clock minutes,
// so a call of a few seconds on the real clock may see one turn.
int64_t WallMinute();
// An hour's call on the real clock begun after firstMinute, written back as
// ExpectDoorSysWrittenBack checks, with its minutes left anywhere from 60
// less the minutes turned since then up to 60 (a turn before the door read
// its clock costs the caller nothing).
void ExpectAnHoursCallWrittenBack(const BallotDir& dir, int64_t firstMinute);

void ExpectDoorSysWrittenBack(const BallotDir& dir, std::string_view minutesLeft);

// The vote of the road is counted and its voter kept.
void ExpectTheVoteKept(const BallotDir& dir, std::string_view voter = "Demo Caller");

}  // namespace tarvo::testing
