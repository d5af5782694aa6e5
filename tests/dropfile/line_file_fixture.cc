// The helpers run a reader the way GetSys does (a refusal shown, the run
// ended) with whatever ended it caught, so each test states only its bytes
// and what it expects.
#include "line_file_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <variant>

#include "door/getsys.h"

namespace tarvo::testing {

// Runs one drop-file reader on bytes and leaves its record in a FakeSession, or writes that record
// back. The three constructors wrap readers of different signatures in one call, so the helpers
// need not know which one they hold. ReadBytesAs, ReadLinesAs and ReadSample set the drop file's
// path and then meet in ReadInto, while RewriteAfter reads, finishes, changes and writes a record
// in that order.
Reader::Reader(DropFileReading (*read)(CallerRecord, std::string_view))
    : read_([read](const CallerRecord& c, std::string_view bytes, const LocalTime&) {
        return read(c, bytes);
      }) {}

Reader::Reader(DropFileReading (*read)(CallerRecord, std::string_view, const LocalTime&))
    : read_([read](const CallerRecord& c, std::string_view bytes, const LocalTime& now) {
        return read(c, bytes, now);
      }) {}

Reader::Reader(DropFileReading (*read)(CallerRecord, std::string_view, const LocalTime&,
                                       const GtuserPortAndNode&))
    : read_([read](const CallerRecord& c, std::string_view bytes, const LocalTime& now) {
        return read(c, bytes, now, GtuserPortAndNode{});
      }) {}

namespace {

Outcome ReadInto(FakeSession& fake, std::string_view bytes, const Reader& reader) {
  return RunCaught(fake, [&] {
    DropFileReading reading = reader(fake.caller, bytes, fake.clock.Now());
    if (const DropFileRefusal* refusal = std::get_if<DropFileRefusal>(&reading)) {
      EndWithRefusal(fake.session, *refusal);
    }
    fake.caller = std::get<CallerRecord>(std::move(reading));
  });
}

}  // namespace

Outcome ReadBytesAs(FakeSession& fake, const std::string& name, std::string_view bytes,
                    Reader reader) {
  SetDropFile(fake, "/bbs/node1/" + name);
  return ReadInto(fake, bytes, reader);
}

Outcome ReadLinesAs(FakeSession& fake, const std::string& name,
                    const std::vector<std::string>& lines, Reader reader) {
  return ReadBytesAs(fake, name, CrLfLines(lines), reader);
}

void ExpectLineRules(const std::vector<std::string>& base, const std::string& name, Reader reader,
                     std::span<const LineRule> rules) {
  for (const LineRule& rule : rules) {
    std::vector<std::string> lines = base;
    lines.at(rule.line - 1) = rule.value;
    FakeSession fake;
    Outcome out = ReadLinesAs(fake, name, lines, reader);
    ASSERT_TRUE(out.returned()) << rule.name << ": " << out.faultDetail;
    EXPECT_TRUE(rule.holds(fake.caller)) << rule.name;
  }
}

Outcome ReadSample(FakeSession& fake, const std::string& relative, Reader reader) {
  SetDropFile(fake, SharedPath("dropfiles/" + relative));
  return ReadInto(fake, SampleBytes(relative), reader);
}

std::string RewriteAtOnce(const std::string& name, const WrittenFormat& format,
                          std::string_view bytes) {
  return RewriteAfter(name, format, bytes, [](CallerRecord&) {});
}

std::string RewriteAfter(const std::string& name, const WrittenFormat& format,
                         std::string_view bytes, const std::function<void(CallerRecord&)>& change) {
  FakeSession fake;
  Outcome read = ReadBytesAs(fake, name, bytes, format.read);
  // EXPECT is used because ASSERT needs a function returning void; after a failed read the steps
  // below still run.
  EXPECT_TRUE(read.returned()) << read.faultDetail << read.console;
  FinishReading(fake.caller);
  fake.caller.MinutesLeft = fake.caller.MinutesRemaining;
  // The change comes last so that it can override MinutesLeft, which has just been set from the
  // file.
  change(fake.caller);
  return format.write(fake.caller);
}

std::string LfLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\n";
  return bytes;
}

// Without "__" the whole name is kept. "sonic-bbs__dorinfo1.def" becomes "sonicbbs".
std::string SampleTestName(std::string_view file) {
  std::string name(file.substr(0, file.find("__")));
  std::erase_if(name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
  return name;
}

std::string WholeFileTestName(std::string_view file) {
  std::string name(file);
  for (char& ch : name) {
    // The cast matters because std::isalnum is undefined for a negative char.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

// Binary mode keeps CR LF as stored. A file that cannot be opened gives an empty string and no
// error.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string SampleBytes(const std::string& relative) {
  return FileBytes(SharedPath("dropfiles/" + relative));
}

}  // namespace tarvo::testing
