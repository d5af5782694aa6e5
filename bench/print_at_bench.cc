// The cost of echoing one typed character through PrintAt, as the input loop
// does on every keystroke, against writing the same bytes into a string.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "display/print_at.h"
#include "support/fakes.h"

namespace {

using tarvo::testing::FakeClock;
using tarvo::testing::FakeInputWait;

// A line that only counts what it is given.
class CountingLine : public tarvo::Line {
 public:
  void Open(int, int, int, int, long, int) override {}
  void Close() override {}
  void Flush() override {}
  bool Available() override { return false; }
  unsigned char Read() override { return 0; }
  // The running total is the benchmarks' only view of what PrintAt sent: it keeps the work
  // observable and supplies the byte rate.
  void Send(std::string_view bytes) override { bytes_ += bytes.size(); }
  bool CarrierLost() override { return false; }
  bool TakeCarrierEvent() override { return false; }
  void Drain(int64_t) override {}
  void Linger(int64_t) override {}
  size_t bytes_ = 0;
};

// A console that encodes its operations and drops the bytes.
class CountingConsole : public tarvo::AnsiConsole {
 public:
  CountingConsole() : AnsiConsole(false) {}
  bool Present() const override { return true; }
  std::string PollKey() override { return {}; }
  bool RunShell() override { return false; }
  size_t bytes_ = 0;

 protected:
  void Emit(std::string_view bytes) override { bytes_ += bytes.size(); }
};

// Members are built in declaration order, so wait must follow clock, and session must come last
// because it is given all the others.
struct Echo {
  explicit Echo(bool localDisplay) {
    caller.AnsiDetected = true;
    caller.ColorMode = true;
    caller.LocalDisplay = localDisplay;
  }
  // Cursor and literalNext are set again before each call, so nothing PrintAt leaves in them
  // carries over and every round starts alike.
  void Once() {
    session.cursorRow = 12;
    session.cursorCol = 34;
    session.literalNext = true;
    tarvo::PrintAt(session, "x", {.fg = 10});
  }
  tarvo::CallerRecord caller;
  CountingLine line;
  CountingConsole console;
  FakeClock clock;
  FakeInputWait wait{clock};
  tarvo::Session session{caller, line, console, clock, wait};
};

// 23 bytes: 8 to move the cursor, 10 for the colour, the x, and 4 to reset. Colour 10 is above 7,
// so it becomes bold (1) with digit 32, on background 40.
constexpr std::string_view kEchoBytes = "\x1b[12;34f\x1b[1;32;40mx\x1b[0m";

void BM_EchoThroughPrintAt(benchmark::State& state) {
  Echo echo(false);
  for (auto _ : state) echo.Once();
  benchmark::DoNotOptimize(echo.line.bytes_);
  state.SetBytesProcessed(static_cast<int64_t>(echo.line.bytes_));
}
BENCHMARK(BM_EchoThroughPrintAt);

void BM_EchoThroughPrintAtWithLocalDisplay(benchmark::State& state) {
  Echo echo(true);
  for (auto _ : state) echo.Once();
  benchmark::DoNotOptimize(echo.console.bytes_);
  // The rate counts the line's bytes, not the console's, so it compares directly with the run that
  // has no local display.
  state.SetBytesProcessed(static_cast<int64_t>(echo.line.bytes_));
}
BENCHMARK(BM_EchoThroughPrintAtWithLocalDisplay);

void BM_BareWriteOfTheSameBytes(benchmark::State& state) {
  std::string sink;
  size_t bytes = 0;
  for (auto _ : state) {
    // Assigning to the same string reuses its capacity, so the loop measures copying rather than
    // allocation.
    sink.assign(kEchoBytes);
    benchmark::DoNotOptimize(sink.data());
    // With the data pointer exposed above, this forces the copy to reach memory in each round
    // instead of being optimised away.
    benchmark::ClobberMemory();
    bytes += sink.size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_BareWriteOfTheSameBytes);

}  // namespace

BENCHMARK_MAIN();
