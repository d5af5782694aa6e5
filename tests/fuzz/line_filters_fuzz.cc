// The line's received-byte filters on arbitrary bytes: the result never
// depends on how the bytes were split into reads, never grows, and telnet's
// output escaping comes back unchanged through its input side; the same for
// a UTF-8 caller's line, whose sending of PC text comes back unchanged
// through its receiving (text without ESC and the arrows, which it sends as
// glyphs no key gives back).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "display/pc_utf8.h"
#include "door/cursor_report_filter.h"
#include "door/telnet_filter.h"
#include "door/utf8_input_filter.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

// Read sizes taken from the data itself, 1 to 16 bytes each.
std::vector<std::string_view> Reads(std::string_view data) {
  std::vector<std::string_view> reads;
  for (size_t at = 0; at < data.size();) {
    const size_t n =
        std::min<size_t>(1 + static_cast<unsigned char>(data[at]) % 16, data.size() - at);
    reads.push_back(data.substr(at, n));
    at += n;
  }
  return reads;
}

void CheckTelnet(std::string_view data) {
  tarvo::TelnetFilter whole;
  std::string once;
  whole.Receive(data, once);
  tarvo::TelnetFilter split;
  std::string pieces;
  for (const std::string_view read : Reads(data)) split.Receive(read, pieces);
  Require(once == pieces);
  Require(once.size() <= data.size());

  std::string plain(data);
  plain.erase(std::remove(plain.begin(), plain.end(), '\r'), plain.end());
  std::string escaped;
  tarvo::TelnetFilter::EscapeOutput(plain, escaped);
  tarvo::TelnetFilter back;
  std::string received;
  back.Receive(escaped, received);
  Require(received == plain);
}

std::string ThroughReportFilter(std::string_view data, bool asked, bool split) {
  tarvo::CursorReportFilter f;
  if (asked) f.NoteSent("\x1b[6n", 0);
  std::string out;
  if (split) {
    for (const std::string_view read : Reads(data)) f.Receive(read, 10, out);
  } else {
    f.Receive(data, 10, out);
  }
  f.Release(10 + tarvo::CursorReportFilter::kGapMs, out);
  Require(f.MsUntilRelease(10 + tarvo::CursorReportFilter::kGapMs) == -1);
  return out;
}

void CheckReports(std::string_view data) {
  for (const bool asked : {false, true}) {
    const std::string once = ThroughReportFilter(data, asked, false);
    Require(once == ThroughReportFilter(data, asked, true));
    Require(once.size() <= data.size());
  }
}

std::string Decoded(std::string_view utf8, bool split) {
  tarvo::Utf8InputFilter f;
  std::string out;
  const auto take = [&](std::string_view read) {
    for (const char c : read) {
      if (const auto b = f.Take(static_cast<unsigned char>(c)))
        out.push_back(static_cast<char>(*b));
    }
  };
  if (split) {
    for (const std::string_view read : Reads(utf8)) take(read);
  } else {
    take(utf8);
  }
  return out;
}

void CheckCharset(std::string_view data) {
  const std::string typed = Decoded(data, false);
  Require(typed == Decoded(data, true));
  Require(typed.size() <= data.size());

  std::string once;
  tarvo::PcToUtf8Stream().Append(data, once);
  tarvo::PcToUtf8Stream split;
  std::string pieces;
  for (const std::string_view read : Reads(data)) split.Append(read, pieces);
  Require(once == pieces);

  std::string text(data);
  std::erase_if(text, [](char c) { return c == 27 || (c >= 24 && c <= 26); });
  std::string sent;
  tarvo::PcToUtf8Stream().Append(text, sent);
  Require(Decoded(sent, true) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckTelnet(bytes);
  CheckReports(bytes);
  CheckCharset(bytes);
  return 0;
}
