// The time checks between keys: keyboard timeout and time used up, the idle
// re-initialisation window, and a lost carrier's handling.
#include "door/check_time.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "display/fixed_wait.h"
#include "door/door_start.h"
#include "door/dos_check.h"
#include "door/getsys.h"
#include "door/input_fixture.h"
#include "door/show_file.h"
#include "support/dropfile_fixture.h"
#include "support/fakes.h"
#include "support/vterm_screen.h"

namespace tarvo::testing {
namespace {

// Seconds since midnight, the unit in which the session keeps the time of the last key.
constexpr int32_t kTenOClock = 10 * 3600;

// A remote caller without ANSI (so the caller's texts arrive as they are),
// idle since 10:00:00, with a drop file that writes nothing back.
struct IdleCaller {
  IdleCaller() {
    CallerRecord& c = fake.caller;
    c.ComPort = 1;
    fake.session.keyboardTimeout = 240;
    // Half an hour left keeps the check for used-up time quiet, so the tests of the idle time meet
    // nothing else.
    c.MinutesLeft = 30;
    c.LocalDisplay = true;
    c.BbsName = "My BBS";
    c.ProgramTitle = "Tarvo";
    c.DropFileKind = kChainTxt;
    fake.session.lastKeyTime = kTenOClock;
    // This is the first opening of the line. The tests that count openings therefore start from
    // one.
    fake.line.Open(1, 0, 8, 0, 0, 2);
    fake.session.portOpened = true;
    fake.session.carrierEventArmed = true;
  }

  // Moves the clock to the given number of idle seconds after ten and runs one check. For 241
  // seconds the clock reads 10:04:01.
  Outcome CheckAfter(int idleSeconds) {
    const int32_t now = kTenOClock + idleSeconds;
    fake.clock.SetTimeOfDay(now / 3600, now / 60 % 60, now % 60);
    // CheckTime takes the last key time by reference and may change it. The check works on a copy
    // here, so a test that wants to see the change has to call CheckTime itself.
    int32_t lastKey = fake.session.lastKeyTime;
    // RunCaught turns the end of the door into an Outcome, so a test can tell a normal return from
    // an ended call and read the reason.
    return RunCaught(fake, [&] { CheckTime(fake.session, lastKey); });
  }

  // Looks through the bytes sent on the caller's line. What the operator sees is searched in the
  // outcome's console text instead.
  bool Sent(std::string_view text) const { return fake.line.sent.find(text) != std::string::npos; }

  FakeSession fake;
};

struct TimeoutCase {
  // The timeout is in seconds; idleThatPasses is the longest idle time that must still return. The
  // two differ where the door raises a timeout that is too short.
  int16_t timeout;
  int idleThatPasses;
  const char* text;
};

class KeyboardTimeoutTest : public ::testing::TestWithParam<TimeoutCase> {};

// Checks both sides of the limit with a fresh caller each: at the limit nothing is sent, one
// second later the call ends. The idle times used lie outside the windows in which the line is
// reopened, so the pause after the message is the only sleep counted.
TEST_P(KeyboardTimeoutTest, EndsOneSecondAfterTheTimeout) {
  const TimeoutCase& c = GetParam();
  IdleCaller passes;
  passes.fake.session.keyboardTimeout = c.timeout;
  EXPECT_TRUE(passes.CheckAfter(c.idleThatPasses).returned());
  EXPECT_TRUE(passes.fake.line.sent.empty());

  IdleCaller ends;
  ends.fake.session.keyboardTimeout = c.timeout;
  Outcome outcome = ends.CheckAfter(c.idleThatPasses + 1);
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.reason, EndReason::kKeyboardTimeout);
  EXPECT_TRUE(ends.Sent(std::string(c.text) + "\a")) << ends.fake.line.sent;
  EXPECT_TRUE(ends.Sent("Thank you for using Tarvo"));
  // The door waits three seconds over the message before the call is finished. The tests of a
  // hang-up during a wait rely on this pause.
  EXPECT_EQ(ends.fake.clock.sleptMs(), 3000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardTimeoutTest,
    ::testing::Values(TimeoutCase{240, 240, "Keyboard timeout after 4.0 minutes . . ."},
                      TimeoutCase{90, 90, "Keyboard timeout after 1.50 minutes . . ."},
                      TimeoutCase{65, 65, "Keyboard timeout after 1.8 minutes . . ."},
                      // Below a minute the door allows five.
                      TimeoutCase{30, 300, "Keyboard timeout after 5.0 minutes . . ."}));

TEST(CheckTime, ShortTimeoutIsRaisedAtTheFirstCheck) {
  IdleCaller idle;
  idle.fake.session.keyboardTimeout = 59;
  // No idle time is needed: the first check itself replaces the 59 seconds in the session with
  // 300.
  idle.CheckAfter(0);
  EXPECT_EQ(idle.fake.session.keyboardTimeout, 300);
}

// Two minutes left still pass and one ends the call, so the limit lies above zero. The ten idle
// seconds are far below the keyboard timeout and cannot be the cause.
TEST(CheckTime, TimeExpiresBelowTwoMinutes) {
  IdleCaller two;
  two.fake.caller.MinutesLeft = 2;
  EXPECT_TRUE(two.CheckAfter(10).returned());

  IdleCaller one;
  one.fake.caller.MinutesLeft = 1;
  const Outcome outcome = one.CheckAfter(10);
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.reason, EndReason::kTimeUsedUp);
  EXPECT_TRUE(one.Sent("Sorry, but your time has expired!\a"));
  EXPECT_TRUE(one.Sent("Thank you for using Tarvo"));
  EXPECT_EQ(one.fake.clock.sleptMs(), 0);  // no pause before the farewell
}

TEST(CheckTime, IdleAcrossMidnightStillTimesOut) {
  IdleCaller idle;
  // The last key came at 23:58:00. At 00:02:00 that is 240 seconds ago, which still passes, and at
  // 00:02:01 it is 241.
  idle.fake.session.lastKeyTime = 23 * 3600 + 58 * 60;
  int32_t lastKey = idle.fake.session.lastKeyTime;
  idle.fake.clock.SetTimeOfDay(0, 2, 0);
  // Both checks share lastKey. The first must leave it alone, or the second would count from just
  // after midnight and find one idle second.
  EXPECT_TRUE(RunCaught(idle.fake, [&] { CheckTime(idle.fake.session, lastKey); }).returned());
  idle.fake.clock.SetTimeOfDay(0, 2, 1);
  const Outcome outcome = RunCaught(idle.fake, [&] { CheckTime(idle.fake.session, lastKey); });
  EXPECT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.reason, EndReason::kKeyboardTimeout);
}

TEST(CheckTime, NoLastKeyStartsTheCountNow) {
  IdleCaller idle;
  // Zero stands for no key so far. The check must then set the caller's variable to the current
  // time instead of counting the seconds since midnight as idle.
  int32_t lastKey = 0;
  EXPECT_TRUE(RunCaught(idle.fake, [&] { CheckTime(idle.fake.session, lastKey); }).returned());
  EXPECT_EQ(lastKey, kTenOClock);
  EXPECT_EQ(idle.fake.session.lastKeyTime, kTenOClock);
}

TEST(CheckTime, PutsTheLocalCursorBack) {
  IdleCaller idle;
  idle.fake.session.cursorRow = 7;
  idle.fake.session.cursorCol = 33;
  idle.CheckAfter(5);
  // The console bytes are replayed on an emulated terminal, because what matters is where its
  // cursor ends up and not which sequences took it there.
  VtermScreen screen;
  screen.Feed(idle.fake.console.output);
  EXPECT_EQ(screen.CursorRow(), 7);
  EXPECT_EQ(screen.CursorCol(), 33);
}

struct WindowCase {
  int idle;
  bool reinitialises;
};

class ReinitWindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(ReinitWindowTest, ClosesWaitsAndReopens) {
  IdleCaller idle;
  ASSERT_TRUE(idle.CheckAfter(GetParam().idle).returned());
  // The door closes and reopens the line once if the idle time is from 50 to 55 or from 110 to 115
  // seconds, both ends included. The cases sit on each edge and one second outside it.
  const int times = GetParam().reinitialises ? 1 : 0;
  EXPECT_EQ(idle.fake.line.closes, times);
  // One opening comes from the fixture, so a reopening makes two.
  EXPECT_EQ(idle.fake.line.opens, 1 + times);
  // The door leaves the line closed for two seconds before it opens it again.
  EXPECT_EQ(idle.fake.clock.sleptMs(), 2000 * times);
  EXPECT_EQ(idle.fake.line.lastPort, 1);
  // The new opening must use the same port and handshake as the fixture's first one.
  EXPECT_EQ(idle.fake.line.lastHandshake, 2);
  // The carrier event must be armed again after the reopening; left off, a later hang-up on the
  // open port would be ignored.
  EXPECT_TRUE(idle.fake.session.carrierEventArmed);
}

INSTANTIATE_TEST_SUITE_P(Windows, ReinitWindowTest,
                         ::testing::Values(WindowCase{49, false}, WindowCase{50, true},
                                           WindowCase{55, true}, WindowCase{56, false},
                                           WindowCase{109, false}, WindowCase{110, true},
                                           WindowCase{115, true}, WindowCase{116, false}));

// A pseudo-terminal, a socket or standard I/O has no port to reset: the
// window passes as any other idle second, with no close and no pause, so a
// key typed then is echoed at once.
TEST_P(ReinitWindowTest, LeavesALineWithoutAPortAlone) {
  IdleCaller idle;
  idle.fake.line.hasPort = false;
  ASSERT_TRUE(idle.CheckAfter(GetParam().idle).returned());
  EXPECT_EQ(idle.fake.line.closes, 0);
  EXPECT_EQ(idle.fake.line.opens, 1);
  EXPECT_EQ(idle.fake.clock.sleptMs(), 0);
  EXPECT_TRUE(idle.fake.session.carrierEventArmed);
}

TEST(CheckTime, LocalCallerIdleInTheWindowKeepsThePort) {
  IdleCaller idle;
  idle.fake.caller.LocalMode = true;
  // 52 seconds lie in the window where a remote caller's line is closed and reopened, so LocalMode
  // is what prevents it here.
  idle.CheckAfter(52);
  EXPECT_EQ(idle.fake.line.closes, 0);
  EXPECT_EQ(idle.fake.clock.sleptMs(), 0);
}

TEST(CheckTime, CarrierGoneAtTheReopenEndsWithoutFarewell) {
  IdleCaller idle;
  idle.fake.line.DropCarrier();
  Outcome outcome = idle.CheckAfter(52);
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.reason, EndReason::kCarrierLost);
  EXPECT_NE(outcome.console.find("Carrier lost ..."), std::string::npos);
  // Nobody is left on the line, so the farewell that a timeout sends must not go out.
  EXPECT_FALSE(idle.Sent("Thank you"));
}

// A line that cannot be opened again (a pseudo-terminal whose far end closed
// meanwhile, a serial adapter pulled out) has lost its carrier: the call ends
// as a lost carrier ends it, the drop file written back, and no fault.
TEST(CheckTime, ALineThatCannotBeReopenedIsALostCarrier) {
  IdleCaller idle;
  // The fixture has already opened the line, so the failure strikes the reopening inside the
  // check.
  idle.fake.line.openFails = true;
  Outcome outcome = idle.CheckAfter(52);
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.reason, EndReason::kCarrierLost);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_NE(outcome.console.find("Carrier lost ..."), std::string::npos);
  // The failed opening must not come out as a general file error; the operator reads that the
  // carrier was lost.
  EXPECT_EQ(outcome.console.find("File not found"), std::string::npos);
  EXPECT_TRUE(idle.fake.session.dropFileWritten);
  EXPECT_FALSE(idle.Sent("Thank you"));
}

// A caller on line whose drop file is not known, so every write-back shows
// "Error writing System File!!" once on the operator's screen.
struct LostCaller : IdleCaller {
  // Changes the drop file kind that the base class set. With ANSI on, unlike the base, the caller
  // gets coloured output.
  LostCaller() {
    fake.caller.DropFileKind = kNoDropFile;
    fake.caller.AnsiDetected = true;
  }
  int WriteBacks(const Outcome& outcome) const {
    // The number of messages stands for the number of attempts to write the drop file, so a test
    // can prove that it happened exactly once.
    return Count(outcome.console, "Error writing System File!!");
  }
};

TEST(CarrierLost, OperatorSeesTheMessageAndTheDropFileIsWritten) {
  LostCaller lost;
  lost.fake.line.DropCarrier();
  Outcome outcome = RunCaught(lost.fake, [&] { CarrierLost(lost.fake.session); });
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.reason, EndReason::kCarrierLost);
  EXPECT_EQ(outcome.exitCode, 0);
  VtermScreen screen;
  screen.Feed(outcome.console);
  // The message starts in column 20 and its first part is 16 characters long, so after one blank
  // "Loading" begins in column 37, where the second colour is checked.
  EXPECT_EQ(screen.Text(10, 20, 31), "Carrier lost ... Loading My BBS");
  EXPECT_EQ(screen.CellAt(10, 20).fg, 12);
  EXPECT_EQ(screen.CellAt(10, 37).fg, 11);
  EXPECT_EQ(lost.WriteBacks(outcome), 1);
  EXPECT_FALSE(lost.Sent("Thank you"));
  EXPECT_EQ(lost.fake.line.closes, 1);
}

TEST(CarrierLost, NothingLocalWithTheDisplayOff) {
  LostCaller lost;
  // The switch silences the carrier message but not the write-back: the error message for the drop
  // file still reaches the console once.
  lost.fake.caller.LocalDisplay = false;
  Outcome outcome = RunCaught(lost.fake, [&] { CarrierLost(lost.fake.session); });
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.console.find("Carrier lost"), std::string::npos);
  EXPECT_EQ(lost.WriteBacks(outcome), 1);
}

struct EventCase {
  const char* name;
  // An event is pending when the line has reported a hang-up that the door has not dealt with. The
  // next two fields decide whether it ends the call.
  bool pending;
  bool armed;
  bool portOpened;
  bool ends;
};

class CarrierEventTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(CarrierEventTest, RunsTheHandlerOnlyWhenItShould) {
  const EventCase& c = GetParam();
  LostCaller lost;
  // The flags are set directly, without a real hang-up, so each combination can be tried alone.
  lost.fake.line.eventPending = c.pending;
  lost.fake.session.carrierEventArmed = c.armed;
  lost.fake.session.portOpened = c.portOpened;
  Outcome outcome = RunCaught(lost.fake, [&] { HandleCarrierEvent(lost.fake.session); });
  EXPECT_EQ(outcome.programEnded(), c.ends);
  if (c.ends) {
    EXPECT_EQ(outcome.reason, EndReason::kCarrierLost);
  }
  // An event that was ignored must be used up as well, or it would end the call at some later
  // check.
  EXPECT_FALSE(lost.fake.line.eventPending);  // taken either way
}

// A pending event ends the call if the handler is armed, or if the door opened no port. With a
// port opened and the handler disarmed it is dropped, which keeps the door's own closing of the
// line from looking like a hang-up.
INSTANTIATE_TEST_SUITE_P(
    Cases, CarrierEventTest,
    ::testing::Values(EventCase{"NoEvent", false, true, true, false},
                      EventCase{"Armed", true, true, true, true},
                      EventCase{"DisarmedDuringReinit", true, false, true, false},
                      // A hang-up signal in a door that has no line of its own.
                      EventCase{"HangUpWithoutLine", true, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A caller who hangs up while the door pauses: every fixed wait ends within
// 100 ms of the hang-up signal or the lost carrier, and the call ends as a
// lost carrier ends it, the drop file written back once.
constexpr int64_t kHangUpAtMs = 1000;
// A wait may overrun the hang-up by at most 100 ms, far less than the two or three seconds that
// the idle pauses last undisturbed.
constexpr int64_t kLatestEndMs = kHangUpAtMs + 100;

enum class HangUp { kSignal, kCarrier };

// The caller hangs up once the door has slept kHangUpAtMs in all.
void HangUpAfterASecond(FakeSession& fake, HangUp how) {
  // The hook holds a reference to the session whose clock it is stored in, while the kind of
  // hang-up is copied because it is a parameter that is gone once this function returns.
  fake.clock.onSleep = [&fake, how] {
    if (fake.clock.sleptMs() < kHangUpAtMs) return;
    if (how == HangUp::kSignal) {
      fake.line.SignalHangUp();
    } else {
      fake.line.DropCarrier();
    }
  };
}

struct CallWait {
  const char* name;
  HangUp how;
  // Brings the door to its wait and reports how it ended.
  std::function<Outcome(LostCaller&)> run;
};

// With the fixture's timeout of 240 seconds, 241 leads to the pause after the timeout message and
// 52 to the pause between closing and reopening the line.
Outcome IdleFor(LostCaller& lost, int seconds) { return lost.CheckAfter(seconds); }

class HangUpInAWait : public ::testing::TestWithParam<CallWait> {};

// The lower limit proves that the door really was in its wait when the caller hung up; the upper
// one proves that the wait was cut short.
TEST_P(HangUpInAWait, EndsTheWaitAndTheCallAtOnce) {
  const CallWait& w = GetParam();
  LostCaller lost;
  HangUpAfterASecond(lost.fake, w.how);
  const Outcome outcome = w.run(lost);
  ASSERT_TRUE(outcome.programEnded());
  // A hang-up during the pause after a timeout message changes the reason: the call ends as a lost
  // carrier and not as a keyboard timeout.
  EXPECT_EQ(outcome.reason, EndReason::kCarrierLost);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_GE(lost.fake.clock.sleptMs(), kHangUpAtMs);
  EXPECT_LE(lost.fake.clock.sleptMs(), kLatestEndMs);
  EXPECT_EQ(Count(outcome.console, "Carrier lost ..."), 1);
  // Several steps on the way out could write the drop file, so one message shows that the ending
  // did not run twice.
  EXPECT_EQ(lost.WriteBacks(outcome), 1);
  EXPECT_FALSE(lost.Sent("Thank you"));
}

INSTANTIATE_TEST_SUITE_P(
    Waits, HangUpInAWait,
    ::testing::Values(CallWait{.name = "KeyboardTimeoutMessage",
                               .how = HangUp::kSignal,
                               .run = [](LostCaller& l) { return IdleFor(l, 241); }},
                      CallWait{.name = "KeyboardTimeoutMessageCarrier",
                               .how = HangUp::kCarrier,
                               .run = [](LostCaller& l) { return IdleFor(l, 241); }},
                      // The line is closed meanwhile: only the signal can tell.
                      CallWait{.name = "IdleReopening",
                               .how = HangUp::kSignal,
                               .run = [](LostCaller& l) { return IdleFor(l, 52); }},
                      CallWait{.name = "AnsiTest",
                               .how = HangUp::kSignal,
                               .run =
                                   [](LostCaller& l) {
                                     // This test waits for the caller's answer through the fake
                                     // wait object and not by sleeping. Counting that time as
                                     // sleep lets the hang-up hook run.
                                     l.fake.wait.countsAsSleep = true;
                                     return RunCaught(l.fake, [&] { DetectAnsi(l.fake.session); });
                                   }},
                      CallWait{.name = "AnsiTestCarrier",
                               .how = HangUp::kCarrier,
                               .run =
                                   [](LostCaller& l) {
                                     l.fake.wait.countsAsSleep = true;
                                     return RunCaught(l.fake, [&] { DetectAnsi(l.fake.session); });
                                   }},
                      CallWait{.name = "MissingScreenFile",
                               .how = HangUp::kSignal,
                               .run =
                                   [](LostCaller& l) {
                                     // The directory is new and empty, so the screen file is
                                     // certainly missing and ShowFile comes to its pause.
                                     std::string name = MakeTempDir() + "/screen99.ans";
                                     return RunCaught(l.fake,
                                                      [&] { ShowFile(l.fake.session, name); });
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// In a local run the console is the caller: its terminal hanging up in a
// fixed wait ends the call within a slice, as a lost carrier does.
TEST(HangUpInAWait, ALocalConsoleThatHangsUpEndsTheCall) {
  IdleCaller local;
  local.fake.caller.LocalMode = true;
  local.fake.session.portOpened = false;
  local.fake.clock.onSleep = [&local] {
    if (local.fake.clock.sleptMs() >= kHangUpAtMs) local.fake.console.hungUp = true;
  };
  const Outcome outcome = local.CheckAfter(241);
  ASSERT_TRUE(outcome.programEnded());
  EXPECT_EQ(outcome.reason, EndReason::kCarrierLost);
  EXPECT_LE(local.fake.clock.sleptMs(), kLatestEndMs);
  EXPECT_TRUE(local.fake.session.dropFileWritten);
  EXPECT_FALSE(local.Sent("Thank you"));
}

// The sysop's list and an attach are answered while the door pauses: the
// console is tended in every slice of a fixed wait.
TEST(FixedWait, TendsTheConsoleInEverySlice) {
  IdleCaller idle;
  RunCaught(idle.fake, [&] { WaitSecondsInCall(idle.fake.session, 3); });
  EXPECT_EQ(idle.fake.clock.sleptMs(), 3000);
  EXPECT_GE(idle.fake.console.tends, 3000 / kWaitSliceMs);
}

struct ConsoleHangUpCase {
  const char* name;
  bool local;
  bool ends;
};

class ConsoleHangUpTest : public ::testing::TestWithParam<ConsoleHangUpCase> {};

// Only in a local run is the console the caller; a remote call whose
// operator's terminal hangs up goes on without it.
TEST_P(ConsoleHangUpTest, EndsOnlyALocalRun) {
  LostCaller lost;
  lost.fake.caller.LocalMode = GetParam().local;
  lost.fake.session.portOpened = !GetParam().local;
  lost.fake.console.hungUp = true;
  Outcome outcome = RunCaught(lost.fake, [&] { HandleCarrierEvent(lost.fake.session); });
  EXPECT_EQ(outcome.programEnded(), GetParam().ends);
  if (GetParam().ends) {
    EXPECT_EQ(outcome.reason, EndReason::kCarrierLost);
    EXPECT_EQ(lost.WriteBacks(outcome), 1);
    EXPECT_FALSE(lost.Sent("Thank you"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ConsoleHangUpTest,
    ::testing::Values(ConsoleHangUpCase{.name = "Local", .local = true, .ends = true},
                      ConsoleHangUpCase{.name = "Remote", .local = false, .ends = false}),
    [](const auto& info) { return std::string(info.param.name); });

// The refusals before the drop file has been read: their pauses end as soon
// and nothing is written.
struct RefusalWait {
  const char* name;
  // The function gets a plain session without the remote caller set up above, since these refusals
  // happen before a caller is known.
  std::function<void(FakeSession&)> run;
};

class HangUpAtARefusal : public ::testing::TestWithParam<RefusalWait> {};

TEST_P(HangUpAtARefusal, EndsThePauseAtOnce) {
  FakeSession fake;
  HangUpAfterASecond(fake, HangUp::kSignal);
  const Outcome outcome = RunCaught(fake, [&] { GetParam().run(fake); });
  ASSERT_TRUE(outcome.programEnded());
  // The refusal stays the reason for the end. The hang-up shortens the pause but does not turn it
  // into a lost carrier.
  EXPECT_EQ(outcome.reason, EndReason::kStartRefused);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_GE(fake.clock.sleptMs(), kHangUpAtMs);
  EXPECT_LE(fake.clock.sleptMs(), kLatestEndMs);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, HangUpAtARefusal,
    ::testing::Values(RefusalWait{.name = "NoConfiguration",
                                  .run = [](FakeSession& f) { DoorStart(f.session); }},
                      RefusalWait{.name = "UnknownDropFile",
                                  .run =
                                      [](FakeSession& f) {
                                        // The file exists, but its name is not that of a known
                                        // drop file, so the refusal comes from the name.
                                        SetDropFile(f, WriteTempFile("NOTADROP.TXT", "x\r\n"));
                                        GetSys(f.session);
                                      }},
                      RefusalWait{.name = "ShortDropFile",
                                  .run =
                                      [](FakeSession& f) {
                                        // Here the name is a known one and the single line of
                                        // content is too short, so the refusal comes from reading
                                        // the file.
                                        SetDropFile(f, WriteTempFile("CALLINFO.BBS", "x\r\n"));
                                        GetSys(f.session);
                                      }},
                      // Its exit then finds no drop file to write: both pauses end.
                      RefusalWait{.name = "OldDos",
                                  .run = [](FakeSession& f) { RequireDosMajor(f.session, 2); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvo::testing
