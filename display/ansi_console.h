// A console whose direct screen operations are written as ANSI/VT100
// sequences into one byte stream. The real console sends that stream to its
// terminal; the test console keeps it, so tests render it with a terminal
// emulator exactly as the operator would see it.
#pragma once

#include <string>
#include <string_view>

#include "display/console.h"

namespace tarvo {

class AnsiConsole : public Console {
 public:
  // translateCp437: show the PC character set's bytes 128-255 (and the arrows
  // 24-27 outside escape sequences) as their UTF-8 characters.
  explicit AnsiConsole(bool translateCp437) : translate_(translateCp437) {}

  void Write(std::string_view bytes) override;
  void MoveCursor(int row, int col) override;
  void ShowCursor(bool visible) override;
  void SetColor(int fg, int bg) override;
  void SetScrollRegion(int top, int bottom) override;
  void ClearScreen() override;
  void Bell() override;

 protected:
  // Where the encoded bytes go.
  virtual void Emit(std::string_view bytes) = 0;

 private:
  void EmitText(std::string_view bytes);

  bool translate_;
  // Where the PC-text translation stands inside an escape sequence.
  enum class Escape { kNone, kEsc, kCsi } escape_ = Escape::kNone;
};

// The UTF-8 form of one byte of the PC character set (code page 437).
std::string_view Cp437ToUtf8(unsigned char byte);

}  // namespace tarvo
