// The cost of echoing one typed character through PrintAt, as the input loop
// does on every keystroke, against writing the same bytes into a string; and
// of the caller's line in the caller's character set: a PC caller's (which
// must cost nothing) and a UTF-8 caller's, for an echo and for a whole screen.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "display/print_at.h"
#include "door/charset_line.h"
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
  void Send(std::string_view bytes) override { bytes_ += bytes.size(); }
  bool CarrierLost() override { return false; }
  bool TakeCarrierEvent() override { return false; }
  void Drain(int64_t) override {}
  void Linger(int64_t) override {}
  std::string Name() const override { return {}; }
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

// How the door's bytes reach the counting line: as they are (the door before
// the caller's line had a character set), or through the caller's line.
enum class Path { kBare, kPcCaller, kUtf8Caller };

struct Echo {
  explicit Echo(bool localDisplay, Path path = Path::kBare) : path_(path) {
    caller.AnsiDetected = true;
    caller.ColorMode = true;
    caller.LocalDisplay = localDisplay;
    caller.Charset =
        path == Path::kUtf8Caller ? tarvo::CallerCharset::kUtf8 : tarvo::CallerCharset::kCp437;
  }
  void Once() {
    session.cursorRow = 12;
    session.cursorCol = 34;
    session.literalNext = true;
    tarvo::PrintAt(session, "x", {.fg = 10});
  }
  Path path_;
  tarvo::CallerRecord caller;
  CountingLine line;
  tarvo::CharsetLine callerLine{line, caller};
  CountingConsole console;
  FakeClock clock;
  FakeInputWait wait{clock};
  tarvo::Session session{caller,
                         path_ == Path::kBare ? static_cast<tarvo::Line&>(line) : callerLine,
                         console, clock, wait};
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

void BM_EchoThroughPrintAtToAPcCallersLine(benchmark::State& state) {
  Echo echo(false, Path::kPcCaller);
  for (auto _ : state) echo.Once();
  state.SetBytesProcessed(static_cast<int64_t>(echo.line.bytes_));
}
BENCHMARK(BM_EchoThroughPrintAtToAPcCallersLine);

void BM_EchoThroughPrintAtToAUtf8CallersLine(benchmark::State& state) {
  Echo echo(false, Path::kUtf8Caller);
  for (auto _ : state) echo.Once();
  state.SetBytesProcessed(static_cast<int64_t>(echo.line.bytes_));
}
BENCHMARK(BM_EchoThroughPrintAtToAUtf8CallersLine);

// A screen of the example ballot in one send, as ShowFile sends one that is
// shown whole: range(0) is the Path.
void BM_ScreenToTheLine(benchmark::State& state) {
  std::ifstream in(TARVO_SOURCE_DIR "/examples/ballot/screen01.ans", std::ios::binary);
  const std::string screen{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Echo echo(false, static_cast<Path>(state.range(0)));
  for (auto _ : state) echo.session.line.Send(screen);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * screen.size()));
}
BENCHMARK(BM_ScreenToTheLine)
    ->ArgName("bare0_pc1_utf8_2")
    ->Arg(static_cast<int>(Path::kBare))
    ->Arg(static_cast<int>(Path::kPcCaller))
    ->Arg(static_cast<int>(Path::kUtf8Caller));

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
