// A console whose direct screen operations are written as ANSI/VT100
// sequences into one byte stream. The real console sends that stream to its
// terminal; the test console keeps it, so tests render it with a terminal
// emulator exactly as the operator would see it.
#pragma once

#include <string>
#include <string_view>

#include "display/pc_utf8.h"
#include "seams/console.h"

namespace tarvo {

class AnsiConsole : public Console {
 public:
  // translateCp437: show the PC character set's bytes 128-255, DEL and the
  // arrows 24-26 outside escape sequences as their UTF-8 characters.
  explicit AnsiConsole(bool translateCp437) : translate_(translateCp437) {}

  void Write(std::string_view bytes) override;
  // Each byte as its PC glyph when translating (the controls' glyphs too);
  // otherwise the controls (C0, DEL, and C1, which a terminal outside UTF-8
  // takes as controls) as "?" and the rest as they are.
  void WriteText(std::string_view text) override;
  bool ShowsPcGlyphs() const override { return translate_; }
  void MoveCursor(int row, int col) override;
  void ShowCursor(bool visible) override;
  void SetColor(int fg, int bg) override;
  void SetScrollRegion(int top, int bottom) override;
  void ClearScreen() override;
  void Bell() override;

 protected:
  // Where the encoded bytes go.
  virtual void Emit(std::string_view bytes) = 0;
  // The terminal's cursor may have moved behind the console's back (a shell
  // ran on it): the next cursor operation is sent whatever it is.
  void ForgetCursor();

 private:
  void EmitText(std::string_view bytes);
  // Any output but cursor placement and visibility; those two are sent only
  // when they change, so a door idling at a prompt writes nothing pass after pass.
  void EmitOutput(std::string_view bytes);

  bool translate_;
  std::string lastMove_;   // the cursor move sent since the last output, if any
  int visible_ = -1;       // the cursor's visibility as last set, -1 unknown
  PcToUtf8Stream toUtf8_;  // the stream's PC text, escape sequences left intact
};

// The UTF-8 form of a byte of the PC character set (code page 437) that a
// console translates in the door's stream: 128 to 255 and the arrows 24 to
// 27; empty for the others, which pass as they are.
std::string_view Cp437ToUtf8(unsigned char byte);

// The UTF-8 form of any byte as a PC shows it: the controls as their glyphs
// (1 a face, 13 a note ...), 0 as a blank, printable ASCII as itself.
std::string_view Cp437Glyph(unsigned char byte);

}  // namespace tarvo
