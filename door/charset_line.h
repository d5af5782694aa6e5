// The caller's line in the caller's character set. The door writes and reads
// PC text; for a caller whose terminal speaks UTF-8 (CallerRecord::Charset)
// this line sends every glyph as its Unicode form and takes the caller's
// characters back as PC bytes, so every screen, prompt, echo and chat line
// shows as on a PC. For a PC caller it passes everything as it is. It sits
// above the host's line, so the cursor-request watch and the telnet doubling
// of 255 see the bytes as sent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "display/pc_utf8.h"
#include "door/utf8_input_filter.h"
#include "dropfile/caller_record.h"
#include "seams/line.h"

namespace tarvo {

class CharsetLine : public Line {
 public:
  CharsetLine(Line& line, const CallerRecord& caller) : line_(line), caller_(caller) {}

  void Open(int port, int irq, int dataBits, int parity, long speed, int handshake) override {
    line_.Open(port, irq, dataBits, parity, speed, handshake);
  }
  void Close() override { line_.Close(); }
  void Flush() override;
  bool Available() override;
  unsigned char Read() override;
  // A UTF-8 caller's bytes are decoded one character at a time.
  Run TakeRun(const ByteSet& bytes, size_t most) override {
    return Utf8() || taken_ >= 0 ? Run{} : line_.TakeRun(bytes, most);
  }
  void Send(std::string_view bytes) override;
  bool CarrierLost() override { return line_.CarrierLost(); }
  bool TakeCarrierEvent() override { return line_.TakeCarrierEvent(); }
  void Drain(int64_t boundMs) override { line_.Drain(boundMs); }
  void Linger(int64_t ms) override { line_.Linger(ms); }
  int InputFd() const override { return line_.InputFd(); }
  bool HasPortToReopen() const override { return line_.HasPortToReopen(); }
  std::string Name() const override { return line_.Name(); }

 private:
  bool Utf8() const { return caller_.Charset == CallerCharset::kUtf8; }

  Line& line_;
  const CallerRecord& caller_;
  PcToUtf8Stream toUtf8_;
  Utf8InputFilter fromUtf8_;
  std::string encoded_;  // kept between sends, so a screen costs no allocation
  int taken_ = -1;       // a byte decoded by Available and not read yet, -1 for none
};

}  // namespace tarvo
